#pragma once
// A fill bubble: it stands for one of the level's active bucket boosters, drawn again after
// every shot, and fills that bucket when it pops.
#include <vector>

#include "platform/object.h"

namespace hexpop {

class Bubble;

class FillBehaviour {
 public:
  // Shows the fill frame on the bubble; the bucket it stands for shows once one is drawn.
  explicit FillBehaviour(Bubble& bubble);
  // Takes the level's active bucket boosters (1: bucket1Booster, 2: bucket2Booster,
  // 3: bucket4Booster, 4: bucket5Booster) and draws one.
  void UseActiveBuckets();
  // Draws the bucket it shows among the active ones; with none active nothing is drawn.
  void PickBucket();

  std::vector<int> activeBuckets;
  int shownBucket = 0;
  eng::Ref<eng::GameObject> frame;

 private:
  void ShowBucket();
  Bubble& bubble_;
};

}  // namespace hexpop
