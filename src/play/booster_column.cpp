#include "play/booster_column.h"

#include <string>

#include "board/level_manager.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "platform/audio.h"
#include "platform/sound_route.h"
#include "platform/ui/ui.h"
#include "play/hud_widgets.h"
#include "shot/booster_shots.h"

namespace hexpop {

using namespace hud;
using eng::Color;
using eng::GameObject;

namespace {

struct ButtonShot {
  std::string_view key;
  std::string_view sound;
};
// Kinds 4, 5, 6: the bomb, the arrow and the magic elf.
constexpr std::array<ButtonShot, 3> kShots = {{{"BB", "ui_target_item"}, {"JZ", "item_use"}, {"JL", "ui_target_item"}}};

std::string OpenKey(int kind) { return "DB_SkillOpen_" + std::to_string(kind); }

}  // namespace

void BoosterColumn::Build(GameObject* canvas) {
  const eng::Ref<BoosterColumn> self(this);
  GameObject* column = Ui("SkillFather", canvas, {110, 360}, {1, 0}, {-62, 300});
  for (size_t k = 0; k < buttons.size(); ++k) {
    const int kind = kFirstKind + static_cast<int>(k);
    GameObject* b = MakeButton("SkillObj" + std::to_string(kind), column, {96, 96}, {0.5f, 0.5f},
                               {0, 112.0f - 112.0f * static_cast<float>(k)}, "Img/hud/skill_slot", [self, kind] {
                                 if (!self) return;
                                 eng::PlaySoundEffect("ButtonClick");
                                 self->Press(kind);
                               });
    GameObject* ic = Ui("icon", b, {70, 70}, {0.5f, 0.5f}, {0, 2});
    icons[k] = Pic(ic, "Img/icon/booster_" + std::to_string(kind));
    GameObject* cb = Ui("countBg", b, {38, 38}, {1, 0}, {-10, 10});
    countBadges[k] = Pic(cb, "Img/hud/skill_count_bg");
    countLabels[k] = MakeLabel(cb, "count", "", {34, 30}, 24, Color::White(), Color::White(), 2);
    buttons[k] = b;
  }
  // The lesson level opens its kind for good.
  const int level = LevelManager::Get().selectedLevel;
  for (size_t k = 0; k < kLessonLevel.size(); ++k)
    if (level == kLessonLevel[k]) StoreSetInt(OpenKey(kFirstKind + static_cast<int>(k)), 1);
}

bool BoosterColumn::Unlocked(int kind) const {
  const int k = IndexOf(kind);
  if (k < 0 || k >= static_cast<int>(kLessonLevel.size())) return false;
  return StoreGetInt(OpenKey(kind), 0) != 0 ||
         LevelManager::Get().selectedLevel >= kLessonLevel[static_cast<size_t>(k)];
}

bool BoosterColumn::HoldsGift(int kind) const {
  const int k = IndexOf(kind);
  if (k < 0 || k >= static_cast<int>(kLessonLevel.size())) return false;
  return LevelManager::Get().selectedLevel == kLessonLevel[static_cast<size_t>(k)] &&
         !giftUsed_[static_cast<size_t>(k)];
}

int BoosterColumn::Count(int kind) const {
  const int stock = context() ? context()->playSeams.boosterCount(kind) : 0;
  return std::max(0, stock) + (HoldsGift(kind) ? 1 : 0);
}

void BoosterColumn::RefreshCounts() {
  for (size_t k = 0; k < buttons.size(); ++k) RefreshCount(kFirstKind + static_cast<int>(k));
}

void BoosterColumn::RefreshCount(int kind) {
  const int k = IndexOf(kind);
  if (k < 0 || k >= static_cast<int>(countLabels.size())) return;
  const auto i = static_cast<size_t>(k);
  const bool open = Unlocked(kind);
  if (eng::Image* ic = icons[i])
    ic->SetSprite(open ? "Img/icon/booster_" + std::to_string(kind) : "Img/hud/skill_locked");
  const int n = open ? Count(kind) : 0;
  if (eng::Image* badge = countBadges[i]) {
    badge->gameObject()->SetActive(open);
    badge->SetSprite(n > 0 ? "Img/hud/skill_count_bg" : "Img/hud/skill_null_bg");
  }
  if (eng::Label* l = countLabels[i]) l->SetText(n > 0 ? std::to_string(n) : "");
}

void BoosterColumn::Press(int kind) {
  PlayContext* ctx = context();
  const int k = IndexOf(kind);
  if (!ctx || k < 0 || k >= static_cast<int>(kShots.size())) return;
  if (!ctx->levelWon) ctx->playSeams.boosterButtonPressed(kind);
  if (ctx->levelWon || !ctx->gameStarted || !FrontShotWaiting(*ctx) || !Unlocked(kind)) return;
  if (LevelManager::Get().shotsLeft < 1) return;
  // No shot flies, the board is quiet, the elf sits, no dialog is up: otherwise nothing happens.
  if (!BoosterMayBeUsedNow(*ctx)) return;
  if (Count(kind) < 1) {
    ctx->playSeams.openBoosterPurchase(kind);
    return;
  }
  if (LauncherCarriesBooster(*ctx)) return;
  const auto i = static_cast<size_t>(k);
  const bool gift = HoldsGift(kind);
  {
    // The booster leaves the stock in the frame its shot changes, with its use counters.
    StoreTransaction use;
    if (!gift && !ctx->playSeams.useBooster(kind)) return;
    ChangeFrontShot(*ctx, kShots[i].key, kShots[i].sound);
    if (gift) giftUsed_[i] = true;
    usage::BoosterUsed(std::to_string(kind), !gift);
  }
  RefreshCount(kind);
}

}  // namespace hexpop
