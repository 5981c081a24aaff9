#pragma once
// The boosters the player chose on the map before the level: as the ready banner closes each is
// taken from the bag (PlaySeams::useBooster; the tutorial's gift levels give theirs), its icon drops through the middle
// of the screen, and it takes effect (PlaySeams::applyPreLevelBooster).
#include "platform/object.h"
#include "play/play_screen_piece.h"

namespace hexpop {

class PreLevelBoosters : public PlayScreenPiece<PreLevelBoosters, &PlayContext::preLevelBoosters> {
 public:
  void Apply();

  eng::Ref<eng::GameObject> iconLayer;  // where the icons drop (the middle of the screen)
};

}  // namespace hexpop
