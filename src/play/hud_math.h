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
// local x (the digit's centre) and scale, left to right, centred on the popup.
struct PopupDigit {
  int digit = 0;
  float x = 0;
  float scale = 1;
};
inline constexpr int kMaxPopupScore = 9999;
std::vector<PopupDigit> ScorePopupLayout(int value);
// World units a digit of the floating score takes along its line at scale 1.
float PopupDigitAdvance(int digit);

// Where a new floating text goes among those still shown (boxes by centre and half sizes): the
// first of its own place and the places `step` above it, up to `tries` steps, that overlaps none
// of them; -1 when all are taken (a crowd of popups: the new one is left out, never stacked on).
struct PopupBox {
  float x = 0, y = 0, halfWidth = 0, halfHeight = 0;
};
int FreePopupStep(const std::vector<PopupBox>& shown, PopupBox wanted, float step, int tries);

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

// How far the board must hang below its grid for row 0's top edge to clear the HUD's top bar
// with the camera at rest: the bar's lower edge lies `barBottomPx` canvas px below the top of a
// canvas `referenceHeight` px tall, over a view of half-height `halfHeight` world units. Never
// less than `atLeast` (the board's usual drop).
float BoardDropUnderBar(float barBottomPx, float referenceHeight, float halfHeight, float cameraRestY, float atLeast);

}  // namespace hexpop::play
