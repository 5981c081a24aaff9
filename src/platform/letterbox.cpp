#include "platform/letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Letterbox FitCanvas(int canvas_w, int canvas_h, int output_w, int output_h) {
  canvas_w = std::max(canvas_w, 1);
  canvas_h = std::max(canvas_h, 1);
  output_w = std::max(output_w, 1);
  output_h = std::max(output_h, 1);
  Letterbox lb;
  lb.scale = std::min(static_cast<float>(output_w) / static_cast<float>(canvas_w),
                      static_cast<float>(output_h) / static_cast<float>(canvas_h));
  // The side that sets the scale fills the output exactly; the other rounds to whole pixels.
  lb.width = std::clamp(static_cast<int>(std::lround(static_cast<float>(canvas_w) * lb.scale)), 1, output_w);
  lb.height = std::clamp(static_cast<int>(std::lround(static_cast<float>(canvas_h) * lb.scale)), 1, output_h);
  lb.x = (output_w - lb.width) / 2;
  lb.y = (output_h - lb.height) / 2;
  return lb;
}

Vec2 WindowToCanvasPointer(const Letterbox& lb, Vec2 window_pt, int window_w, int window_h, int output_w, int output_h,
                           int canvas_h) {
  const float sx = window_w > 0 ? static_cast<float>(output_w) / static_cast<float>(window_w) : 1.0f;
  const float sy = window_h > 0 ? static_cast<float>(output_h) / static_cast<float>(window_h) : 1.0f;
  const Vec2 c = lb.OutputToCanvas({window_pt.x * sx, window_pt.y * sy});
  return {c.x, static_cast<float>(canvas_h) - c.y};
}

}  // namespace eng
