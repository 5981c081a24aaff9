#pragma once
// The player's two currencies: diamonds ("DB_GOLD", the paid one) and gold coins ("DB_GB").
//
// Every spending goes through here and is refused where it happens when the balance is too
// small: the call answers false, logs why, and nothing changes. No balance goes below zero, an
// amount of zero or less does nothing, and every credit saturates at the 32-bit limit.
#include <string_view>

namespace hexpop {

// What diamonds were spent on; the number is the one the spending log carries.
enum class SpendCategory {
  Booster = 1,           // a booster from the booster shop
  Lives = 2,             // lives from the lives shop
  Shots = 3,             // more shots after a failed level
  Collector = 4,         // the collector booster during play
  CoinExchange = 5,      // diamonds changed into gold coins
  PropsShop = 6,         // a props-shop item or a paid refresh
  MissedSignIn = 7,      // a missed sign-in day
  WheelOrChallenge = 8,  // a wheel spin or a challenge entry
};

enum class Currency { Coins = 1, Diamonds = 2 };

// The analytics code of a diamond award's source ("QIANDAO" 6, "NewUser" 4, ...; others 5).
int DiamondSourceCode(std::string_view source);

class Wallet {
 public:
  static int Diamonds();
  static int Coins();

  // Credits n diamonds won (not bought) from `source`; n <= 0 does nothing.
  static void AwardDiamonds(int n, std::string_view source);
  // Credits n diamonds the player paid for (a purchase keeps its own records); n <= 0 does
  // nothing.
  static void AddBoughtDiamonds(int n);
  // Credits n gold coins; n <= 0 does nothing.
  static void AddCoins(int n);

  // Spends diamonds: false (logged, nothing changed) when amount <= 0 or above the balance.
  // Counts the daily task "Use_diamond" and plays "ui_coin" unless it buys lives or is silent.
  static bool SpendDiamonds(int amount, SpendCategory category, bool playSound = true);
  // Spends gold coins, with the daily task "USE_GB"; refused like SpendDiamonds.
  static bool SpendCoins(int amount);
  // Changes diamonds into coins: both move, or (too few diamonds) neither.
  static bool BuyCoins(int diamondCost, int coins);
  // A wheel spin or a challenge entry, paid in either currency.
  static bool PayWheelOrChallenge(int cost, Currency currency);
  // A booster from the booster shop: paid in coins when coinPrice >= 1, else in diamonds; the
  // boosters arrive only when the payment went through.
  static bool BuyBooster(int kind, int diamondPrice, int coinPrice, int count);
};

}  // namespace hexpop
