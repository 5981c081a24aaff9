#pragma once
// The glows of the shot kinds on a bubble: the one its key stands for, the ones boosters arm
// it with, the combined glows of three and four elements and the magic light under a booster
// shot. A bubble gets them with its first such glow; a plain one never has them.
#include <array>

#include "board/shot_kinds.h"
#include "platform/object.h"

namespace hexpop {

class ShotGlows {
 public:
  explicit ShotGlows(eng::GameObject* bubble) : bubble_(bubble) {}

  // The glow of kind k, or null.
  eng::GameObject* Of(ShotKind k) const { return glows_[Index(k)].get(); }
  // Shows a fresh glow of kind k (its key's glow, as the table's behaviour number shows it).
  void Replace(ShotKind k);
  // Shows the glow of kind k unless it shows already.
  void ShowOnce(ShotKind k);
  void Drop(ShotKind k);
  // The single element glows give way to the combined glow of three or four elements.
  void CombineElements(int elements);
  void ShowMagicLight();
  void DropMagicLight();

  eng::Ref<eng::GameObject> tripleGlow, quadrupleGlow, magicLight;

 private:
  static size_t Index(ShotKind k) { return static_cast<size_t>(k); }
  eng::GameObject* bubble_;
  std::array<eng::Ref<eng::GameObject>, 8> glows_;
};

}  // namespace hexpop
