#include "play/pause_button.h"

#include "board/board.h"
#include "board/level_manager.h"
#include "platform/audio.h"
#include "platform/sound_route.h"
#include "platform/tween.h"
#include "play/hud_widgets.h"
#include "play/more_shots.h"
#include "play/play_screen.h"
#include "play/ready_banner.h"

namespace hexpop {

using namespace hud;

void PauseButton::Build(eng::GameObject* canvas) {
  const eng::Ref<PauseButton> self(this);
  // Low on the left, across from the booster column: at the top it would cover row 0.
  button = MakeButton("PauseBtnObj", canvas, {76, 76}, {0, 0}, {52, 300}, "Img/icon/btn_pause", [self] {
    if (self) self->Press();
  });
}

void PauseButton::Press() {
  PlayContext* ctx = context();
  if (!ctx) return;
  if (ctx->board && !ctx->board->openingDone && ctx->board->resolving) return;
  const bool dialogOpen = ctx->screen && ctx->screen->AnyDialogOpen();
  const bool readyOpen = ctx->readyBanner && ctx->readyBanner->isOpen();
  if (dialogOpen || readyOpen || ctx->levelWon) return;
  eng::PlaySoundEffect("ButtonClick");
  if (button) eng::Tween::PunchScale(button.get(), {0.2f, 0.2f, 0}, 0.2f);
  LevelManager::Get().restartRequested = true;
  if (ctx->moreShots) ctx->moreShots->awaitingVideoReward = false;
  ctx->playSeams.openPause();
}

}  // namespace hexpop
