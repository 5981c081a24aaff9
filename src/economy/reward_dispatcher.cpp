/*
 * Credits one reward, given as an id and a count, to whatever store holds that good. GrantReward
 * checks both numbers, lets Credit pass the count on to lives, wallet, boosters or garden keys,
 * and only after a success logs it, reports it and plays the sound. The pop-up is optional, so a
 * caller can grant now and display later.
 */
#include "economy/reward_dispatcher.h"

#include <algorithm>
#include <optional>

#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "economy/booster_inventory.h"
#include "economy/reward_popup.h"
#include "economy/wallet.h"
#include "locale_audio/sound.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {
namespace {

// Units of a garden good per reward unit: row `row` of the garden's constants ("hua4").
std::optional<int> GardenUnits(std::string_view row) {
  auto v = DataManager::Instance().gardenConstantsTable.TryGetInt(row, "iConfigData");
  if (!v || *v < 0) {
    eng::Log::Error("reward: table \"hua4\" row \"" + std::string(row) +
                    "\" column \"iConfigData\" is missing or not a count; the garden good is not granted");
    return std::nullopt;
  }
  return *v;
}

bool AddGarden(std::string_view key, std::string_view row, int count) {
  auto units = GardenUnits(row);
  if (!units) return false;
  // Widened before multiplying, so a large count times the units cannot overflow an int. A broken
  // constant returns earlier, with nothing added.
  AddKeyInt(key, static_cast<int64_t>(count) * *units);
  return true;
}

// Credits the good; false when the id names none.
bool Credit(int id, int count) {
  // Booster ids 4..9 become kinds 1..6, and id 17 is kind 0. Ids 10, 11 and 12 all extend
  // unlimited lives with different factors: a count of 3 adds 3, 1.5 or 6.
  switch (id) {
    case 1: Lives::AddLives(count); return true;
    case 2: Wallet::AddCoins(count); return true;
    case 3: Wallet::AwardDiamonds(count, "QIANDAO"); return true;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: return BoosterInventory::Add(id - 3, count);
    case 10: Lives::AddUnlimitedLives(count); return true;
    case 11: Lives::AddUnlimitedLives(count * 0.5); return true;
    case 12: Lives::AddUnlimitedLives(count * 2.0); return true;
    case 13: AddKeyInt("DB_LvyeZhuanpan", count); return true;
    case 14: return AddGarden("DB_HuaShuiCount", "2", count);
    case 15: return AddGarden("DB_HuaFeiCount", "3", count);
    case 16: AddKeyInt("DB_HuaFeiliaoDouble", count); return true;
    case 17: return BoosterInventory::Add(0, count);
    default: return false;
  }
}

void PlayRewardSound() { PlaySoundEffect("ui_reward"); }

}  // namespace

// Clamping makes an id outside the range use the icon of the nearest valid one.
std::string RewardIcon(int id) {
  return "Img/SigninUI/signin_icon_" + std::to_string(std::clamp(id, kFirstRewardId, kLastRewardId));
}

bool GrantReward(int id, int count, eng::GameObject* target, bool show, std::string_view source1,
                 std::string_view source2) {
  if (id < kFirstRewardId || id > kLastRewardId) {
    eng::Log::Error("reward: id " + std::to_string(id) + " names no good; nothing granted (count " +
                    std::to_string(count) + ", from " + std::string(source1) + ":" + std::string(source2) + ")");
    return false;
  }
  if (count <= 0) {
    eng::Log::Warning("reward: id " + std::to_string(id) + " with count " + std::to_string(count) + " grants nothing");
    return false;
  }
  // A good that was not credited leaves here, so it produces no reward event, sound or pop-up.
  if (!Credit(id, count)) return false;
  // Id 3 with count 500 is reported as "3500".
  const std::string what = std::to_string(id) + std::to_string(count);
  eng::Log::Info("RewardAll:" + what);
  analytics::Event("RewardAll:" + what + ":" + std::string(source1) + ":" + std::string(source2));
  PlayRewardSound();
  if (show) RewardPopup::Show(RewardIcon(id), count, target);
  return true;
}

// For diamonds already credited elsewhere, as after a purchase; the balance is not touched.
void ShowDiamondsOnly(int count, eng::GameObject* target) {
  if (count <= 0) return;
  PlayRewardSound();
  RewardPopup::Show(RewardIcon(3), count, target);
}

}  // namespace hexpop
