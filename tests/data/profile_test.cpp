// The profile: recording wins, maps following progress, task counters by day, timed boosters,
// the player id and the start-up correction of what a broken save or a clock left behind.
#include <gtest/gtest.h>

#include "data/lives.h"
#include "data/store.h"
#include "data/store_keys.h"
#include "data/user_manager.h"
#include "data_fixture.h"

using namespace hexpop;
using data_test::DataFixture;

namespace {

class ProfileTest : public DataFixture {
 protected:
  UserManager& user() { return UserManager::Instance(); }
  eng::Random random{7};
};

}  // namespace

TEST_F(ProfileTest, FirstStartOfABrandNewStore) {
  auto fixes = PreparePlayerData(random);
  EXPECT_EQ(user().highestLevelPassed, 0);
  EXPECT_EQ(user().currentMap, 0);
  EXPECT_EQ(Lives::Count(), 5);
  EXPECT_EQ(GetKeyInt("DB_LoveCount", -1), 5) << "written, not only read as full";
  EXPECT_EQ(ProfileInt("DB_MusicSwitch"), 1);
  EXPECT_EQ(ProfileInt("DB_SoundSwitch"), 1);
  EXPECT_EQ(GetKeyInt("LoginGameTime"), Now());
  EXPECT_EQ(user().playerId.size(), 32u);
}

TEST_F(ProfileTest, PlayerIdIsMadeOnceAndSurvivesRestarts) {
  const std::string id = user().EnsurePlayerId(random);
  for (char c : id) EXPECT_NE(UserManager::kIdAlphabet.find(c), std::string_view::npos);
  Restart();
  eng::Random other(99);
  EXPECT_EQ(UserManager::Instance().EnsurePlayerId(other), id);
}

TEST_F(ProfileTest, ABetterScoreReplacesTheStarsEvenWhenFewer) {
  user().SetLevelStarAndScore(5, 3, 5000);
  struct Case {
    int stars, score, expectStars, expectScore;
  } cases[] = {
      {2, 6000, 2, 6000},  // higher score, fewer stars: stars go down with it
      {3, 6000, 2, 6000},  // equal score: nothing changes
      {3, 100, 2, 6000},   // lower score: nothing changes
  };
  for (const auto& c : cases) {
    user().SetLevelStarAndScore(5, c.stars, c.score);
    EXPECT_EQ(user().GetLevelStar(5), c.expectStars) << c.score;
    EXPECT_EQ(GetKeyInt("DB_LevelScore_5"), c.expectScore);
  }
  EXPECT_EQ(user().passStreak, 0) << "a replay breaks the run of new levels";
  EXPECT_EQ(user().GetLevelStar(6), 0) << "a level beyond progress has no stars";
}

TEST_F(ProfileTest, FinishingTheLastLevelOfAMapMovesToTheNext) {
  struct Case {
    int startMap, level, expectMap;
    bool moved;
  } cases[] = {
      {0, 10, 1, true}, {2, 35, 3, true}, {24, 575, 25, true}, {3, 36, 3, false}, {25, 600, 25, false},
  };
  for (const auto& c : cases) {
    user().highestLevelPassed = c.level - 1;
    user().SetCurrentMap(c.startMap);
    user().movedToNextMap = false;
    user().SetLevelStarAndScore(c.level, 1, 1000);
    EXPECT_EQ(user().currentMap, c.expectMap) << "level " << c.level;
    EXPECT_EQ(GetKeyInt("DB_iNowMapID"), c.expectMap);
    EXPECT_EQ(user().movedToNextMap, c.moved) << "level " << c.level;
  }
  user().currentMap = 25;
  SetKeyInt("DB_iNowPassLevelID", 580);
  user().GoNextMap();
  EXPECT_EQ(user().currentMap, 25) << "there is no map 26";
  EXPECT_FALSE(user().movedToNextMap);
}

TEST_F(ProfileTest, MapStarsSumTheLevelsOfTheMap) {
  for (int l = 11; l <= 20; ++l) SetKeyInt("DB_LevelStar_" + std::to_string(l), 2);
  SetKeyInt("DB_LevelStar_21", 3);
  EXPECT_EQ(user().GetMapStar(1), 20);
  EXPECT_EQ(user().GetMapStar(2), 3);
  EXPECT_EQ(user().GetMapStar(26), 0);
  EXPECT_EQ(user().MapNumberOfLevel(35), 3);
  EXPECT_EQ(user().MapNumberOfLevel(36), 4);
  EXPECT_EQ(user().MapNumberOfLevel(900), 26);
  EXPECT_EQ(user().MapNumberOfLevel(0), std::nullopt);
}

TEST_F(ProfileTest, DailyCountersStartAgainTomorrowAndTheBestRunNeverDrops) {
  user().AddDailyTaskCount("KillBubble", 40);
  user().AddDailyTaskCount("KillBubble", 2);
  user().AddDailyTaskCount("PassLevelCount", 4);
  user().AddDailyTaskCount("PassLevelCount", 2);
  EXPECT_EQ(user().DailyTaskCount("KillBubble"), 42);
  EXPECT_EQ(user().DailyTaskCount("PassLevelCount"), 4);
  clock.AdvanceSeconds(86400);
  EXPECT_EQ(user().DailyTaskCount("KillBubble"), 0);
  EXPECT_EQ(user().DailyTaskCount("PassLevelCount"), 0);
}

TEST_F(ProfileTest, PlayerLevelScoreFollowsWinsAndRepeatedLosses) {
  // Shipped rule: S 3, Z 1, SL 2.
  DataManager::Instance().LoadAllTables();
  UserLevelManager& ul = UserLevelManager::Instance();
  struct Step {
    bool win;
    int failures, score;
  } steps[] = {
      {false, 1, 100}, {false, 2, 100}, {false, 3, 100},  // below S + 1 failures: Z x 0
      {false, 4, 102}, {false, 5, 106},                   // Z x (f - S) x SL
      {true, 0, 104},
  };
  for (const auto& s : steps) {
    if (s.win)
      ul.OnLevelWon(12);
    else
      ul.OnLevelLost(12);
    EXPECT_EQ(ul.Failures(12), s.failures);
    EXPECT_EQ(ul.UserLevelScore(), s.score);
  }
  ul.AddToPlayerScore(-1000);
  EXPECT_EQ(ul.UserLevelScore(), 0) << "never below 0";
}

TEST_F(ProfileTest, StartUpPutsOutOfRangeValuesBack) {
  SetKeyInt("DB_iNowPassLevelID", 37);
  SetKeyInt("DB_iNowMapID", 40);
  SetKeyInt("DB_LevelStar_3", 7);
  SetKeyInt("DB_GOLD", -20);
  SetKeyInt("DB_LoveCount", -3);
  auto fixes = PreparePlayerData(random);
  EXPECT_EQ(GetKeyInt("DB_iNowMapID"), 3) << "level 38 is on map index 3";
  EXPECT_EQ(GetKeyInt("DB_LevelStar_3"), 3);
  EXPECT_EQ(GetKeyInt("DB_GOLD"), 0);
  EXPECT_EQ(Lives::Count(), 5);
  EXPECT_EQ(user().currentMap, 3);
  EXPECT_GE(fixes.size(), 4u);

  SetKeyInt("DB_iNowPassLevelID", 9000);
  PreparePlayerData(random);
  EXPECT_EQ(GetKeyInt("DB_iNowPassLevelID"), 600);
}

TEST_F(ProfileTest, ShotBudgetsFromOutsideAreAllOrNothing) {
  EXPECT_EQ(ApplyLevelShotBudgets("12,30|5|7,25"), 2);
  EXPECT_EQ(GetKeyInt("DB_Level12"), 30);
  EXPECT_EQ(GetKeyInt("DB_Level7"), 25);
  EXPECT_EQ(ApplyLevelShotBudgets("13,30|8,2x5"), 0);
  EXPECT_EQ(GetKeyInt("DB_Level13"), 0) << "not half-applied";
}
