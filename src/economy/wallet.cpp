/*
 * Keeps two stored balances and moves them through a small set of calls. A credit ignores amounts
 * below 1 and adds the rest to the stored key. A spending first asks CanTake, which only reads,
 * then takes the amount and counts it in the usage record and a daily task. The exchange and the
 * purchases build on these spendings, so a refused payment ends them before goods are handed out.
 */
#include "economy/wallet.h"

#include <algorithm>
#include <string>

#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "data/user_manager.h"
#include "economy/booster_inventory.h"
#include "locale_audio/sound.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {
namespace {

constexpr std::string_view kDiamonds = "DB_GOLD";
constexpr std::string_view kCoins = "DB_GB";

void PlayCoinSound() { PlaySoundEffect("ui_coin"); }

// The balance a spending may take from; false (logged) when it can't.
bool CanTake(std::string_view key, int amount, std::string_view what) {
  // Without this test a negative amount would pass the balance check below, and subtracting it
  // would credit the player.
  if (amount <= 0) {
    eng::Log::Error("wallet: a spending of " + std::to_string(amount) + " " + std::string(what) + " (" +
                    std::string(key) + ") is refused: an amount must be at least 1");
    return false;
  }
  // Read raw, without the clamp of Diamonds() and Coins(). With 50 stored, 50 is allowed and
  // leaves 0, while 51 is refused.
  const int balance = GetKeyInt(key, 0);
  if (balance < amount) {
    eng::Log::Warning("wallet: " + std::to_string(amount) + " " + std::string(what) + " (" + std::string(key) +
                      ") refused: the balance is " + std::to_string(balance));
    return false;
  }
  return true;
}

}  // namespace

int DiamondSourceCode(std::string_view source) {
  if (source == "FaceBookShareAward") return 2;
  if (source == "FaceBookLoginAward") return 3;
  if (source == "NewUser") return 4;
  if (source == "QIANDAO") return 6;
  if (source == "FACEBOOKFRIEND") return 7;
  if (source == "cdkey") return 8;
  return 5;
}

// A negative stored value shows as 0, which agrees with CanTake: it refuses amounts from 1 up on
// such a balance.
int Wallet::Diamonds() { return std::max(0, GetKeyInt(kDiamonds, 0)); }
int Wallet::Coins() { return std::max(0, GetKeyInt(kCoins, 0)); }

void Wallet::AwardDiamonds(int n, std::string_view source) {
  if (n <= 0) return;
  AddKeyInt(kDiamonds, n);
  // 20 diamonds from "QIANDAO" are reported as "20:6".
  analytics::Event("bonus", std::to_string(n) + ":" + std::to_string(DiamondSourceCode(source)));
}

// Sends no "bonus" event, unlike AwardDiamonds, so paid diamonds are not reported as won ones.
void Wallet::AddBoughtDiamonds(int n) {
  if (n <= 0) return;
  AddKeyInt(kDiamonds, n);
}

void Wallet::AddCoins(int n) {
  if (n <= 0) return;
  AddKeyInt(kCoins, n);
}

bool Wallet::SpendDiamonds(int amount, SpendCategory category, bool playSound) {
  const int code = static_cast<int>(category);
  if (!CanTake(kDiamonds, amount, "diamonds for category " + std::to_string(code))) return false;
  AddKeyInt(kDiamonds, -static_cast<int64_t>(amount));
  usage::CountSpend(0, amount);
  analytics::Event("ExpendGold", std::to_string(amount) + ":" + std::to_string(code));
  UserManager::Instance().AddDailyTaskCount("Use_diamond", amount);
  if (playSound && category != SpendCategory::Lives) PlayCoinSound();
  return true;
}

bool Wallet::SpendCoins(int amount) {
  if (!CanTake(kCoins, amount, "gold coins")) return false;
  AddKeyInt(kCoins, -static_cast<int64_t>(amount));
  usage::CountSpend(amount, 0);
  UserManager::Instance().AddDailyTaskCount("USE_GB", amount);
  return true;
}

bool Wallet::BuyCoins(int diamondCost, int coins) {
  // Checked before the payment because AddCoins silently ignores such a count, and the diamonds
  // would be gone for nothing.
  if (coins <= 0) {
    eng::Log::Error("wallet: an exchange for " + std::to_string(coins) + " gold coins is refused");
    return false;
  }
  // Lives until the function returns, so the debit and the credit both fall within its scope.
  StoreTransaction exchange;
  if (!SpendDiamonds(diamondCost, SpendCategory::CoinExchange)) return false;
  AddCoins(coins);
  return true;
}

bool Wallet::PayWheelOrChallenge(int cost, Currency currency) {
  if (currency == Currency::Coins) return SpendCoins(cost);
  return SpendDiamonds(cost, SpendCategory::WheelOrChallenge);
}

bool Wallet::BuyBooster(int kind, int diamondPrice, int coinPrice, int count) {
  if (kind < 0 || kind >= kBoosterKinds || count <= 0) {
    eng::Log::Error("wallet: booster purchase of kind " + std::to_string(kind) + " x " + std::to_string(count) +
                    " refused: no such booster");
    return false;
  }
  const std::string k = std::to_string(kind);
  StoreTransaction purchase;
  // A coin price of 1 or more decides alone and the diamond price is ignored. With coinPrice 0 and
  // diamondPrice 30 the player pays 30 diamonds; with both at 0 SpendDiamonds refuses and no
  // booster is given.
  const bool paid = coinPrice >= 1 ? SpendCoins(coinPrice) : SpendDiamonds(diamondPrice, SpendCategory::Booster);
  if (!paid) return false;
  BoosterInventory::Add(kind, count);
  analytics::Event("PaySkill" + k);
  analytics::Event("Buyskill" + k);
  analytics::Event("NewBuySkill:" + k + ":" + std::to_string(LevelManager::Get().selectedLevel));
  return true;
}

}  // namespace hexpop
