/*
 * Builds the top bar and keeps the score, its digits, the fill and the stars in step. Build
 * creates the widgets, StartLevel then sets them for the selected level, and AddScore drives the
 * rest: new score, digits, fill, and a flying star for each mark newly passed. score_ and starsLit
 * hold the state between calls, while the stars earned are written to LevelManager. StartLevel has
 * to run before points are added, because it resets both and loads the thresholds.
 */
#include "play/top_bar.h"

#include <algorithm>
#include <string>

#include "board/board.h"
#include "board/level_goal.h"
#include "board/level_manager.h"
#include "platform/audio.h"
#include "platform/sound_route.h"
#include "platform/tween.h"
#include "play/hud_math.h"
#include "play/hud_widgets.h"
#include "play/objective_tracker.h"

namespace hexpop {

using namespace hud;
using eng::Color;
using eng::GameObject;

namespace {
constexpr int kChallengeStages = 4;
}  // namespace

// `tracker` must not be null: it is handed the count label and the rescue icon without a check.
GameObject* TopBar::Build(GameObject* canvas, ObjectiveTracker* tracker) {
  GameObject* top = Ui("TopBg", canvas, {720, 150}, {0.5f, 1}, {0, -75});
  Pic(top, "Img/hud/topbar");
  background = top;
  GameObject* boss = Ui("TopBgBoss", canvas, {720, 150}, {0.5f, 1}, {0, -75});
  Pic(boss, "Img/hud/topbar_boss");
  bossBackground = boss;
  // Both backgrounds share one place; StartLevel picks the one to show.
  boss->SetActive(false);

  // Objective: icon in a dark well with the count under it.
  GameObject* goal = Ui("goal", canvas, {150, 130}, {0, 1}, {88, -72});
  Pic(goal, "Img/ui/panel_dark", true)->border = {40, 40, 40, 40};
  GameObject* icon1 = Ui("mubiaoiCon1", goal, {64, 64}, {0.5f, 0.5f}, {0, 16});
  Pic(icon1, "Img/gameui/game_icon_elf_1");
  // The two icons lie on the same spot, and StartLevel shows one of them by lm.flyLevel.
  GameObject* icon2 = Ui("mubiaoiCon2", goal, {64, 64}, {0.5f, 0.5f}, {0, 16});
  Pic(icon2, GoalIcon(GoalKind::FlyingElf));
  rescueObjectiveIcon = icon1;
  flyObjectiveIcon = icon2;
  eng::Label* count = MakeLabel(goal, "mubiaoCountText", "0/0", {140, 44}, 34);
  Rect(count->gameObject())->SetAnchoredPosition({0, -38});
  tracker->objectiveCountLabel = count;
  tracker->objectiveIcon = icon1;

  // Level and score.
  GameObject* mid = Ui("score", canvas, {360, 140}, {0.5f, 1}, {-4, -72});
  // The caption ends just left of the number, whatever its language's length ("Уровень").
  eng::Label* lt = MakeLabel(mid, "LEVELTEXT", "LEVEL", {150, 30}, 24, Color::Hex(0xDDF4FF), Color::Hex(0x9ED8FF), 2);
  Rect(lt->gameObject())->SetAnchoredPosition({-59, 50});
  lt->alignment = eng::TextAlign::MiddleRight;
  eng::Label* ln = MakeLabel(mid, "LEVELNBTEXT", "1", {90, 32}, 28, Color::Hex(0xFFFFFF), Color::Hex(0xBFE8FF), 2);
  Rect(ln->gameObject())->SetAnchoredPosition({68, 50});
  ln->alignment = eng::TextAlign::MiddleLeft;
  levelCaptionLabel = lt;
  levelNumberLabel = ln;
  for (int i = 0; i < 6; ++i) {
    eng::Label* d = MakeLabel(mid, "LSkillCountText" + std::to_string(i), "0", {34, 50}, 44);
    // Digit 0, the units, is rightmost at x 85 and each further one is 34 to the left, so digit 5
    // is at -85.
    Rect(d->gameObject())->SetAnchoredPosition({85.0f - 34.0f * static_cast<float>(i), 10});
    scoreDigitLabels[static_cast<size_t>(i)] = d;
  }
  GameObject* frame = Ui("ScoreImgBG", mid, {300, 34}, {0.5f, 0.5f}, {0, -40});
  Pic(frame, "Img/hud/score_bar_frame", true)->border = {36, 36, 36, 36};
  GameObject* fillObj = Ui("ScoreImg", frame, {288, 24}, {0.5f, 0.5f}, {0, 0});
  eng::Image* fill = Pic(fillObj, "Img/hud/score_bar_fill");
  fill->type = eng::Image::Type::Filled;
  fill->fillMethod = eng::Image::FillMethod::Horizontal;
  fill->fillAmount = 0;
  scoreBar = frame;
  scoreBarFill = fill;
  for (int k = 0; k < 3; ++k) {
    // The frame is 300 wide with its origin in the middle, so a mark of 0.5 would lie at x 0. The
    // third slot is drawn 14 left of its mark.
    const float x = -150 + 300 * play::kStarMark[k];
    GameObject* empty =
        Ui("starSlot" + std::to_string(k + 1), frame, {40, 40}, {0.5f, 0.5f}, {x - (k == 2 ? 14 : 0), 2});
    Pic(empty, "Img/hud/score_star_empty");
    // The lit star is a child of its empty slot, so FlyStar's positions are relative to that slot.
    GameObject* s = Ui("Star" + std::to_string(k + 1), empty, {44, 44}, {0.5f, 0.5f}, {0, 0});
    Pic(s, "Img/hud/score_star");
    s->SetActive(false);
    stars[static_cast<size_t>(k)] = s;
  }
  return mid;
}

void TopBar::StartLevel() {
  LevelManager& lm = LevelManager::Get();
  const int level = lm.selectedLevel;
  const bool challenge = LevelManager::IsChallengeStage(level);
  Show(flyObjectiveIcon, lm.flyLevel);
  Show(rescueObjectiveIcon, !lm.flyLevel);
  // Needs both the level's number and the loaded level's own flag to say boss.
  const bool boss = LevelManager::IsBossLevel(level) && lm.bossLevel;
  Show(background, !boss);
  Show(bossBackground, boss);
  // Boss levels show the boss's health where the bar is, and challenge stages have no bar.
  if (boss || challenge) Show(scoreBar, false);
  if (scoreBarFill) scoreBarFill->fillAmount = 0;
  // Set before SetScoreText below, which writes the digits from it.
  score_ = challenge ? lm.run.challengeCarryScore : 0;
  starThreshold1 = static_cast<float>(lm.oneStarScore);
  starThreshold2 = static_cast<float>(lm.twoStarScore);
  starThreshold3 = static_cast<float>(lm.threeStarScore);
  starsLit = 0;
  for (const eng::Ref<GameObject>& s : stars) Show(s, false);
  SetScoreText();
  // The boss is named, not numbered; a challenge stage counts its place among the four.
  if (levelCaptionLabel)
    LocalisedLabel(context(), *levelCaptionLabel, boss ? "Boss" : challenge ? "ChallengeStageText" : "WinLevelText1");
  // challengeStage counts from 0, so a stored 1 reads "2/4".
  if (levelNumberLabel)
    levelNumberLabel->SetText(boss ? std::string()
                              : challenge
                                  ? std::to_string(lm.challengeStage + 1) + "/" + std::to_string(kChallengeStages)
                                  : std::to_string(level));
}

void TopBar::AddScore(int points) {
  score_ += points;
  SetScoreText();
  RefreshStarBar();
}

void TopBar::SetScoreText() {
  const auto digits = play::ScoreDigits(score_);
  for (size_t i = 0; i < scoreDigitLabels.size(); ++i)
    if (scoreDigitLabels[i]) scoreDigitLabels[i]->SetText(std::string(1, digits[i]));
}

void TopBar::RefreshStarBar() {
  // With the bar hidden, as on boss levels and challenge stages, no stars are counted or flown
  // from here.
  if (!scoreBar || !scoreBar->activeSelf()) return;
  const play::StarBar bar = play::StarBarFor(score_, starThreshold1, starThreshold2, starThreshold3);
  if (scoreBarFill) scoreBarFill->fillAmount = bar.fill;
  LevelManager& lm = LevelManager::Get();
  // Takes the larger value, so a refresh can't lower what was already earned.
  lm.starsEarned = std::max(lm.starsEarned, bar.stars);
  const int lit = play::StarsLitAt(bar.fill);
  // Starts from 1 each time and leaves it to FlyStar to skip those already lit. If one score takes
  // starsLit from 1 to 3, stars 2 and 3 both fly.
  for (int k = 1; k <= lit; ++k) FlyStar(k);
  if (lit >= 3) lm.starsEarned = 3;
}

void TopBar::FlyStar(int k) {
  if (starsLit >= k) return;
  // Set at take-off, not at landing, so points added during the 1.5 s flight don't send the same
  // star again.
  starsLit = k;
  eng::Ref<GameObject> star = stars[static_cast<size_t>(k - 1)];
  if (!star) return;
  GameObject* parent = star->parent();
  GameObject* fx = Ui("fx_ui_goalStarObj", parent, {48, 48}, {0.5f, 0.5f}, {0, -500});
  Pic(fx, "Img/hud/score_star");
  fx->SetLocalScale({1.5f, 1.5f, 1});
  // Loops without end; the flying copy is destroyed on landing.
  eng::Tween::Scale(fx, 2.0f, 0.3f).SetLoops(-1, eng::LoopType::Yoyo);
  const eng::Vec3 from = fx->localPosition(), to = star->localPosition();
  // The path first dips, from (0, -500) to (20, -520), before it curves up to the slot.
  const eng::Vec3 mid{from.x + 20, from.y - 20, 0};
  // The callbacks run 0.8 s and 1.5 s later, when the screen may be gone, so they hold Refs and
  // test them.
  eng::Ref<GameObject> ref(fx);
  eng::Tween::LocalPath(fx, {mid}, 0.8f).SetEase(eng::Ease::OutSine).OnComplete([ref, star, mid, to] {
    if (!ref) return;
    const eng::Vec3 bend = Board::CurveMidpoint(mid, to, 9, false);
    eng::Tween::LocalPath(ref.get(), {bend, to}, 0.7f).SetEase(eng::Ease::InSine).OnComplete([ref, star] {
      eng::PlaySoundEffect("ui_star");
      if (ref) eng::Destroy(ref.get());
      if (!star) return;
      // The real star appears only now, replacing the flying copy, and grows from 0.2 to full
      // size.
      star->SetActive(true);
      star->SetLocalScale({0.2f, 0.2f, 1});
      eng::Tween::Scale(star.get(), 1.0f, 0.35f).SetEase(eng::Ease::OutBack);
    });
  });
}

}  // namespace hexpop
