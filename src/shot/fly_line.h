#pragma once
// The bottom line of a fly level. The camera follows the flying elf up the board, and the
// bubbles it leaves behind reach the line above the launcher: each board bubble that touches it
// falls into the buckets, and the elf by the line winces. The line watches only while the elf's
// driver runs, after the first shot and until the level is won.
#include "platform/object.h"
#include "shot/shot_context.h"

namespace hexpop {

class FlyBottomLine : public eng::Component {
 public:
  // Height of the line under the camera's centre, and how close a bubble's centre comes to
  // touch it.
  static constexpr float kLineY = -3.3f;
  static constexpr float kTouch = 0.3f;

  void Start() override;
  void Update() override;
  // Every board bubble touching the line falls; the count of those that fell.
  int DropTouchingBubbles();
  ShotContext* context() const { return ctx_.Get(this); }

  int caught = 0;  // bubbles the line has taken this level
  eng::Ref<eng::GameObject> watcher;

 private:
  SceneContext<ShotContext> ctx_;
};

// On a fly level: the line under the main camera (tagged "flybg"), and the camera follows the
// flying elf. Nothing on other levels. Returns the line, or null.
FlyBottomLine* BuildFlyBottomLine(ShotContext& ctx);

}  // namespace hexpop
