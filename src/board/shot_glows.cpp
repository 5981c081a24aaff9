#include "board/shot_glows.h"

#include "board/bubble_look.h"

namespace hexpop {

void ShotGlows::Replace(ShotKind k) { SetGlow(glows_[Index(k)], bubble_, GlowOfAttribute(AttributeOfShotKind(k))); }

void ShotGlows::ShowOnce(ShotKind k) {
  if (!glows_[Index(k)]) Replace(k);
}

void ShotGlows::Drop(ShotKind k) { DropObject(glows_[Index(k)]); }

void ShotGlows::CombineElements(int elements) {
  if (elements < 3) return;
  for (ShotKind k : {ShotKind::Fire, ShotKind::Wood, ShotKind::Lightning, ShotKind::Ice}) Drop(k);
  if (elements == 3 && !tripleGlow) SetGlow(tripleGlow, bubble_, {"fx_skill_3", -2});
  if (elements == 4) {
    DropObject(tripleGlow);
    if (!quadrupleGlow) SetGlow(quadrupleGlow, bubble_, {"fx_skill_4", -2});
  }
}

void ShotGlows::ShowMagicLight() {
  if (!magicLight) magicLight = MakeEffect("fx_mofa_light", bubble_, {0, 0, 1}, look::kBubbleLayer, -1);
}

void ShotGlows::DropMagicLight() { DropObject(magicLight); }

}  // namespace hexpop
