#include "play/booster_column.h"

#include <string>

#include "platform/audio.h"
#include "play/hud_widgets.h"

namespace hexpop {

using namespace hud;
using eng::Color;
using eng::GameObject;

void BoosterColumn::Build(GameObject* canvas) {
  const eng::Ref<BoosterColumn> self(this);
  GameObject* column = Ui("SkillFather", canvas, {110, 360}, {1, 0}, {-62, 300});
  for (size_t k = 0; k < buttons.size(); ++k) {
    const int kind = kFirstKind + static_cast<int>(k);
    GameObject* b = MakeButton("SkillObj" + std::to_string(kind), column, {96, 96}, {0.5f, 0.5f},
                               {0, 112.0f - 112.0f * static_cast<float>(k)}, "Img/hud/skill_slot", [self, kind] {
                                 PlayContext* ctx = self ? self->context() : nullptr;
                                 if (!ctx || ctx->levelWon) return;
                                 Sound().PlaySound("ButtonClick");
                                 ctx->playSeams.boosterPressed(kind);
                               });
    GameObject* ic = Ui("icon", b, {70, 70}, {0.5f, 0.5f}, {0, 2});
    Pic(ic, "Img/icon/booster_" + std::to_string(kind));
    GameObject* cb = Ui("countBg", b, {38, 38}, {1, 0}, {-10, 10});
    Pic(cb, "Img/hud/skill_count_bg");
    countLabels[k] = MakeLabel(cb, "count", "+", {34, 30}, 24, Color::White(), Color::White(), 2);
    buttons[k] = b;
  }
}

void BoosterColumn::RefreshCounts() {
  for (size_t k = 0; k < buttons.size(); ++k) RefreshCount(kFirstKind + static_cast<int>(k));
}

void BoosterColumn::RefreshCount(int kind) {
  const int k = kind - kFirstKind;
  if (k < 0 || k >= static_cast<int>(countLabels.size())) return;
  const int n = context() ? context()->playSeams.boosterCount(kind) : 0;
  if (eng::Label* l = countLabels[static_cast<size_t>(k)]) l->SetText(n > 0 ? std::to_string(n) : "+");
}

}  // namespace hexpop
