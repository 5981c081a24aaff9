/*
 * Runs the daily challenge from its start dialog to its reward, and asks for a rating after
 * certain wins. StartChallenge checks the day's count and the price, books both, draws four stages
 * and enters the first. The result dialogs grant the reward and can start another challenge
 * through the same function. The day's count in the store ties this together: it decides what is
 * free, how many tries remain and which challenge a reward belongs to. RegisterChallengeDialogs
 * connects it all to DialogManager and has to run before these dialogs are opened.
 */
#include "results/challenge_dialogs.h"

#include <algorithm>
#include <string>

#include "app/application.h"
#include "app/button_press.h"
#include "app/host_bridge.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "app/ui_build.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "data/user_manager.h"
#include "economy/booster_inventory.h"
#include "economy/booster_shop.h"
#include "economy/reward_dispatcher.h"
#include "economy/shop_panel.h"
#include "economy/wallet.h"
#include "locale_audio/texts.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "play/objective_tracker.h"
#include "results/game_context.h"
#include "results/result_flow.h"
#include "results/result_ui.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using namespace results;

namespace {

// Stages are drawn from 1 to this number. It must not be below kStages, or DrawStages could never
// finish.
constexpr int kStagePool = 14;
constexpr int kStages = 4;
// Indexed by booster kind; the start dialog reads entries 1 to 3.
constexpr const char* kBoosterIcon[4] = {"Img/skillicon/play_icon_prop_4", "Img/skillicon/play_icon_prop_1",
                                         "Img/skillicon/play_icon_prop_2", "Img/skillicon/play_icon_prop_3"};

// The date is part of the key, so a new day finds no count and starts from 0 without a reset.
std::string DayKey() { return "DB_DareCount" + GameClock::Today(); }

GameObject* Plate(Dialog* d, Vec2 size, const std::string& titleId) {
  GameObject* bg = Card(d->panel(), size, titleId);
  SetTextId(bg, "Title/" + titleId, titleId, -1, true);
  return bg;
}

// A button of the dialogs: the shared press lock and its wobble.
GameObject* DialogButton(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 size, Vec2 at,
                         std::function<void()> fn) {
  eng::Image* img = AddImage(parent, name, sprite, size, at);
  img->type = eng::Image::Type::Sliced;
  img->border = {40, 40, 40, 40};
  ButtonPress::MakePulsingButton(img->gameObject());
  // fn runs only if the shared lock accepts the press. It is moved into the listener and may run
  // much later, so the callers capture a Ref to their dialog and test it.
  eng::EventTriggerListener::Get(img->gameObject())->onClick = [fn = std::move(fn)](GameObject* b) {
    if (ButtonPress::TryPress(b)) fn();
  };
  return img->gameObject();
}

eng::Label* ButtonLabel(GameObject* button, const std::string& textId, Vec2 size, Vec2 at = {}) {
  eng::Label* l = AddLabel(button, textId, "", size, 34, at);
  l->color = Color::White();
  l->SetOutline(Color::Hex(0x203010), 3);
  SetLanguageFont(*l, textId, {}, true);
  return l;
}

GameObject* CloseCross(GameObject* plate, Vec2 at, std::function<void()> fn) {
  return DialogButton(plate, "CloseBtn", "Img/icon/btn_close", {84, 84}, at, std::move(fn));
}

// Draws again whenever a number is already in the pool, so the four stages differ; their order is
// the order of play.
std::vector<int> DrawStages(eng::Random& rng) {
  std::vector<int> pool;
  while (static_cast<int>(pool.size()) < kStages) {
    const int n = rng.Range(1, kStagePool + 1);
    if (std::find(pool.begin(), pool.end(), n) == pool.end()) pool.push_back(n);
  }
  return pool;
}

// The count a reward shows: the time for unlimited lives, "x" and the number for the rest.
std::string RewardCountText(int id, int count) {
  // These three ids differ in the length of one unit: id 11 with count 2 gives 3600, the same as
  // id 10 with count 1.
  if (id == 10) return Lives::UnlimitedText(count * 3600);
  if (id == 11) return Lives::UnlimitedText(count * 1800);
  if (id == 12) return Lives::UnlimitedText(count * 7200);
  return panel_parts::CountText(count);
}

// The row of reward icons with their counts.
void RewardRow(GameObject* parent, const std::vector<std::pair<int, int>>& rewards, float y) {
  GameObject* row = eng::CreateUiObject("Rewards", parent, {520, 120});
  row->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, y});
  const float step = 124;
  // Centres the row: two rewards stand at -62 and 62, four run from -186 to 186.
  const float first = -step * (static_cast<float>(rewards.size()) - 1) / 2;
  for (size_t i = 0; i < rewards.size(); ++i) {
    const auto [id, count] = rewards[i];
    const float x = first + step * static_cast<float>(i);
    eng::Image* slot = AddImage(row, "Reward" + std::to_string(i + 1), "Img/ui/panel_item", {110, 110}, {x, 0});
    slot->type = eng::Image::Type::Sliced;
    slot->border = {24, 24, 24, 24};
    slot->raycastTarget = false;
    AddImage(slot->gameObject(), "Icon", RewardIcon(id), {72, 72}, {0, 10})->raycastTarget = false;
    panel_parts::WhiteText(slot->gameObject(), "Count", RewardCountText(id, count), {104, 34}, 26, {0, -36});
  }
}

}  // namespace

// ---------------------------------------------------------------- starting a challenge

int ChallengesStartedToday() {
  const int n = GetKeyInt(DayKey(), 0);
  if (n >= 0) return n;
  // A count below zero is no count the game wrote: read it as none started, so the tries shown
  // stay within 0/2..2/2 and the next start writes a sound value over it.
  eng::Log::Error("store key \"" + DayKey() + "\" holds " + std::to_string(n) + ", not a count; read as 0");
  return 0;
}
// The first challenge of a day costs nothing; from a count of 1 on the price applies.
bool NextChallengeFree() { return ChallengesStartedToday() < 1; }

bool StartChallenge() {
  // Read once and used for the limit, the price and the new count, so the three agree.
  const int today = ChallengesStartedToday();
  if (today >= kChallengesPerDay) return false;
  const bool free = today < 1;
  // Turns a poor player away before anything is drawn or written.
  if (!free && Wallet::Diamonds() < kChallengePrice) return false;
  const std::vector<int> stages = DrawStages(eng::Engine::Get().random());
  {
    // The payment and the day's count reach the disk together: a kill in between neither
    // charges twice nor gives a paid challenge away.
    StoreTransaction start;
    // Returning here skips the count below, so a refused payment uses up no try.
    if (!free && !Wallet::PayWheelOrChallenge(kChallengePrice, Currency::Diamonds)) return false;
    SetKeyInt(DayKey(), today + 1);
  }
  // Logged after the transaction's block has ended, and only for a paid start.
  if (!free) usage::CurrencyPurchaseLog("DareEnter", 0, kChallengePrice);
  LevelManager& lm = LevelManager::Get();
  lm.challengeStages = stages;
  lm.challengeStage = 0;
  // The carried score is cleared, or the first stage would begin with the points of the last
  // challenge.
  lm.run.challengeCarryScore = 0;
  // Challenge stages are levels from 10000 up: stage 7 is level 10007.
  lm.selectedLevel = 10000 + stages[0];
  SetGameSceneLevel(lm.selectedLevel);
  eng::Log::Info("challenge " + std::to_string(today + 1) + " of today: stages " + std::to_string(stages[0]) + ", " +
                 std::to_string(stages[1]) + ", " + std::to_string(stages[2]) + ", " + std::to_string(stages[3]));
  // Comes last, so the level and the stages are set before the game scene is asked for.
  SceneManager::Instance().ChangeScene(SceneKind::GameScene);
  return true;
}

// ---------------------------------------------------------------- the start dialog

namespace {

Dialog* BuildStartDialog(GameObject* root) {
  auto* d = root->AddComponent<ChallengeStartDialog>();
  GameObject* bg = Plate(d, {620, 700}, "tiaozhan1");
  eng::Label* remark = Caption(bg, "tiaozhan5", {520, 110}, 30, {0, 180});
  remark->wrap = true;
  SetLanguageFont(*remark, "tiaozhan5");
  SetLanguageFont(*Caption(bg, "tiaozhan3", {360, 50}, 30, {-60, 90}), "tiaozhan3");
  // Shows the tries left, not those used: none started reads "2/2". The max keeps a count above
  // the limit from showing a negative number.
  Caption(bg, "LevelRemarkText", {100, 50}, 34, {200, 90})
      ->SetText(std::to_string(std::max(0, kChallengesPerDay - ChallengesStartedToday())) + "/2");
  GameObject* father = eng::CreateUiObject("SelectSkillFather", bg, {420, 130});
  father->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -20});
  for (int kind = 1; kind <= 3; ++kind) {
    // Kinds 1, 2 and 3 stand at -130, 0 and 130.
    const float x = static_cast<float>(kind - 2) * 130;
    eng::Image* tile =
        AddImage(father, "SelectSkillObj" + std::to_string(kind), "Img/hud/skill_slot", {118, 118}, {x, 0});
    AddImage(tile->gameObject(), "Icon", kBoosterIcon[kind], {92, 90})->raycastTarget = false;
    eng::Image* tick = AddImage(tile->gameObject(), "SkillSelect", "Img/icon/check", {56, 56}, {36, -36});
    tick->raycastTarget = false;
    const std::string key = "DB_Skill_Select_" + std::to_string(kind);
    // The choice lives in the store, so a booster ticked earlier is still ticked when the dialog
    // opens again.
    tick->gameObject()->SetActive(GetKeyInt(key, 0) == 1);
    eng::Label* count = panel_parts::WhiteText(tile->gameObject(), "SkillCountText",
                                               std::to_string(BoosterInventory::Count(kind)), {44, 34}, 24, {-38, 40});
    eng::Ref<GameObject> tickRef(tick->gameObject());
    // The shop's callback may come after this dialog has closed, so the label is held by a Ref and
    // tested.
    eng::Ref<eng::Label> countRef(count);
    ButtonPress::MakePulsingButton(tile->gameObject());
    eng::EventTriggerListener::Get(tile->gameObject())->onClick = [kind, key, tickRef, countRef](GameObject* b) {
      if (!ButtonPress::TryPress(b)) return;
      // With none owned, the tap opens the booster shop and leaves the tick as it was; the
      // callback then updates the number.
      if (BoosterInventory::Count(kind) < 1) {
        OpenBoosterShop(kind, [kind, countRef] {
          if (countRef) countRef->SetText(std::to_string(BoosterInventory::Count(kind)));
        });
        return;
      }
      // Toggles from the stored value, not from the tick on screen, so the two can't drift apart:
      // a stored 1 becomes 0 and anything else becomes 1.
      const bool on = GetKeyInt(key, 0) != 1;
      SetKeyInt(key, on ? 1 : 0);
      if (tickRef) tickRef->SetActive(on);
    };
  }
  eng::Ref<ChallengeStartDialog> self(d);
  GameObject* enter = DialogButton(bg, "EnterBtn", "Img/ui/btn_green", {340, 116}, {0, -200}, [self] {
    if (self) self->OnStartButton();
  });
  eng::Label* play = ButtonLabel(enter, "Login_Play", {220, 70}, {40, 4});
  GameObject* price = eng::CreateUiObject("FreeObj", enter, {110, 60});
  price->GetComponent<eng::RectTransform>()->SetAnchoredPosition({-100, 4});
  AddImage(price, "BuyImg", "Img/icon/gem", {44, 44}, {-22, 0})->raycastTarget = false;
  panel_parts::WhiteText(price, "Price", std::to_string(kChallengePrice), {60, 40}, 28, {26, 0});
  // Decided when the dialog is built; OnStartButton checks again when pressed.
  if (NextChallengeFree()) {
    // The day's first is free: no price, the label in the middle.
    price->SetActive(false);
    play->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 4});
  }
  CloseCross(bg, {270, 310}, [self] {
    if (self) self->OnCloseButton();
  });
  return d;
}

}  // namespace

void ChallengeStartDialog::OnStartButton() {
  if (closing()) return;
  // Checked again because the count may have changed since the dialog was built.
  if (ChallengesStartedToday() >= kChallengesPerDay) {
    CloseDialog();
    return;
  }
  if (!NextChallengeFree() && Wallet::Diamonds() < kChallengePrice) {
    // The shop first; this dialog comes back once the shop has closed.
    DialogManager::Instance().OpenList({DialogType::BuyGoldUI, DialogType::DareUI});
    CloseDialog();
    return;
  }
  // The dialog is released only if the challenge began; if StartChallenge refuses, it stays open.
  if (StartChallenge()) Release();
}

void ChallengeStartDialog::OnCloseButton() { CloseDialog(); }

// ---------------------------------------------------------------- the result dialogs

std::vector<std::pair<int, int>> ChallengeResultDialog::Rewards(int stages, bool won, eng::Random& random) {
  // The rewards add up with the stages. A win with 3 gives {3, 15}, {11, 1} and one of ids 5 to 7;
  // a loss gives the same steps one stage later, so 1 stage earns nothing and 3 earn two rewards.
  // Range leaves out its upper bound, so the fourth step of a win is id 7, 8 or 9.
  std::vector<std::pair<int, int>> out;
  if (won) {
    if (stages >= 1) out.emplace_back(3, 15);
    if (stages >= 2) out.emplace_back(11, 1);
    if (stages >= 3) out.emplace_back(random.Range(5, 8), 1);
    if (stages >= 4) out.emplace_back(random.Range(7, 10), 1);
  } else {
    if (stages >= 2) out.emplace_back(3, 15);
    if (stages >= 3) out.emplace_back(11, 1);
    if (stages >= 4) out.emplace_back(random.Range(5, 8), 1);
  }
  return out;
}

namespace {

// Serves both the win and the loss dialog. It grants while building, so the reward is booked
// before the player presses anything and closing the dialog can't lose it.
Dialog* BuildResultDialog(GameObject* root, bool won) {
  auto* d = root->AddComponent<ChallengeResultDialog>();
  d->won = won;
  // Used three times: for the tries left, as the number of this grant, and to decide whether
  // another challenge is offered.
  const int today = ChallengesStartedToday();
  const int stages = LevelManager::Get().challengeStage;
  const std::string title = won ? "TipWinUITitle" : "LoseUILevelFailedText";
  GameObject* bg = Plate(d, {620, 700}, title);
  SetLanguageFont(*Caption(bg, "tiaozhan4", {380, 50}, 30, {-50, 200}), won ? " tiaozhan4" : "tiaozhan2");
  Caption(bg, "tiaozhan4Count", {80, 50}, 34, {220, 200})->SetText(std::to_string(stages));
  SetLanguageFont(*Caption(bg, "tiaozhan3", {380, 50}, 30, {-50, 140}), "tiaozhan3");
  Caption(bg, "CountText", {80, 50}, 34, {220, 140})
      ->SetText(std::to_string(std::max(0, kChallengesPerDay - today)) + "/2");
  if (won) {
    SetLanguageFont(*Caption(bg, "WinUILevelScoreText", {380, 50}, 30, {-50, 80}), "WinUILevelScoreText");
    Caption(bg, "ScoreText", {140, 50}, 34, {200, 80})
        ->SetText(std::to_string(LevelManager::Get().run.challengeCarryScore));
  }
  // One grant per challenge, named by the day's count: the dialog opened again (or the game
  // killed and restarted on it) grants nothing twice.
  d->rewards = ChallengeResultDialog::Rewards(stages, won, eng::Engine::Get().random());
  const auto rewards = d->rewards;
  d->granted = GrantOnce(
      "DB_DareRewarded" + GameClock::Today(),
      [&] {
        // The last two arguments tell a win from a loss: "free" and "darewin", or "def" twice.
        for (auto [id, count] : rewards)
          GrantReward(id, count, nullptr, true, won ? "free" : "def", won ? "darewin" : "def");
      },
      today);
  RewardRow(bg, d->rewards, -40);
  eng::Ref<ChallengeResultDialog> self(d);
  GameObject* enter = DialogButton(bg, "EnterBtn", "Img/ui/btn_green", {340, 116}, {0, -220}, [self] {
    if (self) self->OnEnterButton();
  });
  // With no tries left the same button becomes a quit button: another text, centred, and no gem.
  const bool another = today < kChallengesPerDay;
  ButtonLabel(enter, another ? "LoseUILevelRestartText" : "QuitUIQuitbtn", {230, 70}, {another ? 30.0f : 0.0f, 4});
  GameObject* price = AddImage(enter, "BuyImg", "Img/icon/gem", {44, 44}, {-120, 4})->gameObject();
  price->SetActive(another);
  CloseCross(bg, {270, 310}, [self] {
    if (self) self->OnCloseButton();
  });
  return d;
}

}  // namespace

void ChallengeResultDialog::OnCloseButton() {
  if (closing()) return;
  // selectedLevel still holds a challenge level above 10000. It goes back to the next normal
  // level: 12 passed gives 13, and the max keeps it at 1 or more.
  LevelManager::Get().selectedLevel = std::max(1, UserManager::Instance().highestLevelPassed + 1);
  Release();
  SceneManager::Instance().ChangeScene(SceneKind::MapScene);
}

void ChallengeResultDialog::OnEnterButton() {
  if (closing()) return;
  // Matches the quit text the button carries when the day's tries are used up.
  if (ChallengesStartedToday() >= kChallengesPerDay) {
    OnCloseButton();
    return;
  }
  if (Wallet::Diamonds() < kChallengePrice) {
    // As in the start dialog: the diamond shop is queued first and the challenge's start dialog
    // after it.
    DialogManager::Instance().OpenList({DialogType::BuyGoldUI, DialogType::DareUI});
    CloseDialog();
    return;
  }
  // Goes straight into a new challenge without passing through the start dialog.
  if (StartChallenge()) Release();
}

// ---------------------------------------------------------------- the rating prompt

bool RatingDueForWin(int level, int stars) {
  // The upper limit keeps out challenge stages, whose levels start at 10001.
  if (level < 1 || level > 9999 || stars < 3) return false;
  // Level 7 and the multiples of 20 qualify: 7, 20 and 40 do, 21 does not.
  if (level != 7 && level % 20 != 0) return false;
  // Once the player has pressed the rate button this key holds 1 and no win is due again.
  return GetKeyInt("DB_Google_Score", 0) == 0;
}

namespace {

Dialog* BuildRatingDialog(GameObject* root) {
  // Set as soon as the prompt is built, whatever the player answers; the ratingDue hook below
  // reads it and stays false while it is set.
  DialogManager::Instance().ratingPromptShown = true;
  auto* d = root->AddComponent<RatingDialog>();
  GameObject* bg = Plate(d, {600, 560}, "RateUsTitle");
  for (int k = 0; k < 5; ++k)
    AddImage(bg, "Star" + std::to_string(k + 1), "Img/icon/star", {80, 80}, {static_cast<float>(k - 2) * 90, 130})
        ->raycastTarget = false;
  eng::Label* remark = Caption(bg, "RateUsRemark", {520, 120}, 30, {0, 10});
  remark->wrap = true;
  SetLanguageFont(*remark, "RateUsRemark");
  eng::Ref<RatingDialog> self(d);
  GameObject* rate = DialogButton(bg, "EnterBtn", "Img/ui/btn_green", {320, 110}, {0, -170}, [self] {
    if (self) self->OnRateButton();
  });
  ButtonLabel(rate, "RateUsBtn", {260, 70}, {0, 4});
  CloseCross(bg, {260, 240}, [self] {
    if (self) self->OnCloseButton();
  });
  return d;
}

}  // namespace

void RatingDialog::OnRateButton() {
  if (closing()) return;
  {
    // Both marks are saved together, and before the store page opens, so leaving the game there
    // doesn't lose them.
    StoreTransaction asked;
    SetKeyInt("DB_Google_Score", 1);
    // The map thanks a player who went to rate, once.
    if (GetKeyInt("DB_bHaoping", 0) == 0) SetKeyInt("DB_bHaoping", 1);
  }
  HostBridge::Instance().Call("openStorePage");
  CloseDialog();
}

// Writes nothing, so a player who closes the prompt without rating can be asked again at a later
// win.
void RatingDialog::OnCloseButton() { CloseDialog(); }

// ---------------------------------------------------------------- registration

void RegisterChallengeDialogs() {
  DialogManager& m = DialogManager::Instance();
  m.RegisterFactory(DialogType::DareUI, BuildStartDialog);
  // The two results share one builder and differ in the flag alone.
  m.RegisterFactory(DialogType::DareWinUI, [](GameObject* root) { return BuildResultDialog(root, true); });
  m.RegisterFactory(DialogType::DareLoseUI, [](GameObject* root) { return BuildResultDialog(root, false); });
  m.RegisterFactory(DialogType::RateUsUI, BuildRatingDialog);
  // The diamond shop is a panel, not a dialog built here. It is opened first so that LivePanel has
  // it to return.
  m.RegisterPanelRoute(DialogType::BuyGoldUI, [] {
    OpenShop(ShopTab::Diamonds);
    return UI::Instance().LivePanel(UIPanelType::Shop);
  });
  // WinUI runs an action instead of building a dialog. The presentation takes precedence; without
  // one the tracker records the win directly, and with neither nothing happens.
  m.RegisterAction(DialogType::WinUI, [] {
    GameContext* ctx = GameContext::Now();
    if (ctx && ctx->presentation)
      ctx->presentation->BeginPresentation();
    else if (ctx && ctx->tracker)
      ctx->tracker->RecordWin();
  });
  // This hook and the two below read the state when they are called, not when they are registered,
  // so they follow the level being played.
  m.bossLevelWin = [] { return LevelManager::IsBossLevel(LevelManager::Get().selectedLevel); };
  m.ratingDue = [] {
    const LevelManager& lm = LevelManager::Get();
    return !DialogManager::Instance().ratingPromptShown && RatingDueForWin(lm.selectedLevel, lm.starsEarned);
  };
  // True when the player can't start another level.
  m.leaveGameScene = [] { return !Lives::CanStartLevel(); };
}

}  // namespace hexpop
