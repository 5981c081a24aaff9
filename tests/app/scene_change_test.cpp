// Scene changes after the first scene: through the loading scene with its overlay and bar,
// saving the store on the way, and the changes that must not leave the player stranded.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "data/user_manager.h"
#include "platform/log.h"

namespace {

using apptest::GameRun;
using hexpop::SceneKind;
using hexpop::SceneManager;
namespace store = hexpop::store;

// A played profile, started and taken to the map.
struct OnTheMap {
  testing_support::TempDir save;
  GameRun run{save.path()};
  OnTheMap() {
    run.store->SetInt("168DB_FirstLoginGame", 1);
    run.Start();
    EXPECT_TRUE(run.Until([this] { return run.scene() == hexpop::kMapPlaceholderName; }));
    run.Frame();
  }
};

// The overlay is made by the first scene and kept for the run: the title screen built again, or
// an overlay made by hand, leaves the one there was.
TEST(SceneChange, OneOverlayForTheWholeRun) {
  OnTheMap m;
  const eng::Ref<hexpop::LoadingOverlay> first(hexpop::LoadingOverlay::Kept());
  ASSERT_TRUE(first);
  m.run.engine->LoadSceneNow(hexpop::kTitleSceneName);
  const eng::Ref<hexpop::LoadingOverlay> extra(
      eng::GameObject::Create("LoadingSceneUI")->AddComponent<hexpop::LoadingOverlay>());
  m.run.Frame();
  EXPECT_FALSE(extra) << "a second overlay removes itself";
  int kept = 0;
  for (eng::GameObject* root : m.run.engine->keptScene().roots())
    if (root->GetComponent<hexpop::LoadingOverlay>()) ++kept;
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(hexpop::LoadingOverlay::Kept(), first.get());
}

TEST(SceneChange, PassesThroughTheLoadingSceneWithOverlayBarAndSave) {
  OnTheMap m;
  GameRun& run = m.run;
  hexpop::LoadingOverlay* overlay = hexpop::LoadingOverlay::Kept();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->shown());
  hexpop::UI::Instance().OpenPanel(hexpop::UIPanelType::NoticePanel);
  store::SetInt("DB_Marker", 7);

  SceneManager::Instance().ChangeScene(SceneKind::GameScene);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::GameScene);
  EXPECT_EQ(SceneManager::Instance().EnteringGameScene(), 1);
  EXPECT_TRUE(overlay->shown());
  EXPECT_EQ(run.scene(), hexpop::kMapPlaceholderName) << "the change waits for the next frame";

  run.Frame();
  ASSERT_EQ(run.scene(), hexpop::kLoadingSceneName);
  run.Frame();  // the loading scene's controller starts
  EXPECT_FALSE(overlay->shown());
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
  {
    eng::SqlitePrefs disk(m.save.path());
    EXPECT_EQ(disk.GetInt("168DB_Marker"), 7) << "the store is written on the way";
  }
  auto* loading = eng::GameObject::Find("LoadingScene")->GetComponent<hexpop::LoadingScene>();
  hexpop::ProgressBar* bar = loading->bar.get();
  int last = bar->displayProgress, frames = 0;
  while (run.scene() == hexpop::kLoadingSceneName && frames++ < 200) {
    run.Frame();
    if (run.scene() != hexpop::kLoadingSceneName) break;
    EXPECT_GE(bar->displayProgress, last);
    EXPECT_LE(bar->displayProgress - last, 100 / (bar->secondsToFill * 60) + 1);
    last = bar->displayProgress;
  }
  EXPECT_EQ(last, 100) << "the target came in only after the bar was full";
  EXPECT_EQ(run.scene(), hexpop::kGamePlaceholderName);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::GameScene);
}

TEST(SceneChange, DelayedChangeWaitsATenthOfASecond) {
  OnTheMap m;
  SceneManager::Instance().ChangeSceneSoon(SceneKind::GameScene);
  m.run.Frames(5);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::MapScene);
  m.run.Frames(3);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::GameScene);
}

// The garden has no scene: every way there ends on the map, and leaving a boss level makes the
// profile's current level the selected one again.
TEST(SceneChange, GardenAndBossLevelChangesEndOnTheMap) {
  struct Case {
    const char* name;
    SceneKind from;  // where the change is made (as targetScene says)
    SceneKind target;
    int selected;
    int storedCurrent;
    int expectedSelected;
  };
  const Case cases[] = {
      {"garden from the map", SceneKind::MapScene, SceneKind::Garden, 5, 5, 5},
      {"boss level left from the game", SceneKind::GameScene, SceneKind::MapScene, 80003, 7, 7},
      {"boss level, new profile", SceneKind::GameScene, SceneKind::MapScene, 80001, 0, 1},
      {"boss level from elsewhere", SceneKind::MapScene, SceneKind::MapScene, 80002, 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnTheMap m;
    hexpop::UserManager::Instance().highestLevelPassed = c.storedCurrent;
    hexpop::LevelManager::Get().selectedLevel = c.selected;
    SceneManager::Instance().targetScene = c.from;
    SceneManager::Instance().ChangeScene(c.target);
    EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::MapScene);
    EXPECT_EQ(hexpop::LevelManager::Get().selectedLevel, c.expectedSelected);
    m.run.Frame();
    EXPECT_EQ(m.run.scene(), hexpop::kLoadingSceneName);
    ASSERT_TRUE(m.run.Until([&] { return m.run.scene() != hexpop::kLoadingSceneName; }, 100));
    EXPECT_EQ(m.run.scene(), hexpop::kMapPlaceholderName);
  }
}

TEST(SceneChange, KindWithoutASceneIsRefusedAndTheGameStays) {
  OnTheMap m;
  eng::Log::ResetCounts();
  SceneManager::Instance().ChangeScene(SceneKind::LevelEditor);
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 1);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::MapScene);
  m.run.Frames(3);
  EXPECT_EQ(m.run.scene(), hexpop::kMapPlaceholderName);
  EXPECT_FALSE(hexpop::LoadingOverlay::Kept()->shown());
}

TEST(SceneChange, RegistryIsFilledOnceAndKeepsTheFirstName) {
  testing_support::TempDir save;
  GameRun run(save.path());
  SceneManager& sm = SceneManager::Instance();
  EXPECT_FALSE(sm.GetSceneName(SceneKind::MapScene));
  sm.RegisterScene(SceneKind::MapScene, "Elsewhere");
  sm.RegisterKnownScenes();
  EXPECT_EQ(sm.GetSceneName(SceneKind::MapScene), "Elsewhere");
  EXPECT_EQ(sm.GetSceneName(SceneKind::GameScene), hexpop::kGameSceneName);
  EXPECT_EQ(sm.GetSceneName(SceneKind::TitleScreen), hexpop::kTitleSceneName);
  EXPECT_FALSE(sm.GetSceneName(SceneKind::Garden));
  EXPECT_FALSE(sm.GetSceneName(SceneKind::LevelEditor));
}

TEST(SceneChange, MapPlayButtonEntersTheCurrentLevel) {
  OnTheMap m;
  hexpop::UserManager::Instance().highestLevelPassed = 4;
  ASSERT_TRUE(hexpop::MapPlaceholder::Now()->interactive);
  hexpop::MapPlaceholder::Now()->Play();
  EXPECT_EQ(hexpop::LevelManager::Get().selectedLevel, 4);
  ASSERT_TRUE(m.run.Until([&] { return m.run.scene() == hexpop::kGamePlaceholderName; }, 100));
}

}  // namespace
