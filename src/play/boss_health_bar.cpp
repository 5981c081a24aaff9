#include "play/boss_health_bar.h"

#include <algorithm>

#include "board/level_manager.h"
#include "data/store.h"
#include "platform/audio.h"
#include "platform/sound_route.h"
#include "play/hud_text.h"
#include "play/hud_widgets.h"
#include "play/objective_tracker.h"
#include "play/play_context.h"

namespace hexpop {

using namespace hud;
using eng::Color;
using eng::GameObject;

void BossHealthBar::Build(GameObject* parent) {
  GameObject* hpFrame = Ui("bossHp", parent, {300, 34}, {0.5f, 0.5f}, {0, -40});
  Pic(hpFrame, "Img/hud/boss_hp_frame", true)->border = {36, 36, 36, 36};
  GameObject* hpFill = Ui("LevelGameBossHp", hpFrame, {288, 24}, {0.5f, 0.5f}, {0, 0});
  eng::Image* hp = Pic(hpFill, "Img/hud/boss_hp_fill");
  hp->type = eng::Image::Type::Filled;
  LocalisedLabel(PlayContext::Of(parent),
                 *MakeLabel(hpFrame, "bossHpText", "", {120, 30}, 24, Color::White(), Color::Hex(0xFFD0D0), 2), "Boss");
  hpFrame->SetActive(false);
  fill = hp;
  frame = hpFrame;
}

void BossHealthBar::StartLevel() {
  LevelManager& lm = LevelManager::Get();
  const bool boss = LevelManager::IsBossLevel(lm.selectedLevel) && lm.bossLevel;
  Show(frame, boss);
  if (!boss) return;
  if (StoreGetInt("DB_FirstInHuangchong1") == 0) {
    StoreSetInt("DB_FirstInHuangchong1", 1);
    health = 10;
  }
  startHealth = health;
  ShowHealth();
}

void BossHealthBar::ShowHealth() {
  if (fill)
    fill->fillAmount =
        std::clamp(static_cast<float>(health) / static_cast<float>(std::max(1, startHealth)), 0.0f, 1.0f);
}

void BossHealthBar::Hurt(int damage) {
  health -= damage;
  ShowHealth();
  PlayContext* ctx = context();
  if (!ctx) return;
  if (ctx->tracker) ctx->tracker->RefreshObjective();
  if (health > 0) {
    eng::PlaySoundEffect("sfx_snails_hit");
    return;
  }
  ctx->levelWon = true;
  if (ctx->tracker) ctx->tracker->StartWinSequence();
}

}  // namespace hexpop
