#pragma once
// The shots left, on the round badge at the top right; the number turns red at five and below.
#include "platform/object.h"
#include "play/play_screen_piece.h"

namespace eng {
class Label;
}  // namespace eng

namespace hexpop {

class ShotsCounter : public PlayScreenPiece<ShotsCounter, &PlayContext::shotsCounter> {
 public:
  void Build(eng::GameObject* canvas);
  // Shows the level's shots left (and puts a count below zero back to zero).
  void Refresh();

  eng::Ref<eng::Label> label;
};

}  // namespace hexpop
