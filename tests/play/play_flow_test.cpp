// One level on the play screen: the ready banner, shots counted through the level record, the
// low-shots tip and the sweat, the objectives and the win, the offer when shots run out.
#include "play_fixture.h"

using namespace hexpop;

namespace {

class Play : public test::PlayScene {};

TEST_F(Play, ShotsAreCountedOnTheLabelAndTheLevelStartsAfterTheReadyBanner) {
  PlayLevel(15, 2);
  guide = AddShotAndLauncher(root);
  spawner = root->AddComponent<BubbleSpawner>();
  ASSERT_TRUE(spawner->Build());
  ui = BuildGameUI(root);
  Frames(2);
  EXPECT_FALSE(pass()->bGameStart);
  EXPECT_EQ(ShotsLabel(), "15");
  EXPECT_EQ(pass()->mubiaoCountText->text, "0/2");
  bool bannerSeen = false;
  for (int i = 0; i < 3000 && !pass()->bGameStart; ++i) {
    Frames(1);
    bannerSeen = bannerSeen || Active(ui->ReadyBanner);
  }
  EXPECT_TRUE(bannerSeen);
  ASSERT_TRUE(pass()->bGameStart);
  for (int i = 0; i < 100 && spawner->isReadyMove; ++i) Frames(1);
  Shoot();
  Shoot();
  EXPECT_EQ(lm.iBubbleCount, 13);
  EXPECT_EQ(lm.RBubbleSum, 2);
  EXPECT_EQ(ShotsLabel(), "13");
}

// The tip and the +5 button come once, when a counted shot leaves exactly ten; a level that
// starts at ten or below never shows them.
struct TenShotsCase {
  int budget, shots;
  bool tip;
};
class TenShots : public test::PlayScene, public testing::WithParamInterface<TenShotsCase> {};

TEST_P(TenShots, TipOnlyWhenACountedShotReachesTen) {
  const TenShotsCase c = GetParam();
  PlayLevel(c.budget, 2);
  Start();
  for (int i = 0; i < c.shots; ++i) Shoot();
  EXPECT_EQ(lm.iBubbleCount, c.budget - c.shots);
  EXPECT_EQ(Active(ui->BuyBubbleBtnObj), c.tip);
  EXPECT_EQ(ui->BubbleBuyTipText->text.empty(), !c.tip);
}
INSTANTIATE_TEST_SUITE_P(Play, TenShots,
                         testing::Values(TenShotsCase{12, 1, false}, TenShotsCase{12, 2, true},
                                         TenShotsCase{12, 3, true}, TenShotsCase{10, 2, false},
                                         TenShotsCase{9, 1, false}));

TEST_F(Play, TheGirlSweatsAtFiveShotsAndStopsWhenShotsAreGranted) {
  PlayLevel(7, 2);
  Start();
  Shoot();
  EXPECT_EQ(pass()->jlxzObj->gameObject()->FindChild("hanObj"), nullptr);
  Shoot();
  EXPECT_EQ(lm.iBubbleCount, 5);
  EXPECT_NE(pass()->jlxzObj->gameObject()->FindChild("hanObj"), nullptr);
  ui->GrantShots(5);
  Frames(2);
  EXPECT_EQ(pass()->jlxzObj->gameObject()->FindChild("hanObj"), nullptr);
  EXPECT_EQ(ShotsLabel(), "10");
}

TEST_F(Play, ScoreLightsStarsAtTheThresholds) {
  PlayLevel(20, 2);  // thresholds 100, 200, 300
  Start();
  struct Step {
    int add;
    int earned, lit;
  } steps[] = {{99, 0, 0}, {1, 0, 1}, {1, 1, 1}, {98, 1, 1}, {1, 1, 2}, {1, 2, 2}, {98, 2, 2}, {1, 3, 3}};
  for (const Step& s : steps) {
    ui->AddScore(s.add);
    Frames(120);
    SCOPED_TRACE(ui->score());
    EXPECT_EQ(lm.starsEarned, s.earned);
    EXPECT_EQ(ui->starsLit, s.lit);
    EXPECT_EQ(Active(ui->Star1), s.lit >= 1);
    EXPECT_EQ(Active(ui->Star3), s.lit >= 3);
  }
  EXPECT_EQ(ui->LSkillCountText[3]->text + ui->LSkillCountText[2]->text + ui->LSkillCountText[1]->text +
                ui->LSkillCountText[0]->text,
            "0300");
}

TEST_F(Play, ComboBannerFromFiveAndScorePopupsCapped) {
  PlayLevel(20, 2);
  Start();
  ui->BubbleCombo(4);
  EXPECT_FALSE(Active(ui->ComboViewObj));
  ui->BubbleCombo(12);
  EXPECT_TRUE(Active(ui->ComboViewObj));
  EXPECT_EQ(ui->ComboTwoNumberObj1->sprite, "Img/combo/game_num_combo_1");
  EXPECT_EQ(ui->ComboTwoNumberObj2->sprite, "Img/combo/game_num_combo_2");
  ui->BubbleCombo(0);
  EXPECT_FALSE(Active(ui->ComboViewObj));
  EXPECT_EQ(ui->iNoComboCount, 1);
  const int before = ui->score();
  ui->ShowScore(12345, spawner->BubbleAt(0, 0));
  EXPECT_EQ(ui->score() - before, 9999);
}

// Rescue: the win is decided by the last release; the first landing after it shows N/N and
// runs the win sequence once, however many landings and boss hits follow.
TEST_F(Play, RescueWinRunsTheWinSequenceOnceAndWritesProgress) {
  PlayLevel(20, 3);
  Start();
  Shoot();
  ui->AddScore(150);
  int drops = 0;
  PlayHooks::winDrop = [&] {
    ++drops;
    pass()->StartWinCheck();
  };
  int banners = 0;
  std::function<void()> bannerGone;
  PlayHooks::winBanner = [&](std::function<void()> gone) {
    ++banners;
    bannerGone = std::move(gone);
  };
  for (int i = 0; i < 3; ++i) pass()->CreateFlyBubbleObj(spawner->BubbleAt(0, i), 1);
  EXPECT_TRUE(PassLevel::bWin);
  EXPECT_FALSE(lm.CheckBubble());
  EXPECT_FALSE(pass()->winSequenceStarted());
  for (int i = 0; i < 200 && !pass()->winSequenceStarted(); ++i) Frames(1);
  EXPECT_EQ(pass()->mubiaoCountText->text, "3/3");
  EXPECT_EQ(banners, 1);
  EXPECT_EQ(drops, 0) << "the drop waits for the banner";
  // More landings and a boss hit after the win.
  pass()->CreateFlyBubbleObj(spawner->BubbleAt(0, 4), 1);
  ui->CutHp(1000);
  pass()->FlyOver();
  EXPECT_EQ(banners, 1);
  ASSERT_TRUE(bannerGone);
  bannerGone();
  RunUntilEnded();
  Frames(300);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(result.outcome, LevelOutcome::Won);
  EXPECT_EQ(result.level, test::kLevel);
  EXPECT_EQ(result.shotsUsed, 1);
  EXPECT_EQ(result.budget, 20);
  EXPECT_EQ(result.stars, 1);
  EXPECT_EQ(pass()->jlxzObj->CurrentName(0), "happy1");
  EXPECT_EQ(Stored("DB_LevelStar_" + std::to_string(test::kLevel)), 1);
  EXPECT_EQ(Stored("DB_LevelScore_" + std::to_string(test::kLevel)), ui->score());
  EXPECT_EQ(Stored("DB_iNowPassLevelID"), test::kLevel);
  // A shot after the win is not counted.
  const int left = lm.iBubbleCount;
  lm.CutBubble();
  EXPECT_EQ(lm.RBubbleSum, 1);
  EXPECT_EQ(lm.iBubbleCount, left - 1);
}

TEST_F(Play, FlyExitWinsOnce) {
  PlayLevel(20, 0);
  Start();
  pass()->CreateFlyBubbleObj2();
  pass()->CreateFlyBubbleObj2();
  EXPECT_TRUE(PassLevel::bWin);
  RunUntilEnded();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(result.outcome, LevelOutcome::Won);
  EXPECT_EQ(pass()->mubiaoCountText->text, "1/1");
}

// The flying elf's take-off for the top row decides the level before it gets there; its arrival
// must still run the exit.
TEST_F(Play, TheElfsArrivalRunsTheExitAfterItsTakeOffDecidedTheWin) {
  PlayLevel(20, 0, nlohmann::json::array({test::Entry("KV", 5, 5)}));
  Start();
  ASSERT_TRUE(ResolveHooks::flyWinDecided && ResolveHooks::flyExitReached);
  ResolveHooks::flyWinDecided();
  EXPECT_TRUE(PassLevel::bWin);
  EXPECT_EQ(ends, 0) << "no win sequence before the elf is out";
  const eng::Ref<eng::GameObject> elf = spawner->BubbleFlyObj;
  ResolveHooks::flyExitReached();
  ResolveHooks::flyExitReached();
  RunUntilEnded();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(result.outcome, LevelOutcome::Won);
  EXPECT_EQ(pass()->mubiaoCountText->text, "1/1");
  EXPECT_FALSE(elf) << "the elf flew off to the objective and is gone";
}

TEST_F(Play, BossHealthToZeroWins) {
  PlayLevel(20, 2);
  Start();
  ui->iBossHp = 100;
  ui->CutHp(60);
  EXPECT_FALSE(PassLevel::bWin);
  EXPECT_NEAR(ui->LevelGameBossHp->fillAmount, 0.4f, 1e-5);
  ui->CutHp(40);
  EXPECT_TRUE(PassLevel::bWin);
  RunUntilEnded();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(result.outcome, LevelOutcome::Won);
}

// Out of shots on a quiet board: the offer opens and holds the shots back; refusing it loses
// the level and counts the failure.
TEST_F(Play, OutOfShotsOfferRefusedLosesTheLevel) {
  PlayLevel(3, 2);  // the smallest budget a level gets
  Start();
  ConnectOffer();
  for (int i = 0; i < 3; ++i) Shoot();
  EXPECT_EQ(lm.iBubbleCount, 0);
  EXPECT_FALSE(lm.CheckBubble());
  SettleBoard();
  ASSERT_TRUE(WaitOffer(60));
  EXPECT_TRUE(ui->offerOpen());
  EXPECT_TRUE(PlayGate::Yes(PlayGate::hudDialogOpen));
  EXPECT_EQ(ends, 0);
  ui->DeclineMoreShots();
  EXPECT_FALSE(ui->offerOpen());
  Frames(2);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(result.outcome, LevelOutcome::Lost);
  EXPECT_EQ(result.shotsUsed, 3);
  EXPECT_EQ(Stored("UserLevelGamelose" + std::to_string(test::kLevel)), 1);
  EXPECT_EQ(pass()->jlxzObj->CurrentName(0), "cry");
  EXPECT_EQ(Stored("DB_iNowPassLevelID"), -1) << "a loss writes no progress";
}

TEST_F(Play, WithNoOfferConnectedShotsOutLoseTheLevel) {
  PlayLevel(3, 2);
  Start();
  for (int i = 0; i < 3; ++i) Shoot();
  SettleBoard();
  RunUntilEnded(120);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(result.outcome, LevelOutcome::Lost);
}

TEST_F(Play, BackKeyOnTheOfferGivesUpAndElsewherePauses) {
  PlayLevel(3, 2);
  Start();
  ConnectOffer();
  int pauses = 0;
  PlayHooks::openPause = [&] { ++pauses; };
  engine.input().QueueKey(eng::Key::Back, true);
  Frames(1);
  engine.input().QueueKey(eng::Key::Back, false);
  Frames(1);
  EXPECT_EQ(pauses, 1);
  for (int i = 0; i < 3; ++i) Shoot();
  SettleBoard();
  ASSERT_TRUE(WaitOffer(60));
  engine.input().QueueKey(eng::Key::Back, true);
  Frames(2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(result.outcome, LevelOutcome::Lost);
  EXPECT_EQ(pauses, 1);
}

TEST_F(Play, NoOfferOnceTheLevelIsWon) {
  PlayLevel(3, 1);
  Start();
  ConnectOffer();
  for (int i = 0; i < 3; ++i) Shoot();
  pass()->CreateFlyBubbleObj(spawner->BubbleAt(0, 0), 1);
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
    lm.iBubbleCount = c.left;
    ui->CreateNowBuyBubble();
    if (c.add)
      pass()->AddBushu(spawner->BubbleAt(0, 3));
    else
      pass()->UseBushu(spawner->BubbleAt(0, 3));
    EXPECT_EQ(lm.iBubbleCount, c.after);
    EXPECT_EQ(Active(ui->BuyBubbleBtnObj), c.buttonStays);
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
  lm.iBubbleCount = 2;
  pass()->UseBushu(spawner->BubbleAt(0, 3));
  spawner->isCheckMove = true;
  eng::StartRoutine(spawner, spawner->checkMove());
  Frames(10);
  EXPECT_FALSE(ui->offerOpen());
  EXPECT_TRUE(spawner->isCheckMove);
  for (int i = 0; i < 200 && !ui->offerOpen(); ++i) Frames(1);
  EXPECT_TRUE(ui->offerOpen());
}

// The girl takes her idle pose 25 s into a quiet level, and never after the win.
// A second play scene takes the shot's hooks afresh: one fire is one cue, not one per scene
// played before.
TEST_F(Play, ASecondSceneDoesNotStackTheShotHooks) {
  PlayLevel(20, 2);
  Start();
  eng::Destroy(root);
  Frames(2);
  EXPECT_EQ(GameUI::action, nullptr);
  EXPECT_FALSE(ShotHooks::onFire);
  EXPECT_FALSE(lm.hooks.shotCounter);
  root = eng::GameObject::Create("GameScene");
  Start();
  Shoot();
  EXPECT_EQ(pass()->ivo_role_shoot, 1);
}

TEST_F(Play, GirlIdlesAfterTwentyFiveQuietSeconds) {
  PlayLevel(20, 2);
  Start();
  pass()->jlxzObj->SetAnimation(0, "start", true);
  pass()->iNowUpdateWait = -15;
  Frames(50 * 24);
  EXPECT_NE(pass()->jlxzObj->CurrentName(0), "static");
  Frames(50 * 4);
  EXPECT_EQ(pass()->jlxzObj->CurrentName(0), "static");
  pass()->BubbleFire();
  EXPECT_EQ(pass()->jlxzObj->CurrentName(0), "fire");
  EXPECT_EQ(pass()->iNowUpdateWait, 0);
  pass()->FlyOver();
  pass()->GirlAni_happy2(false);
  pass()->BubbleFire();
  EXPECT_EQ(pass()->jlxzObj->CurrentName(0), "happy1");
}

TEST_F(Play, PreLevelBoostersAreTakenOnceAsTheBannerCloses) {
  PlayLevel(20, 2);
  StoreSetInt("DB_Skill_Select_1", 1);
  StoreSetInt("DB_Skill_Select_3", 1);
  StoreSetInt("DB_Skill_Count_1", 2);
  std::vector<int> applied;
  PlayHooks::applyPreLevelBooster = [&](int b) { applied.push_back(b); };
  Start();
  Frames(200);
  EXPECT_EQ(applied, (std::vector<int>{1, 3}));
  EXPECT_TRUE(ui->bMaxLine);
  EXPECT_TRUE(ui->bAddBubble);
  EXPECT_FALSE(ui->bBubble3);
  EXPECT_EQ(Stored("DB_Skill_Select_1"), 0);
  EXPECT_EQ(Stored("DB_Skill_Count_1"), 1);
}

TEST_F(Play, BoosterButtonsReportTheirKind) {
  PlayLevel(20, 2);
  int count5 = 3;
  PlayHooks::boosterCount = [&](int kind) { return kind == 5 ? count5 : 0; };
  std::vector<int> pressed;
  PlayHooks::boosterPressed = [&](int kind) { pressed.push_back(kind); };
  Start();
  EXPECT_EQ(ui->skillCountLabels[1]->text, "3");
  EXPECT_EQ(ui->skillCountLabels[0]->text, "+");
  for (auto& b : ui->LSelectSkillObj) b->GetComponent<eng::Button>()->onClick();
  EXPECT_EQ(pressed, (std::vector<int>{4, 5, 6}));
  PlayHooks::acceptPress = [] { return false; };
  ui->LSelectSkillObj[0]->GetComponent<eng::Button>()->onClick();
  EXPECT_EQ(pressed.size(), 3u) << "the press lock holds";
  count5 = 2;
  ui->ResSkillCount(5);
  EXPECT_EQ(ui->skillCountLabels[1]->text, "2");
}

}  // namespace

namespace {

// A won challenge stage skips the win banner, hands its shots and score to the next stage and
// chains it, until the fourth is won.
struct StageCase {
  int dareIndex;
  bool next;
  int nextLevel;
};
class ChallengeStage : public test::PlayScene, public testing::WithParamInterface<StageCase> {};

TEST_P(ChallengeStage, ChainsUntilTheFourth) {
  const StageCase c = GetParam();
  PlayLevel(20, 2);
  Start();
  lm.dareLevels = {20, 21, 22, 23};
  lm.dareIndex = c.dareIndex;
  lm.iNowSelectLevelIndex = 10000 + lm.dareLevels[static_cast<size_t>(c.dareIndex)];
  ui->AddScore(420);
  lm.iBubbleCount = 7;
  int banners = 0;
  PlayHooks::winBanner = [&](std::function<void()> gone) {
    ++banners;
    gone();
  };
  ui->CutHp(1000);
  EXPECT_EQ(banners, 0) << "a challenge stage has no banner";
  RunUntilEnded();
  ASSERT_EQ(ends, 1);
  EXPECT_EQ(result.outcome, LevelOutcome::Won);
  EXPECT_EQ(result.nextChallengeStage, c.next);
  EXPECT_EQ(lm.dareIndex, c.dareIndex + 1);
  EXPECT_EQ(lm.iNowSelectLevelIndex, c.nextLevel);
  EXPECT_EQ(lm.app.iDareBushu, 7);
  EXPECT_EQ(ChallengeCarry::iDareScore, ui->score()) << "the next stage starts from the score, the drop included";
  EXPECT_GE(ChallengeCarry::iDareScore, 420);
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
  int drops = 0;
  PlayHooks::winDrop = [&] {
    ++drops;
    WinFallBubble();
  };
  Start(true);
  Shoot();
  for (int i = 0; i < 400 && !PassLevel::bWin; ++i) Frames(1);
  ASSERT_TRUE(PassLevel::bWin) << "the elves were freed";
  EXPECT_EQ(pass()->iNowMubiaoTmpCount, 2);
  EXPECT_GT(pass()->iKillBubbleCount, 0);
  EXPECT_GT(ui->score(), 0);
  RunUntilEnded(6000);
  Frames(200);
  ASSERT_EQ(ends, 1);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(result.outcome, LevelOutcome::Won);
  EXPECT_EQ(result.shotsUsed, 1);
  EXPECT_EQ(result.budget, 12);
  EXPECT_EQ(pass()->mubiaoCountText->text, "2/2");
  // The score is recorded at the win check; bonus throws still in the air add to the display.
  EXPECT_LE(result.score, ui->score());
  EXPECT_GT(result.score, 0);
  EXPECT_EQ(Stored("DB_iNowPassLevelID"), test::kLevel);
  EXPECT_EQ(Stored("DB_LevelScore_" + std::to_string(test::kLevel)), result.score);
  EXPECT_EQ(Stored("DB_LevelStar_" + std::to_string(test::kLevel)), lm.starsEarned);
}

}  // namespace
