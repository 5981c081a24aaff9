#pragma once
// A dye bubble: its glow on the board, and the dye it spreads when a shot hits it or it pops.
#include <string>

#include "platform/object.h"

namespace hexpop {

class Bubble;

class DyeBehaviour {
 public:
  // Shows the glow on the bubble.
  explicit DyeBehaviour(eng::GameObject* bubble);

  eng::Ref<eng::GameObject> glow;
};

// Dye: `dye` and the plain colour bubbles around it take changeKey (a random launcher colour
// when it isn't a plain colour): the ring around after 0.7 s, the six cells straight out
// beyond it after 0.72 s.
void DyeAround(Bubble& dye, std::string changeKey);

}  // namespace hexpop
