// One level on the play screen: the ready banner, shots counted through the level record, the
// sweat, the objectives and the win, the offer when shots run out.
#include "play/boss_health_bar.h"
#include "play/more_shots.h"
#include "play/ready_banner.h"
#include "play/top_bar.h"
#include "play_fixture.h"

using namespace hexpop;

namespace {

class Play : public test::PlayScene {};

TEST_F(Play, ShotsAreCountedOnTheLabelAndTheLevelStartsAfterTheReadyBanner) {
  PlayLevel(15, 2);
  guide = AddShotAndLauncher(root, *ctx);
  spawner = root->AddComponent<Board>();
  ASSERT_TRUE(spawner->Build());
  ui = BuildPlayScreen(root, *play);
  Frames(2);
  EXPECT_FALSE(ctx->gameStarted);
  EXPECT_EQ(ShotsLabel(), "15");
  EXPECT_EQ(pass()->objectiveCountLabel->text, "0/2");
  bool bannerSeen = false;
  for (int i = 0; i < 3000 && !ctx->gameStarted; ++i) {
    Frames(1);
    bannerSeen = bannerSeen || Active(play->readyBanner->banner);
  }
  EXPECT_TRUE(bannerSeen);
  ASSERT_TRUE(ctx->gameStarted);
  for (int i = 0; i < 100 && spawner->launcherMoving; ++i) Frames(1);
  Shoot();
  Shoot();
  EXPECT_EQ(lm.shotsLeft, 13);
  EXPECT_EQ(lm.shotsFired, 2);
  EXPECT_EQ(ShotsLabel(), "13");
}

TEST_F(Play, TheGirlSweatsAtFiveShotsAndStopsWhenShotsAreGranted) {
  PlayLevel(7, 2);
  Start();
  Shoot();
  EXPECT_EQ(pass()->girl->gameObject()->FindChild("hanObj"), nullptr);
  Shoot();
  EXPECT_EQ(lm.shotsLeft, 5);
  EXPECT_NE(pass()->girl->gameObject()->FindChild("hanObj"), nullptr);
  play->moreShots->Grant(5);
  Frames(2);
  EXPECT_EQ(pass()->girl->gameObject()->FindChild("hanObj"), nullptr);
  EXPECT_EQ(ShotsLabel(), "10");
}

// Rescue: the win is decided by the last release; the first landing after it shows N/N and
// runs the win sequence once, however many landings and boss hits follow.
TEST_F(Play, RescueWinRunsTheWinSequenceOnceAndWritesProgress) {
  PlayLevel(20, 3);
  Start();
  Shoot();
  play->topBar->AddScore(150);
  int banners = 0;
  std::function<void()> bannerGone;
  play->playSeams.winBanner = [&](std::function<void()> gone) {
    ++banners;
    bannerGone = std::move(gone);
  };
  for (int i = 0; i < 3; ++i) pass()->FreeElf(spawner->ObjectInCell(0, i), 1);
  EXPECT_TRUE(ctx->levelWon);
  EXPECT_FALSE(lm.CanFireShot(*ctx));
  EXPECT_FALSE(pass()->winSequenceStarted());
  for (int i = 0; i < 200 && !pass()->winSequenceStarted(); ++i) Frames(1);
  EXPECT_EQ(pass()->objectiveCountLabel->text, "3/3");
  EXPECT_EQ(banners, 1);
  EXPECT_GT(spawner->bubbleContainer->childCount(), 0) << "the drop waits for the banner";
  // More landings and a boss hit after the win.
  pass()->FreeElf(spawner->ObjectInCell(0, 4), 1);
  play->bossHealthBar->Hurt(1000);
  pass()->StartWinSequence();
  EXPECT_EQ(banners, 1);
  ASSERT_TRUE(bannerGone);
  bannerGone();
  RunUntilEnded();
  Frames(300);
  EXPECT_EQ(spawner->bubbleContainer->childCount(), 0) << "the win drop popped the board";
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Won);
  EXPECT_EQ(result().level, test::kLevel);
  EXPECT_EQ(result().shotsUsed, 1);
  EXPECT_EQ(result().budget, 20);
  EXPECT_GE(result().stars, 1);
  EXPECT_EQ(lm.shotsLeft, 0) << "the shots left were thrown as the bonus, and not counted";
  EXPECT_EQ(pass()->girl->CurrentName(0), "happy1");
  EXPECT_EQ(Stored("DB_LevelStar_" + std::to_string(test::kLevel)), result().stars);
  EXPECT_EQ(Stored("DB_LevelScore_" + std::to_string(test::kLevel)), result().score);
  EXPECT_EQ(Stored("DB_iNowPassLevelID"), test::kLevel);
}

TEST_F(Play, FlyExitWinsOnce) {
  PlayLevel(20, 0);
  Start();
  pass()->FlyingElfExited();
  pass()->FlyingElfExited();
  EXPECT_TRUE(ctx->levelWon);
  RunUntilEnded();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Won);
  EXPECT_EQ(pass()->objectiveCountLabel->text, "1/1");
}

// The flying elf's take-off for the top row decides the level before it gets there; its arrival
// must still run the exit.
TEST_F(Play, TheElfsArrivalRunsTheExitAfterItsTakeOffDecidedTheWin) {
  PlayLevel(20, 0, nlohmann::json::array({test::Entry("KV", 5, 5)}));
  Start();
  ctx->shotSeams.flyWinDecided();
  EXPECT_TRUE(ctx->levelWon);
  EXPECT_FALSE(Ended()) << "no win sequence before the elf is out";
  const eng::Ref<eng::GameObject> elf = spawner->flyingElf;
  ctx->shotSeams.flyExitReached();
  ctx->shotSeams.flyExitReached();
  RunUntilEnded();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Won);
  EXPECT_EQ(pass()->objectiveCountLabel->text, "1/1");
  EXPECT_FALSE(elf) << "the elf flew off to the objective and is gone";
}

// Out of shots on a quiet board: the offer opens and holds the shots back; refusing it loses
// the level and counts the failure.
TEST_F(Play, OutOfShotsOfferRefusedLosesTheLevel) {
  PlayLevel(3, 2);  // the smallest budget a level gets
  Start();
  ConnectOffer();
  for (int i = 0; i < 3; ++i) Shoot();
  EXPECT_EQ(lm.shotsLeft, 0);
  EXPECT_FALSE(lm.CanFireShot(*ctx));
  SettleBoard();
  ASSERT_TRUE(WaitOffer(60));
  EXPECT_TRUE(play->moreShots->offerOpen());
  EXPECT_TRUE(ctx->shotSeams.screenDialogOpen());
  EXPECT_FALSE(Ended());
  play->moreShots->Decline();
  EXPECT_FALSE(play->moreShots->offerOpen());
  Frames(2);
  EXPECT_EQ(offers, 1);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Lost);
  EXPECT_EQ(result().shotsUsed, 3);
  EXPECT_EQ(Stored("UserLevelGamelose" + std::to_string(test::kLevel)), 1);
  EXPECT_EQ(pass()->girl->CurrentName(0), "cry");
  EXPECT_EQ(Stored("DB_iNowPassLevelID"), -1) << "a loss writes no progress";
}

TEST_F(Play, NoOfferOnceTheLevelIsWon) {
  PlayLevel(3, 1);
  Start();
  ConnectOffer();
  for (int i = 0; i < 3; ++i) Shoot();
  pass()->FreeElf(spawner->ObjectInCell(0, 0), 1);
  SettleBoard();
  Frames(60);
  EXPECT_EQ(offers, 0);
}

}  // namespace

namespace {

// +3 / -3 bubbles: the count changes at once; the +5 button goes when the count passes 10;
// the offer after a -3 that empties the budget waits for its animation.
TEST_F(Play, ShotChangingBubbles) {
  struct Case {
    int left;
    bool add;
    int after;
    bool buttonStays;
  } cases[] = {{9, true, 12, false}, {7, true, 10, true}, {2, false, 0, true}, {5, false, 2, true}};
  PlayLevel(20, 2);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << (c.add ? " +3" : " -3"));
    lm.shotsLeft = c.left;
    play->moreShots->ShowButton();
    if (c.add)
      pass()->AddThreeShots(spawner->ObjectInCell(0, 3));
    else
      pass()->TakeThreeShots(spawner->ObjectInCell(0, 3));
    EXPECT_EQ(lm.shotsLeft, c.after);
    EXPECT_EQ(Active(play->moreShots->button), c.buttonStays);
    EXPECT_FALSE(spawner->IsQuiet()) << "the badge animation holds the board";
    Frames(60);
    EXPECT_TRUE(spawner->IsQuiet());
    EXPECT_EQ(ShotsLabel(), std::to_string(c.after));
  }
}

TEST_F(Play, MinusThreeToZeroOffersOnlyAfterItsAnimation) {
  PlayLevel(20, 2);
  Start();
  ConnectOffer();
  lm.shotsLeft = 2;
  pass()->TakeThreeShots(spawner->ObjectInCell(0, 3));
  spawner->resolving = true;
  eng::StartRoutine(spawner, spawner->WaitUntilQuiet());
  Frames(10);
  EXPECT_FALSE(play->moreShots->offerOpen());
  EXPECT_TRUE(spawner->resolving);
  for (int i = 0; i < 200 && !play->moreShots->offerOpen(); ++i) Frames(1);
  EXPECT_TRUE(play->moreShots->offerOpen());
}

// A second play scene starts afresh: one fire is one cue, not one per scene played before.
TEST_F(Play, ASecondSceneStartsAfresh) {
  PlayLevel(20, 2);
  Start();
  NewScene();
  Start();
  Shoot();
  EXPECT_EQ(pass()->shootVoiceStep, 1);
}

// The girl takes her idle pose 25 s into a quiet level, and never after the win.
TEST_F(Play, GirlIdlesAfterTwentyFiveQuietSeconds) {
  PlayLevel(20, 2);
  Start();
  pass()->girl->SetAnimation(0, "start", true);
  pass()->idleSeconds = -15;
  Frames(50 * 24);
  EXPECT_NE(pass()->girl->CurrentName(0), "static");
  Frames(50 * 4);
  EXPECT_EQ(pass()->girl->CurrentName(0), "static");
  pass()->GirlFire();
  EXPECT_EQ(pass()->girl->CurrentName(0), "fire");
  EXPECT_EQ(pass()->idleSeconds, 0);
  pass()->StartWinSequence();
  pass()->GirlHappy(false);
  pass()->GirlFire();
  EXPECT_EQ(pass()->girl->CurrentName(0), "happy1");
}

}  // namespace

namespace {

// A won challenge stage skips the win banner, hands its shots and score to the next stage and
// chains it, until the fourth is won.
struct StageCase {
  int challengeStage;
  bool next;
  int nextLevel;
};
class ChallengeStage : public test::PlayScene, public testing::WithParamInterface<StageCase> {};

TEST_P(ChallengeStage, ChainsUntilTheFourth) {
  const StageCase c = GetParam();
  PlayLevel(20, 2);
  Start();
  lm.challengeStages = {20, 21, 22, 23};
  lm.challengeStage = c.challengeStage;
  lm.selectedLevel = 10000 + lm.challengeStages[static_cast<size_t>(c.challengeStage)];
  play->topBar->AddScore(420);
  lm.shotsLeft = 7;
  int banners = 0;
  play->playSeams.winBanner = [&](std::function<void()> gone) {
    ++banners;
    gone();
  };
  play->bossHealthBar->Hurt(1000);
  EXPECT_EQ(banners, 0) << "a challenge stage has no banner";
  RunUntilEnded();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Won);
  EXPECT_EQ(result().nextChallengeStage, c.next);
  EXPECT_EQ(lm.challengeStage, c.challengeStage + 1);
  EXPECT_EQ(lm.selectedLevel, c.nextLevel);
  EXPECT_EQ(lm.run.challengeShotPool, 7);
  EXPECT_EQ(lm.run.challengeCarryScore, play->topBar->score())
      << "the next stage starts from the score, the drop included";
  EXPECT_GE(lm.run.challengeCarryScore, 420);
}
INSTANTIATE_TEST_SUITE_P(Play, ChallengeStage,
                         testing::Values(StageCase{0, true, 10021}, StageCase{2, true, 10023},
                                         StageCase{3, false, 10023}));

}  // namespace

namespace {

// The whole way through the game's own resolution: one shot pops the red group with both
// elves in it; the elves fly, the level is won, the board drops, the remaining shots are
// thrown as the bonus, and the win is recorded once.
TEST_F(Play, OneShotFreesEveryElfAndTheLevelIsWonThroughTheResolution) {
  PlayLevel(12, 2);
  Start(true);
  Shoot();
  for (int i = 0; i < 400 && !ctx->levelWon; ++i) Frames(1);
  ASSERT_TRUE(ctx->levelWon) << "the elves were freed";
  EXPECT_EQ(pass()->objectiveFreed, 2);
  EXPECT_GT(pass()->popCount, 0);
  EXPECT_GT(play->topBar->score(), 0);
  RunUntilEnded(6000);
  Frames(200);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(spawner->bubbleContainer->childCount(), 0) << "the board dropped";
  EXPECT_EQ(result().outcome, LevelOutcome::Won);
  EXPECT_EQ(result().shotsUsed, 1);
  EXPECT_EQ(result().budget, 12);
  EXPECT_EQ(pass()->objectiveCountLabel->text, "2/2");
  // The score is recorded at the win check; bonus throws still in the air add to the display.
  EXPECT_LE(result().score, play->topBar->score());
  EXPECT_GT(result().score, 0);
  EXPECT_EQ(Stored("DB_iNowPassLevelID"), test::kLevel);
  EXPECT_EQ(Stored("DB_LevelScore_" + std::to_string(test::kLevel)), result().score);
  EXPECT_EQ(Stored("DB_LevelStar_" + std::to_string(test::kLevel)), lm.starsEarned);
}

}  // namespace
