#include "play/hud_math.h"

#include <algorithm>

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

std::vector<PopupDigit> ScorePopupLayout(int value) {
  value = std::clamp(value, 0, kMaxPopupScore);
  const std::string text = std::to_string(value);
  std::vector<float> xs;
  float scale = 1;
  switch (text.size()) {
    case 1: xs = {0}; break;
    case 2: xs = {-0.079f, 0.15f}; break;
    case 3:
      if (value < 500) {
        xs = {-0.266f, 0, 0.244f};
      } else {
        xs = {-0.136f, 0, 0.114f};
        scale = 0.6f;
      }
      break;
    default: xs = {-0.428f, -0.145f, 0.15f, 0.452f}; break;
  }
  std::vector<PopupDigit> out;
  for (size_t i = 0; i < text.size(); ++i) out.push_back({text[i] - '0', xs[i], scale});
  return out;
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
  if (tallRule && height > 1280) {
    const float d = 0.5628f - a;
    f.referenceHeight = d * 2232.1428f + 1280;
    f.halfHeight = d * 11.1607f + 6.4f;
    f.launcherRaise = d * 11.1607f;
  }
  return f;
}

const char* ObjectiveIcon(int objectiveType) {
  return objectiveType == 1 ? "Img/gameui/game_icon_elf_1" : "Img/gameui/game_icon_elf_2";
}

}  // namespace hexpop::play
