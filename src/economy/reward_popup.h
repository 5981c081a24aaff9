#pragma once
// The reward pop-up: a good's icon with "x" + count, popping in over the screen at the place
// the reward came from, rising and fading away. It sits on the scene's panel canvas, above the
// panels, takes no presses and removes itself.
#include <string>

#include "platform/object.h"

namespace hexpop {

inline constexpr const char* kRewardPopupName = "RewardPopup";

class RewardPopup : public eng::Component {
 public:
  // Shows one pop-up; nothing (logged once) when the scene has no panel canvas.
  static RewardPopup* Show(const std::string& icon, int count, eng::GameObject* target);

  std::string icon;
  int count = 0;
};

}  // namespace hexpop
