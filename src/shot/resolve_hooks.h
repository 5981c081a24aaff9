#pragma once
// What the resolution, the effects, the falls and the buckets share: the score arithmetic,
// the sound cue guard, kind look-ups, and the calls out to screens that are built elsewhere
// (HUD, objective tracker, tutorial, task counters). An empty hook is skipped.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace hexpop {

class Bubble;

// Sums that hold at the 32-bit limits instead of wrapping.
int SatAdd(int a, int b);
int SatMul(int a, int b);
// The removal multiplier read from the combo streak: 1 below 5, 2 for 5..9, 3 from 10.
int RemovalMultiplier(int combo);
// The multiplier of the running board (1 without one).
int BoardMultiplier();
// Scores shown at a bubble never read more than this.
inline constexpr int kShownScoreCap = 9999;

// Sound by key with a repeat guard: the same key within `guard` seconds of its last play is
// dropped, so a row of forty pops is one pop. guard 0 always plays.
void PlayCue(std::string_view key, double guard = 0.3);
void ResetCueGuards();

// Kind columns of a key; a key the table lacks reads as a plain nothing (0 / not a colour).
int AttrOf(const std::string& key);
int TypeOf(const std::string& key);
bool DownOf(const std::string& key);
bool MultiCell(const std::string& key);

struct ResolveHooks {
  static std::function<void(int score)> addLevelScore;                         // HUD total
  static std::function<void(int value, eng::Vec3 at, bool bucket)> showScore;  // floating score
  static std::function<void(int type, eng::Vec3 at, int score)> showPraise;
  static std::function<void(int combo)> showCombo;
  static std::function<void(int hp)> cutBossHp;
  static std::function<void(std::string_view anim, bool flag)> girlCue;  // "fault", "happy", "lively"
  static std::function<bool()> levelWon;
  static std::function<void()> countPop;
  static std::function<void(Bubble* b, int index)> playFill;
  static std::function<void(Bubble* b, int attributes)> elfFreed;
  static std::function<void(Bubble* b, int delta)> changeShots;  // +3 / -3 bubbles
  static std::function<void(std::string_view task, int n, bool lifetime)> task;
  static std::function<void(eng::Color c)> tintBackground;
  static std::function<void(std::string_view anim)> bossAnim;
  static std::function<void()> winCheck;
  static std::function<void()> winPanelIn;
  static std::function<void(std::string_view event)> analytics;
  static std::function<bool()> canUseBooster;
  static std::function<bool(int bucket)> canUseBucketBooster;
  static std::function<void(int bucket)> loadBucketBooster;  // into the launcher
  static std::function<void(int bucket)> openBucketPurchase;
  static std::function<bool()> dialogOpen;
  static std::function<bool()> gameStarted;  // empty: started
  static std::function<void()> tutorialBoosterReady;
  static std::function<void()> tutorialBoosterUsed;
  static std::function<void()> fireLoopStart;
  static std::function<void()> fireLoopStop;
  static std::function<void(Bubble* b, int booster)> energyFlight;  // an energy bubble's charge flies off
  // The flying elf: its flight to row 0 has started (the level is decided), and it has arrived
  // there (the win and the elf's exit run).
  static std::function<void()> flyWinDecided;
  static std::function<void()> flyExitReached;
  static bool LevelWon() { return levelWon && levelWon(); }
  static void Reset();
};

}  // namespace hexpop
