#pragma once
// A spider bubble, and the webs its threads leave on the bubbles around it.
#include <string>

#include "platform/object.h"

namespace hexpop {

class Bubble;

class SpiderBehaviour {
 public:
  // Shows the spider on the bubble. It idles: after every animation it picks "static",
  // "pose1" or "pose2".
  explicit SpiderBehaviour(eng::GameObject* bubble);
  // Plays animation once; the idle picks follow.
  void PlayPose(const std::string& animation);
  eng::GameObject* skeleton() const { return skeleton_.get(); }

 private:
  eng::Ref<eng::GameObject> skeleton_;
};

// A spider's web on a bubble. It keeps the bubble out of groups until a pop beside it cuts the
// web; the web's picture comes with the first web and stays.
struct SpiderWeb {
  bool covers = true;
  eng::Ref<eng::GameObject> picture;
};

// A spider thread from `spider` to target; the target gets its web when it arrives, unless it
// is gone or going by then.
void SendSpiderThread(Bubble& spider, Bubble* target);

}  // namespace hexpop
