// The currencies: spending refused where it happens, credits that saturate, and the counters
// and sounds a spending leaves.
#include <climits>

#include "economy/booster_inventory.h"
#include "economy/wallet.h"
#include "economy_fixture.h"

using namespace hexpop;
using economy_test::EconomyFixture;

namespace {

// Each test seeds the balances straight into the stored keys, DB_GOLD for diamonds and DB_GB for
// coins, calls Wallet, then reads the same keys back along with the log, task counts and sounds.
// Expected values therefore depend on the order of calls within a test.
class WalletTest : public EconomyFixture {
 protected:
  UserManager& user() { return UserManager::Instance(); }
};

TEST_F(WalletTest, SpendingIsRefusedAboveTheBalanceAndTakesItAllAtIt) {
  struct Case {
    int balance, amount;
    bool spent;
    int after;
  } cases[] = {
      {50, 51, false, 50}, {50, 50, true, 0},    {50, 49, true, 1},
      {50, 0, false, 50},  {50, -10, false, 50}, {0, 1, false, 0},
  };
  // Both balances are set afresh for each row, so no row depends on an earlier one: 50 - 49 leaves
  // 1, while an amount of 0 or -10 is refused and leaves 50.
  for (const Case& c : cases) {
    SetKeyInt("DB_GOLD", c.balance);
    EXPECT_EQ(Wallet::SpendDiamonds(c.amount, SpendCategory::Shots), c.spent) << c.balance << " - " << c.amount;
    EXPECT_EQ(GetKeyInt("DB_GOLD"), c.after) << c.balance << " - " << c.amount;
    SetKeyInt("DB_GB", c.balance);
    EXPECT_EQ(Wallet::SpendCoins(c.amount), c.spent) << c.balance << " - " << c.amount;
    EXPECT_EQ(GetKeyInt("DB_GB"), c.after) << c.balance << " - " << c.amount;
  }
  EXPECT_TRUE(Logged("refused: the balance is 50", eng::LogLevel::Warning));
}

TEST_F(WalletTest, ASpendingCountsTodaysTaskAndTheTotalsAndRingsExceptForLives) {
  SetKeyInt("DB_GOLD", 500);
  SetKeyInt("DB_GB", 500);
  EXPECT_TRUE(Wallet::SpendDiamonds(30, SpendCategory::PropsShop));
  EXPECT_TRUE(Wallet::SpendDiamonds(150, SpendCategory::Lives));
  EXPECT_TRUE(Wallet::SpendDiamonds(5, SpendCategory::Booster, false));
  EXPECT_TRUE(Wallet::SpendCoins(120));
  // 30 + 150 + 5: the silent spending and the lives still count.
  EXPECT_EQ(user().DailyTaskCount("Use_diamond"), 185);
  EXPECT_EQ(user().DailyTaskCount("USE_GB"), 120);
  EXPECT_EQ(GetKeyInt("DB_aliLogAllDiamond"), 185) << "the usage totals count every spending";
  EXPECT_EQ(GetKeyInt("DB_aliLogAllGold"), 120);
  EXPECT_EQ(Played("ui_coin"), 1) << "lives and a silent spending make no sound";
  EXPECT_TRUE(Logged("analytics: ExpendGold 30:6"));
}

TEST_F(WalletTest, CreditsSaturateAndNothingIsCreditedForNothing) {
  SetKeyInt("DB_GOLD", INT32_MAX - 5);
  Wallet::AwardDiamonds(1000, "QIANDAO");
  EXPECT_EQ(GetKeyInt("DB_GOLD"), INT32_MAX);
  // The log carries the 1000 asked for, though only 5 fitted under the limit.
  EXPECT_TRUE(Logged("analytics: bonus 1000:6"));
  Wallet::AddCoins(-40);
  Wallet::AwardDiamonds(0, "cdkey");
  // The default of -1 tells a key never written from a stored 0, so the refused credit must not
  // touch the store.
  EXPECT_EQ(GetKeyInt("DB_GB", -1), -1);
  EXPECT_EQ(DiamondSourceCode("NewUser"), 4);
  EXPECT_EQ(DiamondSourceCode("somewhere"), 5);
}

TEST_F(WalletTest, BuyingCoinsOrABoosterMovesBothSidesOrNeither) {
  SetKeyInt("DB_GOLD", 20);
  EXPECT_FALSE(Wallet::BuyCoins(25, 1000));
  EXPECT_EQ(GetKeyInt("DB_GB", 0), 0);
  EXPECT_TRUE(Wallet::BuyCoins(20, 1000));
  EXPECT_EQ(GetKeyInt("DB_GOLD"), 0);
  EXPECT_EQ(GetKeyInt("DB_GB"), 1000);

  EXPECT_FALSE(Wallet::BuyBooster(3, 60, 0, 1)) << "no diamonds left";
  EXPECT_EQ(BoosterInventory::Count(3), 0);
  EXPECT_TRUE(Wallet::BuyBooster(3, 60, 800, 2)) << "a coin price is paid in coins";
  // 1000 - 800 = 200 for two boosters, so the price covers the whole purchase and isn't multiplied
  // by the count.
  EXPECT_EQ(GetKeyInt("DB_GB"), 200);
  EXPECT_EQ(BoosterInventory::Count(3), 2);
  // 200 coins would cover the price of 10, so this refusal isn't for lack of money.
  EXPECT_FALSE(Wallet::BuyBooster(9, 0, 10, 1));
  EXPECT_EQ(GetKeyInt("DB_GB"), 200);
}

TEST_F(WalletTest, AWheelSpinOrChallengeIsPaidInTheCurrencyAsked) {
  SetKeyInt("DB_GOLD", 60);
  SetKeyInt("DB_GB", 100);
  EXPECT_TRUE(Wallet::PayWheelOrChallenge(60, Currency::Diamonds));
  // The 100 coins in hand must not stand in for the missing diamonds; the next payment needs all
  // of them.
  EXPECT_FALSE(Wallet::PayWheelOrChallenge(60, Currency::Diamonds));
  EXPECT_TRUE(Wallet::PayWheelOrChallenge(100, Currency::Coins));
  EXPECT_EQ(GetKeyInt("DB_GOLD"), 0);
  EXPECT_EQ(GetKeyInt("DB_GB"), 0);
}

}  // namespace
