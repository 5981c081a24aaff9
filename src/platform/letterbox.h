#pragma once
// Fitting the fixed-size canvas into an output of any size: the whole canvas shows, scaled
// evenly, centred, with bars on the two sides that have room to spare. Pure arithmetic, shared by
// the window (drawing and pointer mapping) and the offscreen renderer.
#include "platform/math.h"

namespace eng {

struct Letterbox {
  float scale = 1;            // output pixels per canvas pixel
  int x = 0, y = 0;           // top-left of the canvas in the output, output pixels (y down)
  int width = 0, height = 0;  // the canvas's size in the output, output pixels

  // Canvas px (y down) -> output px (y down), and back.
  Vec2 CanvasToOutput(Vec2 c) const {
    return {static_cast<float>(x) + c.x * scale, static_cast<float>(y) + c.y * scale};
  }
  Vec2 OutputToCanvas(Vec2 o) const {
    return {(o.x - static_cast<float>(x)) / scale, (o.y - static_cast<float>(y)) / scale};
  }
  bool operator==(const Letterbox&) const = default;
};

// The largest even scale at which canvas_w x canvas_h fits in output_w x output_h, centred
// (odd leftovers put the extra pixel on the right / bottom). Sizes below 1 are taken as 1.
Letterbox FitCanvas(int canvas_w, int canvas_h, int output_w, int output_h);

// A window position (points, y down) on a window of window_w x window_h points whose drawable
// is output_w x output_h pixels (HiDPI: more pixels than points) -> canvas px with the origin at
// the bottom-left and y up, the way input reports the pointer. Points on the bars map outside
// the canvas (below 0 or past its size); callers keep or clamp them as they need.
Vec2 WindowToCanvasPointer(const Letterbox& lb, Vec2 window_pt, int window_w, int window_h, int output_w, int output_h,
                           int canvas_h);

}  // namespace eng
