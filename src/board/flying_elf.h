#pragma once
// The flying object of a fly level: an elf on its own skeleton; the glass picture of its bubble
// stays hidden.
#include "platform/object.h"

namespace hexpop {

class FlyingElf {
 public:
  // Shows the elf on the bubble, at rest.
  explicit FlyingElf(eng::GameObject* bubble);
  void PlayRest();
  void PlayFlying();
  // Getting ready, then flying.
  void PlayTakeOff();
  // Hit and stopping, then at rest.
  void PlayLanding();

  eng::Ref<eng::GameObject> skeleton;
};

}  // namespace hexpop
