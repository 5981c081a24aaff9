#include "economy/shop_services.h"

#include "app/edition.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "platform/log.h"

namespace hexpop {

namespace {
bool& PaidProductsFlag() {
  static bool on = false;
  return on;
}

// A 24-hour booster (a count of 100) is a time stamp in the kind's grant list, not 100 boosters.
void GrantBooster(int kind, int count) {
  const std::string k = std::to_string(kind);
  if (count != 100 || kind < 1 || kind > 6) {
    AddKeyInt("DB_Skill_Count_" + k, count);
    return;
  }
  const std::string key = "DB_Skill_Count_Time_" + k;
  const std::string list = GetKeyString(key, "");
  const std::string until = std::to_string(static_cast<int64_t>(GameClock::NowSeconds()) + 86400);
  SetKeyString(key, list.empty() ? until : list + "," + until);
}
}  // namespace

int Diamonds() { return GetKeyInt("DB_GOLD", 0); }
int Coins() { return GetKeyInt("DB_GB", 0); }

bool SpendDiamonds(int amount, SpendCategory category) {
  if (amount <= 0 || Diamonds() < amount) return false;
  StoreTransaction pay;
  AddKeyInt("DB_GOLD", -static_cast<int64_t>(amount));
  AddKeyInt("DB_ExpendGOLD" + std::to_string(static_cast<int>(category)), amount);
  return true;
}

bool SpendCoins(int amount) {
  if (amount <= 0 || Coins() < amount) return false;
  AddKeyInt("DB_GB", -static_cast<int64_t>(amount));
  return true;
}

void GrantReward(int rewardId, int count) {
  if (count <= 0) return;
  switch (rewardId) {
    case 1: Lives::AddLives(count); break;
    case 2: AddKeyInt("DB_GB", count); break;
    case 3: AddKeyInt("DB_GOLD", count); break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: GrantBooster(rewardId - 3, count); break;
    case 10: Lives::AddUnlimitedLives(count); break;
    case 11: Lives::AddUnlimitedLives(count * 0.5); break;
    case 12: Lives::AddUnlimitedLives(count * 2.0); break;
    case 13: AddKeyInt("DB_LotteryTicket", count); break;
    case 17: GrantBooster(0, count); break;
    default: eng::Log::Warning("reward id " + std::to_string(rewardId) + " has no grant yet"); break;
  }
}

bool PaidProductsAvailable() { return PaidProductsFlag(); }
void SetPaidProductsAvailableForTests(bool on) { PaidProductsFlag() = on; }

void StartPurchase(const std::string& product) {
  if (!DataManager::Instance().productTable.TryGet(product, "payid")) {
    eng::Log::Error("ChinaPay: no product row \"" + product + "\"");
    return;
  }
  NotInThisVersion(Feature::Payments);
}

bool RewardedVideosAvailable() { return !IsLeftOut(Feature::RewardedVideos); }

void PlayRewardedVideo(std::function<void(bool)> done) {
  NotInThisVersion(Feature::RewardedVideos, [done = std::move(done)] {
    if (done) done(false);
  });
}

std::string ShopText(std::string_view id) {
  const eng::TextTable& texts = DataManager::Instance().textTable;
  std::string language = GetKeyString("DB_Language");
  if (language.empty()) language = "English";
  for (const std::string& l : {language, std::string("English")})
    if (const std::string* t = texts.TryGet(id, l); t && !t->empty()) return *t;
  return std::string(id);
}

}  // namespace hexpop
