#include "platform/ease.h"

#include <cmath>

#include "platform/math.h"

namespace eng {

namespace {

float OutBounceCurve(float t) {
  // Four parabolic hops, each lower than the last, landing exactly at 1.
  constexpr float k = 7.5625f;
  constexpr float w = 2.75f;
  if (t < 1.0f / w) return k * t * t;
  if (t < 2.0f / w) {
    t -= 1.5f / w;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / w) {
    t -= 2.25f / w;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / w;
  return k * t * t + 0.984375f;
}

// In, Out and InOut built from one "in" curve.
template <class In>
float Out(In in, float t) {
  return 1.0f - in(1.0f - t);
}
template <class In>
float InOut(In in, float t) {
  return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float Pow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

constexpr float kBack = 1.70158f;             // about a 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot on each half

}  // namespace

float Evaluate(Ease ease, float t) {
  // Exact ends whatever the curve's rounding: a finished tween sits exactly on its end value.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  auto sine = [](float x) { return 1.0f - std::cos(x * kPi * 0.5f); };
  auto quad = [](float x) { return x * x; };
  auto cubic = [](float x) { return Pow(x, 3); };
  auto quart = [](float x) { return Pow(x, 4); };
  auto quint = [](float x) { return Pow(x, 5); };
  auto expo = [](float x) { return x <= 0 ? 0.0f : std::exp2(10.0f * x - 10.0f); };
  auto circ = [](float x) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x)); };
  auto back = [](float x) { return (kBack + 1) * x * x * x - kBack * x * x; };
  auto backInOut = [](float x) { return (kBackInOut + 1) * x * x * x - kBackInOut * x * x; };
  auto elastic = [](float x) {
    if (x <= 0) return 0.0f;
    if (x >= 1) return 1.0f;
    return -std::exp2(10.0f * x - 10.0f) * std::sin((10.0f * x - 10.75f) * (2.0f * kPi / 3.0f));
  };
  auto elasticInOut = [](float x) {  // a longer period on each half keeps the wobble count
    if (x <= 0) return 0.0f;
    if (x >= 1) return 1.0f;
    return -std::exp2(10.0f * x - 10.0f) * std::sin((10.0f * x - 11.125f) * (2.0f * kPi / 4.5f));
  };
  auto bounce = [](float x) { return 1.0f - OutBounceCurve(1.0f - x); };

  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return sine(t);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(kPi * t));
    case Ease::InQuad: return quad(t);
    case Ease::OutQuad: return Out(quad, t);
    case Ease::InOutQuad: return InOut(quad, t);
    case Ease::InCubic: return cubic(t);
    case Ease::OutCubic: return Out(cubic, t);
    case Ease::InOutCubic: return InOut(cubic, t);
    case Ease::InQuart: return quart(t);
    case Ease::OutQuart: return Out(quart, t);
    case Ease::InOutQuart: return InOut(quart, t);
    case Ease::InQuint: return quint(t);
    case Ease::OutQuint: return Out(quint, t);
    case Ease::InOutQuint: return InOut(quint, t);
    case Ease::InExpo: return expo(t);
    case Ease::OutExpo: return t >= 1 ? 1.0f : Out(expo, t);
    case Ease::InOutExpo: return InOut(expo, t);
    case Ease::InCirc: return circ(t);
    case Ease::OutCirc: return Out(circ, t);
    case Ease::InOutCirc: return InOut(circ, t);
    case Ease::InBack: return back(t);
    case Ease::OutBack: return Out(back, t);
    case Ease::InOutBack: return InOut(backInOut, t);
    case Ease::InElastic: return elastic(t);
    case Ease::OutElastic: return Out(elastic, t);
    case Ease::InOutElastic: return InOut(elasticInOut, t);
    case Ease::InBounce: return bounce(t);
    case Ease::OutBounce: return OutBounceCurve(t);
    case Ease::InOutBounce: return InOut(bounce, t);
  }
  return t;
}

namespace {
constexpr std::array<std::string_view, kAllEases.size()> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};
}  // namespace

std::string_view EaseName(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("?");
}

std::optional<Ease> ParseEase(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return kAllEases[i];
  return std::nullopt;
}

}  // namespace eng
