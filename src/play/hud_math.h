#pragma once
// The numbers behind the play screen's displays, kept apart from the objects that show them so
// the thresholds and layouts can be checked without a scene.
#include <array>
#include <string>
#include <vector>

namespace hexpop::play {

// Where the score bar stands for a score against the three star thresholds: the bar's fill
// (0..1) and the stars the score has earned. A score exactly on a threshold already fills the
// bar to that star's mark but hasn't earned it yet.
struct StarBar {
  float fill = 0;
  int stars = 0;
};
StarBar StarBarFor(int score, float t1, float t2, float t3);
// The bar's fill marks of the three stars.
inline constexpr float kStarMark[3] = {0.48f, 0.8f, 1.0f};
// Stars whose mark the fill has reached (what lights up on the bar).
int StarsLitAt(float fill);

// The six score digits, index 0 the units digit; positions above the number show "0".
std::array<char, 6> ScoreDigits(int score);

// A floating score: the value shown (capped at 9999) and one digit per decimal place, with its
// local x and scale, left to right.
struct PopupDigit {
  int digit = 0;
  float x = 0;
  float scale = 1;
};
inline constexpr int kMaxPopupScore = 9999;
std::vector<PopupDigit> ScorePopupLayout(int value);

// The combo banner's digit pictures: one below 10, tens and units from 10.
std::vector<std::string> ComboDigitSprites(int combo);

// Objective icon by the level's objective type: 1 the small elf, anything else the big one.
const char* ObjectiveIcon(int objectiveType);

// How the play screen fits a screen of width x height px: the UI canvas's reference height,
// the camera's half-height (at least 7.2 world units across) and how far the launcher anchor
// rises on a tall screen. `tallRule`: the edition adapts tall screens.
struct ScreenFit {
  float referenceHeight = 1280;
  float halfHeight = 6.4f;
  float launcherRaise = 0;
};
ScreenFit FitScreen(int width, int height, float halfHeight, bool tallRule);

}  // namespace hexpop::play
