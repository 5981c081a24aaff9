// The way from a lost or restarted level back to it, through the shipped scenes: the map of the
// level opens with the level's pre-play panel, and the life of the attempt is taken only when
// the level's scene starts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/app_state.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "main/game_wiring.h"
#include "map/map_context.h"
#include "map/map_scene.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "results/game_context.h"
#include "results/result_flow.h"

using namespace hexpop;

namespace {

class LevelCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    RegisterScenes(engine);
    // What the application's start does before the first scene.
    SceneManager::Instance().RegisterKnownScenes();
  }
  void TearDown() override {
    SetGameSceneLevel(0);
    ResetAppState();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(1.0 / 60);
  }
  bool MapReady() { return MapContext::Now() && MapContext::Now()->ui && MapContext::Now()->ui->interactive; }
  // Plays into `level` from a profile that has passed the levels before it.
  void EnterLevel(int level) {
    SetKeyInt("DB_iNowPassLevelID", level - 1);
    UserManager::Instance().LoadProgress();
    LevelManager::Get().selectedLevel = level;
    CurrentRun().mapVisited = true;  // the level was started from the map
    SetGameSceneLevel(level);
    engine.LoadSceneNow(kGameScene);
    // Past the board's intro and the ready banner.
    for (int i = 0; i < 900 && !(GameContext::Now() && GameContext::Now()->gameStarted); ++i) Frames(1);
    ASSERT_TRUE(GameContext::Now() && GameContext::Now()->gameStarted);
  }
  eng::Engine engine;
};

TEST_F(LevelCycle, PlayAgainAndRestartOfferTheSameLevelOnItsMap) {
  struct Case {
    const char* what;
    int level;
    UIPanelType panel;
    std::function<void(BasePanel*)> press;
  };
  const Case cases[] = {
      {"play again on the lose dialog", 11, UIPanelType::Lose,
       [](BasePanel* p) { dynamic_cast<LosePanel&>(*p).OnRestartBtn(); }},
      {"restart in the pause dialog", 10, UIPanelType::PauseDialog,
       [](BasePanel* p) { dynamic_cast<PausePanel&>(*p).OnQuitOrRestart(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnterLevel(c.level);
    const int lives = Lives::Count();
    // The pause button marks the dialog as the restart one.
    if (c.panel == UIPanelType::PauseDialog) LevelManager::Get().restartRequested = true;
    BasePanel* panel = UI::Instance().OpenPanel(c.panel);
    ASSERT_NE(panel, nullptr);
    Frames(90);  // slid in, its button shown
    c.press(panel);
    for (int i = 0; i < 600 && !(MapReady() && UI::Instance().GetTopPanelType() == UIPanelType::PrePlay); ++i)
      Frames(1);
    ASSERT_TRUE(MapReady()) << "back on the map; scene " << engine.activeScene().name() << " panel "
                            << PanelTypeName(UI::Instance().GetTopPanelType()) << " target "
                            << static_cast<int>(SceneManager::Instance().targetScene);
    EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::PrePlay) << "the level is offered again";
    EXPECT_EQ(LevelManager::Get().selectedLevel, c.level);
    EXPECT_EQ(MapContext::Now()->ui->mapIndex, DataManager::Instance().MapOfLevel(c.level) - 1)
        << "the map of the level, not of the next one";
    EXPECT_FALSE(LevelManager::Get().restartRequested) << "read once";
    EXPECT_EQ(Lives::Count(), lives) << "no life goes until the level starts again";
    UI::Instance().ClosePanel(PanelExit::AtOnce);
  }
}

// The boss has no pre-play panel: playing it again after a loss goes straight back into the
// fight (before, it left the player on the map).
TEST_F(LevelCycle, PlayAgainOnALostBossGoesBackIntoTheFight) {
  SetKeyInt("DB_iNowPassLevelID", 40);
  UserManager::Instance().LoadProgress();
  LevelManager::Get().selectedLevel = SceneManager::kBossLevelBase;
  SetGameSceneLevel(SceneManager::kBossLevelBase);
  engine.LoadSceneNow(kGameScene);
  for (int i = 0; i < 900 && !(GameContext::Now() && GameContext::Now()->gameStarted); ++i) Frames(1);
  ASSERT_TRUE(GameContext::Now() && GameContext::Now()->gameStarted);
  BasePanel* panel = UI::Instance().OpenPanel(UIPanelType::Lose);
  ASSERT_NE(panel, nullptr);
  Frames(90);
  dynamic_cast<LosePanel&>(*panel).OnRestartBtn();
  bool passedTheMap = false;
  for (int i = 0; i < 1200 && !(passedTheMap && GameContext::Now() && GameContext::Now()->gameStarted); ++i) {
    passedTheMap = passedTheMap || MapReady();
    Frames(1);
  }
  EXPECT_TRUE(passedTheMap);
  ASSERT_TRUE(GameContext::Now() && GameContext::Now()->gameStarted) << "scene " << engine.activeScene().name();
  EXPECT_TRUE(LevelManager::IsBossLevel(LevelManager::Get().selectedLevel));
}

}  // namespace

// On the way to level 5 the star rewards come up once; closing them opens level 5's pre-play
// panel.
TEST_F(LevelCycle, TheStarRewardsOnTheWayToLevelFiveLeadToItsPrePlayPanel) {
  SetKeyInt("DB_iNowPassLevelID", 4);
  UserManager::Instance().LoadProgress();
  UserManager::Instance().newLevelOpened = true;
  LevelManager::Get().selectedLevel = 4;
  CurrentRun().mapVisited = true;
  engine.LoadSceneNow(kMapSceneName);
  for (int i = 0; i < 600 && UI::Instance().GetTopPanelType() != UIPanelType::StarRewards; ++i) Frames(1);
  ASSERT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::StarRewards);
  Frames(60);
  UI::Instance().TopPanel()->OnCloseButton();
  for (int i = 0; i < 120 && UI::Instance().GetTopPanelType() != UIPanelType::PrePlay; ++i) Frames(1);
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::PrePlay);
  EXPECT_EQ(LevelManager::Get().selectedLevel, 5);
}
