#pragma once
// A mirror bubble: it shows a silver ring until it takes its first colour, and flashes then.
#include "platform/object.h"

namespace hexpop {

class MirrorBehaviour {
 public:
  // Shows the ring on the bubble.
  explicit MirrorBehaviour(eng::GameObject* bubble);
  // The flash beside the bubble: made on first use rather than for every mirror of a board,
  // hidden again when it has played.
  void Flash();

  eng::Ref<eng::GameObject> ring, flash;

 private:
  eng::GameObject* bubble_;
};

}  // namespace hexpop
