#pragma once
// The game scene's context as the shot layer sees it: the board layer's part (board_context.h)
// and the shot layer's own pieces, seams and per-level state.
#include <array>
#include <vector>

#include "board/board_context.h"
#include "shot/shot_seams.h"

namespace hexpop {

class AimGuide;
class Bucket;
class ElfFlight;
class PopBatch;
class Resolution;

class ShotContext : public BoardContext {
 public:
  // The shot layer's context of the scene `obj` belongs to, or null.
  static ShotContext* Of(const eng::GameObject* obj) { return dynamic_cast<ShotContext*>(BoardContext::Of(obj)); }

  Resolution* resolution = nullptr;
  AimGuide* guide = nullptr;
  ElfFlight* elfFlight = nullptr;
  std::array<Bucket*, 5> buckets{};  // bucket 1..5 at index 0..4

  ShotSeams shotSeams;

  // The scene has the resolution part (InstallResolution): landed shots are resolved, and pops
  // and their scores go through the pop effects. Without it a landed shot simply stays.
  bool resolves = false;

  // The level's score as the shot layer counted it (saturating).
  int levelScore = 0;
  // The pops being gathered into one batch (pop_effects.h), innermost first; null when none.
  PopBatch* popBatch = nullptr;
  // The arrow shot in flight has not yet hit the boss.
  bool arrowMayHitBoss = true;
  // The bonus throw of a won level: shots left to throw, the sideways speed of the next one and
  // the way the sweep goes, and whether the next one may go.
  struct BonusThrow {
    int count = 0;
    int sweepIndex = 0;
    bool sweepRising = true;
    bool nextReady = true;
  } bonus;

  std::vector<eng::SeamSet*> SeamSets() override {
    std::vector<eng::SeamSet*> v = BoardContext::SeamSets();
    v.push_back(&shotSeams);
    return v;
  }
};

}  // namespace hexpop
