#pragma once
// Everything the shot layer (the shot, the aim guide, the resolution, the pops and their effects,
// the falls, the buckets and the flying elf) needs from the layers above it: the play screen, the
// objective tracker, the result screens, the panel stack, and features this edition may leave
// out. src/main/game_wiring.cpp is where the shipped game connects each one.
#include <string_view>

#include "platform/math.h"
#include "platform/seam.h"

namespace hexpop {

class Bubble;

struct ShotSeams : eng::SeamSet {
  ShotSeams() : SeamSet("shot") {}

  // ---- may the player aim and shoot now ----
  // A panel other than the small tutorial panel is open (or an older-style dialog).
  eng::Seam<bool()> panelOpen{*this, "panelOpen"};
  // The pause dialog holds the game.
  eng::Seam<bool()> paused{*this, "paused"};
  // The play screen has a dialog of its own open (the offer of more shots, a result dialog).
  eng::Seam<bool()> screenDialogOpen{*this, "screenDialogOpen"};
  // A booster is being applied to the launcher.
  eng::Seam<bool()> boosterBeingApplied{*this, "boosterBeingApplied"};
  // The tutorial lets this shot go.
  eng::Seam<bool()> tutorialAllowsShot{*this, "tutorialAllowsShot"};

  // ---- the shot and the guide ----
  eng::Seam<void()> shotFired{*this, "shotFired"};
  // The guide shows a line the shot would take, and lost it again.
  eng::Seam<void()> aimReady{*this, "aimReady"};
  eng::Seam<void()> aimCancelled{*this, "aimCancelled"};

  // ---- scores and what the play screen shows of a resolution ----
  // Points added to the level's score.
  eng::Seam<void(int points)> levelScoreAdded{*this, "levelScoreAdded"};
  // A score floating up at a world point (bucket: the larger bucket style).
  eng::Seam<void(int value, eng::Vec3 at, bool bucket)> showScore{*this, "showScore"};
  // A praise text ("KillBubble" + type) with the score it stands for.
  eng::Seam<void(int type, eng::Vec3 at, int score)> showPraise{*this, "showPraise"};
  // Once per resolved shot, with the board's combo streak.
  eng::Seam<void(int combo)> showCombo{*this, "showCombo"};
  // The launcher girl's reaction to a resolution: "fault", "happy" or "lively".
  eng::Seam<void(std::string_view cue, bool flag)> girlCue{*this, "girlCue"};

  // ---- the objective ----
  // A bubble popped (the level's pop counter).
  eng::Seam<void()> bubblePopped{*this, "bubblePopped"};
  // An elf bubble let its elf go; attributes name the elf.
  eng::Seam<void(Bubble* b, int attributes)> elfFreed{*this, "elfFreed"};
  // A shot-changing bubble popped: +3 or -3 shots.
  eng::Seam<void(Bubble* b, int delta)> shotsChanged{*this, "shotsChanged"};
  // The boss lost health.
  eng::Seam<void(int hp)> bossHurt{*this, "bossHurt"};
  // The flying elf took off for row 0 (the level is decided), and arrived there.
  eng::Seam<void()> flyWinDecided{*this, "flyWinDecided"};
  eng::Seam<void()> flyExitReached{*this, "flyExitReached"};
  // The bonus throw is over: the play area makes way for the win presentation, and the win
  // check starts.
  eng::Seam<void()> bonusOver{*this, "bonusOver"};
  eng::Seam<void()> winCheck{*this, "winCheck"};

  // ---- boosters, buckets, tutorial ----
  // A booster may be used now.
  eng::Seam<bool()> boosterUsable{*this, "boosterUsable"};
  // Bucket k's booster may be used now.
  eng::Seam<bool(int bucket)> bucketBoosterUsable{*this, "bucketBoosterUsable"};
  // A charged bucket was tapped: its booster goes into the launcher.
  eng::Seam<void(int bucket)> loadBucketBooster{*this, "loadBucketBooster"};
  // An uncharged booster bucket was tapped: the panel that sells its charge.
  eng::Seam<void(int bucket)> openBucketPurchase{*this, "openBucketPurchase"};
  // An energy bubble left the board: its charge flies to the bucket of `booster`.
  eng::Seam<void(Bubble* b, int booster)> energyReleased{*this, "energyReleased"};
  // A fill bubble popped: the bucket it showed gets its charge.
  eng::Seam<void(Bubble* b, int bucket)> fillPopped{*this, "fillPopped"};
  // A bucket's booster is charged, and was spent (the tutorial's lessons).
  eng::Seam<void()> tutorialBoosterReady{*this, "tutorialBoosterReady"};
  eng::Seam<void()> tutorialBoosterUsed{*this, "tutorialBoosterUsed"};
  // The fire loop of a charged bucket, and its end at the win.
  eng::Seam<void()> fireLoopStart{*this, "fireLoopStart"};
  eng::Seam<void()> fireLoopStop{*this, "fireLoopStop"};
};

}  // namespace hexpop
