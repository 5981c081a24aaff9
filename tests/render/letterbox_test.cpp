// Fitting the 720x1280 canvas into windows of every shape, and pointer positions through it.
#include <gtest/gtest.h>

#include "platform/letterbox.h"

using namespace eng;

namespace {

struct FitCase {
  int out_w, out_h;
  float scale;
  int x, y, w, h;
};

TEST(Letterbox, FitsTheCanvasWholeAndCentred) {
  const FitCase cases[] = {
      {720, 1280, 1.0f, 0, 0, 720, 1280},         // exact
      {540, 960, 0.75f, 0, 0, 540, 960},          // the default window, same shape
      {1080, 1920, 1.5f, 0, 0, 1080, 1920},       // HiDPI drawable of the default window
      {1920, 1080, 0.84375f, 656, 0, 608, 1080},  // landscape monitor: bars left and right
      {720, 2000, 1.0f, 0, 360, 720, 1280},       // tall phone: bars top and bottom
      {1000, 1000, 0.78125f, 218, 0, 563, 1000},  // odd leftover: the extra pixel on the right
      {721, 1280, 1.0f, 0, 0, 720, 1280},         // one spare column goes right
      {0, -5, 1.0f / 1280, 0, 0, 1, 1},           // nonsense sizes don't divide by zero
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.out_w) + "x" + std::to_string(c.out_h));
    const Letterbox lb = FitCanvas(720, 1280, c.out_w, c.out_h);
    EXPECT_FLOAT_EQ(lb.scale, c.scale);
    EXPECT_EQ(lb.x, c.x);
    EXPECT_EQ(lb.y, c.y);
    EXPECT_EQ(lb.width, c.w);
    EXPECT_EQ(lb.height, c.h);
  }
}

TEST(Letterbox, CanvasAndOutputPointsMapBothWays) {
  const Letterbox lb = FitCanvas(720, 1280, 1920, 1080);
  const Vec2 corner = lb.CanvasToOutput({720, 1280});
  EXPECT_FLOAT_EQ(corner.x, 656 + 607.5f);
  EXPECT_FLOAT_EQ(corner.y, 1080);
  const Vec2 back = lb.OutputToCanvas(lb.CanvasToOutput({123, 456}));
  EXPECT_NEAR(back.x, 123, 1e-3);
  EXPECT_NEAR(back.y, 456, 1e-3);
}

struct PointerCase {
  const char* what;
  int win_w, win_h, out_w, out_h;
  Vec2 window_pt;
  Vec2 canvas;  // origin bottom-left
};

TEST(Letterbox, WindowPointsBecomeCanvasPointerPositions) {
  const PointerCase cases[] = {
      {"top-left of the default window", 540, 960, 540, 960, {0, 0}, {0, 1280}},
      {"centre of the default window", 540, 960, 540, 960, {270, 480}, {360, 640}},
      {"HiDPI: points are half the pixels", 540, 960, 1080, 1920, {270, 480}, {360, 640}},
      {"HiDPI bottom-right", 540, 960, 1080, 1920, {540, 960}, {720, 0}},
      {"landscape: left edge of the canvas", 1920, 1080, 1920, 1080, {656, 1080}, {0, 0}},
      {"landscape: on the left bar", 1920, 1080, 1920, 1080, {0, 540}, {-656 / 0.84375f, 640}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Letterbox lb = FitCanvas(720, 1280, c.out_w, c.out_h);
    const Vec2 p = WindowToCanvasPointer(lb, c.window_pt, c.win_w, c.win_h, c.out_w, c.out_h, 1280);
    EXPECT_NEAR(p.x, c.canvas.x, 0.01);
    EXPECT_NEAR(p.y, c.canvas.y, 0.01);
  }
}

}  // namespace
