// The pieces of the play screen on a level: the score and its stars, the combo banner, the
// floating scores, the boss's health, the low-shots tip and the +5 button, the back key, and the
// boosters.
#include "play/booster_column.h"
#include "play/boss_health_bar.h"
#include "play/combo_banner.h"
#include "play/more_shots.h"
#include "play/pre_level_boosters.h"
#include "play/score_popups.h"
#include "play/top_bar.h"
#include "play_fixture.h"

#include <vector>

#include "platform/ui/rect_transform.h"

using namespace hexpop;

namespace {

class PlayScreenPieces : public test::PlayScene {};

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
  EXPECT_EQ(lm.shotsLeft, c.budget - c.shots);
  EXPECT_EQ(Active(play->moreShots->button), c.tip);
  EXPECT_EQ(play->moreShots->tipLabel->text.empty(), !c.tip);
}
INSTANTIATE_TEST_SUITE_P(PlayScreenPieces, TenShots,
                         testing::Values(TenShotsCase{12, 1, false}, TenShotsCase{12, 2, true},
                                         TenShotsCase{12, 3, true}, TenShotsCase{10, 2, false},
                                         TenShotsCase{9, 1, false}));

TEST_F(PlayScreenPieces, ScoreLightsStarsAtTheThresholds) {
  PlayLevel(20, 2);  // thresholds 100, 200, 300
  Start();
  TopBar& bar = *play->topBar;
  struct Step {
    int add;
    int earned, lit;
  } steps[] = {{99, 0, 0}, {1, 0, 1}, {1, 1, 1}, {98, 1, 1}, {1, 1, 2}, {1, 2, 2}, {98, 2, 2}, {1, 3, 3}};
  for (const Step& s : steps) {
    bar.AddScore(s.add);
    Frames(120);
    SCOPED_TRACE(bar.score());
    EXPECT_EQ(lm.starsEarned, s.earned);
    EXPECT_EQ(bar.starsLit, s.lit);
    EXPECT_EQ(Active(bar.stars[0]), s.lit >= 1);
    EXPECT_EQ(Active(bar.stars[2]), s.lit >= 3);
  }
  EXPECT_EQ(bar.scoreDigitLabels[3]->text + bar.scoreDigitLabels[2]->text + bar.scoreDigitLabels[1]->text +
                bar.scoreDigitLabels[0]->text,
            "0300");
}

TEST_F(PlayScreenPieces, ComboBannerFromFive) {
  PlayLevel(20, 2);
  Start();
  ComboBanner& combo = *play->comboBanner;
  combo.Show(4);
  EXPECT_FALSE(Active(combo.banner));
  combo.Show(12);
  EXPECT_TRUE(Active(combo.banner));
  EXPECT_EQ(combo.tensDigit->sprite, "Img/combo/game_num_combo_1");
  EXPECT_EQ(combo.unitsDigit->sprite, "Img/combo/game_num_combo_2");
  combo.Show(0);
  EXPECT_FALSE(Active(combo.banner));
}

// Once the level is won the streak's number, the low-shots tip and the +5 button leave the board,
// and a later streak of the bonus shots brings no banner back.
TEST_F(PlayScreenPieces, TheWinClearsTheStreakAndTheLowShotsNotices) {
  PlayLevel(12, 2);
  Start();
  for (int i = 0; i < 2; ++i) Shoot();
  ComboBanner& combo = *play->comboBanner;
  combo.Show(5);
  ASSERT_TRUE(Active(play->moreShots->button));
  ASSERT_TRUE(Active(combo.banner));
  ctx->levelWon = true;
  Frames(2);
  EXPECT_FALSE(Active(play->moreShots->button));
  EXPECT_FALSE(Active(play->moreShots->tipBox));
  EXPECT_FALSE(combo.label->gameObject()->activeInHierarchy());
  EXPECT_FALSE(combo.digit->gameObject()->activeInHierarchy());
  combo.Show(7);
  EXPECT_FALSE(combo.digit->gameObject()->activeInHierarchy());
}

// Praise texts that come while others still show stand below them, never on top of them.
TEST_F(PlayScreenPieces, PraiseTextsStackInsteadOfOverlapping) {
  PlayLevel(20, 2);
  Start();
  for (int type : {2, 9, 10}) play->comboBanner->ShowPraise(type, 0);
  Frames(20);
  std::vector<eng::GameObject*> shown;
  for (eng::GameObject* o : play->comboBanner->banner->parent()->children())
    if (o->name == "ShowGameTextObj") shown.push_back(o);
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 1; i < shown.size(); ++i) {
    const float above = shown[i - 1]->GetComponent<eng::RectTransform>()->anchoredPosition().y;
    const float below = shown[i]->GetComponent<eng::RectTransform>()->anchoredPosition().y;
    EXPECT_GE(above - below, 90) << "praise " << i;
  }
}

// Scores earned at one place at one time take free places above each other; in a crowd the
// ones with no room left are not drawn, while every point still counts.
TEST_F(PlayScreenPieces, FloatingScoresTakeFreePlaces) {
  PlayLevel(20, 2);
  Start();
  const int before = play->topBar->score();
  for (int i = 0; i < 8; ++i) play->scorePopups->ShowScore(100, spawner->ObjectInCell(0, 0));
  EXPECT_EQ(play->topBar->score() - before, 800);
  std::vector<float> heights;
  for (eng::GameObject* o : play->scorePopups->layer->children()) heights.push_back(o->position().y);
  ASSERT_EQ(heights.size(), 4u) << "its own place and three above it";
  for (size_t i = 1; i < heights.size(); ++i) EXPECT_GT(heights[i] - heights[i - 1], 0.3f);
  Frames(80);  // the first ones have faded: their places are free again
  play->scorePopups->ShowPopup(100, spawner->ObjectInCell(0, 0)->position());
  EXPECT_EQ(play->scorePopups->layer->childCount(), 1);
}

TEST_F(PlayScreenPieces, AFloatingScoreIsCapped) {
  PlayLevel(20, 2);
  Start();
  const int before = play->topBar->score();
  play->scorePopups->ShowScore(12345, spawner->ObjectInCell(0, 0));
  EXPECT_EQ(play->topBar->score() - before, 9999);
}

TEST_F(PlayScreenPieces, BossHealthToZeroWins) {
  PlayLevel(20, 2);
  Start();
  play->bossHealthBar->health = 100;
  play->bossHealthBar->Hurt(60);
  EXPECT_FALSE(ctx->levelWon);
  EXPECT_NEAR(play->bossHealthBar->fill->fillAmount, 0.4f, 1e-5);
  play->bossHealthBar->Hurt(40);
  EXPECT_TRUE(ctx->levelWon);
  RunUntilEnded();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Won);
}

TEST_F(PlayScreenPieces, BackKeyOnTheOfferGivesUpAndElsewherePauses) {
  PlayLevel(3, 2);
  Start();
  ConnectOffer();
  int pauses = 0;
  play->playSeams.openPause = [&] { ++pauses; };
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
  EXPECT_TRUE(Ended());
  EXPECT_EQ(result().outcome, LevelOutcome::Lost);
  EXPECT_EQ(pauses, 1);
}

std::string FrontKey(const PlayContext& ctx) {
  const eng::GameObject* front = ctx.launcher ? ctx.launcher->frontSlot.get() : nullptr;
  const Bubble* b = front ? front->GetComponent<Bubble>() : nullptr;
  return b ? b->entry.key : "";
}

TEST_F(PlayScreenPieces, PreLevelBoostersLeaveTheStockOnceAsTheyTakeEffect) {
  PlayLevel(20, 2);
  StoreSetInt("DB_Skill_Select_1", 1);
  StoreSetInt("DB_Skill_Select_3", 1);
  std::vector<int> taken;
  play->playSeams.useBooster = [&](int kind) {
    // Taken in the frame the effect starts: the bomb is not on the front shot yet.
    if (kind == 3) {
      EXPECT_NE(FrontKey(*play), "BB");
    }
    taken.push_back(kind);
    return true;
  };
  Start();
  Frames(200);
  EXPECT_EQ(taken, (std::vector<int>{1, 3})) << "each chosen booster is taken from the stock once";
  EXPECT_TRUE(play->board->longAimLine);
  EXPECT_EQ(FrontKey(*play), "BB");
  EXPECT_EQ(Stored("DB_Skill_Select_1"), 0);
  EXPECT_FALSE(play->preLevelBoosters->applying());
}

TEST_F(PlayScreenPieces, APreLevelBoosterNoLongerInTheStockDoesNothing) {
  PlayLevel(20, 2);
  StoreSetInt("DB_Skill_Select_2", 1);
  play->playSeams.useBooster = [](int) { return false; };
  Start();
  Frames(200);
  EXPECT_EQ(play->board->launcherSlots, 2);
  EXPECT_EQ(Stored("DB_Skill_Select_2"), 0);
}

TEST_F(PlayScreenPieces, BoosterButtonsShowCountsAndLocks) {
  PlayLevel(20, 2);
  StoreSetInt("DB_SkillOpen_5", 1);
  int count5 = 3;
  play->playSeams.boosterCount = [&](int kind) { return kind == 5 ? count5 : 0; };
  Start();
  BoosterColumn& column = *play->boosterColumn;
  EXPECT_EQ(column.countLabels[1]->text, "3");
  EXPECT_EQ(column.countLabels[0]->text, "") << "none held: the empty badge";
  EXPECT_FALSE(column.Unlocked(4)) << "before its lesson level, kind 4 is locked";
  EXPECT_EQ(column.icons[0]->sprite, "Img/hud/skill_locked");
  count5 = 2;
  column.RefreshCount(5);
  EXPECT_EQ(column.countLabels[1]->text, "2");
}

}  // namespace
