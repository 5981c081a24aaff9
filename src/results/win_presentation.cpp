/*
 * Plays the end of a won level. Start builds a hidden result board over the play scene;
 * BeginPresentation fills it with score, level and coins and slides it down from above the screen.
 * A routine then drops the earned stars, sends the win's events, starts the ending music, and last
 * reveals the button that leads to the map. Other code reaches the object through GameContext,
 * where Awake puts it and OnDestroy takes it out. Start has to run before BeginPresentation, which
 * skips the pieces it does not find and runs only once.
 */
#include <algorithm>

#include "app/application.h"
#include "app/button_press.h"
#include "app/edition.h"
#include "app/notice_panel.h"
#include "app/scene_flow.h"
#include "app/ui_build.h"
#include "board/bubble_look.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "data/user_manager.h"
#include "economy/reward_dispatcher.h"
#include "economy/shop_panel.h"
#include "economy/wallet.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "map/map_scene.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "play/objective_tracker.h"
#include "play/play_screen.h"
#include "play/top_bar.h"
#include "results/game_context.h"
#include "results/result_flow.h"
#include "results/result_ui.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using namespace results;

namespace {

// The board and the play background stay in view under the result board, dimmed: the player
// sees the level they just won behind its stars.
const Color kDimStart(0.05f, 0.06f, 0.16f, 0);
// Differs from kDimStart in alpha alone, so the tint fades the veil in without shifting its
// colour.
const Color kDimmed(0.05f, 0.06f, 0.16f, 0.55f);

eng::RectTransform* Rect(GameObject* o) { return o->GetComponent<eng::RectTransform>(); }

GameObject* Strip(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at, Color c) {
  GameObject* o = eng::CreateUiObject(name, parent, size);
  Rect(o)->SetAnchor(anchor);
  Rect(o)->SetAnchoredPosition(at);
  auto* img = o->AddComponent<eng::Image>();
  img->color = c;
  img->raycastTarget = true;  // nothing under the presentation takes a press
  return o;
}

void MakeButton(GameObject* obj, std::function<void()> fn) {
  auto* b = obj->AddComponent<PanelButton>();
  b->SetKind(PanelButtonKind::Pulsing);
  b->action = std::move(fn);
}

// Anchored y where the board stops; its slide covers 1400 - 150 = 1250 units.
constexpr float kPanelRestY = 150;
constexpr float kDimSeconds = 1.0f;
// A star's fall: its delay step, then shrink, overshoot and settle.
constexpr float kStarStep = 0.4f;
// The three scale steps in Star add up to 0.52 seconds. Keep both in step, or Next appears before
// or after the last star has settled.
constexpr float kStarLands = 0.3f + 0.1f + 0.12f;

void PopIn(GameObject* o) {
  o->SetLocalScale({0, 0, 1});
  eng::Sequence::Create()
      .Append(eng::Tween::Scale(o, 1.15f, 0.2f).SetEase(eng::Ease::OutSine))
      .Append(eng::Tween::Scale(o, 1.0f, 0.1f).SetEase(eng::Ease::InSine))
      .SetLink(o);
}

}  // namespace

void WinPresentation::Awake() {
  if (GameContext* c = GameContext::Now()) c->presentation = this;
}

// Clears the pointer only while it still names this object, so a presentation registered later is
// not wiped out by the end of an older one.
void WinPresentation::OnDestroy() {
  if (GameContext* c = GameContext::Now(); c && c->presentation == this) c->presentation = nullptr;
}

// Everything hangs under the child "layer", which is hidden at the end while this component's own
// object stays as it is. BeginPresentation finds that child by name, so the name must match in
// both places.
void WinPresentation::Start() {
  // Built here rather than in the part so the presentation always finds its own pieces.
  GameObject* root = gameObject();
  GameObject* layer = eng::CreateUiObject("layer", root);
  Rect(layer)->Stretch();
  // One veil over the whole canvas rather than opaque strips, so the board shows through.
  veil = Strip(layer, "Movebg1", {0.5f, 0.5f}, {4000, 4000}, {0, 0}, kDimStart);

  eng::Image* board = AddImage(layer, "Movepanel1", "Img/ui/panel_main", {600, 700}, {0, 1400});
  board->type = eng::Image::Type::Sliced;
  board->border = {72, 72, 72, 72};
  resultBoard = board->gameObject();
  eng::Image* ribbon = AddImage(resultBoard.get(), "Title", "Img/ui/panel_title", {460, 100}, {0, 304});
  ribbon->type = eng::Image::Type::Sliced;
  ribbon->border = {40, 40, 40, 40};
  levelCaption = AddLabel(ribbon->gameObject(), "LevelTexten", "", {200, 60}, 42, {-50, 6});
  levelNumberLabel = AddLabel(ribbon->gameObject(), "LevelNumberen", "", {100, 60}, 42, {114, 6});
  for (eng::Label* l : {levelCaption.get(), levelNumberLabel.get()}) {
    l->wrap = false;
    l->color = Color::White();
    l->SetOutline(Color::Hex(0x7A1040), 3);
  }
  // The caption ends at -50 + 100 = 50 and the number begins at 114 - 50 = 64, so they read as one
  // title with a gap of 14, however many digits the level has.
  levelNumberLabel->alignment = eng::TextAlign::MiddleLeft;
  levelCaption->alignment = eng::TextAlign::MiddleRight;

  // Replaces the y of 304 given when the ribbon was made; this is the height that counts.
  ribbon->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 344});
  completeLabel = AddLabel(resultBoard.get(), "LevelComplete", "", {520, 60}, 44, {0, 246});
  SetLanguageFont(*completeLabel, "WinLevelComplete");
  completeLabel->wrap = false;
  completeLabel->color = Color::Hex(0xFF8A1E);
  completeLabel->SetOutline(Color::Hex(0x5A2A00), 3);

  GameObject* starRow = eng::CreateUiObject("Movepanel2", resultBoard.get(), {480, 200});
  Rect(starRow)->SetAnchoredPosition({0, 110});
  starGroup = starRow;
  // Pointers to the members, so the loop can fill starImage1 to starImage3 by index.
  eng::Ref<GameObject>* stars[3] = {&starImage1, &starImage2, &starImage3};
  // Places the stars at x -150, 0 and 150 with the middle one 24 higher. The full star starts
  // hidden at the same spot as an empty one, so a star that was not earned shows as its empty
  // slot.
  for (int k = 0; k < 3; ++k) {
    const float x = -150.0f + 150.0f * static_cast<float>(k);
    const float y = k == 1 ? 24.0f : 0.0f;
    AddImage(starRow, "slot" + std::to_string(k + 1), "Img/icon/star_empty", {130, 130}, {x, y});
    eng::Image* s = AddImage(starRow, "Start" + std::to_string(k + 1), "Img/icon/star", {130, 130}, {x, y});
    s->raycastTarget = false;
    s->gameObject()->SetActive(false);
    *stars[k] = s->gameObject();
  }
  eng::Label* scoreCap = AddLabel(resultBoard.get(), "scoreCaption", "", {300, 44}, 32, {0, -30});
  SetLanguageFont(*scoreCap, "WinUILevelScoreText");
  scoreCap->color = Color::Hex(0x7A4010);
  scoreLabel = AddLabel(resultBoard.get(), "scoreTexten", "0", {360, 80}, 64, {0, -90});
  scoreLabel->color = Color::Hex(0xFF8A1E);
  scoreLabel->SetOutline(Color::Hex(0x5A2A00), 3);
  GameObject* coins = eng::CreateUiObject("coins", resultBoard.get(), {260, 60});
  Rect(coins)->SetAnchoredPosition({0, -170});
  AddImage(coins, "coin", "Img/icon/coin", {56, 56}, {-60, 0});
  coinsLabel = AddLabel(coins, "addgold", "", {150, 56}, 40, {40, 0});
  coinsLabel->color = Color::Hex(0xC07000);
  coinsLabel->alignment = eng::TextAlign::MiddleLeft;
  // Stays hidden unless BeginPresentation has coins to show.
  coins->SetActive(false);

  eng::Image* next = AddImage(resultBoard.get(), "ButtonNext", "Img/ui/btn_green", {300, 110}, {0, -280});
  next->type = eng::Image::Type::Sliced;
  next->border = {40, 40, 40, 40};
  ButtonNext = next->gameObject();
  eng::Label* nextText = AddLabel(ButtonNext.get(), "ButtonNextText", "", {240, 70}, 44, {0, 4});
  SetLanguageFont(*nextText, "WinUINext", {}, true);
  nextText->wrap = false;
  nextText->color = Color::White();
  nextText->SetOutline(Color::Hex(0x203010), 3);
  // The action holds a checked reference instead of a bare this, so a press after the component is
  // gone does nothing.
  eng::Ref<WinPresentation> self(this);
  MakeButton(ButtonNext.get(), [self] {
    if (self) self->OnNextButton();
  });
  ButtonNext->SetActive(false);

  eng::Ref<GameObject>* fireworks[3] = {&firework1, &firework2, &firework3};
  const Vec2 at[3] = {{-220, 420}, {0, 520}, {220, 420}};
  for (int k = 0; k < 3; ++k) {
    GameObject* holder = eng::CreateUiObject("yanhua" + std::to_string(k + 1), layer, {10, 10});
    Rect(holder)->SetAnchoredPosition(at[k]);
    holder->SetActive(false);
    *fireworks[k] = holder;
  }
  // Both objects belong to the scene and are looked up by name. Either may be absent, so their
  // users test the reference first.
  if (GameObject* area = GameObject::Find("moveObj")) playArea = area;
  if (GameObject* girl = GameObject::Find("jlxzObj")) launcherGirl = girl;
  layer->SetActive(false);
}

// started_ turns a repeated call into a no-op, so the win is not recorded again from here and no
// second routine starts. Without a context or top bar the score shows as 0, and without a tracker
// there are no coins.
void WinPresentation::BeginPresentation() {
  if (started_) return;
  started_ = true;
  LevelManager& lm = LevelManager::Get();
  const int level = lm.selectedLevel;
  GameContext* ctx = GameContext::Now();
  PlayScreen* screen = ctx ? ctx->screen : nullptr;
  shownScore = ctx && ctx->topBar ? ctx->topBar->score() : 0;
  // The win was stored when it was decided; this adds what the bonus earned and shows the lot.
  ObjectiveTracker* tracker = ctx ? ctx->tracker : nullptr;
  // Recorded before winCoins is read, so the amount on the board is the one that holds after the
  // bonus.
  if (tracker) tracker->RecordWin();
  const int coins = tracker ? tracker->winCoins() : 0;
  if (GameObject* layer = gameObject()->FindChild("layer")) layer->SetActive(true);
  if (scoreLabel) scoreLabel->SetText(std::to_string(shownScore));
  if (levelCaption) SetLanguageFont(*levelCaption, "WinLevelText");
  if (levelNumberLabel) levelNumberLabel->SetText(std::to_string(level));
  // The label's parent is the row that also holds the coin icon, so activating it shows both.
  if (coinsLabel && coins > 0) {
    coinsLabel->SetText('+' + std::to_string(coins));
    coinsLabel->gameObject()->parent()->SetActive(true);
  }
  if (screen) screen->gameObject()->SetActive(false);
  if (launcherGirl) launcherGirl->SetActive(false);
  if (veil) eng::Tween::Tint(veil.get(), kDimmed, kDimSeconds);
  if (resultBoard) {
    // Placed from above the screen, then slid to its rest.
    Rect(resultBoard.get())->SetAnchoredPosition({0, 1400});
    // The tween works in local positions while kPanelRestY is an anchored one. Subtracting the
    // distance of 1250 from the current local y gives the right target without converting between
    // the two.
    const eng::Vec3 p = resultBoard->localPosition();
    eng::Tween::LocalMove(resultBoard.get(), {p.x, p.y - (1400 - kPanelRestY), p.z}, 1.0f).SetEase(eng::Ease::InSine);
  }
  const char* fx[3] = {"yanhua1", "yanhua2", "yanhua3"};
  eng::Ref<GameObject>* fireworks[3] = {&firework1, &firework2, &firework3};
  for (int k = 0; k < 3; ++k)
    if (*fireworks[k]) {
      (*fireworks[k])->SetActive(true);
      MakeEffect(fx[k], fireworks[k]->get(), {}, "UI", 0);
    }
  eng::StartRoutine(this, Present(this));
}

// With three stars they start at 1.5, 1.9 and 2.3 seconds, the last settles at 2.3 + 0.52 = 2.82,
// and Next appears then. With no stars Next comes right after the first 1.5 seconds.
eng::Routine WinPresentation::Present(WinPresentation* self) {
  co_await eng::Wait(1.0);  // the board arrives
  co_await eng::Wait(0.5);
  const int stars = std::clamp(LevelManager::Get().starsEarned, 0, 3);
  for (int k = 1; k <= stars; ++k) self->Star(k, kStarStep * static_cast<float>(k - 1));
  // Star only schedules its tweens and returns, so this runs as the first star starts, not after
  // the last has landed.
  self->Bookkeeping();
  // Next waits for the last star: a tap while they fall would skip the moment the level is for.
  co_await eng::Wait(NextButtonDelay(stars) - kNextButtonDelay);
  self->ShowNextButton();
}

// Present has done its opening waits itself and subtracts kNextButtonDelay again, which leaves
// only the stars' share: 0 for none, 0.52 for one, 0.92 for two and 1.32 for three.
float WinPresentation::NextButtonDelay(int stars) {
  stars = std::clamp(stars, 0, 3);
  return stars == 0 ? kNextButtonDelay : kNextButtonDelay + kStarStep * static_cast<float>(stars - 1) + kStarLands;
}

// An already visible button is left alone, so its pop is not restarted.
void WinPresentation::ShowNextButton() {
  if (!ButtonNext || ButtonNext->activeSelf()) return;
  ButtonNext->SetActive(true);
  PopIn(ButtonNext.get());
}

// Takes k from 1 to 3, which Present's clamp ensures and the sound lookup by k - 1 relies on; d is
// the delay in seconds. The star is activated at scale zero, so it stays unseen until the delay is
// over.
void WinPresentation::Star(int k, float d) {
  eng::Ref<GameObject> star = k == 1 ? starImage1 : k == 2 ? starImage2 : starImage3;
  if (!star) return;
  GameObject* s = star.get();
  s->SetActive(true);
  s->SetLocalScale({0, 0, 1});
  const float big = static_cast<float>(8 - k);  // 7, 6, 5 times its size
  // The star may be gone by the time the delay ends, so the captured reference is tested again.
  eng::Tween::DelayedCall(d, [star, big, k] {
    if (!star) return;
    GameObject* o = star.get();
    o->SetLocalScale({big, big, 1});
    eng::Sequence::Create()
        .Append(eng::Tween::Scale(o, 0.7f, 0.3f).SetEase(eng::Ease::InOutSine))
        .Append(eng::Tween::Scale(o, 1.3f, 0.1f).SetEase(eng::Ease::OutSine))
        .Append(eng::Tween::Scale(o, 1.0f, 0.12f).SetEase(eng::Ease::OutSine))
        .SetLink(o);
    // Fades from 0.4 to full in 0.2 seconds, so the star is solid before its first shrink of 0.3
    // seconds ends.
    if (auto* img = o->GetComponent<eng::Image>()) {
      img->color.a = 0.4f;
      eng::Tween::Fade(img, 1, 0.2f);
    }
    static const char* const kStarSound[3] = {"ui_winstar1", "ui_winstar2", "ui_winstar3"};
    PlaySound(kStarSound[k - 1]);
  }).SetLink(s);
  // The whole row bounces from d + 0.3, just as the star has shrunk to 0.7, which makes it look
  // struck. The bounce lasts 3 * 0.075 = 0.225 seconds, less than kStarStep, so it is over before
  // the next star's begins.
  if (starGroup) {
    GameObject* p2 = starGroup.get();
    eng::Tween::DelayedCall(d + 0.3f, [p2] {
      eng::Sequence::Create()
          .Append(eng::Tween::Scale(p2, 1.1f, 0.075f).SetEase(eng::Ease::InSine))
          .Append(eng::Tween::Scale(p2, 0.9f, 0.075f).SetEase(eng::Ease::InSine))
          .Append(eng::Tween::Scale(p2, 1.0f, 0.075f).SetEase(eng::Ease::InSine))
          .SetLink(p2);
    }).SetLink(p2);
  }
  // At d + 0.4 the star is at its 1.3 peak, after the 0.3 and 0.1 second steps.
  eng::Tween::DelayedCall(d + 0.4f, [star] {
    if (star) MakeEffect("fx_end_star", star.get(), {}, "UI", 2);
  }).SetLink(s);
}

// Sends events and changes the sound; the win itself is recorded in BeginPresentation. Level 12
// won with 5 shots left gives "winbubble2:ClassLevel12_5" and "winbubble3:ClassLevel12:Bubble5".
void WinPresentation::Bookkeeping() {
  LevelManager& lm = LevelManager::Get();
  const std::string level = std::to_string(lm.selectedLevel);
  const std::string over = std::to_string(lm.shotsLeftAtWin);
  Analytics("winbubble1:ClassLevel" + level);
  Analytics("winbubble2:ClassLevel" + level + "_" + over);
  Analytics("winbubble3:ClassLevel" + level + ":Bubble" + over);
  Analytics("Newwinbubble3:ClassLevel" + level + ":Bubble" + over);
  SoundPlayer::Get().LevelEndMusic();
  PlaySound("ui_win");
}

// Does nothing in a scene where Start found no "moveObj".
void WinPresentation::LowerPlayArea() {
  if (playArea) eng::Tween::Move(playArea.get(), {0, -8.8f, 0}, 1.0f).SetEase(eng::Ease::InSine);
}

// leaving_ lets only the first press change the scene. The active test refuses a call that comes
// before the button has been revealed.
void WinPresentation::OnNextButton() {
  if (leaving_ || !ButtonNext || !ButtonNext->activeSelf()) return;
  leaving_ = true;
  SceneManager::Instance().ChangeScene(SceneKind::MapScene);
}

}  // namespace hexpop
