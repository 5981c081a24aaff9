#include "board/level_manager.h"

#include "board/bubble_kinds.h"
#include "board/level_check.h"

#include <stdexcept>
#include <utility>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace hexpop {

namespace {

constexpr const char* kStorePrefix = "168";
LevelManager* g_instance = nullptr;

eng::Prefs* Store() { return eng::Engine::Exists() ? eng::Engine::Get().prefs() : nullptr; }

}  // namespace

int StoreGetInt(const std::string& name, int def) {
  eng::Prefs* p = Store();
  return p ? p->GetInt(kStorePrefix + name, def) : def;
}

void StoreSetInt(const std::string& name, int value) {
  if (eng::Prefs* p = Store()) p->SetInt(kStorePrefix + name, value);
}

LevelManager& LevelManager::Get() {
  if (!g_instance) new LevelManager();  // registers itself and lives for the run
  return *g_instance;
}

LevelManager::LevelManager() {
  if (g_instance) throw std::logic_error("This LevelManager Singleton Instance is not null !!!");
  g_instance = this;
}

LevelManager::~LevelManager() {
  if (g_instance == this) g_instance = nullptr;
}

void LevelManager::Reset() {
  static_cast<LevelRecord&>(*this) = LevelRecord{};
  bLoadOver = false;
  bLoadFailed = false;
  lastError.clear();
  app = AppWideFlags{};
  hooks = LevelHooks{};
}

bool LevelManager::LoadLevelData(int id) {
  eng::Random& rng = eng::Random::Global();
  // Everything is built into copies and only handed over once the document read cleanly.
  LevelRecord next = *this;
  AppWideFlags nextApp = app;
  std::vector<std::pair<std::string, int>> storeWrites;

  nextApp.bRateUsUIOpen = false;
  next.bBossHuang3Change = 0;
  next.bBossHuang = false;
  next.bBossHuangReward = true;
  bLoadOver = false;
  if (id == -1) id = next.iNowSelectLevelIndex;

  const bool boss = IsBossLevel(id);
  if (boss) {
    int k;
    if (StoreGetInt("DB_FirstInHuangchong", 0) == 0) {
      storeWrites.emplace_back("DB_FirstInHuangchong", 1);
      k = 1;  // the very first boss level is always the first variant
    } else {
      k = rng.Range(1, kBossVariants + 1);
    }
    // Drawn from the boss entry itself, so a restart of variant 80003 can't walk on to 80013.
    next.iNowSelectLevelIndex = kBossBase + k;
    id = next.iNowSelectLevelIndex;
    next.LTbubbleBoss.clear();
  }

  const std::string resource = LevelResourceName(id);
  next.bBossHuang = IsBossLevel(id);

  next.G1 = next.G2 = next.G3 = next.bucket4Booster = next.bucket5Booster = 0;
  next.RBubbleSum = next.starsEarned = 0;
  next.star1 = next.star2 = next.star3 = 0;
  next.iBubbleCount = next.iBubbleCountOver = next.iBubbleUseCount = 0;
  next.iLevelType = next.iLevelCount = 0;
  next.R1 = next.R2 = next.R3 = next.R4 = 0;
  next.ijiesuanScore = 1000;
  next.bstartbubble = next.bflylevel = false;
  nextApp.bLevel3OpenPlay = false;

  LevelDocument doc;
  try {
    std::string text;
    try {
      text = eng::Engine::Get().resources().LoadText(resource);
    } catch (const eng::ResourceError& e) {
      throw LevelError(resource + ": the document can't be read (" + e.what() + ")");
    }
    doc = ParseLevelDocument(text, resource);
    // Entries outside the grid, overlays on nothing and unknown keys would break the board
    // build, so they fail the load here, with the same words the data check uses.
    const BubbleKinds* kinds = nullptr;
    try {
      kinds = &BubbleKinds::Shared();
    } catch (const std::exception& e) {
      eng::Log::Warning(std::string("level load: no Bubble table, keys unchecked (") + e.what() + ")");
    }
    std::vector<std::string> problems;
    CheckLevelContents(doc, resource, kinds, problems);
    if (!problems.empty()) throw LevelError(problems.front());
  } catch (const LevelError& e) {
    bLoadFailed = true;
    lastError = e.what();
    eng::Log::Error("level load failed: " + lastError);
    if (hooks.loadFailed) hooks.loadFailed(lastError);
    return false;
  }

  next.dJsonData = std::move(doc.json);
  next.iLevelID = id;

  // Budget.
  next.iBubbleCount = doc.ballNumber;
  if (next.dareIndex == 0)
    nextApp.iDareBushu = next.iBubbleCount;
  else if (IsChallengeStage(id))
    next.iBubbleCount = nextApp.iDareBushu;  // later stages play on the pool's rest
  next.iFailureAll += 1;
  if (int stored = StoreGetInt("DB_Level" + std::to_string(id), 0); stored >= 1) next.iBubbleCount = stored;
  if (next.iBubbleCount < 3) next.iBubbleCount = 3;

  next.star1 = doc.starScores[0];
  next.star2 = doc.starScores[1];
  next.star3 = doc.starScores[2];
  next.R1 = doc.presetShots[0];
  next.R2 = doc.presetShots[1];
  next.R3 = doc.presetShots[2];
  next.R4 = doc.presetShots[3];
  next.G1 = doc.gang[0];
  next.G2 = doc.gang[1];
  next.G3 = doc.gang[2];
  next.bucket4Booster = doc.gang[3];
  next.bucket5Booster = doc.gang[4];

  if (IsChallengeStage(id)) ChallengeBucketDraws(next, rng);

  next.iLevelType = doc.levelType;
  next.iLevelCount = doc.levelCount;
  next.bRstart7 = false;

  next.gemSpawnChance = std::move(doc.palette);
  if (next.bBossHuang) next.LTbubbleBoss.insert(next.LTbubbleBoss.end(), doc.bubble.begin(), doc.bubble.end());
  next.LTbubble = std::move(doc.bubble);
  next.LTsub = std::move(doc.overlays);
  next.Lkvsub = std::move(doc.kvsub);
  next.LTDown = std::move(doc.energy);
  next.bflylevel = !next.Lkvsub.empty();

  // The level read cleanly: hand it over.
  static_cast<LevelRecord&>(*this) = std::move(next);
  app = nextApp;
  bLoadFailed = false;
  lastError.clear();
  for (const auto& [key, value] : storeWrites) StoreSetInt(key, value);

  if (bBossHuang && hooks.bossLevelStarts) hooks.bossLevelStarts();
  if (hooks.analytics) hooks.analytics("UsedBoosters", "");
  if (hooks.objectiveIcons) hooks.objectiveIcons(bflylevel);
  if (hooks.objectiveRefresh) hooks.objectiveRefresh();
  if (hooks.analytics) hooks.analytics("Enter", std::to_string(id));
  bLoadOver = true;
  goNextMap = bExit = bFirstInMap = bRstart = bLastWin = bLoseGame = false;
  app.bFirstLose = true;
  if (hooks.analytics) hooks.analytics("LevelStart", std::to_string(id));
  if (hooks.stopQueuedSounds) hooks.stopQueuedSounds();
  if (hooks.starThresholds) hooks.starThresholds();

  isNew = true;
  FailureAssistance(rng);
  return true;
}

void LevelManager::ChallengeBucketDraws(LevelRecord& r, eng::Random& rng) const {
  if (rng.Range(0, 1000) < 150) r.G1 = 1;
  if (rng.Range(0, 1000) < 350) r.G2 = 1;
  if (rng.Range(0, 1000) < 350) r.bucket4Booster = 1;
  if (rng.Range(0, 1000) < 350) r.bucket5Booster = 1;
  if (r.G1 + r.G2 + r.bucket4Booster + r.bucket5Booster == 0) {
    int d = rng.Range(0, 1000);
    if (d < 50)
      r.G1 = 1;
    else if (d < 350)
      r.G2 = 1;
    else if (d < 650)
      r.bucket4Booster = 1;
    else
      r.bucket5Booster = 1;
  }
}

void LevelManager::FailureAssistance(eng::Random& rng) {
  Skill_Select_0_Gamelose = Skill_Select_1_Gamelose = Skill_Select_2_Gamelose = Skill_Select_3_Gamelose = false;
  const int L = iNowSelectLevelIndex;
  const int c = StoreGetInt("UserLevelGamelose" + std::to_string(L), 0);
  if (c <= 0) return;

  auto mark = [&](int k) {
    StoreSetInt("DB_Skill_SelectNew_" + std::to_string(k), 1);
    bool* flags[] = {&Skill_Select_0_Gamelose, &Skill_Select_1_Gamelose, &Skill_Select_2_Gamelose,
                     &Skill_Select_3_Gamelose};
    *flags[k] = true;
  };
  auto activateBucket = [&] {
    int* slots[] = {&G1, &G2, &bucket4Booster, &bucket5Booster};
    std::vector<int*> candidates;
    for (int* g : slots)
      if (*g == 0) candidates.push_back(g);
    if (candidates.empty()) return;
    const int r = rng.Range(0, 100 * static_cast<int>(candidates.size()));
    *candidates[static_cast<size_t>(r / 100)] = 1;
  };

  if (L <= 50) {
    if (c == 1) {
      iBubbleCount += 5;
      mark(1);
    } else {
      iBubbleCount += 8;
      mark(1);
      mark(2);
    }
  } else if (L <= 150) {
    iBubbleCount += (c >= 3) ? 5 : 3;
    if (c >= 2) mark(1);
    if (c >= 3) {
      activateBucket();
      mark(0);
    }
  } else if (L <= 200) {
    iBubbleCount += 3;
    if (c >= 2) mark(1);
    if (c >= 3) mark(2);
  } else {
    iBubbleCount += 3;
  }
}

void LevelManager::CutBubble() {
  if (!bstartbubble) {
    bstartbubble = true;
    if (hooks.analytics) hooks.analytics("LevelLog:StartLevel1Bubble:", std::to_string(iLevelID));
  }
  iBubbleCount -= 1;
  if (!hooks.shotCounter) return;
  hooks.shotCounter();
  if (hooks.levelWon && hooks.levelWon()) return;
  RBubbleSum += 1;
  if (iBubbleCount == 10 && isNew) {
    isNew = false;
    if (hooks.playVoice) hooks.playVoice("b_remain_10_bubbles");
    if (hooks.lowShotsTip) hooks.lowShotsTip();
  }
  if (iBubbleCount == 5 && hooks.sweat) hooks.sweat();
}

bool LevelManager::CheckBubble() const {
  if (hooks.levelWon && hooks.levelWon()) return false;
  return iBubbleCount > 0;
}

bool LevelManager::GetGangSkill(int iGangID) const {
  switch (iGangID) {
    case 1: return G1 == 1;
    case 2: return G2 == 1;
    case 3: return G3 == 1;
    case 4: return bucket4Booster == 1;
    case 5: return bucket5Booster == 1;
    default: return false;
  }
}

}  // namespace hexpop
