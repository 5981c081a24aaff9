#pragma once
// The floating scores: the points a pop or a bucket entry earned, in digits that rise from where
// they were earned and fade.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "play/play_screen_piece.h"

namespace hexpop {

// How a floating score shows.
struct ScorePopupStyle {
  bool fromBucket = false;  // a bucket entry's: bigger, and it rises higher
  bool jitter = false;      // moved off its place by a random 0.2..0.5
};

class ScorePopups : public PlayScreenPiece<ScorePopups, &PlayContext::scorePopups> {
 public:
  // Adds the points (capped at 9999) to the score and floats them at `at`.
  void ShowScore(int points, eng::GameObject* at, ScorePopupStyle style = {});
  // On a boss level: waits for the popups' throttle, then ShowScore once per boss cell next to
  // `at`. Elsewhere the same as ShowScore.
  void ShowScoreAtBossCells(int points, eng::GameObject* at, ScorePopupStyle style = {});
  // Only the floating points (capped at 9999), for points already added to the score.
  void ShowPopup(int points, eng::Vec3 at, ScorePopupStyle style = {});

  eng::Ref<eng::GameObject> layer;  // the popups' parent, in the world

 private:
  struct Shown {
    eng::Ref<eng::GameObject> popup;
    float halfWidth = 0, halfHeight = 0;
  };
  // The popups still on screen, so that a new one finds a free place among them.
  std::vector<Shown> shown_;
  static eng::Routine BossCellsRoutine(ScorePopups* self, eng::Ref<eng::GameObject> at, int points, bool jitter);
};

}  // namespace hexpop
