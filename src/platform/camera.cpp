#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace eng {

Camera::Camera() {
  if (Engine::Exists()) Engine::Get().cameras().push_back(this);
}

Camera::~Camera() {
  if (Engine::Exists()) std::erase(Engine::Get().cameras(), this);
}

Camera* Camera::main() { return Engine::Exists() ? Engine::Get().mainCamera() : nullptr; }

float Camera::aspect() const {
  auto& e = Engine::Get();
  return e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight()) : 1.0f;
}

Vec2 Camera::viewCenter() const { return gameObject()->position().xy() + shakeOffset; }

float Camera::worldPerPixel() const {
  auto& e = Engine::Get();
  return e.screenHeight() > 0 ? 2.0f * orthographicSize / static_cast<float>(e.screenHeight()) : 1.0f;
}

Vec2 Camera::ScreenToWorldPoint(Vec2 s) const {
  auto& e = Engine::Get();
  const float k = worldPerPixel();
  const Vec2 c = viewCenter();
  return {c.x + (s.x - e.screenWidth() * 0.5f) * k, c.y + (s.y - e.screenHeight() * 0.5f) * k};
}

Vec2 Camera::WorldToScreenPoint(Vec2 w) const {
  auto& e = Engine::Get();
  const float k = worldPerPixel();
  const Vec2 c = viewCenter();
  return {(w.x - c.x) / k + e.screenWidth() * 0.5f, (w.y - c.y) / k + e.screenHeight() * 0.5f};
}

void Camera::Shake(Vec3 strength, float duration, int vibrato, float randomness) {
  if (duration <= 0) {
    StopShake();
    return;
  }
  shake_strength_ = strength.xy();
  shake_duration_ = shake_left_ = duration;
  shake_step_ = 1.0f / static_cast<float>(std::max(vibrato, 1));
  shake_step_t_ = 0;
  shake_randomness_ = std::clamp(randomness, 0.0f, 180.0f);
  shake_angle_ = Engine::Get().random().Range(0.0f, 360.0f);
  shake_from_ = shakeOffset;
  shake_to_ = {std::cos(shake_angle_ * kDeg2Rad) * shake_strength_.x,
               std::sin(shake_angle_ * kDeg2Rad) * shake_strength_.y};
}

void Camera::StopShake() {
  shake_left_ = 0;
  shakeOffset = {};
}

void Camera::StepShake(float dt) {
  if (shake_left_ <= 0 || dt <= 0) return;
  shake_left_ -= dt;
  if (shake_left_ <= 0) {
    StopShake();
    return;
  }
  shake_step_t_ += dt;
  while (shake_step_t_ >= shake_step_) {
    shake_step_t_ -= shake_step_;
    const float fade = shake_left_ / shake_duration_;
    shake_angle_ += 180.0f + Engine::Get().random().Range(-shake_randomness_, shake_randomness_);
    shake_from_ = shake_to_;
    shake_to_ = {std::cos(shake_angle_ * kDeg2Rad) * shake_strength_.x * fade,
                 std::sin(shake_angle_ * kDeg2Rad) * shake_strength_.y * fade};
  }
  shakeOffset = Vec2::Lerp(shake_from_, shake_to_, shake_step_t_ / shake_step_);
}

void Camera::Update() { StepShake(Time::deltaTime()); }

}  // namespace eng
