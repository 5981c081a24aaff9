#pragma once
// Components with a colour (sprites, UI images, labels) implement this so colour and alpha
// tweens can drive them without knowing their type.
#include "platform/math.h"

namespace eng {

class Colorable {
 public:
  virtual ~Colorable() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color c) = 0;
};

}  // namespace eng
