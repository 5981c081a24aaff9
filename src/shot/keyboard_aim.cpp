#include "shot/keyboard_aim.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/engine.h"
#include "shot/shot_scene.h"

namespace hexpop {

namespace {

bool SwapPoint(eng::Vec2& out) {
  eng::GameObject* btn = eng::GameObject::Find("ChangeBtn");
  eng::Camera* cam = eng::Camera::main();
  if (!btn || !cam) return false;
  const eng::Vec3 p = btn->position();
  out = cam->WorldToScreenPoint({p.x, p.y});
  return true;
}

}  // namespace

void KeyboardAim::Update() {
  ShotContext* ctx = ctx_.Get(this);
  if (!ctx) return;
  eng::Input& in = eng::Engine::Get().input();
  ShotSeams& gates = ctx->shotSeams;
  if (gates.panelOpen() || gates.paused() || gates.screenDialogOpen()) {
    // A panel came up while the keys held the pointer: let go where it was held, so nothing
    // under the panel counts as pressed.
    if (holding_) in.QueuePointerUp(in.pointerPosition());
    holding_ = false;
    return;
  }
  // The mouse or a finger has the pointer: the keys keep out of its way.
  if (in.GetPointer() && !holding_) return;

  const bool left = in.GetKey(eng::Key::Left), right = in.GetKey(eng::Key::Right);
  if (left != right) {
    const float step = kTurnDegreesPerSecond * eng::Time::unscaledDeltaTime();
    degrees = std::clamp(degrees + (left ? step : -step), kFlattestDegrees, 180 - kFlattestDegrees);
    holding_ = HoldAim(degrees, kReachPixels) || holding_;
  }
  if (in.GetKeyDown(eng::Key::Fire)) {
    if (!holding_) HoldAim(degrees, kReachPixels);
    ReleaseAim(degrees, kReachPixels);
    holding_ = false;
  } else if (eng::Vec2 swap; in.GetKeyDown(eng::Key::Swap) && SwapPoint(swap)) {
    // Lifted over the swap button, a press swaps instead of shooting.
    if (holding_)
      in.QueuePointerMove(swap);
    else
      in.QueuePointerDown(swap);
    in.QueuePointerUp(swap);
    holding_ = false;
  }
}

}  // namespace hexpop
