// The result flows that go through the older dialog system, in the game scene as the shipped
// game connects it: the rating prompt before a win, the lose dialog's way to the lives shop and
// the challenge's lost dialog.
#include <gtest/gtest.h>

#include "app/dialog_manager.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "economy/lives_shop.h"
#include "economy/reward_dispatcher.h"
#include "play/more_shots.h"
#include "play/top_bar.h"
#include "results/challenge_dialogs.h"
#include "results/results_fixture.h"

namespace hexpop::test {
namespace {

class OlderDialogs : public ResultScene {
 protected:
  DialogManager& m() { return DialogManager::Instance(); }
  void SetUp() override {
    ResultScene::SetUp();
    // The shipped game registers the lives shop with the map scene.
    RegisterLivesShop();
  }
  void WinTheLevel() {
    pass()->FreeElf(spawner->ObjectInCell(0, 0), 1);
    pass()->FreeElf(spawner->ObjectInCell(0, 1), 1);
  }
  void LoseTheLevel() {
    RunOutOfShots();
    play->moreShots->Decline();
    ASSERT_TRUE(WaitTop(UIPanelType::Lose, 200));
    Seconds(1.2);  // the restart button is up
  }
};

// Level 20 won with three stars by a player never asked: the prompt first, the presentation 1 s
// after it has gone; the rate button stores that the player was asked and opens the store page.
TEST_F(OlderDialogs, ARatingPromptComesBeforeTheWinOfLevelTwentyWithThreeStars) {
  m().ratingPromptShown = false;
  StartResults(20, 2);
  play->topBar->AddScore(1000000);
  WinTheLevel();
  for (int i = 0; i < 1000 && !m().IsOpen(DialogType::RateUsUI); ++i) Frames(1);
  ASSERT_TRUE(m().IsOpen(DialogType::RateUsUI));
  EXPECT_EQ(lm.starsEarned, 3);
  EXPECT_FALSE(game->presentation->started());
  EXPECT_TRUE(ctx->shotSeams.screenDialogOpen()) << "no shot under the prompt";
  Seconds(0.5);
  Click(m().Get(DialogType::RateUsUI)->panel()->FindChild("bg/EnterBtn"));
  EXPECT_EQ(Stored("DB_Google_Score"), 1);
  EXPECT_EQ(Stored("DB_bHaoping"), 1) << "the map thanks the player next time";
  Seconds(0.5 + 1.0 - 0.25 - 0.15);  // the click waited 0.25 s
  EXPECT_FALSE(game->presentation->started());
  Seconds(0.3);
  EXPECT_TRUE(game->presentation->started());
  EXPECT_FALSE(m().IsOpen(DialogType::RateUsUI));
}

TEST_F(OlderDialogs, NoRatingPromptOnceAskedOrForOtherWins) {
  struct Case {
    int level, stars, asked;
    bool due;
  } cases[] = {{7, 3, 0, true},   {20, 3, 0, true},  {40, 3, 0, true},    {20, 2, 0, false},
               {21, 3, 0, false}, {20, 3, 1, false}, {10020, 3, 0, false}};
  for (const Case& c : cases) {
    SetKeyInt("DB_Google_Score", c.asked);
    EXPECT_EQ(RatingDueForWin(c.level, c.stars), c.due) << c.level << " " << c.stars << " stars";
  }
}

// Short of lives, the lose dialog's restart goes to the lives shop; closing it leads to another
// try when lives were bought, else to the map.
class LivesRoute : public OlderDialogs, public testing::WithParamInterface<bool> {};

TEST_P(LivesRoute, ALossWithoutLivesGoesThroughTheLivesShop) {
  const bool buy = GetParam();
  StartResults(3, 2);
  while (Lives::Count() > 0) Lives::SpendLife();
  LoseTheLevel();
  SceneManager::Instance().targetScene = SceneKind::None;
  Click(Live<LosePanel>(UIPanelType::Lose)->restartBtn.get());
  ASSERT_TRUE(WaitTop(UIPanelType::BuyLivesChinaUI, 60));
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::None) << "the shop comes before any scene change";
  if (buy) Lives::AddLives(1);
  PassLock();
  UI::Instance().TopPanel()->OnCloseButton();
  for (int i = 0; i < 60 && SceneManager::Instance().targetScene == SceneKind::None; ++i) Frames(1);
  EXPECT_EQ(SceneManager::Instance().targetScene, buy ? SceneKind::GameScene : SceneKind::MapScene);
}

INSTANTIATE_TEST_SUITE_P(Results, LivesRoute, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "LivesBought" : "NoLives"; });

// A lost challenge stage ends in the challenge's lost dialog, whose rewards are icons and counts;
// opened again it grants nothing.
TEST_F(OlderDialogs, ALostChallengeStageOpensTheLostDialog) {
  SetKeyInt("DB_DareCount" + GameClock::Today(), 1);
  SetKeyInt("DB_GOLD", 0);
  lm.challengeStages = {3, 5, 9, 12};
  lm.challengeStage = 2;  // two cleared: 15 diamonds
  PlayLevelAs(10009, 3);
  StartResults(3, 2);
  LoseTheLevel();
  Click(Child("LosePanel", "bg/CloseButton"));
  for (int i = 0; i < 60 && !m().IsOpen(DialogType::DareLoseUI); ++i) Frames(1);
  auto* lost = m().Get<ChallengeResultDialog>(DialogType::DareLoseUI);
  ASSERT_NE(lost, nullptr);
  EXPECT_TRUE(lost->granted);
  EXPECT_EQ(Stored("DB_GOLD"), 15);
  eng::GameObject* reward = lost->panel()->FindChild("bg/Rewards/Reward1");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->FindChild("Icon")->GetComponent<eng::Image>()->sprite, RewardIcon(3));
  EXPECT_EQ(reward->FindChild("Count")->GetComponent<eng::Label>()->text, "x15");
  m().Close(DialogType::DareLoseUI);
  m().Open(DialogType::DareLoseUI);
  ASSERT_NE(m().Get<ChallengeResultDialog>(DialogType::DareLoseUI), nullptr);
  EXPECT_FALSE(m().Get<ChallengeResultDialog>(DialogType::DareLoseUI)->granted);
  EXPECT_EQ(Stored("DB_GOLD"), 15);
}

// The start dialog: the day's first challenge is free, the second costs 50 diamonds, and a player
// short of them goes to the shop and finds the start dialog again when the shop has closed.
struct StartCase {
  const char* name;
  int startedToday, diamonds;
  int countAfter, diamondsAfter;
  bool intoTheGame;
};

class StartDialog : public OlderDialogs, public testing::WithParamInterface<StartCase> {};

TEST_P(StartDialog, ChargesTheSecondChallengeOrSendsToTheShopAndBack) {
  const StartCase& c = GetParam();
  StartResults(20, 2);
  const std::string day = GameClock::Today();
  SetKeyInt("DB_DareCount" + day, c.startedToday);
  SetKeyInt("DB_GOLD", c.diamonds);
  m().Open(DialogType::DareUI);
  Seconds(0.5);
  Dialog* d = m().Get(DialogType::DareUI);
  ASSERT_NE(d, nullptr);
  SceneManager::Instance().targetScene = SceneKind::None;
  Click(d->panel()->FindChild("bg/EnterBtn"));
  EXPECT_EQ(Stored("DB_DareCount" + day), c.countAfter);
  EXPECT_EQ(Stored("DB_GOLD"), c.diamondsAfter);
  EXPECT_EQ(SceneManager::Instance().targetScene == SceneKind::GameScene, c.intoTheGame);
  if (c.intoTheGame) {
    ASSERT_EQ(lm.challengeStages.size(), 4u);
    EXPECT_EQ(lm.selectedLevel, 10000 + lm.challengeStages[0]);
    EXPECT_EQ(lm.challengeStage, 0);
    return;
  }
  EXPECT_EQ(Top(), UIPanelType::Shop) << "the shop's diamond tab";
  Seconds(0.6);
  EXPECT_FALSE(m().IsOpen(DialogType::DareUI)) << "the start dialog made way for the shop";
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  Frames(3);
  EXPECT_TRUE(m().IsOpen(DialogType::DareUI)) << "and comes back once the shop has closed";
}

INSTANTIATE_TEST_SUITE_P(Results, StartDialog,
                         testing::Values(StartCase{"FirstOfTheDayFree", 0, 0, 1, 0, true},
                                         StartCase{"SecondPaid", 1, 60, 2, 10, true},
                                         StartCase{"SecondShortOfDiamonds", 1, 49, 1, 49, false}),
                         [](const testing::TestParamInfo<StartCase>& i) { return i.param.name; });

}  // namespace
}  // namespace hexpop::test
