#include "play/ready_banner.h"

#include "platform/audio.h"
#include "platform/sound_route.h"
#include "platform/tween.h"
#include "play/hud_widgets.h"
#include "play/play_context.h"
#include "play/pre_level_boosters.h"

namespace hexpop {

using namespace hud;
using eng::Color;
using eng::GameObject;

void ReadyBanner::Build(GameObject* parent) {
  GameObject* ready = Ui("ReadyGoUI", parent, {560, 150}, {0.5f, 0.5f}, {0, 0});
  Pic(ready, "Img/ui/panel_title", true)->border = {80, 60, 80, 60};
  LocalisedLabel(PlayContext::Of(parent),
                 *MakeLabel(ready, "text", "", {480, 100}, 80, Color::Hex(0xFFFFFF), Color::Hex(0xFFD76A), 5),
                 "ReadGoUI");
  ready->SetActive(false);
  banner = ready;
}

void ReadyBanner::Open() {
  if (open_) return;
  open_ = true;
  if (PlayContext* ctx = context(); ctx && ctx->preLevelBoosters) ctx->preLevelBoosters->ApplyFreeTrials();
  eng::StartRoutine(this, Routine(this));
}

eng::Routine ReadyBanner::Routine(ReadyBanner* self) {
  GameObject* shown = self->banner.get();
  eng::Label* label = shown ? shown->GetComponentInChildren<eng::Label>() : nullptr;
  if (shown) {
    shown->SetActive(true);
    if (label) LocalisedLabel(self->context(), *label, "ReadGoUI");
    shown->SetLocalScale({0.2f, 0.2f, 1});
    eng::Tween::Scale(shown, 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
  }
  co_await eng::Wait(0.8);
  eng::PlaySoundEffect("ui_game_start");
  if (shown) eng::Tween::PunchScale(shown, {0.25f, 0.25f, 0}, 0.3f);
  co_await eng::Wait(0.5);
  if (shown) {
    eng::Ref<GameObject> ref(shown);
    eng::Tween::Scale(shown, 0.0f, 0.2f).SetEase(eng::Ease::InBack).OnComplete([ref] { Show(ref, false); });
  }
  self->open_ = false;
  if (PlayContext* ctx = self->context()) {
    ctx->gameStarted = true;
    if (ctx->preLevelBoosters) ctx->preLevelBoosters->Apply();
    ctx->playSeams.levelBegun();
  }
}

}  // namespace hexpop
