// The player's store: the prefix, values that survive a restart of the game, strict numbers
// from outside and counters that hold at their limits instead of wrapping.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "data/data_manager.h"
#include "data/store.h"
#include "data/store_keys.h"
#include "data/user_manager.h"
#include "data_fixture.h"

using namespace hexpop;
using data_test::DataFixture;

namespace {

class StoreTest : public DataFixture {};

}  // namespace

TEST_F(StoreTest, GameKeysCarryThePrefixAndSurviveARestart) {
  DataManager& dm = DataManager::Instance();
  dm.SetStored("DB_iNowMapID", 7);
  dm.SetStored("DB_Language", "English");
  dm.SetStored("DB_PayGOLDCount", 49.99f);
  RawStore::Instance().SetString("payId", "38");
  Restart();

  DataManager& again = DataManager::Instance();
  EXPECT_EQ(again.GetStoredInt("DB_iNowMapID"), 7);
  EXPECT_EQ(RawStore::Instance().GetInt("168DB_iNowMapID", 0), 7) << "stored under the prefixed name";
  EXPECT_EQ(RawStore::Instance().GetInt("DB_iNowMapID", -5), -5) << "nothing under the bare name";
  EXPECT_EQ(again.GetStoredString("DB_Language"), "English");
  EXPECT_FLOAT_EQ(again.GetStoredFloat("DB_PayGOLDCount"), 49.99f);
  EXPECT_EQ(RawStore::Instance().GetString("payId"), "38") << "the bridge's keys stay unprefixed";
}

TEST_F(StoreTest, ABrandNewStoreReadsTheListedDefaults) {
  struct Case {
    const char* key;
    int expect;
  } cases[] = {
      {"DB_MusicSwitch", 1},     {"DB_SoundSwitch", 1},    {"UserLevelScore", 100}, {"DB_VideoIndex", 1},
      {"DB_PlayAdShowMax", 10},  {"DB_iqiandao7Count", 1}, {"DB_LoveCount", -1},    {"DB_UseDaoju3", 1},
      {"DB_iNowPassLevelID", 0}, {"DB_GOLD", 0},           {"DB_LevelStar_12", 0},  {"DB_Skill_Count_3", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileInt(c.key), c.expect) << c.key;
  ASSERT_NE(FindStoreKey("DB_LevelStar_37"), nullptr);
  EXPECT_EQ(FindStoreKey("DB_LevelStar_37")->name, "DB_LevelStar_") << "the longest family wins over \"DB_Level\"";
}

TEST(StrictNumbers, OnlyPlainDecimalsInRange) {
  struct Case {
    const char* text;
    std::optional<int32_t> expect;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+1", std::nullopt},
      {"1e3", std::nullopt},
      {"12abc", std::nullopt},
      {"0x10", std::nullopt},
      {"3.5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt32Strict(c.text), c.expect) << "\"" << c.text << "\"";
}

TEST(SaturatingCounters, HoldAtTheLimits) {
  struct Case {
    int32_t a;
    int64_t delta;
    int32_t expect;
  } cases[] = {
      {5, 3, 8},
      {INT32_MAX, 1, INT32_MAX},
      {INT32_MAX - 10, 100, INT32_MAX},
      {INT32_MIN, -1, INT32_MIN},
      {0, INT64_MAX, INT32_MAX},
      {0, INT64_MIN, INT32_MIN},
      {INT32_MAX, INT64_MIN, INT32_MIN},
      {-5, 10, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(SaturatingAdd(c.a, c.delta), c.expect) << c.a << " + " << c.delta;
}

TEST_F(StoreTest, ABalanceAtItsLimitStaysThereThroughARestart) {
  SetKeyInt("DB_GOLD", INT32_MAX - 5);
  EXPECT_EQ(AddKeyInt("DB_GOLD", 1000), INT32_MAX);
  UserManager::Instance().AddLifetimeTaskCount("KillBubble", INT32_MAX);
  UserManager::Instance().AddLifetimeTaskCount("KillBubble", 50);
  Restart();
  EXPECT_EQ(GetKeyInt("DB_GOLD"), INT32_MAX);
  EXPECT_EQ(UserManager::Instance().LifetimeTaskCount("KillBubble"), INT32_MAX) << "a lifetime counter doesn't wrap";
}

TEST(StoreRecovery, ADamagedStoreIsReportedOnceAndNothingIsWiped) {
  testing_support::TempDir dir;
  const std::string garbage(4096, 'x');
  dir.Write("prefs.db", garbage);
  data_test::ResetSingletons();
  {
    eng::Engine engine;
    engine.SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
    auto notice = TakeKeptAsideSave();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find("prefs.db.corrupt-"), std::string::npos) << *notice;
    EXPECT_FALSE(TakeKeptAsideSave()) << "said once";
    engine.Tick(1.0 / 60);
  }
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().starts_with("prefs.db.corrupt-")) {
      ++kept;
      EXPECT_EQ(testing_support::ReadAll(e.path()), garbage) << "the old file is kept untouched";
    }
  EXPECT_EQ(kept, 1);
  eng::Engine engine;
  engine.SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
  EXPECT_FALSE(TakeKeptAsideSave()) << "a healthy store has nothing to tell";
  data_test::ResetSingletons();
}
