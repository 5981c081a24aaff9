#pragma once
// What the play screen calls in parts that are built elsewhere (the win drop and bonus of the
// board, boosters, the result panels, the reward service), and how the level's end is told.
// Empty hooks are skipped with the harmless choice noted at each.
#include <functional>
#include <string>
#include <string_view>

namespace hexpop {

enum class LevelOutcome { Playing, Won, Lost };

// The end of one level, as the bot and the result screens read it.
struct LevelResult {
  int level = 0;
  LevelOutcome outcome = LevelOutcome::Playing;
  int shotsUsed = 0;  // shots counted while the level wasn't won
  int budget = 0;     // the level's shots plus any granted during play
  int score = 0;
  int stars = 0;                    // the stars that count for the result
  bool nextChallengeStage = false;  // a won challenge stage that chains another one
};

// The score a challenge stage hands to the next one (the next stage starts from it).
struct ChallengeCarry {
  static int carriedScore;
};

struct PlayHooks {
  // The level has ended (won after its win check, or lost when the offer was declined).
  static std::function<void(const LevelResult&)> levelEnded;
  // The board's win drop and the bonus of the remaining shots; it must call
  // ObjectiveTracker::StartWinCheck() when done. Empty: the win check starts at once.
  static std::function<void()> winDrop;
  // A rewarded video for more shots; calls done(true) when its reward arrives. Empty: none.
  static std::function<void(std::function<void(bool)> done)> rewardedVideo;
  // An in-play booster button was pressed (kind 4, 5 or 6).
  static std::function<void(int kind)> boosterPressed;
  // A pre-level booster takes effect (0 fill the buckets, 1 long aim line, 2 three launcher
  // slots, 3 bomb shot).
  static std::function<void(int booster)> applyPreLevelBooster;
  // Takes one chosen pre-level booster out of the bag. Empty: the stored count goes down.
  static std::function<void(int booster)> spendBooster;
  // Booster counts for the buttons (kind 4..6). Empty: 0.
  static std::function<int(int kind)> boosterCount;
  static std::function<void()> openPause;          // the pause panel
  static std::function<void(int type)> buyBucket;  // the bucket purchase panel
  static std::function<void()> bossReward;         // the garden's reward draw and scene change
  static std::function<void(std::string_view event, std::string_view arg)> analytics;
  // The shared press lock: answers whether a press is accepted now (and starts the lock).
  // Empty: every press is accepted.
  static std::function<bool()> acceptPress;
  // A localised text by key. Empty: the built-in English texts.
  static std::function<std::string(std::string_view key)> text;

  // The result screens (built above the play screen). Empty: no banner (the drop starts at
  // once), no offer (shots out is a loss), the win recorded at once.
  // The win banner; calls whenGone once it has closed, which starts the win drop.
  static std::function<void(std::function<void()> whenGone)> winBanner;
  // The offer of more shots, its state and its refusal (the back key, the bot).
  static std::function<void()> openOffer;
  static std::function<bool()> offerOpen;
  static std::function<void()> declineOffer;
  // The win presentation of a map level; it records the win (ObjectiveTracker::RecordWin).
  static std::function<void()> winPresentation;
  // The booster tip of a first win of levels 13, 17 and 27 (an edition without it leaves this
  // empty); `then` goes on with the win.
  static std::function<void(int level, std::function<void()> then)> boosterTip;
  // The fourth challenge stage was won (the challenge's result dialog).
  static std::function<void()> challengeWon;
  // Whether a result dialog is up (no shot, no pause under it).
  static std::function<bool()> dialogOpen;
  static void Reset();
};

}  // namespace hexpop
