#include "board/level_manager.h"

#include <stdexcept>
#include <utility>

#include "board/board_context.h"
#include "board/bubble_kinds.h"
#include "board/level_check.h"
#include "data/analytics.h"
#include "data/usage_record.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/sound_route.h"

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
  lastLoadFailed = false;
  lastError.clear();
  run = RunFlags{};
  sceneLevel = 0;
}

bool LevelManager::LoadLevelData(int id) {
  eng::Random& rng = eng::Random::Global();
  // Everything is built into copies and only handed over once the document read cleanly.
  LevelRecord next = *this;
  RunFlags nextRun = run;
  std::vector<std::pair<std::string, int>> storeWrites;

  next.bossLevelShots = 0;
  next.bossLevel = false;
  next.bossRewardPending = true;
  if (id == -1) id = next.selectedLevel;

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
    next.selectedLevel = kBossBase + k;
    id = next.selectedLevel;
    next.bossBubbles.clear();
  }

  const std::string resource = LevelResourceName(id);
  next.bossLevel = IsBossLevel(id);

  next.bucket1Booster = next.bucket2Booster = next.bucket3Booster = next.bucket4Booster = next.bucket5Booster = 0;
  next.shotsFired = next.starsEarned = 0;
  next.oneStarScore = next.twoStarScore = next.threeStarScore = 0;
  next.shotsLeft = next.shotsLeftAtWin = 0;
  next.objectiveType = next.objectiveTarget = 0;
  next.presetShot1 = next.presetShot2 = next.presetShot3 = next.presetShot4 = 0;
  next.endBonusScore = 1000;
  next.firstShotFired = next.flyLevel = false;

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
  } catch (const std::exception& e) {
    // LevelError names the file and the key; anything else the readers let through still fails
    // this load, never the scene.
    lastLoadFailed = true;
    lastError = e.what();
    eng::Log::Error("level load failed: " + lastError);
    return false;
  }

  next.loadedLevelId = id;

  // Budget.
  next.shotsLeft = doc.shotBudget;
  if (next.challengeStage == 0)
    nextRun.challengeShotPool = next.shotsLeft;
  else if (IsChallengeStage(id))
    next.shotsLeft = nextRun.challengeShotPool;  // later stages play on the pool's rest
  if (int stored = StoreGetInt("DB_Level" + std::to_string(id), 0); stored >= 1) next.shotsLeft = stored;
  if (next.shotsLeft < 3) next.shotsLeft = 3;

  next.oneStarScore = doc.starScores[0];
  next.twoStarScore = doc.starScores[1];
  next.threeStarScore = doc.starScores[2];
  next.presetShot1 = doc.presetShots[0];
  next.presetShot2 = doc.presetShots[1];
  next.presetShot3 = doc.presetShots[2];
  next.presetShot4 = doc.presetShots[3];
  next.bucket1Booster = doc.bucketBoosters[0];
  next.bucket2Booster = doc.bucketBoosters[1];
  next.bucket3Booster = doc.bucketBoosters[2];
  next.bucket4Booster = doc.bucketBoosters[3];
  next.bucket5Booster = doc.bucketBoosters[4];

  if (IsChallengeStage(id)) ChallengeBucketDraws(next, rng);

  next.objectiveType = doc.objectiveType;
  next.objectiveTarget = doc.objectiveTarget;

  next.palette = std::move(doc.palette);
  if (next.bossLevel) next.bossBubbles.insert(next.bossBubbles.end(), doc.bubble.begin(), doc.bubble.end());
  next.bubbles = std::move(doc.bubble);
  next.overlays = std::move(doc.overlays);
  next.flyingElves = std::move(doc.flyingElves);
  next.energy = std::move(doc.energy);
  next.flyLevel = !next.flyingElves.empty();

  // The level read cleanly: hand it over.
  static_cast<LevelRecord&>(*this) = std::move(next);
  run = nextRun;
  lastLoadFailed = false;
  lastError.clear();
  for (const auto& [key, value] : storeWrites) StoreSetInt(key, value);

  analytics::Event("UsedBoosters");
  analytics::Event("Enter", std::to_string(id));
  quitToMap = restartRequested = levelLost = false;
  analytics::Event("LevelStart", std::to_string(id));
  LogUsage(usage::kLevelEnter);

  lowShotsTipPending = true;
  FailureAssistance(rng);
  return true;
}

void LevelManager::LogUsage(std::string_view state, int score) const {
  usage::LevelFacts f;
  f.level = selectedLevel;
  f.nextLevel = StoreGetInt("DB_iNowPassLevelID", 0) + 1;
  f.lossCount = run.lossStreakLevel == selectedLevel ? run.lossStreak : 0;
  f.score = score;
  f.oneStarScore = oneStarScore;
  f.twoStarScore = twoStarScore;
  f.threeStarScore = threeStarScore;
  // Entering, the shots and stars are still the previous attempt's.
  if (state != usage::kLevelEnter) {
    f.shotsFired = shotsFired;
    f.stars = starsEarned;
  }
  usage::LevelLog(state, f);
}

void LevelManager::ChallengeBucketDraws(LevelRecord& r, eng::Random& rng) const {
  if (rng.Range(0, 1000) < 150) r.bucket1Booster = 1;
  if (rng.Range(0, 1000) < 350) r.bucket2Booster = 1;
  if (rng.Range(0, 1000) < 350) r.bucket4Booster = 1;
  if (rng.Range(0, 1000) < 350) r.bucket5Booster = 1;
  if (r.bucket1Booster + r.bucket2Booster + r.bucket4Booster + r.bucket5Booster == 0) {
    int d = rng.Range(0, 1000);
    if (d < 50)
      r.bucket1Booster = 1;
    else if (d < 350)
      r.bucket2Booster = 1;
    else if (d < 650)
      r.bucket4Booster = 1;
    else
      r.bucket5Booster = 1;
  }
}

void LevelManager::FailureAssistance(eng::Random& rng) {
  const int L = selectedLevel;
  const int c = StoreGetInt("UserLevelGamelose" + std::to_string(L), 0);
  if (c <= 0) return;

  auto mark = [&](int k) { StoreSetInt("DB_Skill_SelectNew_" + std::to_string(k), 1); };
  auto activateBucket = [&] {
    int* slots[] = {&bucket1Booster, &bucket2Booster, &bucket4Booster, &bucket5Booster};
    std::vector<int*> candidates;
    for (int* g : slots)
      if (*g == 0) candidates.push_back(g);
    if (candidates.empty()) return;
    const int r = rng.Range(0, 100 * static_cast<int>(candidates.size()));
    *candidates[static_cast<size_t>(r / 100)] = 1;
  };

  if (L <= 50) {
    if (c == 1) {
      shotsLeft += 5;
      mark(1);
    } else {
      shotsLeft += 8;
      mark(1);
      mark(2);
    }
  } else if (L <= 150) {
    shotsLeft += (c >= 3) ? 5 : 3;
    if (c >= 2) mark(1);
    if (c >= 3) {
      activateBucket();
      mark(0);
    }
  } else if (L <= 200) {
    shotsLeft += 3;
    if (c >= 2) mark(1);
    if (c >= 3) mark(2);
  } else {
    shotsLeft += 3;
  }
}

void LevelManager::SpendShot(BoardContext& ctx) {
  if (!firstShotFired) {
    firstShotFired = true;
    analytics::Event("LevelLog:StartLevel1Bubble:", std::to_string(loadedLevelId));
  }
  shotsLeft -= 1;
  ctx.boardSeams.shotsLeftChanged();
  if (ctx.levelWon) return;
  shotsFired += 1;
  if (shotsLeft == 10 && lowShotsTipPending) {
    lowShotsTipPending = false;
    eng::PlaySoundEffect("b_remain_10_bubbles");
    ctx.boardSeams.lowShots();
  }
  if (shotsLeft == 5) ctx.boardSeams.fiveShotsLeft();
}

bool LevelManager::CanFireShot(const BoardContext& ctx) const { return !ctx.levelWon && shotsLeft > 0; }

bool LevelManager::BucketHasBooster(int bucket) const {
  switch (bucket) {
    case 1: return bucket1Booster == 1;
    case 2: return bucket2Booster == 1;
    case 3: return bucket3Booster == 1;
    case 4: return bucket4Booster == 1;
    case 5: return bucket5Booster == 1;
    default: return false;
  }
}

}  // namespace hexpop
