// The bot through the game's own screens: title, map, pre-play panel, level, back to the map,
// with the profile in a save folder that a second start then reads.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_state.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "main/bot.h"
#include "main/bot_map.h"
#include "main/options.h"
#include "main/run.h"
#include "map/map_scene.h"
#include "map/play_panel.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "shot/shot.h"
#include "test_support/temp_dir.h"

namespace hexpop::bot {
namespace {

class BotFromMap : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    SetGameSceneLevel(0);  // an earlier test's level would override the title screen's level 1
  }
  void TearDown() override { ResetAppState(); }
  Options FromMap(int first, int last) {
    Options o;
    o.bot = true;
    o.fromMap = true;
    o.levelFirst = first;
    o.levelLast = last;
    o.save_dir = save.path().string();
    return o;
  }
  testing_support::TempDir save;
};

TEST_F(BotFromMap, PlaysThroughTheMapAndASecondStartShowsTheProgress) {
  std::ostringstream out, err;
  ASSERT_EQ(RunBot(FromMap(1, 2), out, err), 0) << err.str() << out.str();
  std::istringstream lines(out.str());
  std::string l1, l2, boosters, summary;
  ASSERT_TRUE(std::getline(lines, l1) && std::getline(lines, l2) && std::getline(lines, boosters) &&
              std::getline(lines, summary))
      << out.str();
  EXPECT_EQ(boosters.rfind("boosters: spent", 0), 0u) << boosters;
  EXPECT_NE(boosters.find("each spend once: agrees"), std::string::npos) << boosters;
  EXPECT_EQ(l1.rfind("level 1: won", 0), 0u) << l1;
  EXPECT_EQ(l2.rfind("level 2: won", 0), 0u) << l2;
  EXPECT_NE(summary.find("won 2"), std::string::npos) << summary;

  // A second start on the same folder: the title screen goes to the map (the first start went
  // straight into level 1), which shows both wins and level 3 to play.
  ResetAppState();
  eng::Engine engine;
  engine.SetPrefs(std::make_unique<eng::SqlitePrefs>(save.path()));
  RegisterScenes(engine);
  EXPECT_EQ(GetKeyInt("DB_iNowPassLevelID", 0), 2);
  EXPECT_EQ(Lives::Count(), kMaxLives) << "each start cost a life and each win gave it back";
  engine.LoadSceneNow(kTitleSceneName);
  auto mapReady = [] { return MapContext::Now() && MapContext::Now()->ui && MapContext::Now()->ui->interactive; };
  for (int i = 0; i < 600 && !mapReady(); ++i) engine.Tick(1.0 / 60);
  ASSERT_TRUE(mapReady() && MapContext::Now()->buttons) << "the title screen didn't lead to the map";
  LevelButtons& b = *MapContext::Now()->buttons;
  ASSERT_TRUE(b.Button(1) && b.Button(2) && b.Button(3));
  EXPECT_EQ(b.Button(1)->state.look, LevelLook::Open);
  EXPECT_GE(b.Button(1)->state.stars, 1);
  EXPECT_GE(b.Button(2)->state.stars, 1);
  EXPECT_EQ(b.Button(3)->state.look, LevelLook::Current);
  EXPECT_EQ(b.Button(4)->state.look, LevelLook::Locked);
}

// Past level 20 the map's challenge button leads through the start dialog into four stages (or
// fewer, ending in a loss), and the result dialog's cross back to the map; the rewards are
// granted once and the day's count is stored.
TEST_F(BotFromMap, TheDaysChallengeFromTheMapPlaysItsStagesAndComesBack) {
  {
    eng::SqlitePrefs p(save.path());
    p.SetInt("168DB_FirstLoginGame", 1);
    p.SetInt("168DB_iNowPassLevelID", 20);
    for (int l = 1; l <= 20; ++l) {
      p.SetInt("168DB_LevelStar_" + std::to_string(l), 3);
      p.SetInt("168DB_LevelScore_" + std::to_string(l), 10);
    }
    p.Commit();
  }
  std::ostringstream out, err;
  ASSERT_EQ(RunBot(FromMap(21, 21), out, err), 0) << err.str() << out.str();
  std::istringstream lines(out.str());
  std::string line;
  std::vector<std::string> stages;
  while (std::getline(lines, line))
    if (line.rfind("level 100", 0) == 0) stages.push_back(line);
  ASSERT_FALSE(stages.empty()) << out.str();
  ASSERT_LE(stages.size(), 4u) << out.str();
  for (size_t i = 0; i + 1 < stages.size(); ++i) EXPECT_NE(stages[i].find(": won"), std::string::npos) << stages[i];
  if (stages.size() < 4) EXPECT_NE(stages.back().find(": lost"), std::string::npos) << out.str();

  ResetAppState();
  eng::Engine engine;
  engine.SetPrefs(std::make_unique<eng::SqlitePrefs>(save.path()));
  const std::string day = GameClock::Today();
  EXPECT_EQ(GetKeyInt("DB_DareCount" + day, 0), 1) << "the day's first challenge, free";
  EXPECT_EQ(GetKeyInt("DB_DareRewarded" + day, 0), 1) << "the result dialog granted for the first challenge";
}

TEST_F(BotFromMap, ALockedLevelEndsTheRunWithItsReason) {
  // A fresh profile can only start at level 1: the first start plays it, then 3 is locked.
  std::ostringstream out, err;
  EXPECT_EQ(RunBot(FromMap(3, 3), out, err), 1) << out.str() << err.str();
  EXPECT_NE(out.str().find("level 1: won"), std::string::npos) << "the first start goes into level 1 by itself\n"
                                                               << out.str();
  EXPECT_NE(err.str().find("level 3 is locked"), std::string::npos) << err.str();
}

TEST_F(BotFromMap, ALevelFarAlongTheMapOrOnAnotherMapIsReachedByDraggingOrPaging) {
  // A returning player whose next level is the top of the fifth map: the map opens there.
  {
    eng::SqlitePrefs p(save.path());
    p.SetInt("168DB_FirstLoginGame", 1);
    p.SetInt("168DB_iNowPassLevelID", 74);
    p.SetInt("168DB_iNowMapID", 4);
    for (int l = 1; l <= 74; ++l) {
      p.SetInt("168DB_LevelStar_" + std::to_string(l), 1);
      p.SetInt("168DB_LevelScore_" + std::to_string(l), 10);
    }
    p.Commit();
  }
  struct Case {
    int level;
    const char* why;
  } cases[] = {{52, "the bottom of the same map: a drag"}, {3, "four maps back: paging"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ResetAppState();
    std::ostringstream out, err;
    ASSERT_EQ(RunBot(FromMap(c.level, c.level), out, err), 0) << err.str() << out.str();
    EXPECT_EQ(out.str().rfind("level " + std::to_string(c.level) + ": won", 0), 0u) << out.str();
  }
}

// A tile of the pre-play panel in the shipped game chooses a booster (and ends the lesson on a
// lesson level); nothing is taken from the stock until the booster takes effect in play.
TEST_F(BotFromMap, APreLevelBoosterTileChoosesAndSpendsNothingUntilPlay) {
  struct Case {
    int level;
    int stock;
    const char* why;
  } cases[] = {{20, 2, "a booster chosen freely"}, {16, 0, "the lesson of the long aim line, a gift"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ResetAppState();
    eng::Engine engine;
    engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    RegisterScenes(engine);
    SetKeyInt("DB_FirstLoginGame", 1);
    SetKeyInt("DB_iNowPassLevelID", c.level - 1);
    SetKeyInt("DB_Skill_Count_1", c.stock);
    engine.LoadSceneNow(kTitleSceneName);
    auto mapReady = [] { return MapContext::Now() && MapContext::Now()->ui && MapContext::Now()->ui->interactive; };
    for (int i = 0; i < 600 && !mapReady(); ++i) engine.Tick(1.0 / 60);
    ASSERT_TRUE(mapReady());
    UserManager::Instance().highestLevelPassed = c.level - 1;
    LevelManager::Get().selectedLevel = c.level;
    UI::Instance().OpenPanel(UIPanelType::PrePlay);
    for (int i = 0; i < 40; ++i) engine.Tick(1.0 / 60);
    PlayPanel* panel = MapContext::Now()->playPanel;
    ASSERT_NE(panel, nullptr);
    BoosterTile* aim = nullptr;
    for (auto& t : panel->tiles)
      if (t && t->kind == 1) aim = t.get();
    ASSERT_NE(aim, nullptr);

    aim->OnPressed();
    for (int i = 0; i < 10; ++i) engine.Tick(1.0 / 60);
    EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::PrePlay);
    EXPECT_TRUE(aim->selected);
    EXPECT_EQ(GetKeyInt("DB_Skill_Select_1", -1), 1);
    EXPECT_EQ(panel->lessonTile, 0) << "the lesson is over once its tile was tapped";
    EXPECT_EQ(GetKeyInt("DB_Skill_Count_1"), c.stock) << "taken only as it takes effect in play";
  }
}

// The bot chooses a booster it owns on the pre-play panel, and the line read back from the store
// shows the one it spent.
TEST_F(BotFromMap, ABoosterTheBotOwnsIsSpentOnceAndTheStoreSaysSo) {
  {
    eng::SqlitePrefs p(save.path());
    p.SetInt("168DB_FirstLoginGame", 1);
    p.SetInt("168DB_iNowPassLevelID", 19);
    for (int l = 1; l <= 19; ++l) p.SetInt("168DB_LevelStar_" + std::to_string(l), 1);
    p.SetInt("168DB_Skill_Count_1", 1);
    p.Commit();
  }
  std::ostringstream out, err;
  ASSERT_EQ(RunBot(FromMap(20, 20), out, err), 0) << err.str() << out.str();
  EXPECT_NE(out.str().find("boosters: spent 0:0 1:1 2:0"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("each spend once: agrees"), std::string::npos) << out.str();
  eng::SqlitePrefs p(save.path());
  EXPECT_EQ(p.GetInt("168DB_Skill_Count_1", -1), 0);
}

TEST(BotTapPoint, OnlyWhatATapWouldReach) {
  ResetAppState();
  eng::Engine engine;
  eng::GameObject* canvas = MakePanelCanvas();
  eng::GameObject* a = eng::CreateUiObject("A", canvas, {100, 100});
  a->AddComponent<eng::Image>();
  eng::GameObject* b = eng::CreateUiObject("B", canvas, {100, 100});
  b->AddComponent<eng::Image>();
  b->GetComponent<eng::RectTransform>()->SetAnchoredPosition({200, 0});
  eng::GameObject* off = eng::CreateUiObject("Off", canvas, {100, 100});
  off->AddComponent<eng::Image>();
  off->GetComponent<eng::RectTransform>()->SetAnchoredPosition({2000, 0});
  engine.Tick(1.0 / 60);
  const auto pa = TapPoint(a);
  ASSERT_TRUE(pa);
  EXPECT_NEAR(pa->x, 360, 1);
  EXPECT_NEAR(pa->y, 640, 1) << "pointer y counts from the bottom";
  EXPECT_TRUE(TapPoint(b));
  EXPECT_FALSE(TapPoint(off)) << "off the screen";
  // B moved over A: A is covered.
  b->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 0});
  engine.Tick(1.0 / 60);
  EXPECT_FALSE(TapPoint(a));
  b->SetActive(false);
  engine.Tick(1.0 / 60);
  EXPECT_TRUE(TapPoint(a));
  EXPECT_FALSE(TapPoint(b)) << "inactive";
  EXPECT_EQ(FindUnder(canvas, "B"), nullptr) << "inactive objects are not found";
  EXPECT_EQ(FindUnder(canvas, "A"), a);
}

TEST_F(BotFromMap, WithTheSandboxStoreItBuysAPackAndLivesWhenOutOfThem) {
  Options o = FromMap(1, 2);
  o.sandboxStore = true;
  std::ostringstream out, err;
  ASSERT_EQ(RunBot(o, out, err), 0) << err.str() << out.str();
  EXPECT_NE(out.str().find("=Bubble_GOLD1 granted once; ledger: start 0 + bought 60 - spent on lives 0 (0 buys)"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find(": agrees"), std::string::npos) << out.str();
  {
    // Out of lives for a while: the next start must buy some.
    eng::SqlitePrefs prefs(save.path());
    prefs.SetInt(StoredName("DB_LoveCount"), 0);
    prefs.SetInt(StoredName("DB_FullLoveTime"), static_cast<int32_t>(std::time(nullptr)) + 5 * kSecondsPerLife);
    prefs.Commit();
  }
  ResetAppState();  // a second start of the game
  SetGameSceneLevel(0);
  o = FromMap(3, 3);
  o.sandboxStore = true;
  std::ostringstream out2, err2;
  ASSERT_EQ(RunBot(o, out2, err2), 0) << err2.str() << out2.str();
  EXPECT_NE(out2.str().find("level 3: "), std::string::npos) << out2.str();
  // A second pack (each run buys one), then the largest lives offer 120 diamonds pay for.
  EXPECT_NE(out2.str().find("start 60 + bought 60 - spent on lives 90 (1 buys)"), std::string::npos) << out2.str();
  EXPECT_NE(out2.str().find(": agrees"), std::string::npos) << out2.str();
  eng::SqlitePrefs prefs(save.path());
  EXPECT_EQ(prefs.GetInt(StoredName("PAYBubble_GOLD1"), 0), 1);
  EXPECT_EQ(prefs.GetInt(StoredName("DB_GOLD"), 0), 30);
}

}  // namespace
}  // namespace hexpop::bot
