#include "board/door_overlay.h"

#include "board/bubble_look.h"
#include "platform/skeleton.h"

namespace hexpop {

void DoorOverlay::Change(DoorChange change) {
  switch (change) {
    case DoorChange::SetUpShownOpen:
      pose = "open_static";
      open = false;
      break;
    case DoorChange::SetUpShownClosed:
      pose = "close_static";
      open = true;
      break;
    case DoorChange::Open:
      pose = "open";
      open = true;
      break;
    case DoorChange::Toggle:
      pose = open ? "close" : "open";
      open = !open;
      break;
  }
}

void DoorOverlay::ShowPose() {
  if (eng::SkeletonAnimation* sk = SkeletonOf(skeleton.get())) sk->AddAnimation(0, pose, false);
}

}  // namespace hexpop
