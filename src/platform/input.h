#pragma once
// One pointer (mouse, a finger, or a script), a few keys, the wheel and the touches of a pinch.
//
// Positions are screen pixels with the origin at the bottom-left and y up, as game code expects.
// Back ends and scripts queue raw events at any time; BeginFrame turns them into this frame's
// state. A press and release queued within one frame are spread over two frames, so every press
// is seen as down in one frame and up in a later one.
#include <deque>
#include <vector>

#include "platform/math.h"

namespace eng {

enum class Key { Back, Fire, Swap, Left, Right, Up, Down, Pause, Fullscreen, Count };

struct Touch {
  int id = 0;
  Vec2 position;
  Vec2 deltaPosition;
};

struct InputEvent {
  enum Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Wheel, TouchDown, TouchMove, TouchUp } kind;
  Vec2 pos{};
  Key key = Key::Back;
  float wheel = 0;
  int touch_id = 0;
};

class Input {
 public:
  // ---- feeding (back ends, scripts) ----
  void Queue(const InputEvent& e) { queue_.push_back(e); }
  void QueuePointerDown(Vec2 p) { Queue({InputEvent::PointerDown, p}); }
  void QueuePointerMove(Vec2 p) { Queue({InputEvent::PointerMove, p}); }
  void QueuePointerUp(Vec2 p) { Queue({InputEvent::PointerUp, p}); }
  void QueueKey(Key k, bool down) {
    InputEvent e{down ? InputEvent::KeyDown : InputEvent::KeyUp};
    e.key = k;
    Queue(e);
  }
  void QueueWheel(float amount, Vec2 at) {
    InputEvent e{InputEvent::Wheel, at};
    e.wheel = amount;
    Queue(e);
  }
  void BeginFrame();
  void Clear();

  // ---- reading (game code) ----
  bool GetPointerDown() const { return down_; }  // pressed this frame
  bool GetPointer() const { return held_; }      // held (including the frame it went down)
  bool GetPointerUp() const { return up_; }      // released this frame
  Vec2 pointerPosition() const { return pos_; }
  Vec2 pointerDelta() const { return pos_ - prev_pos_; }
  bool GetKeyDown(Key k) const { return key_down_[static_cast<int>(k)]; }
  bool GetKey(Key k) const { return key_held_[static_cast<int>(k)]; }
  bool GetKeyUp(Key k) const { return key_up_[static_cast<int>(k)]; }
  float wheelDelta() const { return wheel_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
  // Set by the UI each frame: the pointer is over a UI element that takes pointer input.
  bool pointerOverUI() const { return over_ui_; }
  // Someone is acting now: an event arrived this frame, or the pointer, a touch or a key is held
  // (a drag that pauses still wants smooth frames when it moves on).
  bool active() const;
  void SetPointerOverUI(bool v) { over_ui_ = v; }

 private:
  std::deque<InputEvent> queue_;
  bool down_ = false, held_ = false, up_ = false;
  Vec2 pos_{}, prev_pos_{};
  bool key_down_[static_cast<int>(Key::Count)]{};
  bool key_held_[static_cast<int>(Key::Count)]{};
  bool key_up_[static_cast<int>(Key::Count)]{};
  float wheel_ = 0;
  std::vector<Touch> touches_;
  bool over_ui_ = false;
  int events_this_frame_ = 0;
};

}  // namespace eng
