#pragma once
// The level record: what the loaded level says and the level-wide counters play reads and
// changes (shots left, buckets, objective, palette, bubble lists). One instance for the run.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"

namespace eng {
class Random;
}

namespace hexpop {

// Everything a load sets or resets. A load builds a new copy and replaces the old one only
// when the document read cleanly, so a broken document never leaves half a level behind.
struct LevelRecord {
  int shotsLeft = 0;        // shots left
  int shotsLeftAtWin = 0;   // shots left over at a win
  int shotsFired = 0;       // shots fired while the level isn't won
  int objectiveType = 0;    // objective icon
  int objectiveTarget = 0;  // objective target (elves to free)
  int oneStarScore = 0, twoStarScore = 0, threeStarScore = 0;
  int presetShot1 = 0, presetShot2 = 0, presetShot3 = 0, presetShot4 = 0;
  int bucket1Booster = 0, bucket2Booster = 0, bucket3Booster = 0, bucket4Booster = 0, bucket5Booster = 0;
  int starsEarned = 0;
  std::vector<PaletteEntry> palette;
  std::vector<BubbleEntry> bubbles, overlays, flyingElves, energy;
  std::vector<BubbleEntry> bossBubbles;  // the boss board, rebuilt from on the boss's turn
  bool flyLevel = false;
  bool bossLevel = false;
  bool bossRewardPending = true;
  int bossLevelShots = 0;
  int endBonusScore = 1000;
  bool firstShotFired = false;
  bool lowShotsTipPending = true;
  bool quitToMap = false, restartRequested = false, levelLost = false;
  int loadedLevelId = 0;  // id of the document loaded last (the boss variant on a boss level)
  // The level flow around the record.
  int selectedLevel = 1;
  int challengeStage = 0;            // stage of the running challenge, 0 for the first
  std::vector<int> challengeStages;  // the stages drawn for the running challenge
};

// What the level flow keeps for the whole run, across levels and their loads.
struct RunFlags {
  int challengeShotPool = 0;    // the challenge's shot pool, shared by its stages
  int challengeCarryScore = 0;  // the score a challenge stage hands to the next one
  int lossStreak = 0;           // losses in a row on one level (the failure assistance reads it)
  int lossStreakLevel = 0;      // the level of that streak
};

class BoardContext;

class LevelManager : public LevelRecord {
 public:
  static constexpr int kMaxLevelID = 600;
  static constexpr int kSecondsPerLife = 1800;
  static constexpr int kBossBase = 80000;
  static constexpr int kBossVariants = 10;

  // The one instance, created on first use.
  static LevelManager& Get();
  // A second instance is refused with the single-instance error.
  LevelManager();
  ~LevelManager();
  LevelManager(const LevelManager&) = delete;
  LevelManager& operator=(const LevelManager&) = delete;

  // Back to the state of a fresh run (tests, and a data reset).
  void Reset();

  // Loads a level (-1: the selected one). On success the record holds the level. On failure
  // nothing the record or the player owns changes, lastLoadFailed is true and lastError names
  // the document and key; the error is logged. Returns whether the level loaded.
  bool LoadLevelData(int id = -1);
  // The usage record of the selected level at `state` ("enter", "win", "lose", "quit").
  void LogUsage(std::string_view state, int score = 0) const;
  // One shot leaves the launcher of the scene `ctx` (whose play screen hears of it).
  void SpendShot(BoardContext& ctx);
  // True while shots are left and the level of the scene isn't won.
  bool CanFireShot(const BoardContext& ctx) const;
  // True when bucket bucket (1..5) carries its booster this level.
  bool BucketHasBooster(int bucket) const;

  static bool IsChallengeStage(int id) { return id >= 10001 && id <= 19999; }
  static bool IsBossLevel(int id) { return id >= kBossBase; }

  bool lastLoadFailed = false;
  std::string lastError;
  RunFlags run;
  // The level the game scene's next build loads; 0 leaves the selection alone (SetGameSceneLevel).
  int sceneLevel = 0;

 private:
  void ChallengeBucketDraws(LevelRecord& r, eng::Random& rng) const;
  void FailureAssistance(eng::Random& rng);
};

// The player's store as the level flow sees it (game keys carry the "168" prefix); reads give
// the default and writes are dropped while the engine has no store.
int StoreGetInt(const std::string& name, int def = 0);
void StoreSetInt(const std::string& name, int value);

}  // namespace hexpop
