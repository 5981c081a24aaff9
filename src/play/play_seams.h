#pragma once
// Everything the play screen and the objective tracker need from the layers above them: the
// result screens, the shared press lock, the texts, and features this edition may leave out.
// src/main/game_wiring.cpp is where the shipped game connects each one.
#include <functional>
#include <string>
#include <string_view>

#include "platform/seam.h"

namespace eng {
class Label;
}

namespace hexpop {

enum class LevelOutcome { Playing, Won, Lost };

// The end of one level, as the bot and the tests read it (ObjectiveTracker::Result).
struct LevelResult {
  int level = 0;
  LevelOutcome outcome = LevelOutcome::Playing;
  int shotsUsed = 0;  // shots counted while the level wasn't won
  int budget = 0;     // the level's shots plus any granted during play
  int score = 0;
  int stars = 0;                    // the stars that count for the result
  bool nextChallengeStage = false;  // a won challenge stage that chains another one
};

struct PlaySeams : eng::SeamSet {
  PlaySeams() : SeamSet("play") {}

  // ---- the level's end ----
  // The win banner; it calls whenGone once it has closed, which starts the win drop.
  eng::Seam<void(std::function<void()> whenGone)> winBanner{*this, "winBanner"};
  // The offer of more shots, whether it is up, and its refusal (the back key, the bot).
  eng::Seam<void()> openOffer{*this, "openOffer"};
  eng::Seam<bool()> offerOpen{*this, "offerOpen"};
  eng::Seam<void()> declineOffer{*this, "declineOffer"};
  // The win presentation of a map level; it records the win (ObjectiveTracker::RecordWin).
  eng::Seam<void()> winPresentation{*this, "winPresentation"};
  // The coins a win with that many stars earns, and their grant (inside the win's transaction).
  eng::Seam<int(int stars)> winCoins{*this, "winCoins"};
  eng::Seam<void(int coins)> grantWinCoins{*this, "grantWinCoins"};
  // The booster tip of a first win of levels 13, 17 and 27; `then` goes on with the win. An
  // edition without the tip calls `then` at once.
  eng::Seam<void(int level, std::function<void()> then)> boosterTip{*this, "boosterTip"};
  // The fourth challenge stage was won: the challenge's result dialog.
  eng::Seam<void()> challengeWon{*this, "challengeWon"};
  // A challenge stage other than the fourth was won: the next one (LevelManager's selected
  // level) comes in.
  eng::Seam<void()> challengeStageWon{*this, "challengeStageWon"};
  // A won boss level: the garden's reward draw and the way back to it.
  eng::Seam<void()> bossReward{*this, "bossReward"};
  // A result dialog is up (no shot, no pause under it).
  eng::Seam<bool()> dialogOpen{*this, "dialogOpen"};
  // The pause dialog.
  eng::Seam<void()> openPause{*this, "openPause"};
  // The back key while a panel is up: the top panel closes (the pause dialog resumes); true when
  // a panel took the key.
  eng::Seam<bool()> backKeyOnPanels{*this, "backKeyOnPanels"};

  // ---- the tutorial ----
  // The ready banner has closed and the level has begun: the level's lesson starts.
  eng::Seam<void()> levelBegun{*this, "levelBegun"};
  // A booster button was pressed in a level not yet won, before its other checks.
  eng::Seam<void(int kind)> boosterButtonPressed{*this, "boosterButtonPressed"};

  // ---- the buttons ----
  // The shared press lock: whether a press is accepted now (and, if so, the lock starts).
  eng::Seam<bool()> acceptPress{*this, "acceptPress"};
  // A rewarded video for more shots; done(true) when its reward arrives.
  eng::Seam<void(std::function<void(bool rewarded)> done)> rewardedVideo{*this, "rewardedVideo"};
  // The boosters of a kind the player holds (the count and the usable timed grants).
  eng::Seam<int(int kind)> boosterCount{*this, "boosterCount"};
  // A booster button with none left: the panel that sells one of `kind` (4, 5 or 6).
  eng::Seam<void(int kind)> openBoosterPurchase{*this, "openBoosterPurchase"};
  // One booster of a kind is taken from the player's stock (a timed grant first); false when
  // there was none.
  eng::Seam<bool(int kind)> useBooster{*this, "useBooster"};
  // The bucket purchase panel.
  eng::Seam<void(int bucket)> buyBucket{*this, "buyBucket"};

  // ---- texts ----
  // The play screen's text of a key in the player's language.
  eng::Seam<std::string(std::string_view key)> text{*this, "text"};
  // Keeps a label showing `key` after the player changes the language (its style too when
  // `styled`).
  eng::Seam<void(eng::Label& label, std::string_view key, bool styled)> followLanguage{*this, "followLanguage"};
};

}  // namespace hexpop
