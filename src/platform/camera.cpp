#include "platform/camera.h"

#include <algorithm>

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

}  // namespace eng
