#pragma once
// The door of a "Men" or "Men1" overlay: whether it lets its bubble be matched, and the pose
// it shows.
#include <string>

#include "platform/object.h"

namespace hexpop {

// A door is set up from the level shown open ("Men") or shown closed ("Men1"); later it is
// forced open or it toggles.
enum class DoorChange { SetUpShownOpen, SetUpShownClosed, Open, Toggle };

class DoorOverlay {
 public:
  explicit DoorOverlay(eng::GameObject* skeleton) : skeleton(skeleton) {}
  // The new state and pose. A door set up shown open starts closed to matching, and its first
  // toggle plays "open" again; a door set up shown closed starts open to it. The level
  // documents have always been played that way.
  void Change(DoorChange change);
  // Queues the pose on the door's skeleton.
  void ShowPose();

  bool open = false;  // the bubble behind the door can be matched
  std::string pose;   // the last pose or animation ("open_static", "close", ...)
  eng::Ref<eng::GameObject> skeleton;
};

}  // namespace hexpop
