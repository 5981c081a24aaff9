// The lessons in the game scene the executable builds (its registration and wiring), on the
// shipped levels and a store on disk: each lesson's steps as the player's actions move them, the
// shot held back while a lesson waits, the guide panels and their buttons, and the first-boss
// hint remembered across a restart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/button_press.h"
#include "app/exit_confirm.h"
#include "app/panel_stack.h"
#include "board/board.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/booster_inventory.h"
#include "main/bot.h"
#include "main/game_wiring.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "play/booster_column.h"
#include "play/pre_level_boosters.h"
#include "results/game_context.h"
#include "shot/buckets.h"
#include "shot/shot.h"
#include "shot/shot_scene.h"
#include "test_support/temp_dir.h"
#include "tutorial/guide_panels.h"
#include "tutorial/tutorial_scene.h"

using namespace hexpop;

namespace {

class Lessons : public ::testing::Test {
 protected:
  Lessons() { Open(); }
  ~Lessons() override { Close(); }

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
  void Close() {
    SetGameSceneLevel(0);
    engine.reset();
    UserManager::ResetForTests();
    UserLevelManager::ResetForTests();
    RawStore::ResetForTests();
    DataManager::ResetForTests();
  }

  // The shipped level up to the moment its lesson has begun and the launcher waits.
  void Play(int level) {
    SetGameSceneLevel(level);
    engine->LoadSceneNow(kGameScene);
    ASSERT_NE(Ctx(), nullptr);
    ASSERT_TRUE(FramesUntil([&] {
      return Ctx()->board->launcherFilled && Ctx()->gameStarted && !Ctx()->preLevelBoosters->applying() &&
             Ctx()->launcher->frontSlot && Ctx()->board->IsQuiet() && !Ctx()->board->launcherMoving;
    })) << "level "
        << level << " started";
    Frames(30);
  }
  GameContext* Ctx() const { return dynamic_cast<GameContext*>(GameSceneContext()); }
  TutorialScene* Scene() const { return Ctx()->gameObject()->GetComponent<TutorialScene>(); }
  Tutorial& Lesson() const { return Scene()->tutorial(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60);
  }
  bool FramesUntil(const std::function<bool()>& done, int limit = 60 * 20) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine->Tick(1.0 / 60);
    }
    return done();
  }
  static bool Up(UIPanelType type) { return UI::Instance().LivePanel(type) != nullptr; }
  bool ArrowShown() const {
    return (Scene()->arrow && Scene()->arrow->activeSelf()) || static_cast<bool>(Scene()->boosterArrow);
  }
  bool Finger(int bucket) const {
    Bucket* b = BucketAt(*Ctx(), bucket);
    return b && b->fingerHint && b->fingerHint->activeSelf();
  }
  // A shot as the player makes it: the pointer goes down and up straight above the launcher.
  // True when it left.
  bool Shoot() {
    const int before = LevelManager::Get().shotsLeft;
    HoldAim(90);
    Frames(2);
    ReleaseAim(90);
    Frames(2);
    const bool left = LevelManager::Get().shotsLeft < before;
    FramesUntil([&] { return Ctx()->board->IsQuiet() && !Ctx()->board->launcherMoving && Ctx()->launcher->frontSlot; });
    Frames(30);
    return left;
  }
  // Bubbles fall into the bucket until it is charged, as the gauge fills in play.
  void Charge(int bucket) {
    Bucket* b = BucketAt(*Ctx(), bucket);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 100 && !b->charged(); ++i) b->ScoreEntry();
    Frames(30);
  }
  void TapBucket(int bucket) {
    Bucket* b = BucketAt(*Ctx(), bucket);
    ASSERT_NE(b, nullptr);
    b->tapArea->GetComponent<BucketTap>()->Tap();
    Frames(40);
  }
  void Swap() {
    Ctx()->launcher->SwapFront();
    Frames(40);
  }
  void PressBooster(int kind) {
    Frames(40);
    Ctx()->boosterColumn->buttons[static_cast<size_t>(kind - 4)]->GetComponent<eng::Button>()->onClick();
    Frames(10);
  }
  // The big panel's button as the player presses it, after the press lock of the last press.
  void CloseBig(bool next = false) {
    Frames(40);
    auto* big = dynamic_cast<GuideBigPanel*>(UI::Instance().LivePanel(UIPanelType::GuideMaxPanel));
    ASSERT_NE(big, nullptr) << "the big guide panel is up";
    (next ? big->nextButton : big->closeButton)->GetComponent<PanelButton>()->OnUiEvent(eng::UiEvent::Click, {});
    Frames(40);
  }

  testing_support::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
};

// What the player sees after each action of a lesson.
struct Seen {
  int step;
  bool small, big, arrow, shoot;
  std::vector<int> fingers;
};

enum class Act { Begin, Shot, Swap, Charge1, Charge2, Charge4, Use1, Use2, Use4, Use5, CloseBig, NextBig, Booster };

struct LessonCase {
  int level;
  std::vector<std::pair<Act, Seen>> script;
};

std::ostream& operator<<(std::ostream& o, const LessonCase& c) { return o << "level " << c.level; }

class LessonSteps : public Lessons, public ::testing::WithParamInterface<LessonCase> {};

TEST_P(LessonSteps, EachActionMovesTheLessonAndShowsItsStep) {
  const LessonCase& c = GetParam();
  // The booster lessons press a button the player holds a booster of.
  for (int kind : {4, 5, 6}) BoosterInventory::Add(kind, 3);
  Play(c.level);
  int i = 0;
  for (const auto& [act, want] : c.script) {
    SCOPED_TRACE("action " + std::to_string(i++));
    switch (act) {
      case Act::Begin: break;
      case Act::Shot: {
        const bool allowed = Lesson().shootingAllowed();
        EXPECT_EQ(Shoot(), allowed) << "a shot leaves only while the lesson lets it";
        break;
      }
      case Act::Swap: Swap(); break;
      case Act::Charge1: Charge(1); break;
      case Act::Charge2: Charge(2); break;
      case Act::Charge4: Charge(4); break;
      case Act::Use1: TapBucket(1); break;
      case Act::Use2: TapBucket(2); break;
      case Act::Use4: TapBucket(4); break;
      case Act::Use5: TapBucket(5); break;
      case Act::CloseBig: CloseBig(false); break;
      case Act::NextBig: CloseBig(true); break;
      case Act::Booster: PressBooster(4 + (c.level == 46) + 2 * (c.level == 56)); break;
    }
    EXPECT_EQ(Lesson().step(), want.step);
    EXPECT_EQ(Up(UIPanelType::GuideMinPanel), want.small) << "small guide panel";
    EXPECT_EQ(Up(UIPanelType::GuideMaxPanel), want.big) << "big guide panel";
    EXPECT_EQ(ArrowShown(), want.arrow) << "arrow";
    EXPECT_EQ(Lesson().shootingAllowed(), want.shoot) << "shooting allowed";
    for (int b : want.fingers) EXPECT_TRUE(Finger(b)) << "finger of bucket " << b;
  }
}

// {step, small, big, arrow, shoot, fingers}
INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, LessonSteps,
    ::testing::Values(
        LessonCase{1,
                   {{Act::Begin, {1, false, true, false, false, {}}},
                    {Act::NextBig, {1, false, false, false, true, {}}},
                    {Act::Shot, {2, false, false, false, true, {}}}}},
        LessonCase{3,
                   {{Act::Begin, {1, true, false, false, false, {}}}, {Act::Swap, {2, false, false, false, true, {}}}}},
        LessonCase{4,
                   {{Act::Begin, {1, true, false, true, true, {}}}, {Act::Shot, {2, false, false, false, true, {}}}}},
        LessonCase{5,
                   {{Act::Begin, {1, true, false, true, true, {}}},
                    {Act::Shot, {1, false, false, false, true, {}}},
                    {Act::Charge2, {2, true, false, false, false, {2}}},
                    {Act::Use2, {3, false, true, false, false, {}}},
                    {Act::CloseBig, {3, false, false, false, true, {}}}}},
        LessonCase{6,
                   {{Act::Begin, {1, true, false, false, true, {}}}, {Act::Shot, {2, false, false, false, true, {}}}}},
        LessonCase{11,
                   {{Act::Begin, {1, true, false, true, true, {}}},
                    {Act::Shot, {1, false, false, false, true, {}}},
                    {Act::Charge4, {2, false, true, false, false, {4}}},
                    {Act::CloseBig, {2, false, false, false, true, {4}}}}},
        LessonCase{14,
                   {{Act::Begin, {1, true, false, false, false, {2, 4}}},
                    {Act::Use2, {2, true, false, false, false, {4}}},
                    {Act::Use4, {3, false, false, false, true, {}}}}},
        LessonCase{21,
                   {{Act::Begin, {2, false, true, false, false, {}}},
                    {Act::CloseBig, {2, false, false, true, true, {}}},
                    {Act::Booster, {3, false, false, false, true, {}}}}},
        LessonCase{24,
                   {{Act::Begin, {1, true, false, true, true, {}}},
                    {Act::Shot, {1, false, false, false, true, {}}},
                    {Act::Charge1, {3, false, true, false, false, {1}}},
                    {Act::CloseBig, {3, false, false, false, true, {1}}},
                    {Act::Use1, {4, false, false, true, true, {}}}}},
        LessonCase{25,
                   {{Act::Begin, {1, false, false, true, true, {}}}, {Act::Shot, {2, false, false, false, true, {}}}}},
        LessonCase{27,
                   {{Act::Begin, {1, true, false, false, false, {1, 2, 4}}},
                    {Act::Use1, {2, true, false, false, false, {2, 4}}},
                    {Act::Use2, {3, true, false, false, false, {4}}},
                    {Act::Use4, {4, false, true, false, false, {}}},
                    {Act::NextBig, {4, false, false, false, true, {}}}}},
        LessonCase{44,
                   {{Act::Begin, {1, true, false, false, false, {1, 2, 4, 5}}},
                    {Act::Use1, {2, true, false, false, false, {}}},
                    {Act::Use2, {3, true, false, false, false, {}}},
                    {Act::Use4, {4, true, false, false, false, {}}},
                    {Act::Use5, {5, false, true, false, false, {}}},
                    {Act::CloseBig, {5, false, false, false, true, {}}}}},
        LessonCase{56,
                   {{Act::Begin, {2, false, true, false, false, {}}},
                    {Act::NextBig, {2, false, false, true, true, {}}},
                    {Act::Booster, {3, false, false, false, true, {}}}}},
        LessonCase{
            16,
            {{Act::Begin, {1, false, true, false, false, {}}}, {Act::CloseBig, {1, false, false, false, true, {}}}}},
        LessonCase{
            7, {{Act::Begin, {1, false, false, false, true, {}}}, {Act::Shot, {1, false, false, false, true, {}}}}}));

}  // namespace

namespace {

// ---- the shot gate ----

TEST_F(Lessons, NoShotLeavesUntilTheTaughtActionIsDone) {
  Play(3);
  EXPECT_FALSE(Shoot()) << "level 3 waits for the swap";
  Swap();
  EXPECT_TRUE(Shoot());

  Play(14);
  EXPECT_FALSE(Shoot()) << "level 14 waits for both buckets";
  TapBucket(2);
  EXPECT_FALSE(Shoot()) << "one bucket is not enough";
  TapBucket(4);
  EXPECT_TRUE(Shoot());

  Play(44);
  for (int b : {1, 2, 4, 5}) TapBucket(b);
  EXPECT_FALSE(Shoot()) << "level 44 waits for its last big panel to be closed";
  CloseBig();
  EXPECT_TRUE(Shoot());
}

TEST_F(Lessons, AShotUnderTheSmallPanelPutsItAway) {
  Play(6);
  ASSERT_TRUE(Up(UIPanelType::GuideMinPanel));
  auto* small = dynamic_cast<GuideSmallPanel*>(UI::Instance().LivePanel(UIPanelType::GuideMinPanel));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->shownKey(), "GuideMin1Remark6");
  EXPECT_FALSE(UI::Instance().maskObject()->activeSelf()) << "the hint leaves the board undimmed";
  EXPECT_TRUE(Shoot()) << "aiming and shooting go on under the hint";
  EXPECT_FALSE(Up(UIPanelType::GuideMinPanel));
}

TEST_F(Lessons, LevelFivesHintChangesWithItsStep) {
  Play(5);
  auto small = [] { return dynamic_cast<GuideSmallPanel*>(UI::Instance().LivePanel(UIPanelType::GuideMinPanel)); };
  ASSERT_NE(small(), nullptr);
  EXPECT_EQ(small()->shownKey(), "GuideMin1Remark5");
  Shoot();
  Charge(2);
  ASSERT_NE(small(), nullptr);
  EXPECT_EQ(small()->shownKey(), "GuideMin2Remark5");
}

TEST_F(Lessons, OnTheFirstLevelAnyTouchLetsTheShotGo) {
  Play(1);
  ASSERT_FALSE(Lesson().shootingAllowed()) << "the big panel holds the shot";
  engine->input().QueuePointerDown({100, 100});
  Frames(2);
  EXPECT_TRUE(Lesson().shootingAllowed());
}

TEST_F(Lessons, TheBigPanelShowsItsLessonsPictureAndTexts) {
  Play(2);
  auto* big = dynamic_cast<GuideBigPanel*>(UI::Instance().LivePanel(UIPanelType::GuideMaxPanel));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->remarkKey(), "GuideMaxRemark2");
  EXPECT_EQ(big->pictureName(), "Img/guide/guide_bubble_level2");
  EXPECT_EQ(big->picture->GetComponent<eng::RectTransform>()->sizeDelta.y, 311) << "level 2's picture is taller";
  EXPECT_FALSE(big->remark->text.empty());
  EXPECT_NE(big->remark->text, "GuideMaxRemark2") << "the text comes from the text table";
  EXPECT_FALSE(UI::Instance().maskObject()->activeSelf()) << "the guide panels open without the modal mask";
}

// The back key closes the big panel and lets the shot go, but a step waiting for the panel's
// buttons keeps waiting: the arrow stays hidden and the booster button still moves the lesson on.
TEST_F(Lessons, TheBackKeyLeavesTheBoosterLessonsArrowHidden) {
  BoosterInventory::Add(4, 3);
  Play(21);
  ASSERT_TRUE(Up(UIPanelType::GuideMaxPanel));
  Frames(40);
  EXPECT_TRUE(BackKeyOnPanels());
  Frames(40);
  EXPECT_FALSE(Up(UIPanelType::GuideMaxPanel));
  EXPECT_TRUE(Lesson().shootingAllowed());
  EXPECT_TRUE(Lesson().pendingAdvance());
  EXPECT_FALSE(ArrowShown());
  PressBooster(4);
  EXPECT_EQ(Lesson().step(), 3);
  EXPECT_FALSE(ArrowShown());
}

TEST_F(Lessons, ChallengeStagesAndLevelsWithoutALessonShowNothing) {
  for (int level : {7, 10001}) {
    SCOPED_TRACE(level);
    Play(level);
    EXPECT_EQ(UI::Instance().GetPanelCount(), 0);
    EXPECT_TRUE(Lesson().shootingAllowed());
    EXPECT_TRUE(Shoot());
  }
}

// ---- the first-boss hint ----

TEST_F(Lessons, TheBossHintIsShownOnceAcrossARestart) {
  Play(80001);
  ASSERT_TRUE(Up(UIPanelType::GuideMinPanel)) << "the first boss level ever entered shows the hint";
  auto* small = dynamic_cast<GuideSmallPanel*>(UI::Instance().LivePanel(UIPanelType::GuideMinPanel));
  EXPECT_EQ(small->shownKey(), "GuideMinRemarkBoss");
  EXPECT_FALSE(Lesson().shootingAllowed());
  EXPECT_EQ(GetKeyInt(Tutorial::kBossHintKey, 0), 1);
  // The touch that puts it away lets the shot go.
  engine->input().QueuePointerDown({360, 600});
  Frames(2);
  engine->input().QueuePointerUp({360, 600});
  Frames(40);
  EXPECT_FALSE(Up(UIPanelType::GuideMinPanel));
  EXPECT_TRUE(Lesson().shootingAllowed());

  Close();
  Open();
  Play(80001);
  EXPECT_FALSE(Up(UIPanelType::GuideMinPanel)) << "the store on disk remembers the hint";
  EXPECT_TRUE(Lesson().shootingAllowed());
  EXPECT_EQ(GetKeyInt(Tutorial::kBossHintKey, 0), 1);
}

}  // namespace

namespace {

// The bot as a player: it puts the big panel away and does what a held shot waits for, so the
// lessons that hold the shot end at their last step and their levels are played out.
TEST_F(Lessons, TheBotFollowsTheLessonsThatHoldTheShot) {
  const std::pair<int, int> levels[] = {{3, 2}, {14, 3}, {27, 4}, {44, 5}, {80001, 1}};
  for (const auto& [level, lastStep] : levels) {
    SCOPED_TRACE(level);
    bot::BotConfig cfg;
    cfg.frameCap = 60L * 60 * 5;
    const bot::LevelRun run = bot::PlayLevel(*engine, level, cfg);
    EXPECT_FALSE(run.capped) << "frames " << run.frames;
    EXPECT_GT(run.shots, 0);
    ASSERT_NE(TutorialScene::Current(), nullptr);
    EXPECT_GE(TutorialScene::Current()->tutorial().step(), lastStep);
  }
}

}  // namespace
