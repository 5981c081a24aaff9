#pragma once
// The pause button at the top left, and the pause it opens (PlaySeams::openPause), which the
// device's pause key opens too.
#include "platform/object.h"
#include "play/play_screen_piece.h"

namespace hexpop {

class PauseButton : public PlayScreenPiece<PauseButton, &PlayContext::pauseButton> {
 public:
  void Build(eng::GameObject* canvas);
  // Opens the pause, unless the board is busy with its opening, a dialog or the ready banner is
  // up or the level is won.
  void Press();

  eng::Ref<eng::GameObject> button;
};

}  // namespace hexpop
