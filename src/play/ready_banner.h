#pragma once
// The "Ready, go!" banner once the opening scroll has shown the board: it stands for a moment,
// and as it closes the level starts and the pre-level boosters take effect.
#include "platform/object.h"
#include "platform/routine.h"
#include "play/play_screen_piece.h"

namespace hexpop {

class ReadyBanner : public PlayScreenPiece<ReadyBanner, &PlayContext::readyBanner> {
 public:
  // Builds the banner, hidden, in `parent` (the middle of the screen).
  void Build(eng::GameObject* parent);
  // Opens it once; on closing, the level starts.
  void Open();
  bool isOpen() const { return open_; }

  eng::Ref<eng::GameObject> banner;

 private:
  static eng::Routine Routine(ReadyBanner* self);
  bool open_ = false;
};

}  // namespace hexpop
