#pragma once
// Orthographic camera: maps world units to screen pixels (origin bottom-left, y up).
#include "platform/object.h"

namespace eng {

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;
  static Camera* main();

  float orthographicSize = 6.4f;  // half the visible height in world units
  Color backgroundColor = Color::Hex(0x203040);
  int depth = 0;  // cameras draw in increasing depth
  bool isMain = true;
  // Offset added to the drawn position only (camera shake), never to the transform.
  Vec2 shakeOffset{};

  float aspect() const;  // width / height of the screen
  float halfWidth() const { return orthographicSize * aspect(); }
  Vec2 viewCenter() const;  // the transform's position plus the shake
  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec2 world) const;
  // World units per screen pixel.
  float worldPerPixel() const;

  // Shakes the drawn view for `duration` seconds of scaled time: `vibrato` jolts a second, each
  // to a point up to `strength` (per axis, world units; z is ignored) away, shrinking to nothing
  // by the end. Each jolt turns about half a turn from the last, give or take `randomness`
  // degrees (0..180). A new shake replaces one in progress; the offset ends at zero.
  void Shake(Vec3 strength, float duration, int vibrato = 10, float randomness = 90);
  void StopShake();
  bool isShaking() const { return shake_left_ > 0; }
  // Advances the shake by dt (Update calls it with the frame's deltaTime).
  void StepShake(float dt);

  void Update() override;

 private:
  Vec2 shake_strength_{};
  float shake_duration_ = 0, shake_left_ = 0;
  float shake_step_ = 0;    // seconds per jolt
  float shake_step_t_ = 0;  // time into the current jolt
  float shake_randomness_ = 0;
  float shake_angle_ = 0;  // direction of the current jolt, degrees
  Vec2 shake_from_{}, shake_to_{};
};

}  // namespace eng
