#include "platform/input.h"

#include <algorithm>

namespace eng {

bool Input::active() const {
  if (events_this_frame_ > 0 || held_ || !touches_.empty()) return true;
  return std::any_of(std::begin(key_held_), std::end(key_held_), [](bool k) { return k; });
}

void Input::BeginFrame() {
  down_ = up_ = false;
  prev_pos_ = pos_;
  wheel_ = 0;
  std::fill(std::begin(key_down_), std::end(key_down_), false);
  std::fill(std::begin(key_up_), std::end(key_up_), false);
  for (auto& t : touches_) t.deltaPosition = {};
  bool went_down = false;
  events_this_frame_ = 0;
  while (!queue_.empty()) {
    const InputEvent e = queue_.front();
    // A release right after a press of this same frame waits for the next frame.
    if (e.kind == InputEvent::PointerUp && went_down) break;
    queue_.pop_front();
    ++events_this_frame_;
    switch (e.kind) {
      case InputEvent::PointerDown:
        pos_ = e.pos;
        if (!held_) {
          down_ = held_ = true;
          went_down = true;
        }
        break;
      case InputEvent::PointerMove: pos_ = e.pos; break;
      case InputEvent::PointerUp:
        pos_ = e.pos;
        if (held_) {
          held_ = false;
          up_ = true;
        }
        break;
      case InputEvent::KeyDown: {
        int k = static_cast<int>(e.key);
        if (!key_held_[k]) key_down_[k] = true;
        key_held_[k] = true;
        break;
      }
      case InputEvent::KeyUp: {
        int k = static_cast<int>(e.key);
        if (key_held_[k]) key_up_[k] = true;
        key_held_[k] = false;
        break;
      }
      case InputEvent::Wheel: wheel_ += e.wheel; break;
      case InputEvent::TouchDown: touches_.push_back({e.touch_id, e.pos, {}}); break;
      case InputEvent::TouchMove:
        for (auto& t : touches_)
          if (t.id == e.touch_id) {
            t.deltaPosition += e.pos - t.position;
            t.position = e.pos;
          }
        break;
      case InputEvent::TouchUp: std::erase_if(touches_, [&](const Touch& t) { return t.id == e.touch_id; }); break;
    }
  }
}

void Input::Clear() {
  queue_.clear();
  down_ = held_ = up_ = false;
  std::fill(std::begin(key_held_), std::end(key_held_), false);
  touches_.clear();
}

}  // namespace eng
