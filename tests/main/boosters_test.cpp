// Boosters in a game scene built by the executable's own registration, on a store on disk: the
// pre-level boosters as the ready banner closes, the play-screen buttons, the charged buckets,
// their gates, locks and lesson gifts, and a kill between the spend and the commit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/button_press.h"
#include "app/panel_stack.h"
#include "board/board.h"
#include "board/bubble.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/booster_inventory.h"
#include "main/game_wiring.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/ui.h"
#include "play/booster_column.h"
#include "play/pre_level_boosters.h"
#include "results/game_context.h"
#include "shot/buckets.h"
#include "shot/shot.h"
#include "test_support/temp_dir.h"
#include "tutorial/guide_panels.h"

using namespace hexpop;

namespace {

// Drives boosters through a real engine and game scene, checking both what the scene shows and
// what the save holds. The save lives in a temporary folder that stays for the whole test, so
// Close followed by Open acts as a restart on the same profile. A test usually writes stock and
// choice keys, calls Play to load the level and run frames until a shot can be made, then acts
// through a button or bucket and reads the front shot and counters back. Objects reached through
// Ctx belong to the loaded scene, so fetch them again after a Close, an Open or a new Play.
class BoosterScene : public ::testing::Test {
 protected:
  BoosterScene() { Open(); }
  ~BoosterScene() override { Close(); }

  // Resets the process-wide state as well as the engine, because the managers are singletons that
  // would otherwise carry values from the previous round. The prefs point at the same folder each
  // time, so keys saved earlier are found again.
  void Open() {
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
  // The engine goes first, so the managers are reset with no engine left running on them. The
  // level is set back to 0 so that the next round doesn't inherit it.
  void Close() {
    SetGameSceneLevel(0);
    engine.reset();
    UserManager::ResetForTests();
    UserLevelManager::ResetForTests();
    RawStore::ResetForTests();
    DataManager::ResetForTests();
  }

  // The level's scene with every booster bucket live, up to the moment play waits for the player.
  void Play(int level) {
    SetGameSceneLevel(level);
    engine->LoadSceneNow(kGameScene);
    LevelManager& lm = LevelManager::Get();
    // Set between the load and the first tick, so the scene's first frame already sees the buckets
    // enabled. Bucket 3 isn't enabled here, which is why the bucket tests use 1, 2, 4 and 5.
    lm.bucket1Booster = lm.bucket2Booster = lm.bucket4Booster = lm.bucket5Booster = 1;
    // Checked before the wait, since the condition below dereferences Ctx() on each frame.
    ASSERT_NE(Ctx(), nullptr);
    ASSERT_TRUE(FramesUntil([&] {
      return Ctx()->board->launcherFilled && Ctx()->gameStarted && !Ctx()->preLevelBoosters->applying() &&
             Ctx()->launcher->frontSlot && Ctx()->board->IsQuiet() && !Ctx()->board->launcherMoving;
    }));
  }
  // Looked up afresh on each call, so it follows a scene reload; null when the current context is
  // not a GameContext.
  GameContext* Ctx() const { return dynamic_cast<GameContext*>(GameSceneContext()); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60);
  }
  // Tests the condition before each tick and once more after the last, so a condition that already
  // holds costs no frame. The default limit is 1200 frames, or 20 seconds of game time.
  bool FramesUntil(const std::function<bool()>& done, int limit = 60 * 20) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine->Tick(1.0 / 60);
    }
    return done();
  }
  // Null when the front slot is empty or holds no Bubble. The tests dereference it directly,
  // relying on Play having waited for a filled front slot.
  Bubble* Front() const {
    eng::GameObject* f = Ctx()->launcher->frontSlot.get();
    return f ? f->GetComponent<Bubble>() : nullptr;
  }
  // A press of a play-screen button as the player makes it, after the press lock of the last.
  void PressButton(int kind) {
    Frames(40);
    // Kinds 4, 5 and 6 sit at indexes 0, 1 and 2; a kind below 4 would wrap to a huge index.
    Ctx()->boosterColumn->buttons[static_cast<size_t>(kind - 4)]->GetComponent<eng::Button>()->onClick();
  }
  // A missing key reads as 0, so a check for 0 accepts a flag that was cleared as well as one that
  // was not written.
  static int Stored(const std::string& key) { return GetKeyInt(key, 0); }
  // Uses of a kind counted by the stock (its counter starts at 1).
  static int Uses(int kind) { return GetKeyInt("DB_UseDaoju" + std::to_string(kind), 1) - 1; }

  // Declared before the engine so that the folder exists before the engine is made and is removed
  // after it is gone.
  testing_support::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
};

// ---- the pre-level boosters ----

struct PreLevelCase {
  int kind;
  const char* effect;
  // Evaluated once Play has returned, when the chosen booster should already have been applied.
  std::function<bool(GameContext&)> inEffect;
};

// Each kind starts with two in stock and one chosen. One use must leave a count of 1, a use
// counter of 1 and the choice cleared, so a double spend would show as a count of 0.
TEST_F(BoosterScene, EachPreLevelBoosterTakesEffectAndLeavesTheStockOnce) {
  const PreLevelCase cases[] = {
      {0, "every booster bucket charged",
       [](GameContext& c) {
         for (int n : {1, 2, 4, 5})
           if (!BucketAt(c, n)->charged()) return false;
         // Bucket 3 must stay uncharged, so an effect that simply fills all five fails here.
         return !BucketAt(c, 3)->charged();
       }},
      {1, "the long aim line", [](GameContext& c) { return c.board->longAimLine; }},
      {2, "three launcher slots", [](GameContext& c) { return c.board->launcherSlots == 3 && c.launcher->thirdSlot; }},
      {3, "the bomb shot in front",
       [](GameContext& c) {
         const Bubble* b = c.launcher->frontSlot->GetComponent<Bubble>();
         return b->entry.key == "BB" && b->carries.Has(ShotKind::Bomb);
       }},
  };
  for (const PreLevelCase& c : cases) {
    SCOPED_TRACE(c.effect);
    const std::string kind = std::to_string(c.kind);
    SetKeyInt("DB_Skill_Count_" + kind, 2);
    SetKeyInt("DB_Skill_Select_" + kind, 1);
    Play(30);
    EXPECT_TRUE(c.inEffect(*Ctx()));
    EXPECT_EQ(BoosterInventory::Count(c.kind), 1);
    EXPECT_EQ(Uses(c.kind), 1) << "the use is counted once";
    EXPECT_EQ(Stored("DB_Skill_Select_" + kind), 0);
    if (c.kind == 0) {
      EXPECT_EQ(engine->audio().loops().size(), 1u) << "the fire loop of the charged buckets";
    }
    // The next case runs on the same save. The kind just used still has one in stock, but its
    // choice is back to 0, so it doesn't join in.
    Close();
    Open();
  }
}

// Kind 1 has a trial and no stock, while kind 2 has both a trial and a chosen booster. The stock
// of kind 2 must go from 2 to 1, the slots must stop at 3, and both trial flags must be cleared.
TEST_F(BoosterScene, FreeTrialsCostNothingAndAChosenThirdSlotComesOnce) {
  SetKeyInt("DB_Skill_SelectNew_1", 1);
  SetKeyInt("DB_Skill_SelectNew_2", 1);
  SetKeyInt("DB_Skill_Count_2", 2);
  SetKeyInt("DB_Skill_Select_2", 1);
  Play(30);
  EXPECT_TRUE(Ctx()->board->longAimLine);
  EXPECT_EQ(Ctx()->board->launcherSlots, 3);
  EXPECT_EQ(BoosterInventory::Count(2), 1) << "the chosen one is taken; the trial of the same kind gives way";
  EXPECT_EQ(Stored("DB_Skill_SelectNew_1"), 0);
  EXPECT_EQ(Stored("DB_Skill_SelectNew_2"), 0);
}

// The choice is set with no stock written, so the aim line can only come from the level's gift.
// Neither the count nor the use counter may move.
TEST_F(BoosterScene, TheLessonLevelsBoosterIsAGift) {
  SetKeyInt("DB_Skill_Select_1", 1);
  Play(16);
  EXPECT_TRUE(Ctx()->board->longAimLine);
  EXPECT_EQ(BoosterInventory::Count(1), 0);
  EXPECT_EQ(Uses(1), 0);
}

// ---- the play-screen buttons ----

struct ButtonCase {
  int kind;
  const char* key;
  ShotKind carries;
};

TEST_F(BoosterScene, EachButtonTurnsTheFrontShotAndTakesOneBooster) {
  const ButtonCase cases[] = {{4, "BB", ShotKind::Bomb}, {5, "JZ", ShotKind::Arrow}, {6, "JL", ShotKind::MagicElf}};
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string kind = std::to_string(c.kind);
    SetKeyInt("DB_Skill_Count_" + kind, 2);
    // Level 60 lies past the lesson levels 21, 46 and 56 used further down, so the buttons are
    // expected to work without an open flag being written.
    Play(60);
    EXPECT_EQ(Ctx()->boosterColumn->countLabels[static_cast<size_t>(c.kind - 4)]->text, "2");
    PressButton(c.kind);
    EXPECT_EQ(Front()->entry.key, c.key);
    EXPECT_TRUE(Front()->carries.Has(c.carries));
    EXPECT_EQ(BoosterInventory::Count(c.kind), 1);
    EXPECT_EQ(Ctx()->boosterColumn->countLabels[static_cast<size_t>(c.kind - 4)]->text, "1");
    PressButton(c.kind);
    EXPECT_EQ(BoosterInventory::Count(c.kind), 1) << "a booster shot is loaded already: refused, free";
    Close();
    Open();
  }
}

struct GateCase {
  const char* what;
  std::function<void(GameContext&)> close;
};

TEST_F(BoosterScene, NoBoosterWhileTheGameIsNotWaitingForThePlayer) {
  const GateCase gates[] = {
      {"a shot flies", [](GameContext& c) { c.launcher->frontSlot->GetComponent<Shot>()->fired = true; }},
      {"the board settles", [](GameContext& c) { c.board->resolving = true; }},
      {"the launcher moves", [](GameContext& c) { c.board->launcherMoving = true; }},
      {"a dialog is up", [](GameContext&) { UI::Instance().OpenPanel(UIPanelType::PauseDialog); }},
      {"the level is won", [](GameContext& c) { c.levelWon = true; }},
  };
  for (const GateCase& g : gates) {
    SCOPED_TRACE(g.what);
    SetKeyInt("DB_Skill_Count_6", 1);
    Play(30);
    BucketAt(*Ctx(), 2)->FillCharge();
    Frames(40);
    g.close(*Ctx());
    // Both attempts follow the closed gate with no tick between, so the scene has no frame in
    // which to change the state set by hand. PressButton would run 40 frames first.
    Ctx()->boosterColumn->Press(6);
    Ctx()->buckets[1]->tapArea->GetComponent<BucketTap>()->Tap();
    EXPECT_EQ(Front()->entry.key == "JL" || Front()->carries.Has(ShotKind::Fire), false);
    EXPECT_EQ(BoosterInventory::Count(6), 1);
    EXPECT_TRUE(BucketAt(*Ctx(), 2)->charged());
    Close();
    Open();
  }
}

struct LessonCase {
  int level, kind;
  ShotKind shot;
};
constexpr ShotKinds kButtonShots = {ShotKind::Bomb, ShotKind::Arrow, ShotKind::MagicElf};

TEST_F(BoosterScene, ButtonsOpenAndGiveOneOnTheirLessonLevels) {
  const LessonCase lessons[] = {{21, 4, ShotKind::Bomb}, {46, 5, ShotKind::Arrow}, {56, 6, ShotKind::MagicElf}};
  for (const LessonCase& l : lessons) {
    SCOPED_TRACE(l.level);
    const size_t i = static_cast<size_t>(l.kind - 4);
    // No stock is written for these kinds, so the booster seen on the lesson level must be its
    // gift. The level before it, such as 20 for kind 4, checks the lock on the same save.
    Play(l.level - 1);
    EXPECT_FALSE(Ctx()->boosterColumn->Unlocked(l.kind)) << "locked before its lesson";
    PressButton(l.kind);
    EXPECT_FALSE(Front()->carries.HasAny(kButtonShots)) << "a locked press does nothing";
    Close();
    Open();
    Play(l.level);
    EXPECT_EQ(Ctx()->boosterColumn->countLabels[i]->text, "1") << "the lesson's gift";
    // The lesson's card comes first; its next button puts it away.
    auto* card = dynamic_cast<GuideBigPanel*>(UI::Instance().LivePanel(UIPanelType::GuideMaxPanel));
    ASSERT_NE(card, nullptr) << "the lesson's big guide panel";
    Frames(40);
    card->nextButton->GetComponent<PanelButton>()->OnUiEvent(eng::UiEvent::Click, {});
    Frames(40);
    PressButton(l.kind);
    EXPECT_TRUE(Front()->carries.Has(l.shot));
    // At zero the label is empty rather than "0".
    EXPECT_EQ(Ctx()->boosterColumn->countLabels[i]->text, "");
    EXPECT_EQ(BoosterInventory::Count(l.kind), 0);
    EXPECT_EQ(Stored("DB_SkillOpen_" + std::to_string(l.kind)), 1) << "open from now on";
    Close();
    Open();
  }
}

// ---- the buckets ----

struct BucketCase {
  int bucket;
  const char* key;
  ShotKind element;
};

TEST_F(BoosterScene, ATappedChargedBucketArmsTheFrontShot) {
  const BucketCase cases[] = {
      {1, "M", ShotKind::Lightning}, {2, "L", ShotKind::Fire}, {4, "O", ShotKind::Wood}, {5, "N", ShotKind::Ice}};
  for (const BucketCase& c : cases) {
    SCOPED_TRACE(c.key);
    Play(30);
    Bucket* b = BucketAt(*Ctx(), c.bucket);
    b->FillCharge();
    b->tapArea->GetComponent<BucketTap>()->Tap();
    EXPECT_EQ(Front()->entry.key, c.key);
    EXPECT_TRUE(Front()->carries.Has(c.element));
    EXPECT_FALSE(b->charged()) << "the charge is spent";
    // Charged again so that the second tap is refused for its repeated element and not for an
    // empty bucket.
    b->FillCharge();
    b->tapArea->GetComponent<BucketTap>()->Tap();
    EXPECT_TRUE(b->charged()) << "the same element twice is refused and keeps the charge";
    Close();
    Open();
  }
}

// Fire and then Lightning must both end up on one shot. The second half loads a bomb first, and
// there the tap must neither add Fire nor use up the charge.
TEST_F(BoosterScene, ElementsFromSeveralBucketsAddUpButNotOnABomb) {
  Play(30);
  for (int n : {2, 1}) {
    BucketAt(*Ctx(), n)->FillCharge();
    BucketAt(*Ctx(), n)->tapArea->GetComponent<BucketTap>()->Tap();
  }
  EXPECT_TRUE(Front()->carries.Has(ShotKind::Fire));
  EXPECT_TRUE(Front()->carries.Has(ShotKind::Lightning));
  Close();
  Open();
  SetKeyInt("DB_Skill_Count_4", 1);
  // Opens the button by hand, since this save has not been through the lesson of kind 4.
  SetKeyInt("DB_SkillOpen_4", 1);
  Play(30);
  PressButton(4);
  ASSERT_EQ(Front()->entry.key, "BB");
  BucketAt(*Ctx(), 2)->FillCharge();
  BucketAt(*Ctx(), 2)->tapArea->GetComponent<BucketTap>()->Tap();
  EXPECT_FALSE(Front()->carries.Has(ShotKind::Fire));
  EXPECT_TRUE(BucketAt(*Ctx(), 2)->charged());
}

TEST_F(BoosterScene, TheWinStopsTheFireLoopAndTheScenesEndToo) {
  Play(30);
  BucketAt(*Ctx(), 2)->FillCharge();
  EXPECT_EQ(engine->audio().loops().size(), 1u);
  BucketAt(*Ctx(), 4)->FillCharge();
  EXPECT_EQ(engine->audio().loops().size(), 1u) << "one loop for the scene";
  // Calls the stop directly instead of playing to a win. Neither bucket has been tapped, so the
  // silence comes from the stop and not from spent charges.
  Ctx()->shotSeams.fireLoopStop();
  EXPECT_TRUE(engine->audio().loops().empty());
  BucketAt(*Ctx(), 2)->FillCharge();
  engine->LoadSceneNow(kGameScene);
  Frames(2);
  EXPECT_TRUE(engine->audio().loops().empty()) << "the loop ends with its scene";
}

// ---- a kill between the spend and the commit ----

TEST_F(BoosterScene, AKillInsideTheSpendLosesNeitherTheBoosterNorItsChoice) {
  SetKeyInt("DB_Skill_Count_3", 1);
  SetKeyInt("DB_Skill_Select_3", 1);
  Frames(1);
  // Closed before the fork because an SQLite connection must not be carried into a child process.
  // Parent and child each open their own afterwards.
  Close();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Open();
    // Loads the scene by hand instead of through Play, which would run frames and could spend the
    // booster before the replacement below is in place.
    SetGameSceneLevel(30);
    engine->LoadSceneNow(kGameScene);
    Ctx()->playSeams.useBooster = [](int kind) {
      BoosterInventory::Use(kind);
      // _exit skips destructors and exit handlers, so no orderly shutdown gets a chance to commit
      // the open transaction.
      _exit(0);  // inside the spend's transaction: nothing of it is committed
      return true;
    };
    for (int i = 0; i < 60 * 20; ++i) engine->Tick(1.0 / 60);
    // A different code from the 0 above, so the parent can tell a spend that was interrupted from
    // one that was not reached.
    _exit(3);  // the booster was never spent
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the child died inside the spend";
  Open();
  // The parent reads what the child left on disk: the count, the use counter and the choice must
  // all be as they were before the spend.
  EXPECT_EQ(BoosterInventory::Count(3), 1);
  EXPECT_EQ(Uses(3), 0);
  EXPECT_EQ(Stored("DB_Skill_Select_3"), 1);
  // The surviving choice must now work normally and bring the bomb to the front.
  Play(30);
  EXPECT_EQ(Front()->entry.key, "BB");
  Frames(2);
  Close();
  // Reopened so that the final counts come from the save and not from memory. A count of 0 with
  // one use shows that the interrupted attempt left no trace.
  Open();
  EXPECT_EQ(BoosterInventory::Count(3), 0);
  EXPECT_EQ(Uses(3), 1) << "spent once";
}

}  // namespace
