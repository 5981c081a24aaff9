/*
 * Covers the screen with a press-catching veil and three pulsing dots while a purchase is pending.
 * ShowPayMask opens the mask or restarts the live one, and ClosePayMask marks it answered.
 * OnUpdate tries the close again on every update, so a mask that came due under another panel goes
 * once it is on top.
 */
#include "app/pay_mask.h"

#include <cmath>

#include "app/ui_build.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace hexpop {

namespace {

constexpr int kDots = 3;
constexpr float kDotGap = 44;
// One dot swells after the other, a full round in this many seconds.
constexpr double kRoundSeconds = 0.9;

// Unscaled time, so the wait runs out even when game time is slowed or stopped.
double RealTime() { return eng::Engine::Exists() ? eng::Engine::Get().time().unscaledTime : 0; }

PayMask* LiveMask() {
  return UI::Exists() ? dynamic_cast<PayMask*>(UI::Instance().LivePanel(UIPanelType::PayMaskPanel)) : nullptr;
}

void BuildMask(eng::GameObject* root, PayMask*) {
  // The veil: light enough to leave the panel below readable, and the one target of every press.
  auto* veil = root->AddComponent<eng::Image>();
  veil->color = eng::Color(0, 0, 0, 0.25f);
  auto* plate = AddImage(root, "Waiting", "Img/ui/panel_dark", {200, 96});
  plate->type = eng::Image::Type::Sliced;
  plate->raycastTarget = false;
  for (int i = 0; i < kDots; ++i) {
    // Centres the row: x is -44, 0 and 44.
    const float x = (static_cast<float>(i) - (kDots - 1) / 2.0f) * kDotGap;
    AddImage(plate->gameObject(), "Dot" + std::to_string(i + 1), "Img/anim/dot/dot", {30, 30}, {x, 0})->raycastTarget =
        false;
  }
}

}  // namespace

void PayMask::EnterOnTop(UIPanelType type) {
  StayingPanel::EnterOnTop(type);
  Restart();
}

void PayMask::Restart() {
  openedAt_ = RealTime();
  answered_ = false;
}

// The small tolerance keeps rounding in the subtraction from delaying the close by a frame.
bool PayMask::due() const { return answered_ || RealTime() - openedAt_ >= kLongestSeconds - 1e-9; }

void PayMask::AnswerArrived() {
  answered_ = true;
  CloseIfOnTop();
}

void PayMask::CloseIfOnTop() {
  if (exited() || !due() || UI::Instance().TopPanel() != this) return;
  UI::Instance().ClosePanel(PanelExit::AtOnce);
}

void PayMask::OnUpdate() {
  const double phase = std::fmod((RealTime() - openedAt_) / kRoundSeconds, 1.0);
  for (int i = 0; i < kDots; ++i)
    if (eng::GameObject* dot = gameObject()->FindChild("Waiting/Dot" + std::to_string(i + 1))) {
      // Position within this dot's own turn; adding kDots keeps fmod's input from going negative.
      // At phase 0.5 the second dot gets 0.5 and scale 1.4, while the first gets 1.5 and stays at
      // 1.
      const double lit = std::fmod(phase * kDots - i + kDots, static_cast<double>(kDots));
      const float s = lit < 1 ? 1.0f + 0.4f * static_cast<float>(std::sin(lit * M_PI)) : 1.0f;
      dot->SetLocalScale({s, s, 1});
    }
  CloseIfOnTop();
}

void ShowPayMask() {
  if (!UI::Exists() || !UI::Instance().canvasObject()) return;
  if (PayMask* mask = LiveMask()) {
    // Also clears an earlier answer, so the new purchase gets its full wait.
    mask->Restart();
    return;
  }
  UI::Instance().OpenPanel(UIPanelType::PayMaskPanel);
}

void ClosePayMask() {
  if (PayMask* mask = LiveMask()) mask->AnswerArrived();
}

void RegisterPayMask() { RegisterPanelTemplate<PayMask>(PayMask::kTemplatePath, BuildMask); }

}  // namespace hexpop
