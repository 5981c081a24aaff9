#pragma once
// The level record: what the loaded level says and the level-wide counters play reads and
// changes (shots left, buckets, objective, palette, bubble lists). One instance for the run.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/level_data.h"

namespace eng {
class Random;
}

namespace hexpop {

// Everything a load sets or resets. A load builds a new copy and replaces the old one only
// when the document read cleanly, so a broken document never leaves half a level behind.
struct LevelRecord {
  nlohmann::json dJsonData;
  int iBubbleCount = 0;      // shots left
  int iBubbleCountOver = 0;  // shots left over at a win
  int iBubbleUseCount = 0;   // shots bought during the level
  int RBubbleSum = 0;        // shots fired while the level isn't won
  int iLevelType = 0;        // objective icon
  int iLevelCount = 0;       // objective target (elves to free)
  int star1 = 0, star2 = 0, star3 = 0;
  int R1 = 0, R2 = 0, R3 = 0, R4 = 0;
  int G1 = 0, G2 = 0, G3 = 0, bucket4Booster = 0, bucket5Booster = 0;
  int starsEarned = 0;
  std::vector<LevelObject> gemSpawnChance;
  std::vector<BUBBLEDATA> LTbubble, LTsub, Lkvsub, LTDown;
  std::vector<BUBBLEDATA> LTbubbleBoss;  // the boss board, rebuilt from on the boss's turn
  bool bflylevel = false;
  bool bBossHuang = false;
  bool bBossHuangReward = true;
  int bBossHuang3Change = 0;
  int ijiesuanScore = 1000;
  bool bstartbubble = false;
  bool isNew = true;
  bool bExit = false, bFirstInMap = false, bRstart = false, bRstart7 = false, bLastWin = false, bLoseGame = false,
       goNextMap = false;
  bool Skill_Select_0_Gamelose = false, Skill_Select_1_Gamelose = false, Skill_Select_2_Gamelose = false,
       Skill_Select_3_Gamelose = false;
  int iFailureAll = 0;
  int iLevelID = 0;  // id of the document loaded last (the boss variant on a boss level)
  // The level flow around the record.
  int iNowSelectLevelIndex = 1;
  int dareIndex = 0;            // stage of the running challenge, 0 for the first
  std::vector<int> dareLevels;  // the stages drawn for the running challenge
};

// Flags that belong to the application object; kept here until that object exists, and read
// and written only through the level flow.
struct AppWideFlags {
  bool bRateUsUIOpen = false;
  bool bLevel3OpenPlay = false;
  bool bFirstLose = false;
  int iDareBushu = 0;  // the challenge's shot pool
};

// Calls out of the load and the shot counter to screens that may not exist in a scene; an
// empty function is skipped.
struct LevelHooks {
  std::function<void()> bossLevelStarts;
  std::function<void(bool flyLevel)> objectiveIcons;
  std::function<void()> objectiveRefresh;
  std::function<void(std::string_view event, std::string_view arg)> analytics;
  std::function<void()> stopQueuedSounds;
  std::function<void()> starThresholds;
  std::function<void()> shotCounter;  // the HUD exists when this is set
  std::function<void(std::string_view voice)> playVoice;
  std::function<void()> lowShotsTip;  // low-shots tip and the offer to buy shots
  std::function<void()> sweat;
  std::function<bool()> levelWon;
  // A document failed to load: show the notice and go back to where the player came from.
  std::function<void(const std::string& error)> loadFailed;
};

class LevelManager : public LevelRecord {
 public:
  static constexpr int iMaxLevelID = 600;
  static constexpr int ResTime = 1800;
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

  // Loads a level (-1: the selected one). On success the record holds the level and
  // bLoadOver is true. On failure nothing the record or the player owns changes, bLoadOver is
  // false, bLoadFailed is true and lastError names the document and key; the error is logged
  // and handed to hooks.loadFailed. Returns whether the level loaded.
  bool LoadLevelData(int iLevelID = -1);
  // One shot leaves the launcher.
  void CutBubble();
  // True while shots are left and the level isn't won.
  bool CheckBubble() const;
  // True when bucket iGangID (1..5) carries its booster this level.
  bool GetGangSkill(int iGangID) const;

  static bool IsChallengeStage(int id) { return id >= 10001 && id <= 19999; }
  static bool IsBossLevel(int id) { return id >= kBossBase; }

  bool bLoadOver = false;
  bool bLoadFailed = false;
  std::string lastError;
  AppWideFlags app;
  LevelHooks hooks;

 private:
  void ChallengeBucketDraws(LevelRecord& r, eng::Random& rng) const;
  void FailureAssistance(eng::Random& rng);
};

// The player's store as the level flow sees it (game keys carry the "168" prefix); reads give
// the default and writes are dropped while the engine has no store.
int StoreGetInt(const std::string& name, int def = 0);
void StoreSetInt(const std::string& name, int value);

}  // namespace hexpop
