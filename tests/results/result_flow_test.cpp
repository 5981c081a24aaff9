// The result flows on the game scene: the win banner and presentation, the offer of more shots
// with its purchase, video and refusal, the fail banner and the lose dialog, the pause dialog
// and the booster tip. What they grant is granted once.
#include <cmath>

#include "economy/shop_panel.h"
#include "locale_audio/texts.h"
#include "play/boss_health_bar.h"
#include "results/boss_reward.h"
#include "results_fixture.h"

#include "app/edition.h"
#include "app/host_bridge.h"
#include "board/launcher.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "platform/ui/ui.h"
#include "play/booster_column.h"
#include "play/more_shots.h"
#include "play/pause_button.h"
#include "play/top_bar.h"
#include "shot/booster_shots.h"
#include "shot/buckets.h"

using namespace hexpop;

namespace {

class Results : public test::ResultScene {};

std::string LevelKey(const char* prefix) { return prefix + std::to_string(test::kLevel); }

// ---- the win ----

TEST_F(Results, AWinRunsBannerDropAndPresentationAndGrantsOnce) {
  StartResults(20, 2);
  EXPECT_EQ(Lives::Count(), 4) << "the level took its life as it started";
  auto dropped = [&] { return spawner->bubbleContainer->childCount() == 0; };
  pass()->FreeElf(spawner->ObjectInCell(0, 0), 1);
  pass()->FreeElf(spawner->ObjectInCell(0, 1), 1);
  ASSERT_TRUE(WaitTop(UIPanelType::WinBanner));
  Seconds(1.2);
  EXPECT_EQ(Top(), UIPanelType::WinBanner) << "the banner stands 1.3 s";
  EXPECT_FALSE(dropped()) << "the drop waits for the banner";
  EXPECT_TRUE(ctx->shotSeams.screenDialogOpen());
  for (int i = 0; i < 200 && !dropped(); ++i) Frames(1);
  EXPECT_TRUE(dropped());
  EXPECT_EQ(Top(), UIPanelType::NONE);
  RunUntilEnded();
  ASSERT_NE(game->presentation, nullptr);
  EXPECT_TRUE(game->presentation->started());
  Seconds(1.1);
  ASSERT_TRUE(game->presentation->playArea);
  EXPECT_NEAR(game->presentation->playArea->position().y, -8.8f, 1e-3f) << "the play area made way after the bonus";
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Won);
  EXPECT_EQ(Lives::Count(), 5) << "a win gives the life back";
  EXPECT_EQ(Stored("DB_GB"), WinCoins(result().stars));
  EXPECT_EQ(Stored(LevelKey("DB_LevelStar_")), result().stars);
  EXPECT_TRUE(UserManager::Instance().newLevelOpened) << "the map unlocks the next level";
  // Asked again (a second trigger, a second start of the presentation): nothing more.
  game->presentation->BeginPresentation();
  EXPECT_FALSE(pass()->RecordWin());
  EXPECT_EQ(Stored("DB_GB"), WinCoins(result().stars));
  EXPECT_EQ(Lives::Count(), 5);
  EXPECT_TRUE(Ended());
  // Killed between the grant and the next button: the disk holds the grant with its mark.
  eng::SqlitePrefs disk(save.path());
  EXPECT_EQ(disk.GetInt(StoredName("DB_GB"), -1), WinCoins(result().stars));
  EXPECT_EQ(disk.GetInt(StoredName(kWinGrantedKey), -1), disk.GetInt(StoredName(kLevelAttemptKey), -2));
}

// The win is on disk in the frame it is decided: a run killed during the banner, the drop or
// the bonus keeps the level, its stars, its score, its coins and the life back. The bonus then
// adds its better score and the coins of stars it gained, once.
TEST_F(Results, TheWinIsOnDiskTheFrameItIsDecided) {
  StartResults(20, 2);
  const std::string levelKey = "DB_iNowPassLevelID";
  const int passedBefore = Stored(levelKey);
  game->topBar->AddScore(lm.oneStarScore + 10);
  pass()->FreeElf(spawner->ObjectInCell(0, 0), 1);
  pass()->FreeElf(spawner->ObjectInCell(0, 1), 1);
  ASSERT_TRUE(ctx->levelWon);
  const int decidedStars = std::clamp(lm.starsEarned, 0, 3);
  ASSERT_GE(decidedStars, 1);
  {
    eng::SqlitePrefs disk(save.path());
    EXPECT_EQ(disk.GetInt(StoredName(kWinGrantedKey), -1), disk.GetInt(StoredName(kLevelAttemptKey), -2));
    EXPECT_EQ(disk.GetInt(StoredName(levelKey), -1), std::max(passedBefore, test::kLevel));
    EXPECT_EQ(disk.GetInt(StoredName(LevelKey("DB_LevelStar_")), -1), decidedStars);
    EXPECT_EQ(disk.GetInt(StoredName("DB_GB"), -1), WinCoins(decidedStars) == 0 ? -1 : WinCoins(decidedStars));
  }
  EXPECT_EQ(Lives::Count(), 5) << "the life comes back with the win";
  EXPECT_FALSE(Ended()) << "the level ends after the bonus, as before";
  RunUntilEnded();
  eng::SqlitePrefs disk(save.path());
  EXPECT_EQ(disk.GetInt(StoredName(LevelKey("DB_LevelStar_")), -1), result().stars);
  EXPECT_EQ(disk.GetInt(StoredName(LevelKey("DB_LevelScore_")), -1), result().score);
  EXPECT_EQ(disk.GetInt(StoredName("DB_GB"), -1), WinCoins(result().stars) == 0 ? -1 : WinCoins(result().stars));
  EXPECT_EQ(game->presentation->coinsLabel->text,
            WinCoins(result().stars) > 0 ? "+" + std::to_string(WinCoins(result().stars)) : "");
  EXPECT_EQ(Lives::Count(), 5) << "the life is given back once";
}

// The presentation by stars: the bookkeeping comes 1.5 s after the start however many stars land,
// the next button only once the last star has landed; the coins follow the stars. The board stays
// in view under a veil.
struct StarCase {
  int stars, coins;
};
class WinStars : public test::ResultScene, public testing::WithParamInterface<StarCase> {};

TEST_P(WinStars, NextButtonOnlyAfterTheLastStarHasLandedAndCoinsByStars) {
  const StarCase c = GetParam();
  StartResults(20, 2);
  lm.starsEarned = c.stars;
  ctx->levelWon = true;
  WinPresentation* w = game->presentation;
  ASSERT_NE(w, nullptr);
  w->BeginPresentation();
  const float next = WinPresentation::NextButtonDelay(c.stars);
  const eng::Ref<eng::GameObject> stars[3] = {w->starImage1, w->starImage2, w->starImage3};
  Seconds(next - 0.1);
  EXPECT_FALSE(w->ButtonNext->activeSelf());
  if (c.stars > 0) {
    EXPECT_GT(std::abs(stars[c.stars - 1]->localScale().x - 1.0f), 1e-3) << "still falling";
  }
  Seconds(0.2);
  EXPECT_TRUE(w->ButtonNext->activeSelf());
  if (c.stars > 0) {
    EXPECT_NEAR(stars[c.stars - 1]->localScale().x, 1.0f, 1e-3) << "landed before Next";
  }
  Seconds(1.5);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(stars[k]->activeSelf(), k < c.stars) << "star " << k + 1;
  EXPECT_EQ(Stored("DB_GB"), c.coins == 0 ? -1 : c.coins);
  EXPECT_FALSE(ui->gameObject()->activeSelf()) << "the play screen's buttons give way";
  // The board and its bubbles are still drawn, under a half-dark veil, not an opaque fill.
  ASSERT_TRUE(w->playArea);
  EXPECT_TRUE(w->playArea->activeInHierarchy());
  ASSERT_TRUE(w->veil);
  const eng::Color veil = w->veil->GetComponent<eng::Image>()->color;
  EXPECT_GT(veil.a, 0.3f);
  EXPECT_LT(veil.a, 0.8f);
  ASSERT_TRUE(w->completeLabel);
  EXPECT_EQ(w->completeLabel->text, "Level complete!");
}
INSTANTIATE_TEST_SUITE_P(Results, WinStars,
                         testing::Values(StarCase{0, 0}, StarCase{1, 50}, StarCase{2, 100}, StarCase{3, 200}));

TEST_F(Results, TheNextButtonChangesToTheMapOnceHoweverOftenItIsPressed) {
  StartResults(20, 2);
  WinPresentation* w = game->presentation;
  w->BeginPresentation();
  Click(w->ButtonNext.get());
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::None) << "not shown yet";
  Seconds(1.5);
  int changes = 0;
  const eng::Vec2 at = Centre(w->ButtonNext.get());
  Seconds(0.4);  // its pop-in has settled
  for (int i = 0; i < 3; ++i) {
    Tap(at);
    Frames(12);
    if (SceneManager::Instance().targetScene == SceneKind::MapScene) {
      ++changes;
      SceneManager::Instance().targetScene = SceneKind::None;
    }
  }
  EXPECT_EQ(changes, 1);
}

// A panel over the board and the pause dialog hold the shot, as the shipped game connects them.
TEST_F(Results, APanelOverTheBoardOrThePauseHoldsTheShot) {
  StartResults(20, 2);
  for (int i = 0; i < 100 && spawner->openingDone == false; ++i) Frames(1);
  auto refused = [&] {
    const int before = lm.shotsLeft;
    Tap(AimPoint({0.05f, 1}));
    Frames(3);
    return lm.shotsLeft == before;
  };
  ShowNotice("a notice");
  Frames(2);
  EXPECT_TRUE(ctx->shotSeams.panelOpen());
  EXPECT_TRUE(refused()) << "under a notice";
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  Frames(2);
  UI::Instance().OpenPanel(UIPanelType::PauseDialog);
  Frames(2);
  EXPECT_TRUE(ctx->shotSeams.paused());
  EXPECT_TRUE(refused()) << "under the pause dialog";
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  Seconds(0.5);
  EXPECT_FALSE(ctx->shotSeams.panelOpen());
  EXPECT_FALSE(ctx->shotSeams.paused());
  Shoot();
}

// ---- out of shots ----

TEST_F(Results, TheOfferClosedLeadsToTheFailBannerThenTheLoseDialog) {
  StartResults(3, 2);
  play->topBar->AddScore(150);
  RunOutOfShots();
  EXPECT_TRUE(play->moreShots->offerOpen());
  EXPECT_TRUE(Child("NowBuyBubbleUIPanel", "bg/PayBubble")->activeSelf());
  EXPECT_FALSE(Ended());
  Click(Child("NowBuyBubbleUIPanel", "bg/CloseButton"));
  ASSERT_TRUE(WaitTop(UIPanelType::FailBanner, 30));
  Frames(2);
  EXPECT_EQ(pass()->girl->CurrentName(0), "cry");
  EXPECT_FALSE(Ended());
  Seconds(0.9);
  EXPECT_EQ(Top(), UIPanelType::FailBanner);
  ASSERT_TRUE(WaitTop(UIPanelType::Lose, 30));
  Frames(2);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Lost);
  EXPECT_TRUE(lm.levelLost);
  EXPECT_EQ(Stored(LevelKey("UserLevelGamelose")), 1);
  EXPECT_EQ(Lives::Count(), 4) << "a loss keeps the life spent";
  LosePanel* lose = Live<LosePanel>(UIPanelType::Lose);
  ASSERT_NE(lose, nullptr);
  EXPECT_EQ(lose->stars.size(), 3u);
  EXPECT_TRUE(lose->stars[0]->activeSelf());
  EXPECT_FALSE(lose->stars[1]->activeSelf());
  EXPECT_FALSE(lose->restartBtn->activeSelf());
  Seconds(0.9);
  EXPECT_FALSE(lose->restartBtn->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(lose->restartBtn->activeSelf()) << "the restart button shows after 1 s";
  Seconds(0.5);
  Click(lose->restartBtn.get());
  EXPECT_TRUE(lm.restartRequested);
  for (int i = 0; i < 30 && SceneManager::Instance().targetScene != SceneKind::MapScene; ++i) Frames(1);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::MapScene);
}

TEST_F(Results, TheBotsRefusalTakesTheSamePath) {
  StartResults(3, 2);
  RunOutOfShots();
  play->moreShots->Decline();
  ASSERT_TRUE(WaitTop(UIPanelType::Lose, 200));
  Frames(2);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Lost);
}

// Buying with diamonds when none is left reloads both launcher slots; a double press within the
// press lock pays once.
TEST_F(Results, DiamondsBuyFiveShotsOnceForADoublePress) {
  StartResults(3, 2);
  SetKeyInt("DB_GOLD", 500);
  RunOutOfShots();
  EXPECT_EQ(Live<MoreShotsPanel>(UIPanelType::MoreShots)->shotsPrice, 60) << "SystemConfig BuyBubble1";
  EXPECT_EQ(Live<MoreShotsPanel>(UIPanelType::MoreShots)->balanceLabel->text, "500");
  const eng::Vec2 pay = Centre(Child("NowBuyBubbleUIPanel", "bg/PayBubble"));
  Tap(pay);
  Frames(3);
  Tap(pay);
  Seconds(1);
  EXPECT_EQ(Stored("DB_GOLD"), 440);
  EXPECT_EQ(lm.shotsLeft, 5);
  EXPECT_FALSE(play->moreShots->offerOpen());
  EXPECT_EQ(Top(), UIPanelType::NONE) << "play goes on, no fail banner";
  EXPECT_TRUE(ctx->launcher->frontSlot);
  EXPECT_TRUE(ctx->launcher->secondSlot);
  Shoot();
  EXPECT_EQ(lm.shotsLeft, 4);
  EXPECT_FALSE(Ended());
}

TEST_F(Results, BuyingWhileShotsAreLeftAddsFiveAndKeepsTheLauncher) {
  StartResults(8, 2);
  Shoot();
  eng::GameObject* front = ctx->launcher->frontSlot.get();
  MoreShotsPanel::AddShots();
  EXPECT_EQ(lm.shotsLeft, 12);
  EXPECT_EQ(ctx->launcher->frontSlot.get(), front);
}

TEST_F(Results, TooFewDiamondsOpenTheShopAndTheOfferWaitsUnderIt) {
  StartResults(3, 2);
  SetKeyInt("DB_GOLD", 59);
  RunOutOfShots();
  Click(Child("NowBuyBubbleUIPanel", "bg/PayBubble"));
  ASSERT_TRUE(WaitTop(UIPanelType::Shop, 30));
  EXPECT_EQ(Live<ShopPanel>(UIPanelType::Shop)->tab(), ShopTab::Diamonds);
  EXPECT_TRUE(Live<MoreShotsPanel>(UIPanelType::MoreShots)->bought);
  Seconds(0.5);
  EXPECT_EQ(Live<MoreShotsPanel>(UIPanelType::MoreShots)->canvasGroup()->alpha, 1) << "in view under the shop";
  EXPECT_EQ(Stored("DB_GOLD"), 59);
  EXPECT_EQ(lm.shotsLeft, 0);
  UI::Instance().ClosePanel();
  ASSERT_TRUE(WaitTop(UIPanelType::MoreShots, 30));
  Seconds(0.5);
  EXPECT_FALSE(Live<MoreShotsPanel>(UIPanelType::MoreShots)->bought) << "resumed, the offer can be closed to lose";
  EXPECT_FALSE(Ended());
}

// The video continue is offered once per level: after it was used the next offer hides it.
TEST_F(Results, TheVideoContinueIsOfferedOncePerLevel) {
  StartResults(3, 2);
  int videos = 0;
  game->playSeams.rewardedVideo = [&](std::function<void(bool)> done) {
    ++videos;
    done(true);
  };
  RunOutOfShots();
  eng::GameObject* ad = Child("NowBuyBubbleUIPanel", "bg/PayBubblead");
  ASSERT_TRUE(ad->activeSelf());
  Click(ad);
  Seconds(0.5);
  EXPECT_EQ(videos, 1);
  EXPECT_EQ(lm.shotsLeft, 5);
  EXPECT_EQ(Stored(LevelKey("NowBuyBubbleUIPanel")), 1);
  EXPECT_EQ(Top(), UIPanelType::NONE);
  RunOutOfShots();
  EXPECT_FALSE(Child("NowBuyBubbleUIPanel", "bg/PayBubblead")->activeSelf());
  EXPECT_TRUE(Child("NowBuyBubbleUIPanel", "bg/PayBubble")->activeSelf());
}

TEST_F(Results, AVideoThatNeverRewardsLeavesTheOfferOpen) {
  StartResults(3, 2);
  game->playSeams.rewardedVideo = [](std::function<void(bool)>) {};
  RunOutOfShots();
  Click(Child("NowBuyBubbleUIPanel", "bg/PayBubblead"));
  Seconds(0.5);
  EXPECT_EQ(Top(), UIPanelType::MoreShots);
  EXPECT_EQ(lm.shotsLeft, 0);
}

// Losses in a row of one level count up; another level in between starts the count again.
TEST_F(Results, LossStreakCountsLossesOfOneLevelInARow) {
  StartResults(20, 2);
  struct Loss {
    int level, streak;
  } losses[] = {{20, 1}, {20, 2}, {21, 1}, {20, 1}, {20, 2}, {20, 3}};
  for (const Loss& l : losses) {
    lm.selectedLevel = l.level;
    UI::Instance().OpenPanel(UIPanelType::Lose);
    Frames(3);
    EXPECT_EQ(lm.run.lossStreak, l.streak) << "level " << l.level;
    EXPECT_EQ(lm.run.lossStreakLevel, l.level);
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    SceneManager::Instance().targetScene = SceneKind::None;
    Frames(1);
  }
}

// ---- pause ----

struct PauseCase {
  bool fromPauseButton;
  bool exitFlag;  // quitToMap after the quit
};
class Pause : public test::ResultScene, public testing::WithParamInterface<PauseCase> {};

TEST_P(Pause, ContinueClosesAndQuitSetsTheRestartFlagsAndGoesToTheMap) {
  const PauseCase c = GetParam();
  StartResults(20, 2);
  for (int i = 0; i < 100 && !spawner->openingDone; ++i) Frames(1);
  if (c.fromPauseButton) {
    play->pauseButton->Press();
  } else {
    lm.restartRequested = false;
    UI::Instance().OpenPanel(UIPanelType::PauseDialog);
  }
  ASSERT_TRUE(WaitTop(UIPanelType::PauseDialog, 30));
  Seconds(0.4);
  EXPECT_EQ(FindLabelText("QuitUIPanel", "bg/Button1/Button1Text"),
            ResultText(c.fromPauseButton ? "QuitUIRestart2" : "QuitUIQuitbtn"));
  EXPECT_TRUE(ctx->shotSeams.screenDialogOpen()) << "no shot under the dialog";
  Click(Child("QuitUIPanel", "bg/Button1"));
  for (int i = 0; i < 30 && SceneManager::Instance().targetScene != SceneKind::MapScene; ++i) Frames(1);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::MapScene);
  EXPECT_EQ(lm.quitToMap, c.exitFlag);
  EXPECT_FALSE(Ended()) << "a quit is no result";
}
INSTANTIATE_TEST_SUITE_P(Results, Pause, testing::Values(PauseCase{true, false}, PauseCase{false, true}));

TEST_F(Results, PauseContinueClosesOnceAndClearsTheRestartFlag) {
  StartResults(20, 2);
  for (int i = 0; i < 100 && !spawner->openingDone; ++i) Frames(1);
  play->pauseButton->Press();
  ASSERT_TRUE(WaitTop(UIPanelType::PauseDialog, 30));
  EXPECT_TRUE(lm.restartRequested);
  Seconds(0.4);
  PausePanel* q = Live<PausePanel>(UIPanelType::PauseDialog);
  q->OnContinue();
  q->OnContinue();
  Seconds(0.5);
  EXPECT_FALSE(lm.restartRequested);
  EXPECT_EQ(Top(), UIPanelType::NONE);
  EXPECT_FALSE(ctx->shotSeams.screenDialogOpen());
  // The music switch writes through to the store and the player.
  play->pauseButton->Press();
  ASSERT_TRUE(WaitTop(UIPanelType::PauseDialog, 30));
  Seconds(0.4);
  Click(Child("QuitUIPanel", "bg/MusicBtn"));
  EXPECT_FALSE(engine.audio().musicOn());
  EXPECT_EQ(Stored("DB_MusicSwitch"), 0);
  engine.audio().SetMusicOn(true);
}

// ---- the booster tip ----

TEST_F(Results, TheBoosterTipOfAFirstWinGrantsItsBoosterOnce) {
  lm.selectedLevel = 13;
  PlayLevelAs(13);
  Start();
  ConnectToResults(*game, true);  // the edition with the tip
  BuildResultFlows(root, *game);
  Frames(2);
  ctx->levelWon = true;
  pass()->StartWinCheck();
  ASSERT_TRUE(WaitTop(UIPanelType::BoosterTip, 60));
  EXPECT_EQ(Stored("DB_iMaxGuide_13"), 1);
  Seconds(0.4);
  Click(Child("SkillTipPanel", "bg/OkBtn"));
  for (int i = 0; i < 60 && !(game->presentation && game->presentation->started()); ++i) Frames(1);
  EXPECT_TRUE(game->presentation->started()) << "the win goes on after the tip";
  EXPECT_EQ(Stored("DB_Skill_Count_1"), 1);
  EXPECT_EQ(Stored("DB_iMaxGuideReward_13"), 1);
  // Shown again (a replay, a second close): nothing more.
  EXPECT_FALSE(BoosterTipPanel::Reward(13, true));
  dynamic_cast<BoosterTipPanel*>(UI::Instance().OpenPanel(UIPanelType::BoosterTip))->level = 13;
  Seconds(0.4);
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  Frames(2);
  EXPECT_EQ(Stored("DB_Skill_Count_1"), 1);
}

TEST_F(Results, ThisEditionGoesStraightToThePresentationOnLevel13) {
  PlayLevelAs(13);
  lm.selectedLevel = 13;
  Start();
  BuildResultFlows(root, *game);
  Frames(2);
  ctx->levelWon = true;
  pass()->StartWinCheck();
  for (int i = 0; i < 60 && !game->presentation->started(); ++i) Frames(1);
  EXPECT_TRUE(game->presentation->started());
  EXPECT_EQ(Top(), UIPanelType::NONE);
  EXPECT_EQ(Stored("DB_iMaxGuide_13"), 1);
  EXPECT_EQ(Stored("DB_Skill_Count_1"), -1);
}

// ---- challenge results ----

// The rewards of a challenge are granted once however often its dialog opens; the day's third
// challenge can't be started from it, the second one costs 50 diamonds.
TEST_F(Results, ChallengeResultGrantsOnceAndTheThirdOfADayLeadsToTheMap) {
  StartResults(20, 2);
  const std::string day = GameClock::Today();
  SetKeyInt("DB_DareCount" + day, 1);
  SetKeyInt("DB_GOLD", 120);
  lm.challengeStage = 1;  // one stage cleared: 15 diamonds
  DialogManager& dialogs = DialogManager::Instance();
  auto open = [&](DialogType type) {
    dialogs.Open(type);
    Frames(2);
    return dialogs.Get<ChallengeResultDialog>(type);
  };
  for (int i = 0; i < 2; ++i) {
    ChallengeResultDialog* d = open(DialogType::DareWinUI);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->granted, i == 0);
    EXPECT_TRUE(d->panel()->FindChild("bg/EnterBtn/BuyImg")->activeSelf()) << "another challenge today costs diamonds";
    dialogs.Close(DialogType::DareWinUI);
    Frames(1);
  }
  EXPECT_EQ(Stored("DB_GOLD"), 135);
  ChallengeResultDialog* d = open(DialogType::DareWinUI);
  ASSERT_NE(d, nullptr);
  d->OnEnterButton();
  EXPECT_EQ(Stored("DB_GOLD"), 85);
  EXPECT_EQ(Stored("DB_DareCount" + day), 2);
  EXPECT_EQ(lm.challengeStage, 0);
  ASSERT_EQ(lm.challengeStages.size(), 4u);
  EXPECT_EQ(lm.selectedLevel, 10000 + lm.challengeStages[0]);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::GameScene);
  EXPECT_FALSE(dialogs.IsOpen(DialogType::DareWinUI)) << "the scene change takes the dialog away";
  Frames(1);
  // The day's two are used: the button leads to the map and costs nothing.
  SceneManager::Instance().targetScene = SceneKind::None;
  ChallengeResultDialog* third = open(DialogType::DareLoseUI);
  ASSERT_NE(third, nullptr);
  EXPECT_FALSE(third->panel()->FindChild("bg/EnterBtn/BuyImg")->activeSelf());
  third->OnEnterButton();
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::MapScene);
  EXPECT_EQ(Stored("DB_GOLD"), 85);
}

TEST(DareRewards, ByStagesClearedForTheWonAndTheLostDialog) {
  eng::Random rng(7);
  struct Case {
    int stages;
    bool won;
    std::vector<int> ids;  // boosters as 0: drawn
  } cases[] = {{0, true, {}},  {1, true, {3}},  {2, true, {3, 11}},    {4, true, {3, 11, 0, 0}},
               {1, false, {}}, {2, false, {3}}, {4, false, {3, 11, 0}}};
  for (const Case& c : cases) {
    const auto got = ChallengeResultDialog::Rewards(c.stages, c.won, rng);
    ASSERT_EQ(got.size(), c.ids.size()) << c.stages << (c.won ? " won" : " lost");
    for (size_t i = 0; i < got.size(); ++i) {
      if (c.ids[i] != 0) {
        EXPECT_EQ(got[i].first, c.ids[i]);
        continue;
      }
      const bool last = c.won && i == 3;
      EXPECT_GE(got[i].first, last ? 7 : 5);
      EXPECT_LE(got[i].first, last ? 9 : 7);
    }
  }
}

// ---- what this version leaves out ----

// The notice a press meets where a left-out feature would be, in the shipped game's wiring (read
// once the panel is up: its text is set as it starts).
std::string NoticeText() {
  auto* n = dynamic_cast<NoticePanel*>(UI::Instance().TopPanel());
  return n ? n->shownText() : std::string("<no notice>");
}

TEST_F(Results, ABoosterButtonWithNoneLeftOpensItsPurchaseOnTheSpot) {
  StoreSetInt("DB_SkillOpen_6", 1);
  StartResults(20, 2);
  PassLock();
  Click(play->boosterColumn->buttons[2].get());
  EXPECT_TRUE(WaitTop(UIPanelType::BuyPlayBooster, 30));
}

// The +5 button's video: under the desktop's store without purchases (demo mode) it pays five
// shots once; with no video to show, nothing.
TEST_F(Results, TheMoreShotsVideoPaysFiveShotsInDemoModeAndNothingWithoutAVideo) {
  for (bool demo : {true, false}) {
    SCOPED_TRACE(demo ? "demo mode" : "no video");
    eng::DesktopHost::Settings noAds;
    noAds.ads_available = false;
    engine.SetHost(demo ? std::make_unique<eng::DesktopHost>(eng::DesktopStore::None)
                        : std::make_unique<eng::DesktopHost>(noAds));
    HostBridge::Instance().Attach(engine);
    StartResults(20, 2);
    PassLock();
    while (lm.shotsLeft > 10) Shoot();
    ASSERT_TRUE(play->moreShots->button && play->moreShots->button->activeSelf());
    PassLock();
    Click(play->moreShots->button.get());
    Seconds(0.5);
    EXPECT_EQ(lm.shotsLeft, demo ? 15 : 10);
    EXPECT_EQ(play->moreShots->button->activeSelf(), !demo) << "the button goes once it has paid";
    Seconds(1);
    EXPECT_EQ(lm.shotsLeft, demo ? 15 : 10) << "paid once";
  }
}

TEST_F(Results, AnUnchargedBucketOpensItsChargeOfferAndAChargedOneLoadsItsBooster) {
  PlayLevel(20, 2);
  Start(true);
  BuildResultFlows(root, *game);
  Frames(2);
  Bucket* bucket = nullptr;
  for (int i = 1; i <= 5 && !bucket; ++i)
    if (Bucket* b = BucketAt(*ctx, i); b && b->hasBooster) bucket = b;
  ASSERT_NE(bucket, nullptr) << "the level has a booster bucket";
  auto* tap = bucket->tapArea->GetComponent<BucketTap>();
  tap->Tap();
  ASSERT_TRUE(WaitTop(UIPanelType::BuyBucketCharge, 30)) << "uncharged: the offer of a charge";
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  Seconds(0.5);
  bucket->FillCharge();
  tap->Tap();
  const Bubble* front = ctx->launcher->frontSlot->GetComponent<Bubble>();
  EXPECT_EQ(front->entry.key, BucketBoosterKey(bucket->bucketNumber));
  EXPECT_FALSE(bucket->charged());
}

TEST_F(Results, AWonBossLevelGrantsItsRewardOnceAndItsDialogLeadsBackToTheMap) {
  StartResults(20, 2);
  lm.selectedLevel = 80001;
  lm.bossLevel = true;
  lm.bossRewardPending = true;
  RawStore& raw = RawStore::Instance();
  raw.SetInt("iinitjiankang", 70);
  ctx->levelWon = true;
  pass()->StartWinCheck();
  BossResultDialog* dialog = nullptr;
  for (int i = 0; i < 300 && !dialog; ++i) {
    Frames(1);
    if (eng::GameObject* o = Panel("BossResultUI")) dialog = o->GetComponent<BossResultDialog>();
  }
  ASSERT_NE(dialog, nullptr) << "the won boss level shows its reward";
  Frames(2);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Won);
  // The garden's part and the prizes went in together.
  EXPECT_EQ(raw.GetInt("iinitjiankang", 0), 100) << "70 + 50, capped";
  EXPECT_EQ(raw.GetInt("HuangchongbossFirst", 0), 1);
  for (size_t i = 0; i < dialog->prizes.size(); ++i)
    EXPECT_NE(Child("BossResultUI", "bg/Prize" + std::to_string(i + 1)), nullptr) << "prize " << i + 1 << " shows";
  // Shown again for the same attempt (a second call, a restart after a kill): nothing more is
  // granted, and what the first one granted is what shows.
  const int diamonds = GetKeyInt("DB_GOLD", 0), coins = GetKeyInt("DB_GB", 0);
  std::vector<BossPrize> again{{3, 999}};
  EXPECT_FALSE(GrantBossReward(again));
  EXPECT_EQ(again, dialog->prizes);
  EXPECT_EQ(GetKeyInt("DB_GOLD", 0), diamonds);
  EXPECT_EQ(GetKeyInt("DB_GB", 0), coins);
  EXPECT_EQ(raw.GetInt("iinitjiankang", 0), 100);

  Click(Child("BossResultUI", "bg/ButtonNext"));
  for (int i = 0; i < 60 && SceneManager::Instance().targetScene != SceneKind::MapScene; ++i) Frames(1);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::MapScene) << "no garden scene yet: the map";
  EXPECT_LE(lm.selectedLevel, LevelManager::kMaxLevelID) << "the map is not asked for the boss's number";
}

// The lose dialog names the goal that was missed, with what was left of it.
TEST_F(Results, TheLoseDialogNamesTheGoalMissed) {
  struct Case {
    const char* what;
    int level;
    bool fly;
    std::string expected;
  };
  StartResults(20, 2);
  const Case cases[] = {
      {"a rescue level, no elf freed", 5, false, "Elves still trapped: 2"},
      {"a fly level", 36, true, "The flying elf didn't reach the exit!"},
      {"a boss level", 80001, false, "The boss still has 100 health left!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lm.selectedLevel = c.level;
    lm.flyLevel = c.fly;
    lm.objectiveType = 1;
    lm.objectiveTarget = 2;
    if (game->bossHealthBar) game->bossHealthBar->health = 100;
    const MissedGoal m = MissedGoalNow();
    EXPECT_EQ(FillMarkers(LocalisedText(m.textId), m.left >= 0 ? std::to_string(m.left) : ""), c.expected);
  }
  // Shown on the dialog itself: one elf freed of two.
  lm.selectedLevel = 5;
  lm.flyLevel = false;
  pass()->objectiveFreed = 1;
  lm.starsEarned = 0;
  UI::Instance().OpenPanel(UIPanelType::Lose);
  Frames(3);
  EXPECT_EQ(FindLabelText("LosePanel", "bg/LoseUILevelFailedText_Text"), "Elves still trapped: 1");
  for (int k = 1; k <= 3; ++k)
    EXPECT_FALSE(Child("LosePanel", "bg/star" + std::to_string(k) + "_Image")->activeSelf()) << "no star reached";
}

}  // namespace
