// The reward dispatcher: what each id grants, what it refuses, and the record it leaves.
#include <functional>

#include "data/lives.h"
#include "economy/booster_inventory.h"
#include "economy/reward_dispatcher.h"
#include "economy_fixture.h"

using namespace hexpop;
using economy_test::EconomyFixture;

namespace {

class RewardDispatcher : public EconomyFixture {};

TEST_F(RewardDispatcher, EachIdGrantsItsGood) {
  struct Case {
    int id, count;
    // Called before and after the grant, so a case states only the difference and does not depend
    // on what earlier cases left.
    std::function<int()> read;  // the stored value the grant moves
    int gain;
  } cases[] = {
      {1, 3, [] { return Lives::Count(); }, 3},
      {2, 250, [] { return GetKeyInt("DB_GB"); }, 250},
      {3, 40, [] { return GetKeyInt("DB_GOLD"); }, 40},
      {4, 2, [] { return BoosterInventory::Count(1); }, 2},
      {9, 5, [] { return BoosterInventory::Count(6); }, 5},
      {10, 2, [] { return Lives::UnlimitedSecondsLeft(); }, 7200},
      {11, 3, [] { return Lives::UnlimitedSecondsLeft(); }, 5400},
      {12, 1, [] { return Lives::UnlimitedSecondsLeft(); }, 7200},
      {13, 4, [] { return GetKeyInt("DB_LvyeZhuanpan"); }, 4},
      {14, 3, [] { return GetKeyInt("DB_HuaShuiCount"); }, 15},  // "hua4" row 2 is 5 per unit
      {15, 2, [] { return GetKeyInt("DB_HuaFeiCount"); }, 10},   // row 3 is 5 per unit
      {16, 2, [] { return GetKeyInt("DB_HuaFeiliaoDouble"); }, 2},
      {17, 1, [] { return BoosterInventory::Count(0); }, 1},
  };
  // Starts at full lives: the grant of 3 must still count in full and end at 8.
  SetKeyInt("DB_LoveCount", 5);
  for (const Case& c : cases) {
    // Ids 10, 11 and 12 all extend the same countdown. Cleared each time, it shows one grant
    // alone: two units of id 10 give 7200 seconds, three of id 11 give 5400. The clock stands
    // still, so the seconds are exact.
    SetKeyInt("DB_LoveInfinite", 0);
    const int before = c.read();
    EXPECT_TRUE(GrantReward(c.id, c.count)) << "id " << c.id;
    EXPECT_EQ(c.read() - before, c.gain) << "id " << c.id;
  }
  // The default of -1 tells a key that was never written from one that holds 0.
  EXPECT_EQ(GetKeyInt("DB_LotteryTicket", -1), -1) << "the wheel's tickets have one key";
}

TEST_F(RewardDispatcher, AGrantIsLoggedRecordedAndHeardAndShownWhenAsked) {
  EXPECT_TRUE(GrantReward(2, 300, nullptr, false, "buy", "daoju"));
  // Id and count are joined without a separator: id 2 and count 300 read 2300. The analytics line
  // adds the two source words after them.
  EXPECT_TRUE(Logged("RewardAll:2300"));
  EXPECT_TRUE(Logged("analytics: RewardAll:2300:buy:daoju"));
  EXPECT_EQ(Played("ui_reward"), 1);
}

TEST_F(RewardDispatcher, ADayGrantOfABoosterIsTimedAndLeavesTheCountAlone) {
  // kDayGrantCount is a marker passed in place of a count. Id 5 is booster 2, whose stock stays at
  // 0 while its timed count goes up by one.
  EXPECT_TRUE(GrantReward(5, kDayGrantCount));
  EXPECT_EQ(BoosterInventory::Count(2), 0);
  EXPECT_EQ(BoosterInventory::TimedCount(2), 1);
}

TEST_F(RewardDispatcher, UnknownIdsAndEmptyCountsGrantNothing) {
  // 0 and 18 lie just outside the valid ids 1 to 17.
  for (int id : {0, 18, -3}) {
    // Logged searches all lines kept so far, so they are cleared to tie each check to its own id.
    lines.clear();
    EXPECT_FALSE(GrantReward(id, 10)) << id;
    EXPECT_TRUE(Logged("reward: id " + std::to_string(id) + " names no good", eng::LogLevel::Error)) << id;
    EXPECT_FALSE(Logged("RewardAll:")) << id;
  }
  // One currency and one booster, so both kinds of grant are shown to refuse an empty or negative
  // count.
  for (int count : {0, -5}) {
    EXPECT_FALSE(GrantReward(2, count)) << count;
    EXPECT_FALSE(GrantReward(4, count)) << count;
  }
  EXPECT_EQ(GetKeyInt("DB_GB", -1), -1);
  EXPECT_EQ(BoosterInventory::Count(1), 0);
  EXPECT_EQ(Played("ui_reward"), 0);
}

TEST_F(RewardDispatcher, AGardenGoodWithoutItsTableRowIsNotGrantedAndNamesTheRow) {
  // The fixture has already loaded the tables, so this must come after it. Id 14 takes its amount
  // per unit from this table and has nothing to multiply by once it is empty; the fixture's reset
  // keeps the change from later tests.
  DataManager::Instance().gardenConstantsTable = eng::TextTable{};
  EXPECT_FALSE(GrantReward(14, 2));
  EXPECT_TRUE(Logged("table \"hua4\" row \"2\" column \"iConfigData\"", eng::LogLevel::Error));
  // Still the default, so the refused grant did not even write a zero.
  EXPECT_EQ(GetKeyInt("DB_HuaShuiCount", -1), -1);
  EXPECT_FALSE(Logged("RewardAll:"));
}

TEST_F(RewardDispatcher, DisplayOnlyDiamondsCreditNothing) {
  SetKeyInt("DB_GOLD", 70);
  ShowDiamondsOnly(500);
  EXPECT_EQ(GetKeyInt("DB_GOLD"), 70);
}

}  // namespace
