#pragma once
// The in-play boosters, a column of three buttons at the right edge above the launcher: the
// bomb (kind 4), the arrow (kind 5) and the wand (kind 6), each with the count the player holds
// (the badge without a number for none) or the lock while the kind is locked. A press turns the
// front shot into the booster's shot and takes one booster, in the same frame and the same store
// transaction, or opens the booster purchase when none is left (PlaySeams::openBoosterPurchase).
//
// A kind is unlocked by "DB_SkillOpen_" + kind, or from its lesson level on (21, 46 and 56),
// which stores the unlock. On its lesson level a button holds one gift for the attempt, spent
// before the stock.
#include <array>

#include "platform/object.h"
#include "play/play_screen_piece.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

class BoosterColumn : public PlayScreenPiece<BoosterColumn, &PlayContext::boosterColumn> {
 public:
  static constexpr int kFirstKind = 4;
  static constexpr std::array<int, 3> kLessonLevel = {21, 46, 56};

  void Build(eng::GameObject* canvas);
  void RefreshCounts();
  void RefreshCount(int kind);
  // A press of the button of `kind`; does nothing (and costs nothing) whenever a booster may not
  // be used now.
  void Press(int kind);

  bool Unlocked(int kind) const;
  // What the button shows: the stock and the lesson's gift.
  int Count(int kind) const;
  bool HoldsGift(int kind) const;

  std::array<eng::Ref<eng::GameObject>, 3> buttons;
  std::array<eng::Ref<eng::Label>, 3> countLabels;
  std::array<eng::Ref<eng::Image>, 3> icons, countBadges;

 private:
  static int IndexOf(int kind) { return kind - kFirstKind; }
  std::array<bool, 3> giftUsed_{};
};

}  // namespace hexpop
