#pragma once
// More shots during the level: at ten shots left the tip that they are running low and the
// pulsing +5 button, whose rewarded video adds five; with none left on a quiet board, the offer
// of more shots (PlaySeams::openOffer); and the shots so added, which count for the level's
// budget.
#include "platform/object.h"
#include "platform/routine.h"
#include "play/play_screen_piece.h"

namespace eng {
class Label;
}  // namespace eng

namespace hexpop {

class MoreShots : public PlayScreenPiece<MoreShots, &PlayContext::moreShots> {
 public:
  // Builds the +5 button and the tip, both hidden.
  void Build(eng::GameObject* canvas);
  void StartLevel();

  void ShowLowShotsTip();
  void ShowButton();
  // Hides the +5 button; a video it started no longer pays.
  void HideButton();
  // No shot left on a quiet board: after a moment, unless the level was won, the offer of more
  // shots (none connected: the level is lost).
  void Offer();
  bool offerOpen() const;
  // The offer refused (the back key, the bot).
  void Decline();
  // Adds shots bought or granted during play.
  void Grant(int n);

  static constexpr int kButtonShots = 5;
  int shotsGranted = 0;  // shots added during the level (offer, video, +3 bubbles)
  bool awaitingVideoReward = false;

  eng::Ref<eng::GameObject> button, tipBox;
  eng::Ref<eng::Label> tipLabel;

 private:
  static eng::Routine OfferRoutine(MoreShots* self);
  eng::Ref<eng::GameObject> pulsingButton_;
  bool tipTextSet_ = false, offerPending_ = false;
};

}  // namespace hexpop
