#include "play/play_screen.h"

#include <algorithm>

#include "board/board.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "play/hud_math.h"
#include "play/hud_text.h"
#include "play/hud_widgets.h"
#include "play/objective_tracker.h"
#include "play/play_seams.h"
#include "shot/buckets.h"
#include "shot/shared_rules.h"
#include "shot/shot.h"

namespace hexpop {

using namespace hud;
using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

void Analytics(std::string_view e, std::string_view a) { analytics::Event(e, a); }

}  // namespace

// ---- lifecycle ----

void PlayScreen::Awake() {
  if (PlayContext* c = context()) c->screen = this;
}

void PlayScreen::Start() { InitLevel(); }

void PlayScreen::Update() {
  const eng::Input& in = eng::Engine::Get().input();
  if (in.GetKeyDown(eng::Key::Back))
    BackKey();
  else if (in.GetKeyDown(eng::Key::Pause))
    PressPause();
}

void PlayScreen::BackKey() {
  if (offerOpen()) {
    DeclineMoreShots();
    return;
  }
  if (AnyDialogOpen()) return;  // a result dialog answers through its own buttons
  PressPause();
}

void PlayScreen::OnDestroy() {
  if (PlayContext* c = context(); c && c->screen == this) c->screen = nullptr;
}

void PlayScreen::InitLevel() {
  LevelManager& lm = LevelManager::Get();
  const int level = lm.selectedLevel;
  Show(flyObjectiveIcon, lm.flyLevel);
  Show(rescueObjectiveIcon, !lm.flyLevel);
  const bool boss = LevelManager::IsBossLevel(level) && lm.bossLevel;
  Show(topBar, !boss);
  Show(bossTopBar, boss);
  Show(BossHpFrame, boss);
  if (boss) {
    Show(scoreBar, false);
    if (StoreGetInt("DB_FirstInHuangchong1") == 0) {
      StoreSetInt("DB_FirstInHuangchong1", 1);
      bossHp = 10;
    }
    if (bossHpFill) bossHpFill->fillAmount = std::clamp(bossHp / 100.0f, 0.0f, 1.0f);
  }
  if (scoreBarFill) scoreBarFill->fillAmount = 0;
  if (LevelManager::IsChallengeStage(level)) {
    Show(scoreBar, false);
    levelScore = lm.run.challengeCarryScore;
  } else {
    levelScore = 0;
  }
  starThreshold1 = static_cast<float>(lm.oneStarScore);
  starThreshold2 = static_cast<float>(lm.twoStarScore);
  starThreshold3 = static_cast<float>(lm.threeStarScore);
  starsLit = 0;
  for (auto* s : {&Star1, &Star2, &Star3}) Show(*s, false);
  SetScoreText();
  Sound().PlayMusic("music_play", 1, 0.5f);
  RefreshShotsLeft();
  RefreshBoosterCounts(100);
  Show(comboBanner, false);
  if (comboLabel) comboLabel->SetText(Localised(context(), "ComboText"));
  if (lowShotsTipLabel) lowShotsTipLabel->SetText("");
  if (levelCaptionLabel) levelCaptionLabel->SetText(Localised(context(), "WinLevelText1"));
  if (levelNumberLabel)
    levelNumberLabel->SetText(std::to_string(LevelManager::IsChallengeStage(level) ? lm.challengeStage + 1 : level));
  if (level >= 21) {
    StoreSetInt("DB_ThisLoginPlay", 0);
    StoreSetInt("DB_ThisLoginEnterGame", StoreGetInt("DB_ThisLoginEnterGame") + 1);
  }
  Analytics("startLevel", std::to_string(level));
  lm.shotsFired = 0;
  awaitingVideoReward = false;
}

// ---- score ----

void PlayScreen::AddScore(int iScore) {
  levelScore += iScore;
  SetScoreText();
  RefreshStarBar();
}

void PlayScreen::SetScoreText() {
  const auto digits = play::ScoreDigits(levelScore);
  for (size_t i = 0; i < scoreDigitLabels.size(); ++i)
    if (scoreDigitLabels[i]) scoreDigitLabels[i]->SetText(std::string(1, digits[i]));
}

void PlayScreen::RefreshStarBar() {
  if (!scoreBar || !scoreBar->activeSelf()) return;
  const play::StarBar bar = play::StarBarFor(levelScore, starThreshold1, starThreshold2, starThreshold3);
  if (scoreBarFill) scoreBarFill->fillAmount = bar.fill;
  LevelManager& lm = LevelManager::Get();
  lm.starsEarned = std::max(lm.starsEarned, bar.stars);
  const int lit = play::StarsLitAt(bar.fill);
  for (int k = 1; k <= lit; ++k) FlyStar(k);
  if (lit >= 3) lm.starsEarned = 3;
}

void PlayScreen::FlyStar(int k) {
  if (starsLit >= k) return;
  starsLit = k;
  eng::Ref<GameObject> star = k == 1 ? Star1 : k == 2 ? Star2 : Star3;
  if (!star) return;
  GameObject* parent = star->parent();
  GameObject* fx = Ui("fx_ui_goalStarObj", parent, {48, 48}, {0.5f, 0.5f}, {0, -500});
  Pic(fx, "Img/hud/score_star");
  fx->SetLocalScale({1.5f, 1.5f, 1});
  eng::Tween::Scale(fx, 2.0f, 0.3f).SetLoops(-1, eng::LoopType::Yoyo);
  const eng::Vec3 from = fx->localPosition(), to = star->localPosition();
  const eng::Vec3 mid{from.x + 20, from.y - 20, 0};
  eng::Ref<GameObject> ref(fx);
  eng::Tween::LocalPath(fx, {mid}, 0.8f).SetEase(eng::Ease::OutSine).OnComplete([ref, star, mid, to] {
    if (!ref) return;
    const eng::Vec3 bend = Board::CurveMidpoint(mid, to, 9, false);
    eng::Tween::LocalPath(ref.get(), {bend, to}, 0.7f).SetEase(eng::Ease::InSine).OnComplete([ref, star] {
      Sound().PlaySound("ui_star");
      if (ref) eng::Destroy(ref.get());
      if (!star) return;
      star->SetActive(true);
      star->SetLocalScale({0.2f, 0.2f, 1});
      eng::Tween::Scale(star.get(), 1.0f, 0.35f).SetEase(eng::Ease::OutBack);
    });
  });
}

void PlayScreen::ShowScore(int points, GameObject* at, ScorePopupStyle style) {
  const int value = std::min(points, play::kMaxPopupScore);
  AddScore(value);
  if (at) ShowScorePopup(value, at->position(), style);
}

void PlayScreen::ShowScoreAtBossCells(int points, GameObject* at, ScorePopupStyle style) {
  if (!LevelManager::IsBossLevel(LevelManager::Get().selectedLevel)) {
    ShowScore(points, at, style);
    return;
  }
  const int value = std::min(points, play::kMaxPopupScore);
  eng::StartRoutine(this, BossCellsRoutine(this, eng::Ref<GameObject>(at), value, style.jitter));
}

void PlayScreen::ShowScorePopup(int points, eng::Vec3 at, ScorePopupStyle style) {
  const int value = std::min(points, play::kMaxPopupScore);
  if (!PopupParent) return;
  GameObject* pop = GameObject::Create("ScoreObj", PopupParent.get());
  if (style.jitter) {
    eng::Random& rng = eng::Engine::Get().random();
    const float r = static_cast<float>(rng.Range(20, 50)) * 0.01f;
    const float s = rng.Range(1, 100) <= 50 ? -1.0f : 1.0f;
    at.x += s * r;
    at.y += s * r;
  }
  pop->SetPosition({at.x, at.y, -11});
  for (const play::PopupDigit& d : play::ScorePopupLayout(value)) {
    GameObject* g = GameObject::Create("ScoreNumberObj", pop);
    g->SetLocalPosition({d.x, 0, 0});
    g->SetLocalScale({d.scale, d.scale, 1});
    auto* sr = g->AddComponent<eng::SpriteRenderer>("Img/combo/game_score_" + std::to_string(d.digit), Vec2{28, 36});
    sr->SetSortingLayer("Front");
    sr->sortingOrder = 40;
  }
  pop->SetLocalScale({0.4f, 0.4f, 1});
  eng::Tween::Scale(pop, style.fromBucket ? 1.2f : 1.0f, 0.15f).SetEase(eng::Ease::OutBack);
  eng::Tween::MoveY(pop, at.y + (style.fromBucket ? 0.9f : 0.6f), 0.9f).SetDelay(0.15f).SetEase(eng::Ease::OutSine);
  for (GameObject* g : pop->children())
    if (auto* sr = g->GetComponent<eng::SpriteRenderer>()) eng::Tween::Fade(sr, 0, 0.4f).SetDelay(0.7f);
  eng::Destroy(pop, 3);
}

eng::Routine PlayScreen::BossCellsRoutine(PlayScreen* self, eng::Ref<GameObject> at, int points, bool jitter) {
  for (;;) {
    if (!(self->context() && self->context()->levelWon)) co_await eng::Wait(0.1);
    const eng::LocalTime t = eng::LocalNow();
    const int now = t.minute * 100000 + t.second * 1000 + t.millisecond;
    int last = StoreGetInt("DB_ShowScoreLastTime");
    if (last == 0) {
      last = now;
      StoreSetInt("DB_ShowScoreLastTime", now);
    }
    if (static_cast<unsigned>(now - last) >= 300u) {
      StoreSetInt("DB_ShowScoreLastTime", now);
      Bubble* b = at ? at->GetComponent<Bubble>() : nullptr;
      Board* board = self->context() ? self->context()->board : nullptr;
      if (b && board)
        for (const Cell& c : Board::Neighbours(b->entry.row, b->entry.col))
          if (Bubble* n = board->BubbleInCell(c.row, c.col); n && n->entry.key == "HBoss" && n->entry.ringIndex == 0)
            self->ShowScore(points, n->gameObject(), {.jitter = jitter});
      co_return;
    }
    jitter = true;
  }
}

void PlayScreen::ShowPraise(int type, int score) {
  if (PopupParent && comboBanner) {
    std::string t = Localised(context(), "KillBubble" + std::to_string(type));
    if (const size_t at = t.find("LEVELID"); at != std::string::npos) t.replace(at, 7, std::to_string(score));
    eng::Label* l = MakeLabel(comboBanner->parent(), "ShowGameTextObj", t, {560, 90}, 64, Color::Hex(0xFFFFFF),
                              Color::Hex(0xFFB21E), 5);
    GameObject* o = l->gameObject();
    // Under the combo banner, which a combo of five or more shows at the same moment: the text
    // rises while it fades and stops short of the banner.
    Rect(o)->SetAnchoredPosition({0, -40});
    o->SetLocalScale({0.3f, 0.3f, 1});
    eng::Tween::Scale(o, 1.0f, 0.25f).SetEase(eng::Ease::OutBack);
    eng::Tween::LocalMoveY(o, o->localPosition().y + 80, 0.8f).SetDelay(0.4f);
    eng::Tween::Fade(l, 0, 0.3f).SetDelay(0.9f);
    eng::Destroy(o, 1.3f);
  }
}

// ---- combos ----

void PlayScreen::ShowCombo(int combo) {
  if (combo < 5) {
    Sound().PlayMusic("music_play", 1, 0.5f);
    ComboEffect(false);
    Show(comboBanner, false);
    return;
  }
  Sound().PlayMusic("music_combo", 1, 0.5f);
  if (combo == 5) {
    Sound().PlaySound("combo3");
    ShowPraise(2, 0);
  }
  if (comboBanner) {
    comboBanner->SetActive(true);
    comboBanner->SetLocalScale({0.5f, 0.5f, 1});
    eng::Tween::Scale(comboBanner.get(), 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
  }
  ComboEffect(true);
  const auto sprites = play::ComboDigitSprites(combo);
  const bool one = sprites.size() == 1;
  Show(eng::Ref<GameObject>(comboDigit ? comboDigit->gameObject() : nullptr), one);
  Show(eng::Ref<GameObject>(comboTensDigit ? comboTensDigit->gameObject() : nullptr), !one);
  Show(eng::Ref<GameObject>(comboUnitsDigit ? comboUnitsDigit->gameObject() : nullptr), !one);
  if (one && comboDigit) comboDigit->SetSprite(sprites[0]);
  if (!one && comboTensDigit && comboUnitsDigit) {
    comboTensDigit->SetSprite(sprites[0]);
    comboUnitsDigit->SetSprite(sprites[1]);
  }
}

void PlayScreen::ComboEffect(bool on) {
  eng::GameObject* backdrop = GameObject::Find("Background");
  if (on) {
    if (comboGlow) return;
    if (comboBanner) comboGlow = eng::Ref<GameObject>(MakeEffect("fx_combleObj", comboBanner.get(), {}, "UI", 0));
    if (backdrop) eng::Tween::Tint(backdrop, Color(0.5f, 0.5f, 0.5f, 1), 0.1f);
    return;
  }
  if (!comboGlow) return;
  eng::Destroy(comboGlow.get());
  comboGlow = {};
  if (backdrop) eng::Tween::Tint(backdrop, Color::White(), 0.05f);
}

void PlayScreen::ShowWinComboEffect() { ComboEffect(true); }

// ---- shots ----

void PlayScreen::RefreshShotsLeft() {
  LevelManager& lm = LevelManager::Get();
  if (lm.shotsLeft < 0) lm.shotsLeft = 0;
  if (shotsLeftLabel) {
    shotsLeftLabel->SetText(std::to_string(lm.shotsLeft));
    const bool won = context() && context()->levelWon;
    shotsLeftLabel->gameObject()->SetActive(!(won && lm.shotsLeft == 0));
    // Few shots: the number turns red.
    if (lm.shotsLeft <= 5)
      shotsLeftLabel->SetGradient(Color::Hex(0xFFD0C0), Color::Hex(0xFF4A3A));
    else
      shotsLeftLabel->SetGradient(Color::White(), Color::Hex(0xFFE07A));
  }
}

void PlayScreen::ShowLowShotsTip() {
  if (lowShotsTipFirst && lowShotsTipLabel) lowShotsTipLabel->SetText(Localised(context(), "BubbleBuyTipText"));
  lowShotsTipFirst = false;
  if (!lowShotsTipBox) return;
  GameObject* tip = lowShotsTipBox.get();
  tip->SetActive(true);
  eng::Tween::KillTweensOf(tip);
  tip->SetLocalScale({0.2f, 0.2f, 1});
  eng::Tween::Scale(tip, 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
  eng::Ref<GameObject> ref(tip);
  eng::Tween::DelayedCall(2.5f, [ref] {
    if (ref) eng::Tween::Scale(ref.get(), 0.0f, 0.2f).OnComplete([ref] { Show(ref, false); });
  }).SetLink(tip);
}

void PlayScreen::ShowMoreShotsButton() {
  if (pulsingMoreShotsButton || !moreShotsButton) return;
  moreShotsButton->SetActive(true);
  pulsingMoreShotsButton = moreShotsButton;
  eng::Tween::Scale(moreShotsButton.get(), 1.1f, 0.6f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
}

void PlayScreen::HideMoreShotsButton() {
  awaitingVideoReward = false;
  if (!pulsingMoreShotsButton) return;
  eng::Tween::KillTweensOf(pulsingMoreShotsButton.get());
  pulsingMoreShotsButton->SetLocalScale({1, 1, 1});
  pulsingMoreShotsButton->SetActive(false);
  pulsingMoreShotsButton = {};
}

void PlayScreen::GrantShots(int n) {
  if (n <= 0) return;
  LevelManager& lm = LevelManager::Get();
  lm.shotsLeft += n;
  lm.shotsBought = 0;
  shotsGranted += n;
  PlayContext* ctx = context();
  if (ctx && ctx->tracker) ctx->tracker->StopSweat();
  RefreshShotsLeft();
  if (Launcher* launcher = ctx ? ctx->launcher : nullptr) {
    // After the last shot the front slot still names the bubble that was fired; the new shots
    // need a fresh one there.
    for (eng::Ref<GameObject>* slot : {&launcher->frontSlot, &launcher->secondSlot, &launcher->thirdSlot})
      if (*slot)
        if (auto* shot = (*slot)->GetComponent<Shot>(); shot && shot->fired) *slot = nullptr;
    launcher->FillSlots(false, false);
  }
}

void PlayScreen::OfferMoreShots() {
  if (offerPending_ || offerOpen()) return;
  offerPending_ = true;
  eng::StartRoutine(this, OfferRoutine(this));
}

eng::Routine PlayScreen::OfferRoutine(PlayScreen* self) {
  co_await eng::Wait(LevelManager::Get().flyLevel ? 1.1 : 0.6);
  self->offerPending_ = false;
  PlayContext* ctx = self->context();
  if (!ctx || ctx->levelWon || LevelManager::Get().shotsLeft > 0) co_return;
  Analytics("NewclickAdd10Auto:", std::to_string(LevelManager::Get().selectedLevel));
  self->HideMoreShotsButton();
  self->RefreshShotsLeft();
  ctx->playSeams.openOffer();
}

bool PlayScreen::offerOpen() const {
  PlayContext* ctx = context();
  return ctx && ctx->playSeams.offerOpen();
}

void PlayScreen::DeclineMoreShots() {
  if (offerOpen()) context()->playSeams.declineOffer();
}

// ---- boss ----

void PlayScreen::HurtBoss(int damage) {
  bossHp -= damage;
  if (bossHpFill) bossHpFill->fillAmount = std::clamp(bossHp / 100.0f, 0.0f, 1.0f);
  PlayContext* ctx = context();
  if (!ctx) return;
  if (ctx->tracker) ctx->tracker->RefreshObjective();
  if (bossHp > 0) {
    Sound().PlaySound("sfx_snails_hit");
    return;
  }
  ctx->levelWon = true;
  if (ctx->tracker) ctx->tracker->StartWinSequence();
}

void PlayScreen::BossReward() {
  if (PlayContext* ctx = context()) ctx->playSeams.bossReward();
}

// ---- banners ----

void PlayScreen::OpenReadyBanner() {
  if (readyOpen_) return;
  readyOpen_ = true;
  eng::StartRoutine(this, ReadyRoutine(this));
}

bool PlayScreen::readyBannerOpen() const { return readyOpen_; }

eng::Routine PlayScreen::ReadyRoutine(PlayScreen* self) {
  GameObject* banner = self->ReadyBanner.get();
  eng::Label* label = banner ? banner->GetComponentInChildren<eng::Label>() : nullptr;
  if (banner) {
    banner->SetActive(true);
    if (label) label->SetText(Localised(self->context(), "ReadGoUI"));
    banner->SetLocalScale({0.2f, 0.2f, 1});
    eng::Tween::Scale(banner, 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
  }
  co_await eng::Wait(0.8);
  Sound().PlaySound("ui_game_start");
  if (banner) eng::Tween::PunchScale(banner, {0.25f, 0.25f, 0}, 0.3f);
  co_await eng::Wait(0.5);
  if (banner) {
    eng::Ref<GameObject> ref(banner);
    eng::Tween::Scale(banner, 0.0f, 0.2f).SetEase(eng::Ease::InBack).OnComplete([ref] { Show(ref, false); });
  }
  self->readyOpen_ = false;
  if (PlayContext* ctx = self->context()) ctx->gameStarted = true;
  self->ApplyPreLevelBoosters();
}

// ---- boosters ----

void PlayScreen::ApplyPreLevelBoosters() {
  static const int kGift[4] = {81, 16, 28, 61};  // tutorial gifts are not taken from the bag
  const int level = LevelManager::Get().selectedLevel;
  // 0 fill the buckets, 1 long aim line, 2 three launcher slots, 3 bomb shot.
  bool chosen[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::string key = "DB_Skill_Select_" + std::to_string(i);
    if (StoreGetInt(key) != 1) continue;
    StoreSetInt(key, 0);
    UserLevelManager::Instance().CountBoosterUsed();
    if (level != kGift[i]) {
      const std::string count = "DB_Skill_Count_" + std::to_string(i);
      StoreSetInt(count, std::max(0, StoreGetInt(count) - 1));
    }
    chosen[i] = true;
  }
  // Effects in their fixed order: aim line, three slots, bomb, buckets.
  const int order[4] = {1, 2, 3, 0};
  float delay = 0;
  for (int b : order) {
    if (!chosen[b]) continue;
    const std::string icon = "Img/skillicon/play_icon_prop_" + std::to_string(b == 0 ? 4 : b);
    eng::Tween::DelayedCall(delay, [this, b, icon] {
      Sound().PlaySound("ui_target_item");
      if (comboBanner) {
        GameObject* o = Ui("skillIcon", comboBanner->parent(), {112, 110}, {0.5f, 0.5f}, {0, -120});
        Pic(o, icon);
        o->SetLocalScale({0, 0, 1});
        eng::Tween::Scale(o, 1.2f, 0.3f).SetEase(eng::Ease::OutBack);
        eng::Tween::LocalMoveY(o, o->localPosition().y - 420, 0.6f).SetDelay(0.6f).SetEase(eng::Ease::InSine);
        eng::Destroy(o, 5);
      }
      if (PlayContext* ctx = context()) ctx->playSeams.applyPreLevelBooster(b);
    }).SetLink(gameObject());
    delay += 1.2f;
  }
}

void PlayScreen::RefreshBoosterCounts(int i) {
  for (int k = 0; k < 3; ++k) {
    const int kind = k + 4;
    if (i != 100 && i != kind) continue;
    const int n = context() ? context()->playSeams.boosterCount(kind) : 0;
    if (boosterCountLabels[static_cast<size_t>(k)])
      boosterCountLabels[static_cast<size_t>(k)]->SetText(n > 0 ? std::to_string(n) : "+");
  }
}

void PlayScreen::BuyBucket(int iType) {
  PlayContext* ctx = context();
  if (!ctx || AnyDialogOpen() || ctx->levelWon) return;
  ctx->playSeams.buyBucket(iType);
}

void PlayScreen::PressPause() {
  PlayContext* ctx = context();
  if (!ctx) return;
  if (ctx->board && !ctx->board->openingDone && ctx->board->resolving) return;
  if (AnyDialogOpen() || readyOpen_ || ctx->levelWon) return;
  Sound().PlaySound("ButtonClick");
  if (pauseButton) eng::Tween::PunchScale(pauseButton.get(), {0.2f, 0.2f, 0}, 0.2f);
  LevelManager::Get().restartRequested = true;
  awaitingVideoReward = false;
  ctx->playSeams.openPause();
}

bool PlayScreen::AnyDialogOpen() const { return offerOpen() || (context() && context()->playSeams.dialogOpen()); }

// ---- the build ----

namespace {

// The top bar: objective on the left, level and score in the middle, shots on the right.
void BuildTopBar(PlayScreen* ui, ObjectiveTracker* pass, GameObject* canvas) {
  GameObject* top = Ui("TopBg", canvas, {720, 150}, {0.5f, 1}, {0, -75});
  Pic(top, "Img/hud/topbar");
  ui->topBar = top;
  GameObject* boss = Ui("TopBgBoss", canvas, {720, 150}, {0.5f, 1}, {0, -75});
  Pic(boss, "Img/hud/topbar_boss");
  ui->bossTopBar = boss;
  boss->SetActive(false);

  // Objective: icon in a dark well with the count under it.
  GameObject* goal = Ui("goal", canvas, {150, 130}, {0, 1}, {88, -72});
  Pic(goal, "Img/ui/panel_dark", true)->border = {40, 40, 40, 40};
  GameObject* icon1 = Ui("mubiaoiCon1", goal, {64, 64}, {0.5f, 0.5f}, {0, 16});
  Pic(icon1, "Img/gameui/game_icon_elf_1");
  GameObject* icon2 = Ui("mubiaoiCon2", goal, {64, 64}, {0.5f, 0.5f}, {0, 16});
  Pic(icon2, "Img/gameui/game_icon_elf_2");
  ui->rescueObjectiveIcon = icon1;
  ui->flyObjectiveIcon = icon2;
  eng::Label* count = MakeLabel(goal, "mubiaoCountText", "0/0", {140, 44}, 34);
  Rect(count->gameObject())->SetAnchoredPosition({0, -38});
  pass->objectiveCountLabel = count;
  pass->objectiveIcon = icon1;

  // Level and score.
  GameObject* mid = Ui("score", canvas, {360, 140}, {0.5f, 1}, {-4, -72});
  eng::Label* lt = MakeLabel(mid, "LEVELTEXT", "LEVEL", {120, 30}, 24, Color::Hex(0xDDF4FF), Color::Hex(0x9ED8FF), 2);
  Rect(lt->gameObject())->SetAnchoredPosition({-30, 50});
  eng::Label* ln = MakeLabel(mid, "LEVELNBTEXT", "1", {90, 32}, 28, Color::Hex(0xFFFFFF), Color::Hex(0xBFE8FF), 2);
  Rect(ln->gameObject())->SetAnchoredPosition({68, 50});
  ln->alignment = eng::TextAlign::MiddleLeft;
  ui->levelCaptionLabel = lt;
  ui->levelNumberLabel = ln;
  for (int i = 0; i < 6; ++i) {
    eng::Label* d = MakeLabel(mid, "LSkillCountText" + std::to_string(i), "0", {34, 50}, 44);
    Rect(d->gameObject())->SetAnchoredPosition({85.0f - 34.0f * static_cast<float>(i), 10});
    ui->scoreDigitLabels[static_cast<size_t>(i)] = d;
  }
  GameObject* frame = Ui("ScoreImgBG", mid, {300, 34}, {0.5f, 0.5f}, {0, -40});
  Pic(frame, "Img/hud/score_bar_frame", true)->border = {36, 36, 36, 36};
  GameObject* fillObj = Ui("ScoreImg", frame, {288, 24}, {0.5f, 0.5f}, {0, 0});
  eng::Image* fill = Pic(fillObj, "Img/hud/score_bar_fill");
  fill->type = eng::Image::Type::Filled;
  fill->fillMethod = eng::Image::FillMethod::Horizontal;
  fill->fillAmount = 0;
  ui->scoreBar = frame;
  ui->scoreBarFill = fill;
  eng::Ref<GameObject>* stars[3] = {&ui->Star1, &ui->Star2, &ui->Star3};
  for (int k = 0; k < 3; ++k) {
    const float x = -150 + 300 * play::kStarMark[k];
    GameObject* empty =
        Ui("starSlot" + std::to_string(k + 1), frame, {40, 40}, {0.5f, 0.5f}, {x - (k == 2 ? 14 : 0), 2});
    Pic(empty, "Img/hud/score_star_empty");
    GameObject* s = Ui("Star" + std::to_string(k + 1), empty, {44, 44}, {0.5f, 0.5f}, {0, 0});
    Pic(s, "Img/hud/score_star");
    s->SetActive(false);
    *stars[k] = s;
  }
  // Boss health in place of the score bar.
  GameObject* hpFrame = Ui("bossHp", mid, {300, 34}, {0.5f, 0.5f}, {0, -40});
  Pic(hpFrame, "Img/hud/boss_hp_frame", true)->border = {36, 36, 36, 36};
  GameObject* hpFill = Ui("LevelGameBossHp", hpFrame, {288, 24}, {0.5f, 0.5f}, {0, 0});
  eng::Image* hp = Pic(hpFill, "Img/hud/boss_hp_fill");
  hp->type = eng::Image::Type::Filled;
  eng::Label* hpText =
      MakeLabel(hpFrame, "bossHpText", HudText("Boss"), {120, 30}, 24, Color::White(), Color::Hex(0xFFD0D0), 2);
  (void)hpText;
  hpFrame->SetActive(false);
  ui->bossHpFill = hp;
  ui->BossHpFrame = hpFrame;

  // Shots left on a round badge.
  GameObject* badge = Ui("shots", canvas, {124, 124}, {1, 1}, {-80, -74});
  Pic(badge, "Img/hud/shots_badge");
  eng::Label* shots = MakeLabel(badge, "BubbleCountText", "0", {100, 64}, 58);
  Rect(shots->gameObject())->SetAnchoredPosition({0, 8});
  eng::Label* cap =
      MakeLabel(badge, "shotsCaption", HudText("Shots"), {100, 26}, 20, Color::Hex(0xFFFFFF), Color::Hex(0xCFEFFF), 2);
  Rect(cap->gameObject())->SetAnchoredPosition({0, -32});
  ui->shotsLeftLabel = shots;
}

void BuildSideButtons(PlayScreen* ui, GameObject* canvas) {
  const eng::Ref<PlayScreen> screen(ui);
  ui->pauseButton = MakeButton("PauseBtnObj", canvas, {76, 76}, {0, 1}, {52, -190}, "Img/icon/btn_pause", [screen] {
    if (screen) screen->PressPause();
  });
  GameObject* buy = MakeButton("BuyBubbleBtnObj", canvas, {120, 104}, {1, 1}, {-80, -206}, "Img/hud/buy5", [screen] {
    PlayContext* ctx = screen ? screen->context() : nullptr;
    if (!ctx || ctx->levelWon) return;
    Analytics("clickAdd10left", "");
    screen->awaitingVideoReward = true;
    ctx->playSeams.rewardedVideo([screen](bool ok) {
      if (!ok || !screen || !screen->awaitingVideoReward) return;
      screen->GrantShots(PlayScreen::kMoreShots);
      screen->HideMoreShotsButton();
    });
  });
  buy->SetActive(false);
  ui->moreShotsButton = buy;

  GameObject* tip = Ui("TipBubbleObj", canvas, {300, 84}, {0.5f, 1}, {0, -196});
  Pic(tip, "Img/hud/tip_bubbles");
  eng::Label* tipText =
      MakeLabel(tip, "BubbleBuyTipText", "", {270, 50}, 30, Color::Hex(0xFFFFFF), Color::Hex(0xFFD27A), 3);
  ui->lowShotsTipLabel = tipText;
  tip->SetActive(false);
  ui->lowShotsTipBox = tip;

  // In-play boosters, a column at the right edge above the launcher.
  GameObject* skills = Ui("SkillFather", canvas, {110, 360}, {1, 0}, {-62, 300});
  for (int k = 0; k < 3; ++k) {
    const int kind = k + 4;
    GameObject* b = MakeButton("SkillObj" + std::to_string(kind), skills, {96, 96}, {0.5f, 0.5f},
                               {0, 112.0f - 112.0f * static_cast<float>(k)}, "Img/hud/skill_slot", [screen, kind] {
                                 PlayContext* ctx = screen ? screen->context() : nullptr;
                                 if (!ctx || ctx->levelWon) return;
                                 Sound().PlaySound("ButtonClick");
                                 ctx->playSeams.boosterPressed(kind);
                               });
    GameObject* ic = Ui("icon", b, {70, 70}, {0.5f, 0.5f}, {0, 2});
    Pic(ic, "Img/icon/booster_" + std::to_string(kind));
    GameObject* cb = Ui("countBg", b, {38, 38}, {1, 0}, {-10, 10});
    Pic(cb, "Img/hud/skill_count_bg");
    eng::Label* n = MakeLabel(cb, "count", "+", {34, 30}, 24, Color::White(), Color::White(), 2);
    ui->boosterCountLabels[static_cast<size_t>(k)] = n;
    ui->boosterButtons[static_cast<size_t>(k)] = b;
  }
}

void BuildCentre(PlayScreen* ui, GameObject* canvas) {
  GameObject* centre = Ui("centre", canvas, {720, 600}, {0.5f, 0.5f}, {0, 120});
  GameObject* combo = Ui("ComboViewObj", centre, {360, 140}, {0.5f, 0.5f}, {0, 160});
  Pic(combo, "Img/hud/combo_banner");
  eng::Label* ct = MakeLabel(combo, "ComboText", "COMBO", {200, 56}, 48, Color::Hex(0xFFFFFF), Color::Hex(0xFFC23A), 4);
  Rect(ct->gameObject())->SetAnchoredPosition({-50, 6});
  GameObject* one = Ui("ComboOneNumberObj", combo, {48, 64}, {0.5f, 0.5f}, {100, 8});
  ui->comboDigit = Pic(one, "Img/combo/game_num_combo_5");
  GameObject* two1 = Ui("ComboTwoNumberObj1", combo, {48, 64}, {0.5f, 0.5f}, {80, 8});
  ui->comboTensDigit = Pic(two1, "Img/combo/game_num_combo_1");
  GameObject* two2 = Ui("ComboTwoNumberObj2", combo, {48, 64}, {0.5f, 0.5f}, {124, 8});
  ui->comboUnitsDigit = Pic(two2, "Img/combo/game_num_combo_0");
  combo->SetActive(false);
  ui->comboBanner = combo;
  ui->comboLabel = ct;

  GameObject* ready = Ui("ReadyGoUI", centre, {560, 150}, {0.5f, 0.5f}, {0, 0});
  Pic(ready, "Img/ui/panel_title", true)->border = {80, 60, 80, 60};
  MakeLabel(ready, "text", "Ready?", {480, 100}, 80, Color::Hex(0xFFFFFF), Color::Hex(0xFFD76A), 5);
  ready->SetActive(false);
  ui->ReadyBanner = ready;
}

}  // namespace

PlayScreen* BuildPlayScreen(GameObject* root, PlayContext& ctx) {
  GameObject* canvasObj = GameObject::Create("GameUI", root);
  auto* canvas = canvasObj->AddComponent<eng::Canvas>();
  canvas->sortingOrder = 5;
  auto* ui = canvasObj->AddComponent<PlayScreen>();

  // The tracker, the launcher girl and the flying elves live in the world under the camera.
  eng::Camera* cam = eng::Camera::main();
  GameObject* camObj = cam ? cam->gameObject() : root;
  GameObject* trackerObj = GameObject::Create("PassLevel", root);
  auto* pass = trackerObj->AddComponent<ObjectiveTracker>();
  GameObject* flyFather = GameObject::Create("FlyFatherObj", camObj);
  flyFather->SetLocalPosition({0, 0, 0});
  GameObject* flyTo = GameObject::Create("FlyToObj", camObj);
  flyTo->SetLocalPosition({(88 - 360) / 100.0f, (1280 - 72 + 16 - 640) / 100.0f, 0});
  pass->flyingElfLayer = flyFather;
  pass->elfFlightTarget = flyTo;
  pass->shotChangeBadges = GameObject::Create("AddAndCutObj", root);
  ui->PopupParent = GameObject::Create("ScorePopups", root);
  GameObject* area = GameObject::Find("moveObj");
  // She stands behind the buckets, so they hide her feet.
  pass->girl = MakeSkeleton("jlxzObj", "girl", area ? area : camObj, {1.5f, -4.3f, -5}, "Board", -6);
  if (pass->girl) pass->girl->SetAnimation(0, "start", true);

  BuildTopBar(ui, pass, canvasObj);
  BuildCentre(ui, canvasObj);
  BuildSideButtons(ui, canvasObj);

  // Narrow and tall screens see at least the board's width; a notch pushes the top bar down.
  const play::ScreenFit fit =
      play::FitScreen(eng::Screen::width(), eng::Screen::height(), cam ? cam->orthographicSize : 6.4f, true);
  if (cam) cam->orthographicSize = fit.halfHeight;
  canvas->SetReferenceResolution({720, fit.referenceHeight});
  if (ctx.notchedScreen)
    for (const char* name :
         {"TopBg", "TopBgBoss", "goal", "score", "shots", "PauseBtnObj", "BuyBubbleBtnObj", "TipBubbleObj"})
      if (GameObject* o = canvasObj->FindChild(name))
        Rect(o)->SetAnchoredPosition(Rect(o)->anchoredPosition() + Vec2{0, -65});

  // The level costs its life as its play screen comes up. The attempt's number is stored with
  // it, so the win of this attempt is granted once (ObjectiveTracker::RecordWin).
  if (LevelManager::Get().selectedLevel != kGalleryLevel) {
    StoreTransaction spend;
    Lives::SpendLife();
    AddKeyInt(kLevelAttemptKey, 1);
  }

  return ui;
}

}  // namespace hexpop
