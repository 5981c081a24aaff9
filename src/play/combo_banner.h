#pragma once
// The combo banner in the middle of the screen, from a streak of five with its number, the glow
// and the darkened backdrop, and the praise texts that rise under it ("KillBubble" + n).
#include <vector>

#include "platform/object.h"
#include "play/play_screen_piece.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

class ComboBanner : public PlayScreenPiece<ComboBanner, &PlayContext::comboBanner> {
 public:
  // Builds the banner, hidden, in `parent` (the middle of the screen).
  void Build(eng::GameObject* parent);
  void StartLevel();
  // Once per resolved shot with the board's combo streak.
  void Show(int combo);
  // The glow and the dark backdrop of a combo, for the win.
  void ShowWinEffect();
  // The streak's caption and number go (the glow stays for the win).
  void HideNumber();
  // The praise text "KillBubble" + type, with `score` in place of LEVELID.
  void ShowPraise(int type, int score);

  eng::Ref<eng::GameObject> banner;
  eng::Ref<eng::Label> label;
  eng::Ref<eng::Image> digit, tensDigit, unitsDigit;

 private:
  void Effect(bool on);
  eng::Ref<eng::GameObject> glow_;
  // The praise texts still showing, oldest first.
  std::vector<eng::Ref<eng::GameObject>> praises_;
  static constexpr float kPraiseLine = 92;  // canvas px: the praise label's height and a gap
};

}  // namespace hexpop
