// The desktop's keys in the game scene the executable builds: the arrows turn the aim, Space
// shoots, Tab swaps, P pauses, and Esc closes the pause dialog before it would open one.
#include <gtest/gtest.h>

#include <string>

#include "app/panel_stack.h"
#include "board/board.h"
#include "board/board_scroll.h"
#include "board/board_test_util.h"
#include "board/bubble.h"
#include "board/game_scene.h"
#include "board/grid.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "main/game_wiring.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "results/game_context.h"
#include "shot/elf_flight.h"
#include "shot/keyboard_aim.h"
#include "shot/shot.h"

namespace hexpop::test {
namespace {

// Drives the game scene through queued key events and checks what each key did to the aim, the
// shot count, the launcher slots and the pause dialog. The fixture writes a small level into a
// scratch folder, loads the scene and ticks until the launcher accepts input, so a test body
// starts with a shot ready. Tests then queue a key, let frames pass so the engine handles it, and
// read the result from the scene context or the process-wide level manager.
constexpr int kLevel = 7;

class DesktopKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    // The scratch folder goes ahead of the other roots, so the level file written below is the one
    // found for this level number.
    engine.resources().AddRootFirst(dir.path());
    BubbleKinds::SetShared(nullptr);
    lm.Reset();
    RegisterScenes(engine);
    nlohmann::json doc = ValidLevel();
    doc["BallNumber"] = 30;
    nlohmann::json bubbles = nlohmann::json::array();
    // Row 0 is filled across its whole width with the same kind of bubble.
    for (int c = 0; c < grid::RowWidth(0); ++c) bubbles.push_back(Entry("A", 0, c));
    doc["bubble"] = bubbles;
    doc["LevelType"] = {{"Type", 1}, {"Number", 0}};
    dir.Write("Data/level/Level_" + std::to_string(kLevel) + ".json", doc.dump());
    // Clears the cache after the write and before the load, so the scene reads the new file and
    // not an earlier copy.
    engine.resources().ClearCache();
    SetGameSceneLevel(kLevel);
    engine.LoadSceneNow(kGameScene);
    Frames(2);
    ctx = dynamic_cast<GameContext*>(GameSceneContext());
    ASSERT_NE(ctx, nullptr);
    // At most 3000 frames of 0.02 s, one minute of game time. A failed ASSERT here also keeps the
    // test body from running.
    for (int i = 0; i < 3000 && !Ready(); ++i) Frames(1);
    ASSERT_TRUE(Ready()) << "the level started";
  }
  // The level number, the level manager and the shared bubble kinds outlive the fixture, so they
  // are put back for the next test.
  void TearDown() override {
    SetGameSceneLevel(0);
    lm.Reset();
    BubbleKinds::SetShared(nullptr);
  }
  // Needs a non-null ctx. The start counts as finished only when the front shot is enabled, the
  // opening, scrolling and launcher movement are over and no panel is open; a scene without a
  // scroll passes that part.
  bool Ready() const {
    const Board* b = ctx->board;
    const Shot* s = FrontShot();
    return s && s->enabled() && b && !b->openingRunning && ctx->gameStarted && !ctx->shotSeams.panelOpen() &&
           (!ctx->scroll || ctx->scroll->scrollDone) && !b->launcherMoving;
  }
  // Looked up anew on each call, because firing or swapping changes what the front slot holds.
  // Null when the launcher, the slot's object or its Shot is absent.
  Shot* FrontShot() const {
    eng::GameObject* f = ctx->launcher ? ctx->launcher->frontSlot.get() : nullptr;
    return f ? f->GetComponent<Shot>() : nullptr;
  }
  std::string FrontKey() const {
    eng::GameObject* f = ctx->launcher ? ctx->launcher->frontSlot.get() : nullptr;
    const Bubble* b = f ? f->GetComponent<Bubble>() : nullptr;
    return b ? b->entry.key : "";
  }
  std::string SecondKey() const {
    eng::GameObject* f = ctx->launcher ? ctx->launcher->secondSlot.get() : nullptr;
    const Bubble* b = f ? f->GetComponent<Bubble>() : nullptr;
    return b ? b->entry.key : "";
  }
  // The press and the release are both only queued, so ticks must follow each; the two frames at
  // the end let the release take effect before the caller checks anything.
  void Press(eng::Key k, int heldFrames = 1) {
    engine.input().QueueKey(k, true);
    Frames(heldFrames);
    engine.input().QueueKey(k, false);
    Frames(2);
  }
  // One frame is 0.02 s, so 50 frames make a second; the hold times in the tests are counted from
  // this.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(0.02);
  }
  bool PauseOpen() const { return UI::Instance().LivePanel(UIPanelType::PauseDialog) != nullptr; }

  eng::Engine engine;
  ScratchDir dir;
  LevelManager& lm = LevelManager::Get();
  // Borrowed from the loaded scene, not owned by the fixture.
  GameContext* ctx = nullptr;
};

TEST_F(DesktopKeys, ArrowsTurnTheAimBothWaysAndSpaceShootsIt) {
  KeyboardAim* keys = GameSceneContext()->gameObject()->GetComponent<KeyboardAim>();
  ASSERT_NE(keys, nullptr) << "the shipped game scene carries the keys";
  engine.input().QueueKey(eng::Key::Left, true);
  Frames(25);  // half a second at 70 degrees a second
  // Half a second turns 35 degrees, from 90 to 125. The tolerance of 3 covers about two frames of
  // 1.4 degrees each.
  EXPECT_NEAR(keys->degrees, 90 + 0.5f * KeyboardAim::kTurnDegreesPerSecond, 3);
  EXPECT_LT(FrontShot()->direction.x, -0.3f) << "the shot aims where the keys hold";
  engine.input().QueueKey(eng::Key::Left, false);
  engine.input().QueueKey(eng::Key::Right, true);
  // A full second to the right takes 70 degrees off, from about 125 to 55, which is past vertical
  // and makes x positive.
  Frames(50);
  engine.input().QueueKey(eng::Key::Right, false);
  Frames(2);
  EXPECT_GT(FrontShot()->direction.x, 0.3f);
  // Held far enough it stops at an aim the shot still accepts.
  Press(eng::Key::Right, 200);
  // 200 frames would turn 280 degrees, far more than is left, so the angle must rest exactly on
  // the limit.
  EXPECT_FLOAT_EQ(keys->degrees, KeyboardAim::kFlattestDegrees);

  const int left = lm.shotsLeft;
  Press(eng::Key::Fire);
  EXPECT_EQ(lm.shotsLeft, left - 1) << "Space fired the shot";
  EXPECT_FALSE(engine.input().GetPointer()) << "the keys let go of the pointer";
}

TEST_F(DesktopKeys, TabSwapsTheLauncherBubblesWithoutShooting) {
  // Swapped until the two differ (a level may hand out the same colour twice).
  const int left = lm.shotsLeft;
  const std::string front = FrontKey(), second = SecondKey();
  Press(eng::Key::Swap);
  // Waits for the swap movement to end, for at most 4 seconds, before the slots are read.
  for (int i = 0; i < 200 && ctx->board->launcherMoving; ++i) Frames(1);
  Frames(30);
  EXPECT_EQ(FrontKey(), second);
  EXPECT_EQ(SecondKey(), front);
  EXPECT_EQ(lm.shotsLeft, left);
}

TEST_F(DesktopKeys, PPausesEscClosesThePauseDialogAndAimKeysWaitUnderIt) {
  Press(eng::Key::Pause);
  Frames(30);
  ASSERT_TRUE(PauseOpen());
  const int left = lm.shotsLeft;
  // Both kinds of aim key are tried, since either one could shoot or press a dialog button through
  // the pointer.
  Press(eng::Key::Fire);
  Press(eng::Key::Left, 10);
  EXPECT_EQ(lm.shotsLeft, left) << "no shot under the pause dialog";
  EXPECT_TRUE(PauseOpen()) << "the keys press nothing on the dialog";
  Press(eng::Key::Back);
  Frames(30);
  EXPECT_FALSE(PauseOpen()) << "Esc closed the pause dialog";
  EXPECT_FALSE(lm.restartRequested) << "as its continue button does";
  EXPECT_FALSE(engine.quitRequested());
  Press(eng::Key::Back);
  Frames(30);
  EXPECT_TRUE(PauseOpen()) << "with nothing open Esc pauses";
}

}  // namespace
}  // namespace hexpop::test
