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
  int depth = 0;                  // cameras draw in increasing depth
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
};

}  // namespace eng
