#include "play/play_screen.h"

#include <string>

#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/store.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/sound_route.h"
#include "play/booster_column.h"
#include "play/boss_health_bar.h"
#include "play/combo_banner.h"
#include "play/hud_widgets.h"
#include "play/more_shots.h"
#include "play/pause_button.h"
#include "play/shots_counter.h"
#include "play/top_bar.h"

namespace hexpop {

void PlayScreen::Start() { StartLevel(); }

void PlayScreen::Update() {
  if (PlayContext* c = context(); c && c->levelWon && !clearedForWin_) ClearForWin();
  const eng::Input& in = eng::Engine::Get().input();
  if (in.GetKeyDown(eng::Key::Back)) {
    BackKey();
  } else if (in.GetKeyDown(eng::Key::Pause)) {
    if (PlayContext* c = context(); c && c->pauseButton) c->pauseButton->Press();
  }
}

void PlayScreen::ClearForWin() {
  clearedForWin_ = true;
  PlayContext* c = context();
  if (!c) return;
  if (c->comboBanner) c->comboBanner->HideNumber();
  if (c->moreShots) {
    c->moreShots->HideButton();
    if (c->moreShots->tipBox) c->moreShots->tipBox->SetActive(false);
  }
}

void PlayScreen::BackKey() {
  PlayContext* c = context();
  if (c && c->moreShots && c->moreShots->offerOpen()) {
    c->moreShots->Decline();
    return;
  }
  if (c && c->playSeams.backKeyOnPanels()) return;
  if (AnyDialogOpen()) return;  // the win presentation answers through its own buttons
  if (c && c->pauseButton) c->pauseButton->Press();
}

bool PlayScreen::AnyDialogOpen() const {
  PlayContext* c = context();
  return c && (c->playSeams.offerOpen() || c->playSeams.dialogOpen());
}

void PlayScreen::BuyBucket(int bucket) {
  PlayContext* ctx = context();
  if (!ctx || AnyDialogOpen() || ctx->levelWon) return;
  ctx->playSeams.buyBucket(bucket);
}

void PlayScreen::StartLevel() {
  PlayContext* c = context();
  if (!c) return;
  LevelManager& lm = LevelManager::Get();
  const int level = lm.selectedLevel;
  if (c->topBar) c->topBar->StartLevel();
  if (c->bossHealthBar) c->bossHealthBar->StartLevel();
  eng::PlayMusicCue(eng::MusicCue::Level);
  if (c->shotsCounter) c->shotsCounter->Refresh();
  if (c->boosterColumn) c->boosterColumn->RefreshCounts();
  if (c->comboBanner) c->comboBanner->StartLevel();
  if (c->moreShots) c->moreShots->StartLevel();
  if (level >= 21) {
    StoreSetInt("DB_ThisLoginPlay", 0);
    StoreSetInt("DB_ThisLoginEnterGame", StoreGetInt("DB_ThisLoginEnterGame") + 1);
  }
  analytics::LogLevelEvent(analytics::kStartLevelEvent, level);
  lm.shotsFired = 0;
}

}  // namespace hexpop
