// The task board's counters, each moved by the player's own action in the shipped game scene:
// a won level (levels passed, bubbles popped, elves freed), a tapped charged bucket, a booster
// button of the play screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/app_state.h"
#include "board/board.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "main/bot.h"
#include "main/game_wiring.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "play/booster_column.h"
#include "play/pre_level_boosters.h"
#include "results/game_context.h"
#include "rewards/task_board.h"
#include "shot/buckets.h"
#include "test_support/temp_dir.h"

using namespace hexpop;

namespace {

// Runs the real scenes on a fresh engine whose prefs live in a temporary directory. The
// constructor resets the shared managers and loads the tables before a scene is built; a test then
// acts through the bot or through Play, and reads the result with Counter. Play needs the scene
// loaded before it can set the buckets, and ticks until Ready.
class TaskCounters : public ::testing::Test {
 protected:
  TaskCounters() {
    ResetAppState();
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
    DataManager::ResetForTests();
    DataManager::Instance().LoadAllTables();
    UserManager::ResetForTests();
    UserLevelManager::ResetForTests();
    RawStore::ResetForTests();
    RegisterScenes(*engine);
  }
  ~TaskCounters() override {
    // The engine goes before LevelManager is reset, so the level's state is still there while the
    // scene is torn down.
    SetGameSceneLevel(0);
    engine.reset();
    LevelManager::Get().Reset();
  }
  static int Counter(const char* type) { return TaskBoard::Progress(type); }

  // The level's scene with its buckets live, until play waits for the player.
  void Play(int level) {
    SetGameSceneLevel(level);
    engine->LoadSceneNow(kGameScene);
    LevelManager& lm = LevelManager::Get();
    // The bucket switches are set after the scene has loaded and before its first tick.
    lm.bucket1Booster = lm.bucket2Booster = lm.bucket4Booster = lm.bucket5Booster = 1;
    ASSERT_NE(Ctx(), nullptr);
    // Waits at most 1200 ticks, 20 seconds of game time, and stops as soon as the player could
    // shoot.
    for (int i = 0; i < 60 * 20 && !Ready(); ++i) engine->Tick(1.0 / 60);
    ASSERT_TRUE(Ready());
  }
  // Needs a loaded launcher and a board at rest, with no pre-level booster still being applied.
  // The null check comes first because the other conditions read through the context.
  bool Ready() const {
    GameContext* c = Ctx();
    return c && c->board->launcherFilled && c->gameStarted && !c->preLevelBoosters->applying() &&
           c->launcher->frontSlot && c->board->IsQuiet() && !c->board->launcherMoving;
  }
  // Gives null when the current context is not a GameContext, which is why callers check it.
  GameContext* Ctx() const { return dynamic_cast<GameContext*>(GameSceneContext()); }

  // Declared before the engine, so the directory outlives the prefs stored in it.
  testing_support::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(TaskCounters, AWonLevelCountsTheLevelItsPopsAndItsElves) {
  // Pops and elves vary with how the bot plays, so they are compared with a starting value; one
  // won level moves PassLevel to exactly 1.
  const int pops = Counter("KillBubble"), elves = Counter("jingling");
  bot::BotConfig cfg;
  const bot::LevelRun run = bot::PlayLevel(*engine, 1, cfg);
  ASSERT_TRUE(run.won);
  EXPECT_EQ(Counter("PassLevel"), 1);
  EXPECT_GT(Counter("KillBubble"), pops);
  EXPECT_GT(Counter("jingling"), elves);
}

TEST_F(TaskCounters, ATappedBucketAndABoosterButtonAreCounted) {
  // Stocks booster kind 4 before the scenes load, so the button pressed on level 60 has something
  // to spend.
  SetKeyInt("DB_Skill_Count_4", 2);
  Play(30);
  Bucket* b = BucketAt(*Ctx(), 1);
  ASSERT_NE(b, nullptr);
  b->FillCharge();
  b->tapArea->GetComponent<BucketTap>()->Tap();
  EXPECT_EQ(Counter("UseGang"), 1);

  SetGameSceneLevel(0);
  Play(60);
  for (int i = 0; i < 40; ++i) engine->Tick(1.0 / 60);
  Ctx()->boosterColumn->buttons[0]->GetComponent<eng::Button>()->onClick();
  EXPECT_EQ(Counter("Use_zsdj"), 1) << "a diamond booster (kinds 4..6)";
  EXPECT_EQ(Counter("Use_gbdj"), 0);
}

}  // namespace
