#pragma once
// Tweens: timed changes of position, scale, rotation, colour, alpha and numbers.
// (The full tween API is built on this manager; the frame loop only needs Update/Clear.)
#include <cstddef>

namespace eng {

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  // Advances every tween: scaled tweens by dt, time-scale independent ones by unscaled_dt.
  void Update(float dt, float unscaled_dt);
  void Clear();
  size_t ActiveCount() const;
};

}  // namespace eng
