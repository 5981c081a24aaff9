// The first-week task board: its days, its counters and its claims.
#include <gtest/gtest.h>

#include "economy/wallet.h"
#include "rewards/reward_panels.h"
#include "rewards/task_board.h"
#include "rewards_fixture.h"

using namespace hexpop;
using rewards_test::kDay;
using rewards_test::kNoon;
using rewards_test::RewardsFixture;

namespace {

using TaskBoardTest = RewardsFixture;

// A day unlocks one second after a whole day has passed, not at the full day: kDay still gives 1
// and kDay + 1 gives 2. The count stops at 7, so 9 * kDay gives 7 too, and from 864000 seconds on
// the board is over and reports 0.
TEST_F(TaskBoardTest, OneDayMoreEveryDayForTenDays) {
  struct Case {
    int64_t since;
    int days;
  } cases[] = {{0, 1}, {kDay, 1}, {kDay + 1, 2}, {6 * kDay + 1, 7}, {9 * kDay, 7}, {864000, 0}, {864001, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.since);
    // The key is cleared for each case but not before the set-back check after the loop, so that
    // check sees what the last case left behind.
    SetKeyInt("DB_NewTask1SeenTime", 0);
    clock.SetSeconds(kNoon + c.since);
    EXPECT_EQ(TaskBoard::UnlockedDays(), c.days);
  }
  // Set back to the first hour, the board keeps its days and its end.
  clock.SetSeconds(kNoon + 3600);
  // On a fresh board one hour in would count as day 1. The 0 shows that the end reached at 864001
  // holds.
  EXPECT_EQ(TaskBoard::UnlockedDays(), 0);
}

TEST_F(TaskBoardTest, ATaskCountsWhatWasDoneBeforeItsDayAndIsClaimedOnce) {
  OpenMap(10);
  // One second past the first whole day, so day 2 is open and day 3 is not.
  clock.SetSeconds(kNoon + kDay + 1);
  const BoardTask task = TaskBoard::Task(2, 1);
  ASSERT_TRUE(task.valid);
  ASSERT_EQ(task.type, "PassLevel");
  ASSERT_EQ(task.target, 10);
  EXPECT_TRUE(task.complete);
  EXPECT_EQ(task.remark, "Pass level 10");
  const int diamonds = Wallet::Diamonds();
  // Claim returns the rewards it paid and an empty list when it refuses, so the second call must
  // leave the diamonds at +10.
  EXPECT_EQ(TaskBoard::Claim(2, 1, false), task.rewards);
  EXPECT_TRUE(TaskBoard::Claim(2, 1, false).empty());
  EXPECT_EQ(Wallet::Diamonds(), diamonds + 10);
  EXPECT_TRUE(TaskBoard::Claim(3, 1, false).empty()) << "day 3 is still locked";
}

TEST_F(TaskBoardTest, EachCounterCompletesItsTask) {
  OpenMap(1);
  clock.SetSeconds(kNoon + 7 * kDay);
  for (int d = 1; d <= 7; ++d) {
    const BoardTask t = TaskBoard::Task(d, 2);
    SCOPED_TRACE(t.row + " " + t.type);
    ASSERT_TRUE(t.valid);
    // The counters are kept per type for the player's lifetime, not per day. This holds only while
    // no earlier round of the loop has already filled this task's counter.
    EXPECT_FALSE(t.complete);
    UserManager::Instance().AddLifetimeTaskCount(t.type, t.target);
    EXPECT_TRUE(TaskBoard::Task(d, 2).complete);
  }
}

TEST_F(TaskBoardTest, ThePanelOpensOnTheLastDayAndClaims) {
  OpenMap(12);
  clock.SetSeconds(kNoon + 2 * kDay + 5);
  UI::Instance().OpenPanel(UIPanelType::NewTask1UI);
  Frames(30);
  auto* panel = Live<TaskBoardPanel>(UIPanelType::NewTask1UI);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->unlockedDays, 3);
  EXPECT_EQ(panel->shownDay, 3);
  // The masks count from 0: index 2 covers day 3, the last open day, and index 3 covers day 4.
  EXPECT_FALSE(panel->lockMasks[2]->activeSelf());
  EXPECT_TRUE(panel->lockMasks[3]->activeSelf());
  panel->GoTaskFor(5);
  EXPECT_EQ(panel->shownDay, 3) << "a locked day does not open";
  panel->GoTaskFor(1);
  const int coins = Wallet::Coins();
  panel->OnClaim(1);
  panel->OnClaim(1);
  EXPECT_EQ(Wallet::Coins(), coins + 200);
}

}  // namespace
