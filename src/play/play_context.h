#pragma once
// The game scene's context as the play screen sees it: the shot layer's part (shot_context.h)
// and the play layer's own pieces and seams.
#include <vector>

#include "play/play_seams.h"
#include "shot/shot_context.h"

namespace hexpop {

class ObjectiveTracker;
class PlayScreen;

class PlayContext : public ShotContext {
 public:
  // The play layer's context of the scene `obj` belongs to, or null.
  static PlayContext* Of(const eng::GameObject* obj) { return dynamic_cast<PlayContext*>(BoardContext::Of(obj)); }

  PlayScreen* screen = nullptr;
  ObjectiveTracker* tracker = nullptr;

  PlaySeams playSeams;

  std::vector<eng::SeamSet*> SeamSets() override {
    std::vector<eng::SeamSet*> v = ShotContext::SeamSets();
    v.push_back(&playSeams);
    return v;
  }
};

}  // namespace hexpop
