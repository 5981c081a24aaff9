#include "app/adverts.h"

#include "app/app_store.h"
#include "app/edition.h"
#include "app/host_bridge.h"
#include "app/notice_panel.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace hexpop {

namespace {

constexpr int kLadderRows = 9;
// No row of the ladder waits longer; a stored time further ahead than this means the clock was
// set back, and the video is offered rather than held back for days.
constexpr int kLongestVideoCooldown = 86400;
constexpr float kDemoVideoSeconds = 0.1f;

bool AdvertsBoughtAway() { return RawStore::Instance().GetInt("No_Ads") == 1; }

// A stored "not before" time that lies further ahead than any wait could: the clock went back.
bool CooldownPassed(const char* key, int longest) {
  const int now = NowStamp();
  const int32_t next = GetKeyInt(key, 0);
  if (next <= now) return true;
  if (next - static_cast<int64_t>(now) > longest) {
    eng::Log::Warning(std::string("store: \"") + key + "\" lies " + std::to_string(next - now) +
                      " s ahead, more than any wait; the clock was set back, so the wait is over");
    return true;
  }
  return false;
}

// Goods of a reward id; false (with the notice) when this version can't grant them.
bool CanGrantRewards() {
  if (!HostBridge::Instance().seams.grantReward.off()) return true;
  // A wiring fault, never a state of the shipped game: logged for the maintainer, and the player
  // is not told of a reward that does not come.
  eng::Log::Error("adverts: nothing answers purchase.grantReward, so a video's reward could not be given");
  return false;
}

}  // namespace

bool Adverts::HasVideo() const {
  HostBridge& bridge = HostBridge::Instance();
  return bridge.IsDemoAd() || bridge.Call("isRewardVideoAdLoaded").value_or("") == "true";
}

bool Adverts::FreeVideoReady() const { return CooldownPassed("DB_VideoNextTime", kLongestVideoCooldown) && HasVideo(); }

void Adverts::ShowRewardedVideo(VideoUse use, Done done) {
  if (auto replaced = std::move(done_)) replaced(false);
  done_ = nullptr;
  if (use == VideoUse::FreeVideo && !FreeVideoReady()) {
    eng::Log::Info("free video asked before its time; nothing shown");
    if (done) done(false);
    return;
  }
  HostBridge& bridge = HostBridge::Instance();
  SetKeyInt("DB_showBannerHGTime", NowStamp());
  if (bridge.IsDemoAd()) {
    use_ = use;
    done_ = std::move(done);
    const int serial = ++serial_;
    eng::Tween::DelayedCall(kDemoVideoSeconds, [serial] {
      if (HostBridge::Exists() && HostBridge::Instance().adverts.serial_ == serial)
        HostBridge::Instance().adverts.VideoRewarded();
    }).SetUpdate(true);
    return;
  }
  if (bridge.Call("isRewardVideoAdLoaded").value_or("") == "true") {
    use_ = use;
    done_ = std::move(done);
    ++serial_;
    // The video has its own sound: the game's goes quiet until it ends.
    SoundPlayer::Get().SetAdvertPlaying(true);
    bridge.Call("showRewardVideoAd");
    return;
  }
  ShowNumberedNotice(3);
  if (done) done(false);
}

void Adverts::VideoRewarded() {
  SoundPlayer::Get().SetAdvertPlaying(false);
  auto done = std::move(done_);
  done_ = nullptr;
  ++serial_;
  if (!done) {
    eng::Log::Warning("a rewarded video ended, but no video was asked for; no reward");
    return;
  }
  if (!HostBridge::Instance().IsDemoAd()) HostBridge::Instance().ShowToast("恭喜获得奖励");
  if (use_ == VideoUse::FreeVideo) GrantFreeVideo();
  done(true);
}

void Adverts::VideoFailed() {
  SoundPlayer::Get().SetAdvertPlaying(false);
  auto done = std::move(done_);
  done_ = nullptr;
  ++serial_;
  if (done) done(false);
}

void Adverts::GrantFreeVideo() {
  int32_t index = GetKeyInt("DB_VideoIndex", 1);
  if (index < 1 || index > kLadderRows) {
    eng::Log::Error("store: \"DB_VideoIndex\" holds " + std::to_string(index) +
                    ", not 1..9; the ladder starts again at 1");
    index = 1;
  }
  const std::string row = std::to_string(index);
  const eng::TextTable& table = DataManager::Instance().videoRewardTable;
  const std::string* reward = table.TryGet(row, "sReward");
  const std::optional<int> wait = table.TryGetInt(row, "itime");
  std::optional<int> id, count;
  if (reward) {
    const size_t bar = reward->find('|');
    if (bar != std::string::npos) {
      id = eng::TextTable::ParseInt(reward->substr(0, bar));
      count = eng::TextTable::ParseInt(reward->substr(bar + 1));
    }
  }
  if (!id || !count || !wait || *count <= 0 || *wait < 0) {
    eng::Log::Error("videoReward row \"" + row + "\": column \"" +
                    (!id || !count || *count <= 0 ? "sReward" : "itime") +
                    "\" is broken; nothing granted, the ladder stays at row " + row);
    return;
  }
  if (!CanGrantRewards()) return;
  StoreTransaction t;
  HostBridge::Instance().seams.grantReward(*id, *count, "free", "advideo");
  SetKeyInt("DB_VideoNextTime", Saturate32(static_cast<int64_t>(NowStamp()) + *wait));
  SetKeyInt("DB_VideoIndex", index >= kLadderRows ? 1 : index + 1);
}

bool Adverts::LoveAwardAvailable() const { return GetKeyInt("DB_ShowLoveAd" + DayStamp(), 0) < kLoveAwardsPerDay; }

bool Adverts::LoveAward() {
  const std::string key = "DB_ShowLoveAd" + DayStamp();
  if (!LoveAwardAvailable() || !CanGrantRewards()) return false;
  StoreTransaction t;
  AddKeyInt(key, 1);
  HostBridge::Instance().seams.grantReward(1, 1, "Ad", "LoveAward");
  return true;
}

bool Adverts::SkillAward() {
  const std::string key = "DB_ShowSkillaward" + DayStamp();
  if (GetKeyInt(key, 0) >= kSkillAwardsPerDay || !CooldownPassed("DB_ShowSkillawardCD", kSkillAwardCooldown) ||
      !CanGrantRewards())
    return false;
  StoreTransaction t;
  AddKeyInt(key, 1);
  SetKeyInt("DB_ShowSkillawardCD", Saturate32(static_cast<int64_t>(NowStamp()) + kSkillAwardCooldown));
  const bool lucky = !eng::Engine::Exists() || eng::Engine::Get().random().Range(0, 100) < 6;
  if (lucky) HostBridge::Instance().seams.grantReward(4, 1, "Ad", "SkillAward");
  return true;
}

void Adverts::ShowBanner() {
  HostBridge& bridge = HostBridge::Instance();
  if (RawStore::Instance().GetInt("IsClearAd") == 1 || AdvertsBoughtAway() || !bridge.AdFlag()) {
    HideBanner();
    return;
  }
  bridge.Call("showBannerAd");
  bannerShown_ = true;
}

void Adverts::HideBanner() {
  if (bannerShown_) HostBridge::Instance().Call("hideBannerAd");
  bannerShown_ = false;
}

void Adverts::ShowInterstitial() {
  HostBridge& bridge = HostBridge::Instance();
  if (AdvertsBoughtAway() || !bridge.AdFlag()) return;
  if (bridge.Call("isInterstitialAdLoaded").value_or("") == "true") bridge.Call("showInterstitialAd");
}

void Adverts::LoadAll() {
  HostBridge& bridge = HostBridge::Instance();
  if (bridge.AdFlag() && !AdvertsBoughtAway()) {
    if (bridge.Call("isBannerAdLoaded").value_or("") != "true") bridge.Call("loadBannerAd", {"1"});
    if (bridge.Call("isInterstitialAdLoaded").value_or("") != "true") bridge.Call("loadInterstitialAd");
  }
  if (!bridge.IsDemoAd() && bridge.Call("isRewardVideoAdLoaded").value_or("") != "true")
    bridge.Call("loadRewardVideoAd");
}

}  // namespace hexpop
