// The level record: loading, the budget rules, boss variants, challenge buckets, the failure
// assistance, shot counting, and what a failing load leaves behind.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "board/bubble_kinds.h"
#include "board/level_manager.h"
#include "board_test_util.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

using namespace hexpop;
using hexpop::test::Entry;
using nlohmann::json;

namespace {

std::string ShippedTable() {
  std::ifstream in(std::string(HEXPOP_SOURCE_ASSETS) + "/Data/Bubble.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.resources().SetRoots({dir.path()});
    auto p = std::make_unique<test::MemoryPrefs>();
    store = p.get();
    engine.SetPrefs(std::move(p));
    BubbleKinds::SetShared(&kinds);
    lm.Reset();
  }
  void TearDown() override {
    lm.Reset();
    BubbleKinds::SetShared(nullptr);
  }
  void Put(int id, const json& doc) {
    dir.Write(LevelResourceName(id) + ".json", doc.dump(1));
    engine.resources().ClearCache();
  }
  int& Stored(const std::string& key) { return store->ints["168" + key]; }

  eng::Engine engine;
  test::ScratchDir dir;
  test::MemoryPrefs* store = nullptr;
  BubbleKinds kinds = BubbleKinds::Parse(ShippedTable(), "Data/Bubble");
  LevelManager& lm = LevelManager::Get();
};

TEST(LevelResource, NameByIdRange) {
  struct Case {
    int id;
    const char* name;
  };
  const Case cases[] = {
      {1, "Data/level/Level_1"},         {101, "Data/level/Level_101"},       {102, "Data/level/Level_102_1"},
      {600, "Data/level/Level_600_1"},   {10000, "Data/level/Level_10000_1"}, {10003, "Data/level/Level_10003"},
      {19999, "Data/level/Level_19999"}, {20000, "Data/level/Level_20000_1"}, {79999, "Data/level/Level_79999_1"},
      {80000, "Data/level/Level_80000"}, {80007, "Data/level/Level_80007"}};
  for (const Case& c : cases) EXPECT_EQ(LevelResourceName(c.id), c.name) << c.id;
}

TEST_F(Loader, ReadsEveryFieldOfTheDocument) {
  json d = test::ValidLevel();
  d["ReadyBubble"]["R3"] = 4;
  d["sub"].push_back(Entry("S", 0, 1));
  d["down"].push_back(Entry("MF2", 0, 2));
  d["bubble"].push_back(Entry("D", 2, 5));
  Put(7, d);
  ASSERT_TRUE(lm.LoadLevelData(7)) << lm.lastError;
  EXPECT_EQ(lm.shotsLeft, 20);
  EXPECT_EQ(lm.twoStarScore, 200);
  EXPECT_EQ(lm.presetShot3, 4);
  EXPECT_EQ(lm.bucket2Booster, 1);
  EXPECT_EQ(lm.objectiveType, 1);
  EXPECT_EQ(lm.objectiveTarget, 1);
  // "x" is the row and "y" the column.
  EXPECT_EQ(lm.bubbles.back(), (BubbleEntry{"D", 2, 5, 0, 0}));
  // "P" as text and as a number.
  EXPECT_EQ(lm.palette, (std::vector<PaletteEntry>{{"A", 30}, {"B", 30}}));
  EXPECT_EQ(lm.overlays.size(), 1u);
  EXPECT_EQ(lm.energy.at(0).key, "MF2");
  EXPECT_FALSE(lm.flyLevel);
  EXPECT_FALSE(lm.bossLevel);
}

TEST_F(Loader, CarriageReturnLineFeedPairsAreDropped) {
  json d = test::ValidLevel();
  std::string text = d.dump(1);
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  dir.Write("Data/level/Level_8.json", crlf);
  EXPECT_TRUE(lm.LoadLevelData(8)) << lm.lastError;
}

TEST_F(Loader, BudgetRules) {
  struct Case {
    int shotBudget, stored;
    int shots;
  };
  const Case cases[] = {{1, 0, 3}, {2, 0, 3}, {3, 0, 3}, {25, 0, 25}, {25, 7, 7}, {25, 1, 3}, {1, 12, 12}};
  for (const Case& c : cases) {
    json d = test::ValidLevel();
    d["BallNumber"] = c.shotBudget;
    Put(9, d);
    Stored("DB_Level9") = c.stored;
    ASSERT_TRUE(lm.LoadLevelData(9)) << lm.lastError;
    EXPECT_EQ(lm.shotsLeft, c.shots) << "BallNumber " << c.shotBudget << ", stored " << c.stored;
    EXPECT_EQ(lm.run.challengeShotPool, c.shotBudget) << "outside a challenge the pool follows the document";
  }
}

TEST_F(Loader, FlyLevelNeedsOneFlyingEntry) {
  json d = test::ValidLevel();
  Put(10, d);
  ASSERT_TRUE(lm.LoadLevelData(10));
  EXPECT_FALSE(lm.flyLevel);
  d["kvsub"].push_back(Entry("KV", 3, 4));
  Put(10, d);
  ASSERT_TRUE(lm.LoadLevelData(10));
  EXPECT_TRUE(lm.flyLevel);
}

TEST_F(Loader, FirstBossLevelIsTheFirstVariantThenAnyOfTen) {
  json d = test::ValidLevel();
  d["bubble"].push_back(Entry("F", 1, 2));
  for (int k = 1; k <= 10; ++k) Put(80000 + k, d);
  lm.selectedLevel = 80000;
  ASSERT_TRUE(lm.LoadLevelData(-1)) << lm.lastError;
  EXPECT_EQ(lm.selectedLevel, 80001);
  EXPECT_TRUE(lm.bossLevel);
  EXPECT_EQ(Stored("DB_FirstInHuangchong"), 1);
  EXPECT_EQ(lm.bossBubbles, lm.bubbles) << "the boss board is kept for its renewal";

  std::set<int> seen;
  for (int n = 0; n < 200; ++n) {
    lm.selectedLevel = 80000;
    ASSERT_TRUE(lm.LoadLevelData(-1)) << lm.lastError;
    ASSERT_GE(lm.selectedLevel, 80001);
    ASSERT_LE(lm.selectedLevel, 80010);
    seen.insert(lm.selectedLevel);
    EXPECT_EQ(lm.bossBubbles.size(), lm.bubbles.size()) << "a new boss list on every boss load";
  }
  EXPECT_EQ(seen.size(), 10u);
  // A restart of a variant draws from the boss entry again instead of walking past 80010.
  lm.selectedLevel = 80009;
  ASSERT_TRUE(lm.LoadLevelData(-1)) << lm.lastError;
  EXPECT_LE(lm.selectedLevel, 80010);
}

TEST_F(Loader, ChallengeStagesDrawBucketsAndShareThePool) {
  json d = test::ValidLevel();
  d["Gang"]["Gang2"] = 0;
  d["BallNumber"] = 60;
  Put(10005, d);
  int counts[5] = {0, 0, 0, 0, 0};
  const int loads = 400;
  for (int n = 0; n < loads; ++n) {
    lm.challengeStage = 0;
    ASSERT_TRUE(lm.LoadLevelData(10005)) << lm.lastError;
    EXPECT_EQ(lm.bucket3Booster, 0);
    EXPECT_GE(lm.bucket1Booster + lm.bucket2Booster + lm.bucket4Booster + lm.bucket5Booster, 1)
        << "at least one bucket carries a booster";
    counts[0] += lm.bucket1Booster;
    counts[1] += lm.bucket2Booster;
    counts[3] += lm.bucket4Booster;
    counts[4] += lm.bucket5Booster;
  }
  // Bucket 1 is the rare one (15% against 35%).
  EXPECT_LT(counts[0], counts[1]);
  EXPECT_LT(counts[0], counts[4]);
  EXPECT_GT(counts[0], 0);

  EXPECT_EQ(lm.run.challengeShotPool, 60);
  lm.run.challengeShotPool = 17;  // what the earlier stages left
  lm.challengeStage = 2;
  ASSERT_TRUE(lm.LoadLevelData(10005));
  EXPECT_EQ(lm.shotsLeft, 17);
}

TEST_F(Loader, FailureAssistanceByLevelBandAndLosses) {
  struct Case {
    int level, losses;
    int extraShots;
    std::vector<int> marked;
    bool bucketAdded;
  };
  const std::vector<Case> cases = {
      {40, 0, 0, {}, false},  {40, 1, 5, {1}, false},  {40, 2, 8, {1, 2}, false},  {40, 6, 8, {1, 2}, false},
      {50, 1, 5, {1}, false}, {51, 1, 3, {}, false},   {100, 2, 3, {1}, false},    {150, 3, 5, {0, 1}, true},
      {151, 1, 3, {}, false}, {170, 2, 3, {1}, false}, {200, 3, 3, {1, 2}, false}, {201, 1, 3, {}, false},
      {300, 9, 3, {}, false}, {300, -2, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " lost " + std::to_string(c.losses));
    store->ints.clear();
    json d = test::ValidLevel();
    d["Gang"]["Gang2"] = 0;
    Put(c.level, d);
    Stored("UserLevelGamelose" + std::to_string(c.level)) = c.losses;
    lm.selectedLevel = c.level;
    ASSERT_TRUE(lm.LoadLevelData(-1)) << lm.lastError;
    EXPECT_EQ(lm.shotsLeft, 20 + c.extraShots);
    for (int k = 0; k < 4; ++k) {
      bool want = std::find(c.marked.begin(), c.marked.end(), k) != c.marked.end();
      EXPECT_EQ(store->ints.count("168DB_Skill_SelectNew_" + std::to_string(k)) != 0, want) << "booster " << k;
    }
    EXPECT_EQ(lm.bucket1Booster + lm.bucket2Booster + lm.bucket4Booster + lm.bucket5Booster, c.bucketAdded ? 1 : 0);
  }
}

TEST_F(Loader, AssistanceWithEveryBucketTakenStillMarksBoosterZero) {
  json d = test::ValidLevel();
  d["Gang"] = {{"Gang1", 1}, {"Gang2", 1}, {"Gang3", 0}, {"Gang4", 1}, {"Gang5", 1}};
  Put(120, d);
  Stored("UserLevelGamelose120") = 4;
  lm.selectedLevel = 120;
  ASSERT_TRUE(lm.LoadLevelData(-1));
  EXPECT_EQ(Stored("DB_Skill_SelectNew_0"), 1);
  EXPECT_EQ(lm.shotsLeft, 25);
}

TEST_F(Loader, RepeatedLoadsRecomputeTheAssistance) {
  Put(30, test::ValidLevel());
  lm.selectedLevel = 30;
  ASSERT_TRUE(lm.LoadLevelData(-1));
  EXPECT_EQ(lm.shotsLeft, 20);
  Stored("UserLevelGamelose30") = 1;
  ASSERT_TRUE(lm.LoadLevelData(-1));
  EXPECT_EQ(lm.shotsLeft, 25) << "the extra shots come once per load, not on top of the last";
  Stored("UserLevelGamelose30") = 0;
  ASSERT_TRUE(lm.LoadLevelData(-1));
  EXPECT_EQ(lm.shotsLeft, 20);
}

TEST_F(Loader, FailingLoadKeepsTheRecordAndThePlayersData) {
  Put(12, test::ValidLevel());
  ASSERT_TRUE(lm.LoadLevelData(12));
  const std::vector<BubbleEntry> before = lm.bubbles;

  struct Case {
    int id;
    std::function<void(json&)> breakIt;  // empty: no document at all
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {13, [](json& d) { d["Star"].erase("star2"); }, "\"Star\": missing \"star2\""},
      {13, [](json& d) { d["bubble"][2]["y"] = "two"; }, "\"bubble\"[2] \"y\""},
      {13, [](json& d) { d["bubble"][1]["x"] = "150"; }, "row outside"},
      {14, nullptr, "Data/level/Level_14"},
      {80000, [](json& d) { d.erase("down"); }, "\"down\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    store->ints.clear();
    if (c.breakIt) {
      json d = test::ValidLevel();
      c.breakIt(d);
      for (int id : c.id >= 80000 ? std::vector<int>{80001} : std::vector<int>{c.id}) Put(id, d);
    }
    lm.selectedLevel = 12;
    EXPECT_FALSE(lm.LoadLevelData(c.id));
    EXPECT_TRUE(lm.lastLoadFailed);
    EXPECT_NE(lm.lastError.find(c.mentions), std::string::npos) << lm.lastError;
    EXPECT_NE(lm.lastError.find("Data/level/Level_"), std::string::npos) << "names the document: " << lm.lastError;
    EXPECT_EQ(lm.bubbles, before);
    EXPECT_EQ(lm.selectedLevel, 12);
    EXPECT_TRUE(store->ints.empty()) << "a failed load writes nothing to the store";
  }
  // And the next good load goes through as usual.
  ASSERT_TRUE(lm.LoadLevelData(12));
  EXPECT_FALSE(lm.lastLoadFailed);
  EXPECT_TRUE(lm.lastError.empty());
}

TEST_F(Loader, ShotCountingAndTheWarnings) {
  json d = test::ValidLevel();
  d["BallNumber"] = 12;
  Put(20, d);
  ASSERT_TRUE(lm.LoadLevelData(20));
  BoardContext& ctx = test::BoardLayerAlone(eng::GameObject::Create("GameScene"));
  std::vector<std::string> calls;
  const int hook = eng::Log::AddHook([&](eng::LogLevel, const std::string& m, const std::string&) {
    if (m.rfind("analytics: ", 0) == 0) calls.push_back(m.substr(11));
  });
  ctx.boardSeams.shotsLeftChanged = [&] { calls.push_back("counter"); };
  ctx.boardSeams.lowShots = [&] { calls.push_back("tip"); };
  ctx.boardSeams.fiveShotsLeft = [&] { calls.push_back("sweat"); };
  auto voiced = [&] {
    const auto& played = engine.audio().played();
    return std::count_if(played.begin(), played.end(),
                         [](const eng::PlayedSound& p) { return p.key == "b_remain_10_bubbles"; });
  };

  lm.SpendShot(ctx);
  EXPECT_EQ(calls, (std::vector<std::string>{"LevelLog:StartLevel1Bubble: 20", "counter"}));
  calls.clear();
  lm.SpendShot(ctx);  // 10 left
  EXPECT_EQ(calls, (std::vector<std::string>{"counter", "tip"}));
  EXPECT_EQ(voiced(), 1);
  for (int n = 0; n < 5; ++n) lm.SpendShot(ctx);  // 5 left
  EXPECT_EQ(calls.back(), "sweat");
  EXPECT_EQ(lm.shotsFired, 7);
  EXPECT_TRUE(lm.CanFireShot(ctx));
  ctx.levelWon = true;
  lm.SpendShot(ctx);
  EXPECT_EQ(lm.shotsFired, 7) << "shots after the win don't count";
  EXPECT_EQ(lm.shotsLeft, 4);
  EXPECT_FALSE(lm.CanFireShot(ctx)) << "no aiming once the level is won";
  ctx.levelWon = false;
  for (int n = 0; n < 4; ++n) lm.SpendShot(ctx);
  EXPECT_FALSE(lm.CanFireShot(ctx));
  eng::Log::RemoveHook(hook);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tip"), 1) << "the ten-shots warning is given once";
}

TEST_F(Loader, BucketFlags) {
  json d = test::ValidLevel();
  d["Gang"] = {{"Gang1", 1}, {"Gang2", 0}, {"Gang3", 1}, {"Gang4", 1}, {"Gang5", 0}};
  Put(21, d);
  ASSERT_TRUE(lm.LoadLevelData(21));
  const bool want[] = {false, true, false, true, true, false, false};
  for (int id = 0; id <= 6; ++id) EXPECT_EQ(lm.BucketHasBooster(id), want[id]) << id;
}

TEST_F(Loader, OnlyOneInstance) {
  try {
    LevelManager second;
    FAIL() << "a second instance was made";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "This LevelManager Singleton Instance is not null !!!");
  }
  EXPECT_EQ(&LevelManager::Get(), &lm);
}

}  // namespace
