#pragma once
// No window: every frame stands for exactly 1/fps seconds, so runs are reproducible.
#include "platform/backend.h"

namespace eng {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(double fps = 60) : dt_(1.0 / fps) {}
  void PumpEvents(Engine&) override {}
  double FrameDelta() override { return dt_; }
  void Render(Engine&) override {}
  // No keyboard to open and no window to type into: text arrives only as queued events.
  void StartTextInput() override {}
  void StopTextInput() override {}

 private:
  double dt_;
};

}  // namespace eng
