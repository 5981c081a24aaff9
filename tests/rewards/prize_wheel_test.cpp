// The prize wheel: what a spin costs, that a cycle wins every slot once, the paid reshuffle, and
// that damaged stored lists are rebuilt rather than trusted.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "economy/wallet.h"
#include "rewards/prize_wheel.h"
#include "rewards/reward_panels.h"
#include "rewards_fixture.h"

using namespace hexpop;
using rewards_test::kDay;
using rewards_test::RewardsFixture;

namespace {

class Wheel : public RewardsFixture {
 protected:
  void Rich() {
    Wallet::AddCoins(100000);
    Wallet::AwardDiamonds(10000, "test");
  }
};

TEST_F(Wheel, TicketsFirstThenThePricesOfTheDay) {
  OpenMap(20);
  Rich();
  SetKeyInt("DB_LvyeZhuanpan", 2);
  struct Spin {
    int coinsSpent, diamondsSpent;
  } spins[] = {{0, 0}, {0, 0}, {1000, 0}, {0, 20}, {0, 40}, {0, 40}};
  // Two tickets pay the first two spins, yet they count: the third pays price row 2.
  for (size_t i = 0; i < std::size(spins); ++i) {
    SCOPED_TRACE(i + 1);
    const int coins = Wallet::Coins(), diamonds = Wallet::Diamonds();
    const WheelSpin spin = PrizeWheel::Spin();
    ASSERT_EQ(spin.pay, WheelPay::Paid);
    EXPECT_EQ(PrizeWheel::SpinsToday(), static_cast<int>(i) + 1);
    // The prize may itself be coins or diamonds.
    const int coinPrize = spin.rewardId == 2 ? spin.count : 0, diamondPrize = spin.rewardId == 3 ? spin.count : 0;
    EXPECT_EQ(coins - Wallet::Coins() + coinPrize, spins[i].coinsSpent);
    EXPECT_EQ(diamonds - Wallet::Diamonds() + diamondPrize, spins[i].diamondsSpent);
  }
  EXPECT_EQ(PrizeWheel::Tickets(), 0);
  // A new day starts at the first price again; a clock set back does not.
  clock.AdvanceSeconds(-2 * kDay);
  EXPECT_EQ(PrizeWheel::SpinsToday(), 6);
  clock.AdvanceSeconds(3 * kDay);
  EXPECT_EQ(PrizeWheel::SpinsToday(), 0);
  EXPECT_EQ(PrizeWheel::NextPrice().money, 0);
}

TEST_F(Wheel, ACycleWinsEachSlotOnceThenStartsAgain) {
  OpenMap(20);
  Rich();
  std::set<int> slots;
  for (int i = 0; i < kWheelSlots; ++i) slots.insert(PrizeWheel::Spin().slot);
  EXPECT_EQ(slots.size(), static_cast<size_t>(kWheelSlots)) << "eight spins, eight slots";
  EXPECT_EQ(PrizeWheel::WonSlots().size(), 8u);
  const WheelSpin ninth = PrizeWheel::Spin();
  EXPECT_EQ(PrizeWheel::WonSlots(), std::vector<int>{ninth.slot}) << "the ninth spin opens a new cycle";
}

TEST_F(Wheel, TheLastOpenSlotIsTheOneWon) {
  OpenMap(20);
  Rich();
  SetKeyString("DB_ZhuanpanOldData", "0,1,2,3,5,6,7");
  EXPECT_EQ(PrizeWheel::Spin().slot, 4);
}

TEST_F(Wheel, TheReshuffleNeedsTwentyDiamonds) {
  OpenMap(20);
  Wallet::AwardDiamonds(19 - Wallet::Diamonds(), "test");
  ASSERT_EQ(Wallet::Diamonds(), 19);
  SetKeyString("DB_ZhuanpanOldData", "1,2");
  const std::vector<int> rows = PrizeWheel::SlotRows();
  EXPECT_EQ(PrizeWheel::Reshuffle(), WheelPay::NeedDiamonds);
  EXPECT_EQ(Wallet::Diamonds(), 19) << "nothing spent";
  EXPECT_EQ(PrizeWheel::WonSlots().size(), 2u);
  Wallet::AwardDiamonds(1, "test");
  EXPECT_EQ(PrizeWheel::Reshuffle(), WheelPay::Paid);
  EXPECT_EQ(Wallet::Diamonds(), 0);
  EXPECT_TRUE(PrizeWheel::WonSlots().empty());
}

TEST_F(Wheel, DamagedListsAreRebuilt) {
  OpenMap(20);
  Rich();
  for (const char* list : {"1,1,1,1,1,1,1,1,", "1,2,3", "1,2,3,4,5,6,7,11,", "a,b,", "1,2,3,4,5,6,7,8"}) {
    SCOPED_TRACE(list);
    SetKeyString("DB_ZhuanpansResultList", list);
    std::vector<int> rows = PrizeWheel::SlotRows();
    ASSERT_EQ(rows.size(), 8u);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end());
    EXPECT_GE(rows.front(), 1);
    EXPECT_LE(rows.back(), kWheelPrizeRows);
  }
  // A won list with repeats and strangers keeps only what it can trust; the draw never lands on it.
  SetKeyString("DB_ZhuanpanOldData", "0,0,9,x,3,-1");
  EXPECT_EQ(PrizeWheel::WonSlots(), (std::vector<int>{0, 3}));
  for (int i = 0; i < 6; ++i) {
    const int slot = PrizeWheel::Spin().slot;
    EXPECT_NE(slot, 0);
    EXPECT_NE(slot, 3);
  }
}

TEST_F(Wheel, ThePanelTurnsThenShowsThePrize) {
  OpenMap(20);
  Rich();
  UI::Instance().OpenPanel(UIPanelType::PrizeWheel);
  Frames(30);
  auto* panel = Live<PrizeWheelPanel>(UIPanelType::PrizeWheel);
  ASSERT_NE(panel, nullptr);
  panel->OnSpin();
  EXPECT_TRUE(panel->spinning());
  panel->OnSpin();  // a press while it turns
  EXPECT_EQ(PrizeWheel::SpinsToday(), 1);
  Frames(60);
  EXPECT_TRUE(panel->spinning()) << "mid-spin";
  Frames(120);
  EXPECT_FALSE(panel->spinning());
  EXPECT_TRUE(panel->wonMarks[panel->lastSpin.slot]->activeSelf());
}

}  // namespace
