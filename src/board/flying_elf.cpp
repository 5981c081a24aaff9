#include "board/flying_elf.h"

#include "board/bubble_look.h"
#include "platform/skeleton.h"

namespace hexpop {

FlyingElf::FlyingElf(eng::GameObject* bubble) {
  auto* sk = MakeSkeleton("fx_flyobj", "flyelf", bubble, {0, 0, -10}, look::kEffectLayer, look::kCreatureOrder);
  skeleton = sk->gameObject();
  PlayRest();
}

void FlyingElf::PlayRest() {
  if (auto* sk = SkeletonOf(skeleton.get())) sk->SetAnimation(0, "elfin_Static", true);
}

void FlyingElf::PlayFlying() {
  if (auto* sk = SkeletonOf(skeleton.get())) sk->SetAnimation(0, "elfin_Fly", true);
}

void FlyingElf::PlayTakeOff() {
  if (auto* sk = SkeletonOf(skeleton.get())) {
    sk->SetAnimation(0, "elfin_ready", false);
    sk->AddAnimation(0, "elfin_Fly", true);
  }
}

void FlyingElf::PlayLanding() {
  if (auto* sk = SkeletonOf(skeleton.get())) {
    sk->SetAnimation(0, "elfin_hit", false);
    sk->AddAnimation(0, "elfin_Static", true);
  }
}

}  // namespace hexpop
