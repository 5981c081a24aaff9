#pragma once
// What each piece of the play screen is built on: a component on the play screen's canvas that
// the scene's context names while it lives (its slot in PlayContext), which is how the other
// pieces, the wiring and the layers above reach it.
#include "platform/object.h"
#include "play/play_context.h"

namespace hexpop {

template <class Piece, Piece* PlayContext::*kSlot>
class PlayScreenPiece : public eng::Component {
 public:
  void Awake() override {
    if (PlayContext* c = context()) c->*kSlot = static_cast<Piece*>(this);
  }
  void OnDestroy() override {
    if (PlayContext* c = context(); c && c->*kSlot == this) c->*kSlot = nullptr;
  }
  // The scene's context (null outside a game scene).
  PlayContext* context() const { return ctx_.Get(this); }

 private:
  SceneContext<PlayContext> ctx_;
};

}  // namespace hexpop
