#pragma once
// The player's profile: progress, stars, scores, the current map, task counters and the
// player id (the boosters owned are the economy's). Every change is written to the store at once.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_seams.h"
#include "platform/random.h"
#include "platform/singleton.h"

namespace hexpop {

class UserManager : public eng::Singleton<UserManager> {
  friend class eng::Singleton<UserManager>;

 public:
  static constexpr const char* kSingletonName = "UserManager";
  static constexpr int kMapCount = 26;
  static constexpr std::string_view kIdAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

  int highestLevelPassed = 0;  // highest level passed
  int currentMap = 0;          // map index 0..25
  int passStreak = 0;          // new levels passed in a row this run
  std::string playerId;

  // Set by a win that opened a new level / moved to the next map; the map scene animates them
  // and clears them.
  bool newLevelOpened = false;
  bool movedToNextMap = false;
  // The calls the profile makes into the layers above it.
  ProfileSeams seams;

  void LoadProgress();
  void SetLevelStarAndScore(int level, int stars, int score);
  // Only the level's best: a better score is stored with its stars (no task counts, no progress).
  void ImproveLevelRecord(int level, int stars, int score);
  int GetLevelStar(int level) const;
  int GetMapStar(int map) const;
  // Map number 1..26 of a level (above 600 counts as 600); nothing for a level below 1.
  std::optional<int> MapNumberOfLevel(int level) const;
  void SetCurrentMap(int map);
  void GoNextMap();

  // Daily counters ("DB_TaskCount" + name + day) and lifetime ones ("DB_TaskCount1" + name).
  void AddDailyTaskCount(std::string_view name, int amount);
  int DailyTaskCount(std::string_view name) const;
  void AddLifetimeTaskCount(std::string_view name, int amount);
  int LifetimeTaskCount(std::string_view name) const;

  // Kind of gift pack to offer after a level.
  int PickGiftPack(int a, int b, eng::Random& random) const;
  // The player id, made once (32 characters of the alphabet) and kept.
  std::string EnsurePlayerId(eng::Random& random);

  int UnlimitedSecondsLeft() const;
  void AddUnlimitedLives(double hours);

  void AddGardenCoins(int n);
  int GardenCoins() const;
  void PassLevelAward(int) {}

 protected:
  UserManager() = default;
  void Init() override { LoadProgress(); }
};

// The player-level record: the failures of each level (read by the level loader's failure
// assistance) and a score that nothing reads yet.
class UserLevelManager : public eng::Singleton<UserLevelManager> {
  friend class eng::Singleton<UserLevelManager>;

 public:
  static constexpr const char* kSingletonName = "UserLevelManager";

  void StampLoginTime();
  void OnLevelWon(int level);
  void OnLevelLost(int level);
  void AddToPlayerScore(int delta);
  int UserLevelScore() const;
  int Failures(int level) const;
  void CountBoosterUsed();
  int GetUserLevel() const { return 1; }

 protected:
  UserLevelManager() = default;
};

// Start-up preparation and correction of the stored profile: first-run values, values a broken
// save or a clock set back left out of range, the current map from progress, the player id and
// the login time. Returns one line per correction made (for the log).
std::vector<std::string> PreparePlayerData(eng::Random& random);

// A remote list of shot budgets "id,count|id,count|...": pieces of two characters or fewer are
// skipped; a malformed piece rejects the whole message (logged) so nothing is half-applied.
// Returns the number of levels stored.
int ApplyLevelShotBudgets(std::string_view text);

}  // namespace hexpop
