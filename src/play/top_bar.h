#pragma once
// The bar across the top of the play screen: its background (boss levels have their own), the
// icon of the level's objective, the level number, and the level's score in six digits over the
// score bar with its three stars. The objective's count under the icon is the tracker's
// (ObjectiveTracker); the shots left are on their own badge (ShotsCounter) and a boss level shows
// the boss's health (BossHealthBar) where the score bar was.
#include <array>

#include "platform/object.h"
#include "play/play_screen_piece.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

class ObjectiveTracker;

class TopBar : public PlayScreenPiece<TopBar, &PlayContext::topBar> {
 public:
  // Builds the bar on the canvas and gives the tracker its objective icon and count. Returns the
  // bar's middle, the level and the score.
  eng::GameObject* Build(eng::GameObject* canvas, ObjectiveTracker* tracker);
  // The level's start: the background and the icon for its kind, the level number, the score
  // from zero (a challenge stage's from the stages before it) and the star thresholds.
  void StartLevel();

  void AddScore(int points);
  int score() const { return score_; }

  float starThreshold1 = 0, starThreshold2 = 0, starThreshold3 = 0;
  int starsLit = 0;  // on the bar; each flies in as the score passes its mark

  eng::Ref<eng::GameObject> background, bossBackground, rescueObjectiveIcon, flyObjectiveIcon;
  eng::Ref<eng::Label> levelCaptionLabel, levelNumberLabel;
  std::array<eng::Ref<eng::Label>, 6> scoreDigitLabels;  // [0] the units
  eng::Ref<eng::GameObject> scoreBar;
  eng::Ref<eng::Image> scoreBarFill;
  std::array<eng::Ref<eng::GameObject>, 3> stars;

 private:
  void SetScoreText();
  void RefreshStarBar();
  void FlyStar(int k);
  int score_ = 0;
};

}  // namespace hexpop
