#pragma once
// The game scene's context as the play screen sees it: the shot layer's part (shot_context.h)
// and the play layer's own pieces and seams.
#include <vector>

#include "play/play_seams.h"
#include "shot/shot_context.h"

namespace hexpop {

class BoosterColumn;
class BossHealthBar;
class ComboBanner;
class MoreShots;
class ObjectiveTracker;
class PauseButton;
class PlayScreen;
class PreLevelBoosters;
class ReadyBanner;
class ScorePopups;
class ShotsCounter;
class TopBar;

class PlayContext : public ShotContext {
 public:
  // The play layer's context of the scene `obj` belongs to, or null.
  static PlayContext* Of(const eng::GameObject* obj) { return dynamic_cast<PlayContext*>(BoardContext::Of(obj)); }

  // The play screen and the pieces it shows (play_screen.h), each set while it lives.
  PlayScreen* screen = nullptr;
  TopBar* topBar = nullptr;
  BossHealthBar* bossHealthBar = nullptr;
  ShotsCounter* shotsCounter = nullptr;
  ComboBanner* comboBanner = nullptr;
  ScorePopups* scorePopups = nullptr;
  ReadyBanner* readyBanner = nullptr;
  PreLevelBoosters* preLevelBoosters = nullptr;
  PauseButton* pauseButton = nullptr;
  MoreShots* moreShots = nullptr;
  BoosterColumn* boosterColumn = nullptr;
  ObjectiveTracker* tracker = nullptr;

  PlaySeams playSeams;

  std::vector<eng::SeamSet*> SeamSets() override {
    std::vector<eng::SeamSet*> v = ShotContext::SeamSets();
    v.push_back(&playSeams);
    return v;
  }
};

}  // namespace hexpop
