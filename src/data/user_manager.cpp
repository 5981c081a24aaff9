/*
 * Keeps the player's progress, stars, counters and id in the key-value store and mends them at
 * start-up. A level's result enters through SetLevelStarAndScore, which feeds the daily counters,
 * stores a better score and, for a level not passed before, moves progress and perhaps the current
 * map. highestLevelPassed and currentMap are copies of stored values, so PreparePlayerData
 * corrects the store first and calls LoadProgress afterwards. UserLevelManager has no fields of
 * its own: its failure counts and score live in the store.
 */
#include "data/user_manager.h"

#include <algorithm>
#include <cmath>

#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/store_keys.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace hexpop {
namespace {

const MapLayout& Layout() {
  static const MapLayout layout;
  return layout;
}

std::string N(int n) { return std::to_string(n); }

}  // namespace

// ---- progress ----

void UserManager::LoadProgress() {
  highestLevelPassed = GetKeyInt("DB_iNowPassLevelID", 0);
  currentMap = GetKeyInt("DB_iNowMapID", 0);
}

// With 7 levels passed, a result for level 8 raises passStreak and stores 8 as progress, while a
// replay of level 5 sets passStreak to 0. A level above kMaxLevelID feeds the counters and the
// streak but leaves no star, score or progress.
void UserManager::SetLevelStarAndScore(int level, int stars, int score) {
  if (stars >= 3) AddDailyTaskCount("PassStar3", 1);
  AddDailyTaskCount("starCount" + N(stars), 1);
  if (level > kMaxLevelID) {
    ++passStreak;
    AddDailyTaskCount("PassLevelCount", passStreak);
    return;
  }
  ImproveLevelRecord(level, stars, score);
  if (level > highestLevelPassed) {
    ++passStreak;
    AddDailyTaskCount("PassLevelCount", passStreak);
    if (level != kMaxLevelID) newLevelOpened = true;
    highestLevelPassed = level;
    if (level == 1 || level == 2) SetKeyInt("DB_FirstLoginGameLoadCloud", 1);
    // Must be stored before the map loop: GoNextMap reads this key, not the member, to see that
    // the last level is passed.
    SetKeyInt("DB_iNowPassLevelID", highestLevelPassed);
    for (int end : Layout().lastLevelsOfMaps)
      if (end == highestLevelPassed) GoNextMap();
  } else {
    passStreak = 0;
  }
}

void UserManager::ImproveLevelRecord(int level, int stars, int score) {
  // A missing score reads as 0, so a first result of 0 points stores nothing, and a score equal to
  // the best leaves the stars as they are.
  if (level < 1 || level > kMaxLevelID || score <= GetKeyInt("DB_LevelScore_" + N(level), 0)) return;
  // Stars go with the better score, even when there are fewer of them.
  SetKeyInt("DB_LevelStar_" + N(level), stars);
  SetKeyInt("DB_LevelScore_" + N(level), score);
  if (stars > 0 && score > 100) seams.resultImproved(level, stars, score);
}

int UserManager::GetLevelStar(int level) const {
  if (level > highestLevelPassed) return 0;
  return GetKeyInt("DB_LevelStar_" + N(level), 0);
}

int UserManager::GetMapStar(int map) const {
  // A map below 1 stands for levels 1 to 10. For the others the layout gives the range: 10 levels
  // before a map of 15 would make it 11 to 25.
  int first = 1, last = 10;
  if (map >= 1) {
    if (map >= kMapCount) return 0;
    first = 1 + Layout().levelsBeforeMap[map];
    last = first + Layout().levelsPerMap[map] - 1;
  }
  int sum = 0;
  for (int l = first; l <= last; ++l) sum += GetKeyInt("DB_LevelStar_" + N(l), 0);
  return sum;
}

std::optional<int> UserManager::MapNumberOfLevel(int level) const {
  if (level < 1) return std::nullopt;
  // The table numbers maps from 1 while currentMap counts from 0, which is why PreparePlayerData
  // subtracts 1.
  return Layout().mapOfLevelTable[std::min(level, kMaxLevelID)];
}

void UserManager::SetCurrentMap(int map) {
  if (map >= kMapCount || map < 0) return;
  currentMap = map;
  SetKeyInt("DB_iNowMapID", map);
}

void UserManager::GoNextMap() {
  if (currentMap > 26 || GetKeyInt("DB_iNowPassLevelID", 0) == kMaxLevelID) return;
  const int before = currentMap;
  // From map 25 the step to 26 is refused by SetCurrentMap, so currentMap stays as it was.
  SetCurrentMap(currentMap + 1);
  // Only a move that happened plays the chapter change.
  if (currentMap != before) movedToNextMap = true;
}

// ---- task counters ----

void UserManager::AddDailyTaskCount(std::string_view name, int amount) {
  const std::string key = "DB_TaskCount" + std::string(name) + GameClock::Today();
  if (name == "PassLevelCount") {
    // The amount is a streak, not an increment: streaks of 1, 2 and 3 leave 3, where adding them
    // would give 6.
    if (amount > GetKeyInt(key, 0)) SetKeyInt(key, amount);
    return;
  }
  AddKeyInt(key, amount);
}

int UserManager::DailyTaskCount(std::string_view name) const {
  return GetKeyInt("DB_TaskCount" + std::string(name) + GameClock::Today(), 0);
}

void UserManager::AddLifetimeTaskCount(std::string_view name, int amount) {
  AddKeyInt("DB_TaskCount1" + std::string(name), amount);
}

int UserManager::LifetimeTaskCount(std::string_view name) const {
  return GetKeyInt("DB_TaskCount1" + std::string(name), 0);
}

// ---- offers and id ----

int UserManager::PickGiftPack(int a, int b, eng::Random& random) const {
  // Range leaves out its upper bound, so r is 1 to 100. With a = 11 and b = 41, rolls 1 to 10 give
  // 4, rolls 11 to 40 give 5, 6 or 7, and higher ones roll again: 1 to 32 give 2, 33 to 65 give 3,
  // 66 to 99 give 8.
  const int r = random.Range(1, 101);
  if (r < a) return 4;
  if (r < b) return random.Range(5, 8);
  const int s = random.Range(1, 100);
  if (s < 33) return 2;
  if (s > 65) return 8;
  return 3;
}

std::string UserManager::EnsurePlayerId(eng::Random& random) {
  if (playerId.empty()) playerId = GetKeyString("sRandomUserID", "");
  if (playerId.empty()) {
    for (int i = 0; i < 32; ++i) playerId += kIdAlphabet[static_cast<size_t>(random.Range(0, 62))];
    SetKeyString("sRandomUserID", playerId);
  }
  return playerId;
}

int UserManager::UnlimitedSecondsLeft() const { return Lives::UnlimitedSecondsLeft(); }
void UserManager::AddUnlimitedLives(double hours) { Lives::AddUnlimitedLives(hours); }

void UserManager::AddGardenCoins(int n) { AddKeyInt("DB_HuaBiCount", n); }
int UserManager::GardenCoins() const { return GetKeyInt("DB_HuaBiCount", 0); }

// ---- player level ----

namespace {
struct LevelRule {
  int S, SL;
  double Z;
};
std::optional<LevelRule> Rule() {
  const eng::TextTable& t = DataManager::Instance().playerLevelTable;
  auto s = t.TryGetInt("1", "S");
  auto sl = t.TryGetInt("1", "SL");
  const std::string* z = t.TryGet("1", "Z");
  double zv = 0;
  bool zok = false;
  if (z) {
    try {
      size_t used = 0;
      zv = std::stod(*z, &used);
      // stod stops at the first character it can't read: "0.5x" yields 0.5 with 3 of 4 characters
      // used, and is refused here.
      zok = used == z->size();
    } catch (const std::exception&) {
    }
  }
  if (!s || !sl || !zok) {
    eng::Log::Error(
        "table Data/UserLevelManager, row \"1\": S, Z and SL must be numbers; the player score is left alone");
    return std::nullopt;
  }
  return LevelRule{*s, *sl, zv};
}
}  // namespace

void UserLevelManager::StampLoginTime() { SetKeyInt("LoginGameTime", eng::UtcSeconds32()); }

void UserLevelManager::OnLevelWon(int level) {
  // The failures are cleared before the table is read, so a bad table row can't keep them.
  SetKeyInt("UserLevelGamelose" + N(level), 0);
  if (auto r = Rule()) AddToPlayerScore(-r->SL);
}

void UserLevelManager::OnLevelLost(int level) {
  const int f = AddKeyInt("UserLevelGamelose" + N(level), 1);
  if (auto r = Rule(); r && f >= r->S) {
    // With S = 3, Z = 0.5 and SL = 10, f = 5 adds floor(0.5 * 2 * 10) = 10, and f = 3 adds 0. The
    // clamp comes before the cast because converting a double too large for int64_t is undefined.
    const double add = std::floor(r->Z * (static_cast<double>(f) - r->S) * r->SL);
    AddToPlayerScore(Saturate32(static_cast<int64_t>(std::clamp(add, -4e9, 4e9))));
  }
}

void UserLevelManager::AddToPlayerScore(int delta) {
  SetKeyInt("UserLevelScore", std::max(0, SaturatingAdd(UserLevelScore(), delta)));
}

int UserLevelManager::UserLevelScore() const { return GetKeyInt("UserLevelScore", 100); }
int UserLevelManager::Failures(int level) const { return GetKeyInt("UserLevelGamelose" + N(level), 0); }
void UserLevelManager::CountBoosterUsed() { AddKeyInt("UseAdded", 1); }

// ---- start-up ----

std::vector<std::string> PreparePlayerData(eng::Random& random) {
  std::vector<std::string> fixes;
  auto clampKey = [&](const std::string& key, int lo, int hi, int def) {
    const int v = GetKeyInt(key, def);
    if (v < lo || v > hi) {
      const int to = std::clamp(v, lo, hi);
      SetKeyInt(key, to);
      fixes.push_back(key + ": " + N(v) + " is out of range, now " + N(to));
    }
  };

  if (GetKeyInt("DB_LoveCount", -1) < 0) fixes.push_back("DB_LoveCount: first run, " + N(kMaxLives) + " lives");
  if (Lives::Mend()) fixes.push_back("lives: refill times brought back in range");
  SetKeyInt("DB_HideSettingBtnUI", 0);
  SetKeyInt("DB_FacebookLogin", 0);

  clampKey("DB_iNowPassLevelID", 0, kMaxLevelID, 0);
  clampKey("DB_iNowMapID", 0, kMapCount - 1, 0);
  // Read after its clamp, because it bounds the star loop and passed + 1 indexes the layout table.
  const int passed = GetKeyInt("DB_iNowPassLevelID", 0);
  if (passed > 0 && passed + 1 < kMaxLevelID) {
    const int map = Layout().mapOfLevelTable[passed + 1] - 1;
    if (map != GetKeyInt("DB_iNowMapID", 0)) {
      fixes.push_back("DB_iNowMapID: follows progress, now " + N(map));
      SetKeyInt("DB_iNowMapID", map);
    }
  }
  for (int l = 1; l <= passed; ++l) {
    const std::string key = "DB_LevelStar_" + N(l);
    if (HasKey(key)) clampKey(key, 0, 3, 0);
  }
  for (const char* money : {"DB_GOLD", "DB_GB"}) clampKey(money, 0, INT32_MAX, 0);

  UserManager& user = UserManager::Instance();
  user.EnsurePlayerId(random);
  UserLevelManager::Instance().StampLoginTime();
  // The instance may hold values read before the corrections above, so progress is loaded again
  // from the mended store.
  user.LoadProgress();
  for (const auto& f : fixes) eng::Log::Info("player data: " + f);
  return fixes;
}

int ApplyLevelShotBudgets(std::string_view text) {
  // Pieces are collected first and stored only once the whole text has parsed. "12,30|13,25" sets
  // DB_Level12 to 30 and DB_Level13 to 25 and returns 2; "12,30|x,5" returns 0 and leaves level 12
  // untouched.
  std::vector<std::pair<int, int>> budgets;
  size_t start = 0;
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    std::string_view piece = text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (piece.size() > 2) {
      size_t comma = piece.find(',');
      auto id = comma == std::string_view::npos ? std::nullopt : ParseInt32Strict(piece.substr(0, comma));
      auto count = comma == std::string_view::npos ? std::nullopt : ParseInt32Strict(piece.substr(comma + 1));
      if (!id || !count || *id < 1 || *count < 0) {
        eng::Log::Error("level shot budgets: piece \"" + std::string(piece) + "\" is not level,count; nothing stored");
        return 0;
      }
      budgets.emplace_back(*id, *count);
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  for (auto [id, count] : budgets) SetKeyInt("DB_Level" + N(id), count);
  return static_cast<int>(budgets.size());
}

}  // namespace hexpop
