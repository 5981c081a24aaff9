#pragma once
// The desktop's keys in play: Left/Right (or A/D) turn the aim, Fire (Space, Enter) shoots, Swap
// (Tab) swaps the launcher bubbles. The keys act as a finger would: they hold, move and lift the
// engine's one pointer, so every rule of a shot (a panel open, the board still moving, a flat
// aim, the swap button) applies to them unchanged.
#include "platform/math.h"
#include "platform/object.h"
#include "shot/shot_context.h"

namespace hexpop {

class KeyboardAim : public eng::Component {
 public:
  static constexpr float kTurnDegreesPerSecond = 70;
  // How far from the launcher the keys hold the pointer: short, so that a flat aim stays off the
  // play screen's side buttons (a release over them is no shot).
  static constexpr float kReachPixels = 140;
  // The flattest aim the keys turn to, a little steeper than the flattest the shot accepts.
  static constexpr float kFlattestDegrees = 20;

  void Update() override;

  // The aim, in degrees: 0 right, 90 straight up.
  float degrees = 90;
  // The keys hold the pointer (the aim guide shows).
  bool holding() const { return holding_; }

 private:
  SceneContext<ShotContext> ctx_;
  bool holding_ = false;
};

}  // namespace hexpop
