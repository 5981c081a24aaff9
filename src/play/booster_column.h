#pragma once
// The in-play boosters, a column of three buttons at the right edge above the launcher (kinds 4,
// 5 and 6), each with the count the player holds ("+" for none). A press goes to
// PlaySeams::boosterPressed.
#include <array>

#include "platform/object.h"
#include "play/play_screen_piece.h"

namespace eng {
class Label;
}  // namespace eng

namespace hexpop {

class BoosterColumn : public PlayScreenPiece<BoosterColumn, &PlayContext::boosterColumn> {
 public:
  static constexpr int kFirstKind = 4;

  void Build(eng::GameObject* canvas);
  void RefreshCounts();
  void RefreshCount(int kind);

  std::array<eng::Ref<eng::GameObject>, 3> buttons;
  std::array<eng::Ref<eng::Label>, 3> countLabels;
};

}  // namespace hexpop
