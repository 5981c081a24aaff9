#include "play/pre_level_boosters.h"

#include <string>

#include "board/level_manager.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "data/user_manager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sound_route.h"
#include "platform/tween.h"
#include "play/hud_widgets.h"
#include "shot/booster_shots.h"

namespace hexpop {

using namespace hud;
using eng::GameObject;

namespace {

std::string ChosenKey(int b) { return "DB_Skill_Select_" + std::to_string(b); }
std::string TrialKey(int b) { return "DB_Skill_SelectNew_" + std::to_string(b); }

// The icon shown for each booster as it takes effect; each one's animation takes this long
// before the next one starts.
constexpr float kIconTime = 1.2f;
// The buckets fill once the icon has flown.
constexpr double kBucketFillDelay = 3.0;

}  // namespace

void PreLevelBoosters::ApplyFreeTrials() {
  // The free bucket skips a band of the draw made when the buckets are also chosen.
  const int q = StoreGetInt(ChosenKey(kFillBuckets)) == 1 ? eng::Random::Global().Range(1, 101) : 0;
  for (int k = 0; k < 4; ++k) {
    if (StoreGetInt(TrialKey(k)) != 1) continue;
    if (k == kBombShot) {
      StoreSetInt(TrialKey(k), 0);
      continue;
    }
    // Chosen as well, the three slots come once, from the stock.
    if (k == kThreeSlots && StoreGetInt(ChosenKey(kThreeSlots)) == 1) {
      StoreSetInt(TrialKey(k), 0);
      continue;
    }
    queue_.push_back({k, true, q});
  }
  if (!running_ && !queue_.empty()) eng::StartRoutine(this, Run(this));
}

void PreLevelBoosters::Apply() {
  for (int b : {kLongAimLine, kThreeSlots, kBombShot, kFillBuckets})
    if (StoreGetInt(ChosenKey(b)) == 1) queue_.push_back({b, false, 0});
  if (!running_ && !queue_.empty()) eng::StartRoutine(this, Run(this));
}

eng::Routine PreLevelBoosters::Run(PreLevelBoosters* self) {
  self->running_ = true;
  while (!self->queue_.empty()) {
    const Pending p = self->queue_.front();
    self->queue_.erase(self->queue_.begin());
    if (p.booster == kFillBuckets && !p.freeTrial) co_await eng::Wait(kBucketFillDelay);
    double waited = 0;
    for (;;) {
      const bool lastTry = waited >= kReadyWaitLimit;
      if (self->TakeEffect(p, lastTry) || lastTry) break;
      co_await eng::Wait(0.1);
      waited += 0.1;
    }
    if (!p.freeTrial) co_await eng::Wait(kIconTime);
  }
  self->running_ = false;
}

bool PreLevelBoosters::TakeEffect(const Pending& p, bool lastTry) {
  PlayContext* ctx = context();
  if (!ctx) return true;
  if (!LauncherReady(*ctx) || (p.booster == kBombShot && !FrontShotWaiting(*ctx))) {
    if (lastTry)
      eng::Log::Warning("pre-level booster " + std::to_string(p.booster) +
                        ": the launcher never got ready; nothing applied, nothing taken");
    return false;
  }
  const int level = LevelManager::Get().selectedLevel;
  const bool gift = !p.freeTrial && level == kGiftLevel[p.booster];
  StoreTransaction use;
  if (p.freeTrial) {
    StoreSetInt(TrialKey(p.booster), 0);
    ApplyEffect(*ctx, p);
    return true;
  }
  StoreSetInt(ChosenKey(p.booster), 0);
  // Already in effect (a third slot a free trial opened) or nowhere to go: the stock keeps it.
  if (!CanTakeEffect(*ctx, p.booster)) return true;
  if (!gift && !ctx->playSeams.useBooster(p.booster)) return true;  // none left: nothing happens
  ApplyEffect(*ctx, p);
  UserLevelManager::Instance().CountBoosterUsed();
  usage::BoosterUsed(std::to_string(p.booster), !gift);
  ShowIcon(p.booster);
  return true;
}

bool PreLevelBoosters::CanTakeEffect(PlayContext& ctx, int booster) {
  switch (booster) {
    case kThreeSlots: return !ThreeLauncherSlots(ctx);
    case kFillBuckets: return AnyBoosterBucket(ctx);
    default: return true;
  }
}

void PreLevelBoosters::ApplyEffect(PlayContext& ctx, const Pending& p) {
  switch (p.booster) {
    case kLongAimLine: SwitchOnLongAimLine(ctx); break;
    case kThreeSlots: OpenThirdLauncherSlot(ctx); break;
    case kBombShot: ChangeFrontShot(ctx, "BB", "ui_target_item"); break;
    case kFillBuckets:
      if (p.freeTrial)
        FillOneBoosterBucket(ctx, p.trialDraw);
      else
        FillBoosterBuckets(ctx);
      break;
    default: break;
  }
}

void PreLevelBoosters::ShowIcon(int booster) {
  eng::PlaySoundEffect("ui_target_item");
  if (!iconLayer) return;
  const std::string icon = "Img/skillicon/play_icon_prop_" + std::to_string(booster == 0 ? 4 : booster);
  GameObject* o = Ui("skillIcon", iconLayer.get(), {112, 110}, {0.5f, 0.5f}, {0, -120});
  Pic(o, icon);
  o->SetLocalScale({0, 0, 1});
  eng::Tween::Scale(o, 1.2f, 0.3f).SetEase(eng::Ease::OutBack);
  eng::Tween::LocalMoveY(o, o->localPosition().y - 420, 0.6f).SetDelay(0.6f).SetEase(eng::Ease::InSine);
  eng::Destroy(o, 5);
}

}  // namespace hexpop
