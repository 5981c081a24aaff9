#include "board/shot_kinds.h"

#include "board/bubble_kinds.h"

namespace hexpop {

namespace {
struct KindAttribute {
  ShotKind kind;
  int attributes;
};
constexpr KindAttribute kKindAttributes[] = {
    {ShotKind::Fire, attr::kFire},         {ShotKind::Wood, attr::kWood},   {ShotKind::Lightning, attr::kLightning},
    {ShotKind::Ice, attr::kIce},           {ShotKind::Laser, attr::kLaser}, {ShotKind::Bomb, attr::kBomb},
    {ShotKind::MagicElf, attr::kMagicElf}, {ShotKind::Arrow, attr::kArrow},
};
}  // namespace

std::optional<ShotKind> ShotKindOfAttribute(int attributes) {
  for (const KindAttribute& ka : kKindAttributes)
    if (ka.attributes == attributes) return ka.kind;
  return std::nullopt;
}

int AttributeOfShotKind(ShotKind k) {
  for (const KindAttribute& ka : kKindAttributes)
    if (ka.kind == k) return ka.attributes;
  return 0;
}

}  // namespace hexpop
