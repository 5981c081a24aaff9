/*
 * Gives the player extra shots by two routes, a rewarded video behind the pulsing button and the
 * offer that opens once shots run out. Build creates the button and tip hidden, and the Show
 * methods bring them up. The video pays through Grant, which raises the shot count and then
 * refills the launcher. Both routes check the shared won flag first, so a decided level gets no
 * further offer.
 */
#include "play/more_shots.h"

#include <string>

#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "platform/tween.h"
#include "play/hud_widgets.h"
#include "play/objective_tracker.h"
#include "play/shots_counter.h"
#include "shot/shot.h"

namespace hexpop {

using namespace hud;
using eng::Color;
using eng::GameObject;

void MoreShots::Build(GameObject* canvas) {
  const eng::Ref<MoreShots> self(this);
  // Above the pause button, below the lowest row the board shows at rest.
  GameObject* buy = MakeButton("BuyBubbleBtnObj", canvas, {120, 104}, {0, 0}, {70, 420}, "Img/hud/buy5", [self] {
    PlayContext* ctx = self ? self->context() : nullptr;
    if (!ctx || ctx->levelWon) return;
    analytics::Event("clickAdd10left", "");
    // This flag is the video's claim to a reward. HideButton and StartLevel clear it, so a video
    // that ends after either pays nothing, and neither does a second callback.
    self->awaitingVideoReward = true;
    ctx->playSeams.rewardedVideo([self](bool ok) {
      if (!ok || !self || !self->awaitingVideoReward) return;
      self->Grant(kButtonShots);
      self->HideButton();
    });
  });
  buy->SetActive(false);
  button = buy;

  GameObject* tip = Ui("TipBubbleObj", canvas, {300, 84}, {0.5f, 1}, {0, -196});
  Pic(tip, "Img/hud/tip_bubbles");
  tipLabel = MakeLabel(tip, "BubbleBuyTipText", "", {270, 50}, 30, Color::Hex(0xFFFFFF), Color::Hex(0xFFD27A), 3);
  tip->SetActive(false);
  tipBox = tip;
}

void MoreShots::StartLevel() {
  if (tipLabel) tipLabel->SetText("");
  awaitingVideoReward = false;
}

void MoreShots::ShowLowShotsTip() {
  if (!tipTextSet_ && tipLabel) LocalisedLabel(context(), *tipLabel, "BubbleBuyTipText");
  tipTextSet_ = true;
  if (!tipBox) return;
  GameObject* tip = tipBox.get();
  tip->SetActive(true);
  // Ends a scaling left from an earlier showing, which would fight the new one. The tip pops up in
  // 0.3 s, starts shrinking at 2.5 s and is hidden at 2.7 s.
  eng::Tween::KillTweensOf(tip);
  tip->SetLocalScale({0.2f, 0.2f, 1});
  eng::Tween::Scale(tip, 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
  eng::Ref<GameObject> ref(tip);
  eng::Tween::DelayedCall(2.5f, [ref] {
    if (ref) eng::Tween::Scale(ref.get(), 0.0f, 0.2f).OnComplete([ref] { Show(ref, false); });
  }).SetLink(tip);
}

void MoreShots::ShowButton() {
  // A set pulsingButton_ means the button is already up; a second call would stack another endless
  // pulse on it.
  if (pulsingButton_ || !button) return;
  button->SetActive(true);
  pulsingButton_ = button;
  eng::Tween::Scale(button.get(), 1.1f, 0.6f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
}

void MoreShots::HideButton() {
  awaitingVideoReward = false;
  if (!pulsingButton_) return;
  eng::Tween::KillTweensOf(pulsingButton_.get());
  pulsingButton_->SetLocalScale({1, 1, 1});
  pulsingButton_->SetActive(false);
  pulsingButton_ = {};
}

void MoreShots::Grant(int n) {
  if (n <= 0) return;
  LevelManager& lm = LevelManager::Get();
  // The count must rise before FillSlots and Refresh, which run below for the new total.
  lm.shotsLeft += n;
  shotsGranted += n;
  PlayContext* ctx = context();
  if (ctx && ctx->tracker) ctx->tracker->StopSweat();
  if (ctx && ctx->shotsCounter) ctx->shotsCounter->Refresh();
  if (Launcher* launcher = ctx ? ctx->launcher : nullptr) {
    // After the last shot the front slot still names the bubble that was fired; the new shots
    // need a fresh one there.
    for (eng::Ref<GameObject>* slot : {&launcher->frontSlot, &launcher->secondSlot, &launcher->thirdSlot})
      if (*slot)
        if (auto* shot = (*slot)->GetComponent<Shot>(); shot && shot->fired) *slot = nullptr;
    launcher->FillSlots();
  }
}

void MoreShots::Offer() {
  // offerPending_ covers the wait and offerOpen the time after it, so repeated calls lead to one
  // offer.
  if (offerPending_ || offerOpen()) return;
  offerPending_ = true;
  eng::StartRoutine(this, OfferRoutine(this));
}

eng::Routine MoreShots::OfferRoutine(MoreShots* self) {
  co_await eng::Wait(LevelManager::Get().flyLevel ? 1.1 : 0.6);
  // Cleared before the checks, so an offer dropped here can be asked for again. The checks come
  // after the wait because a win or a +3 bubble may have arrived meanwhile.
  self->offerPending_ = false;
  PlayContext* ctx = self->context();
  if (!ctx || ctx->levelWon || LevelManager::Get().shotsLeft > 0) co_return;
  analytics::Event("NewclickAdd10Auto:", std::to_string(LevelManager::Get().selectedLevel));
  self->HideButton();
  if (ctx->shotsCounter) ctx->shotsCounter->Refresh();
  ctx->playSeams.openOffer();
}

bool MoreShots::offerOpen() const {
  PlayContext* ctx = context();
  return ctx && ctx->playSeams.offerOpen();
}

void MoreShots::Decline() {
  if (offerOpen()) context()->playSeams.declineOffer();
}

}  // namespace hexpop
