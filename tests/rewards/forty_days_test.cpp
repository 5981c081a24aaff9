// Forty days of a player on the fake clock: the bot plays a few levels a day, then the player
// takes the day's sign-in, spins the wheel's free spin and claims what the task board offers.
// Read back from the store afterwards, each day was paid once and the balances add up.
#include <gtest/gtest.h>

#include <map>

#include "board/level_manager.h"
#include "economy/wallet.h"
#include "main/bot.h"
#include "rewards/prize_wheel.h"
#include "rewards/reward_panels.h"
#include "rewards/sign_in.h"
#include "rewards/task_board.h"
#include "rewards_fixture.h"

using namespace hexpop;
using rewards_test::kDay;
using rewards_test::kNoon;
using rewards_test::RewardsFixture;

namespace {

using FortyDays = RewardsFixture;

struct Money {
  int coins = 0, diamonds = 0;
};
Money Now() { return {Wallet::Coins(), Wallet::Diamonds()}; }
Money Sum(const RewardList& rewards) {
  Money m;
  for (auto [id, count] : rewards) {
    if (id == 2) m.coins += count;
    if (id == 3) m.diamonds += count;
  }
  return m;
}

TEST_F(FortyDays, EachDayIsPaidOnceAndTheBalancesAddUp) {
  bot::BotConfig cfg;
  cfg.frameCap = 60L * 60 * 5;
  int level = 1;
  Money fromRewards, fromPlay;
  std::map<std::string, int> paidDays;  // day -> sign-in claims that day
  int signIns = 0, spins = 0, tasks = 0;
  for (int day = 0; day < 40; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    clock.SetSeconds(kNoon + day * kDay);
    // Two levels a day in the first fortnight, one a day after; none in the last week.
    const int levels = day < 14 ? 2 : day < 33 ? 1 : 0;
    for (int i = 0; i < levels && level <= 40; ++i, ++level) {
      const Money before = Now();
      const bot::LevelRun run = bot::PlayLevel(*engine, level, cfg);
      ASSERT_TRUE(run.won) << "level " << level;
      fromPlay.coins += Wallet::Coins() - before.coins;
      fromPlay.diamonds += Wallet::Diamonds() - before.diamonds;
    }
    OpenMap(level - 1);
    SetKeyInt("ToDayAutoSingnin", 1);  // as every start sets it
    CheckOpenSign();
    for (int press = 0; press < 2; ++press) {  // a double press pays once
      const Money before = Now();
      RewardList got;
      if (auto* p = Live<SevenDaySignInPanel>(UIPanelType::SevenDaySignIn); p && !p->claiming)
        got = SevenDayRewards(SevenDayNext()), p->OnClaim();
      else if (auto* c = Live<SignInCalendarPanel>(UIPanelType::SignInCalendar); c && !c->claiming)
        got = CalendarRewards(CalendarDayOf(CalendarDaysSinceFirstStart())), c->OnClaim();
      else
        continue;
      const Money after = Now();
      EXPECT_EQ(after.coins - before.coins, Sum(got).coins);
      EXPECT_EQ(after.diamonds - before.diamonds, Sum(got).diamonds);
      fromRewards.coins += after.coins - before.coins;
      fromRewards.diamonds += after.diamonds - before.diamonds;
      ++paidDays[GameClock::Today()];
      ++signIns;
    }
    EXPECT_EQ(level - 1 >= kSignInFirstLevels, paidDays.count(GameClock::Today()) == 1)
        << "the sign-in is taken every day once the first levels are passed";
    CloseAll();

    // The day's free spin.
    if (PrizeWheel::NextPrice().money == 0) {
      const Money before = Now();
      const WheelSpin spin = PrizeWheel::Spin();
      ASSERT_EQ(spin.pay, WheelPay::Paid);
      const Money prize = Sum({{spin.rewardId, spin.count}});
      EXPECT_EQ(Now().coins - before.coins, prize.coins);
      EXPECT_EQ(Now().diamonds - before.diamonds, prize.diamonds);
      fromRewards.coins += prize.coins;
      fromRewards.diamonds += prize.diamonds;
      ++spins;
    }
    EXPECT_NE(PrizeWheel::NextPrice().money, 0) << "one free spin a day";

    for (int d = 1; d <= TaskBoard::UnlockedDays(); ++d)
      for (int w = 1; w <= 2; ++w) {
        const Money before = Now();
        const RewardList got = TaskBoard::Claim(d, w, false);
        if (got.empty()) continue;
        EXPECT_TRUE(TaskBoard::Claim(d, w, false).empty());
        EXPECT_EQ(Now().coins - before.coins, Sum(got).coins);
        fromRewards.coins += Sum(got).coins;
        fromRewards.diamonds += Now().diamonds - before.diamonds;
        ++tasks;
      }
  }
  for (const auto& [day, n] : paidDays) EXPECT_EQ(n, 1) << day;
  EXPECT_EQ(spins, 40);
  EXPECT_GT(tasks, 6);
  const Money total = Now();
  EXPECT_EQ(total.coins, fromPlay.coins + fromRewards.coins);
  EXPECT_EQ(total.diamonds, fromPlay.diamonds + fromRewards.diamonds);

  // The store read back by a new start holds the same.
  engine->Tick(1.0 / 60);
  engine.reset();
  RawStore::ResetForTests();
  UserManager::ResetForTests();
  engine = std::make_unique<eng::Engine>();
  engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
  EXPECT_EQ(Wallet::Coins(), total.coins);
  EXPECT_EQ(Wallet::Diamonds(), total.diamonds);
  EXPECT_EQ(GetKeyInt("DB_iqiandao7Count"), kSevenDayFinished);
  int calendarDays = 0;
  for (const auto& [day, n] : paidDays) calendarDays += GetKeyInt("DB_SignRewardDay31" + day);
  EXPECT_EQ(calendarDays + 7, signIns);
  EXPECT_EQ(static_cast<int>(paidDays.size()), signIns);
}

}  // namespace
