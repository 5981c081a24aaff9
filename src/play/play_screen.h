#pragma once
// The play screen around the board, a canvas of pieces, each in a file of its own: the top bar
// (TopBar) with the boss's health (BossHealthBar) and the shots left (ShotsCounter), the combo
// banner and the praise texts (ComboBanner), the floating scores (ScorePopups), the ready banner
// (ReadyBanner) and the pre-level boosters it lets loose (PreLevelBoosters), the pause button
// (PauseButton), the +5 button and the offer of more shots (MoreShots) and the in-play boosters
// (BoosterColumn). The scene's context names each (PlayContext). PlayScreen starts the level on
// them and answers the device's keys. The result screens are built above it and reached through
// PlaySeams; the win itself is the objective tracker's (ObjectiveTracker).
#include "platform/object.h"
#include "play/play_screen_piece.h"

namespace hexpop {

class PlayScreen : public PlayScreenPiece<PlayScreen, &PlayContext::screen> {
 public:
  void Start() override;
  void Update() override;

  // A dialog is over the play screen: the offer of more shots or a result dialog.
  bool AnyDialogOpen() const;
  // The device's back key: the offer counts as closed without buying; otherwise the pause.
  void BackKey();
  // The bucket purchase panel, unless a dialog is up or the level is won.
  void BuyBucket(int bucket);

 private:
  // The scene's start: the level's icons, bars, score, labels and counters.
  void StartLevel();
  // Once the level is won: the combo's number, the low-shots tip and the +5 button go, so the win
  // stands alone on the board.
  void ClearForWin();
  bool clearedForWin_ = false;
};

// Builds the play screen under the scene's root: the HUD canvas with a PlayScreen and its pieces,
// and the objective tracker with the launcher girl. Call after the board and the launcher were
// added; ConnectToPlayScreen (play_wiring.h) connects what the lower layers tell them.
PlayScreen* BuildPlayScreen(eng::GameObject* root, PlayContext& ctx);

}  // namespace hexpop
