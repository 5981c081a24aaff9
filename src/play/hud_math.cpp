#include "play/hud_math.h"

#include <algorithm>
#include <cmath>

namespace hexpop::play {

StarBar StarBarFor(int score, float t1, float t2, float t3) {
  const float s = static_cast<float>(score);
  StarBar out;
  if (s > t3) {
    out = {1.0f, 3};
  } else if (s > t2) {
    out = {(80 + 20 * (s - t2) / std::max(1e-6f, t3 - t2)) / 100, 2};
  } else if (s > t1) {
    out = {(48 + 32 * (s - t1) / std::max(1e-6f, t2 - t1)) / 100, 1};
  } else {
    out = {t1 > 0 ? (48 * s / t1) / 100 : 0.0f, 0};
  }
  out.fill = std::clamp(out.fill, 0.0f, 1.0f);
  return out;
}

int StarsLitAt(float fill) {
  int n = 0;
  // A little slack: the fill is computed in floats and must light the mark it lands on.
  for (float mark : kStarMark)
    if (fill >= mark - 1e-5f) ++n;
  return n;
}

std::array<char, 6> ScoreDigits(int score) {
  std::array<char, 6> d{};
  int s = std::max(0, score);
  for (char& c : d) {
    c = static_cast<char>('0' + s % 10);
    s /= 10;
  }
  return d;
}

float PopupDigitAdvance(int digit) { return digit == 1 ? 0.19f : 0.25f; }

std::vector<PopupDigit> ScorePopupLayout(int value) {
  value = std::clamp(value, 0, kMaxPopupScore);
  const std::string text = std::to_string(value);
  // Big three-digit scores come smaller, so the many of a large pop stand apart.
  const float scale = text.size() == 3 && value >= 500 ? 0.6f : 1;
  // Each digit takes its own advance (a "1" is narrow), so the gaps between them come out even,
  // and the number is centred on the popup.
  float width = 0;
  for (char c : text) width += PopupDigitAdvance(c - '0') * scale;
  std::vector<PopupDigit> out;
  float x = -width / 2;
  for (char c : text) {
    const float advance = PopupDigitAdvance(c - '0') * scale;
    out.push_back({c - '0', x + advance / 2, scale});
    x += advance;
  }
  return out;
}

int FreePopupStep(const std::vector<PopupBox>& shown, PopupBox wanted, float step, int tries) {
  for (int k = 0; k <= tries; ++k) {
    const float y = wanted.y + step * static_cast<float>(k);
    const bool taken = std::any_of(shown.begin(), shown.end(), [&](const PopupBox& b) {
      return std::fabs(b.x - wanted.x) < b.halfWidth + wanted.halfWidth &&
             std::fabs(b.y - y) < b.halfHeight + wanted.halfHeight;
    });
    if (!taken) return k;
  }
  return -1;
}

std::vector<std::string> ComboDigitSprites(int combo) {
  auto digit = [](int d) { return "Img/combo/game_num_combo_" + std::to_string(d); };
  if (combo < 10) return {digit(std::max(0, combo))};
  combo = std::min(combo, 99);
  return {digit(combo / 10), digit(combo % 10)};
}

ScreenFit FitScreen(int width, int height, float halfHeight, bool tallRule) {
  ScreenFit f;
  f.halfHeight = halfHeight;
  if (width <= 0 || height <= 0) return f;
  const float a = static_cast<float>(width) / static_cast<float>(height);
  if (2 * f.halfHeight * a < 7.2f) f.halfHeight = 7.2f / (2 * a);
  // A screen wider than the design shows the canvas at its full height and bars at the sides:
  // the camera shows as much height, so the board stays as wide as the HUD over it instead of
  // running out under the booster column, and the sky fills the sides.
  if (a > 720.0f / 1280.0f) f.halfHeight = std::max(f.halfHeight, 6.4f);
  if (tallRule && height > 1280) {
    const float d = 0.5628f - a;
    f.referenceHeight = d * 2232.1428f + 1280;
    f.halfHeight = d * 11.1607f + 6.4f;
    f.launcherRaise = d * 11.1607f;
  }
  return f;
}

float BoardDropUnderBar(float barBottomPx, float referenceHeight, float halfHeight, float cameraRestY, float atLeast) {
  if (referenceHeight <= 0) return atLeast;
  // Row 0's cells reach 6.40 up the grid; a small gap keeps the bar's shadow off the bubbles.
  constexpr float kRowZeroTop = 6.40f, kGap = 0.04f;
  const float barBottom = cameraRestY + halfHeight - barBottomPx * 2 * halfHeight / referenceHeight;
  return std::max(atLeast, kRowZeroTop + kGap - barBottom);
}

const char* ObjectiveIcon(int objectiveType) {
  return objectiveType == 1 ? "Img/gameui/game_icon_elf_1" : "Img/gameui/game_icon_elf_2";
}

}  // namespace hexpop::play
