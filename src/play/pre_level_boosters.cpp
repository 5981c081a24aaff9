#include "play/pre_level_boosters.h"

#include <string>

#include "board/level_manager.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "data/user_manager.h"
#include "platform/audio.h"
#include "platform/tween.h"
#include "play/hud_widgets.h"

namespace hexpop {

using namespace hud;
using eng::GameObject;

void PreLevelBoosters::Apply() {
  static const int kGift[4] = {81, 16, 28, 61};  // tutorial gifts are not taken from the bag
  const int level = LevelManager::Get().selectedLevel;
  // 0 fill the buckets, 1 long aim line, 2 three launcher slots, 3 bomb shot.
  bool chosen[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::string key = "DB_Skill_Select_" + std::to_string(i);
    if (StoreGetInt(key) != 1) continue;
    StoreSetInt(key, 0);
    UserLevelManager::Instance().CountBoosterUsed();
    if (level != kGift[i])
      if (PlayContext* ctx = context()) ctx->playSeams.useBooster(i);
    usage::BoosterUsed(std::to_string(i), level != kGift[i]);
    chosen[i] = true;
  }
  // Effects in their fixed order: aim line, three slots, bomb, buckets.
  const int order[4] = {1, 2, 3, 0};
  float delay = 0;
  for (int b : order) {
    if (!chosen[b]) continue;
    const std::string icon = "Img/skillicon/play_icon_prop_" + std::to_string(b == 0 ? 4 : b);
    eng::Tween::DelayedCall(delay, [this, b, icon] {
      Sound().PlaySound("ui_target_item");
      if (iconLayer) {
        GameObject* o = Ui("skillIcon", iconLayer.get(), {112, 110}, {0.5f, 0.5f}, {0, -120});
        Pic(o, icon);
        o->SetLocalScale({0, 0, 1});
        eng::Tween::Scale(o, 1.2f, 0.3f).SetEase(eng::Ease::OutBack);
        eng::Tween::LocalMoveY(o, o->localPosition().y - 420, 0.6f).SetDelay(0.6f).SetEase(eng::Ease::InSine);
        eng::Destroy(o, 5);
      }
      if (PlayContext* ctx = context()) ctx->playSeams.applyPreLevelBooster(b);
    }).SetLink(gameObject());
    delay += 1.2f;
  }
}

}  // namespace hexpop
