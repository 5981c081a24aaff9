#pragma once
// The game scene's whole context, as the shipped game builds it: the play layer's part
// (play_context.h) and the result screens' pieces. The result panels live on a canvas of their
// own beside the scene's root and find this through GameContextNow().
#include <vector>

#include "play/play_context.h"

namespace hexpop {

class WinPresentation;

class GameContext : public PlayContext {
 public:
  // The context of the game scene now running, when it is a whole game's (null otherwise).
  static GameContext* Now();

  WinPresentation* presentation = nullptr;

  // The level still offers its one video continue.
  bool videoOfferLeft = true;
};

}  // namespace hexpop
