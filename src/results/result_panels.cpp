#include <algorithm>

#include "app/application.h"
#include "app/button_press.h"
#include "app/dialog_manager.h"
#include "app/edition.h"
#include "app/exit_confirm.h"
#include "app/host_bridge.h"
#include "app/notice_panel.h"
#include "app/scene_flow.h"
#include "app/ui_build.h"
#include "board/bubble_look.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_goal.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "data/user_manager.h"
#include "economy/booster_shop.h"
#include "economy/reward_dispatcher.h"
#include "economy/shop_panel.h"
#include "economy/wallet.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "map/map_scene.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "play/boss_health_bar.h"
#include "play/more_shots.h"
#include "play/objective_tracker.h"
#include "play/play_screen.h"
#include "play/play_seams.h"
#include "play/top_bar.h"
#include "results/boss_reward.h"
#include "results/challenge_dialogs.h"
#include "results/game_context.h"
#include "results/result_flow.h"
#include "results/result_ui.h"
#include "shot/shot.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

// ---- shared helpers ----

namespace results {

void Analytics(std::string_view event) { analytics::Event(event); }
void PlaySound(const std::string& key) { PlaySoundEffect(key); }

GameObject* Card(GameObject* root, Vec2 size, const std::string& titleName) {
  eng::Image* bg = AddImage(root, "bg", "Img/ui/panel_main", size);
  bg->type = eng::Image::Type::Sliced;
  bg->border = {72, 72, 72, 72};
  eng::Image* ribbon = AddImage(bg->gameObject(), "Title", "Img/ui/panel_title", {460, 100}, {0, size.y / 2 - 6});
  ribbon->type = eng::Image::Type::Sliced;
  ribbon->border = {40, 40, 40, 40};
  ribbon->raycastTarget = false;
  eng::Label* t = AddLabel(ribbon->gameObject(), titleName, "", {380, 60}, 42, {0, 6});
  t->wrap = false;
  t->color = Color::White();
  t->SetOutline(Color::Hex(0x7A1040), 3);
  return bg->gameObject();
}

eng::Label* Caption(GameObject* parent, const std::string& name, Vec2 size, float font, Vec2 at, Color color) {
  eng::Label* l = AddLabel(parent, name, "", size, font, at);
  l->color = color;
  return l;
}

GameObject* Button(BasePanel* panel, GameObject* parent, const std::string& name, const std::string& sprite, Vec2 size,
                   Vec2 at, std::function<void()> fn) {
  eng::Image* img = AddImage(parent, name, sprite, size, at);
  img->type = eng::Image::Type::Sliced;
  img->border = {40, 40, 40, 40};
  eng::Label* l = AddLabel(img->gameObject(), name + "Text", "", {size.x - 30, size.y - 24}, 36, {0, 3});
  l->wrap = false;
  l->color = Color::White();
  l->SetOutline(Color::Hex(0x203010), 3);
  if (panel) panel->BindButton(img->gameObject(), std::move(fn));
  return img->gameObject();
}

eng::Label* FindLabel(GameObject* root, const std::string& path) {
  GameObject* o = root ? root->FindChild(path) : nullptr;
  return o ? o->GetComponent<eng::Label>() : nullptr;
}

void SetText(GameObject* root, const std::string& path, const std::string& text) {
  if (eng::Label* l = FindLabel(root, path))
    l->SetText(text);
  else
    eng::Log::Error("result screen: no label \"" + path + "\"");
}

void SetTextId(GameObject* root, const std::string& path, std::string_view key, int level, bool styled) {
  if (eng::Label* l = FindLabel(root, path))
    SetLanguageFont(*l, key, level >= 0 ? std::to_string(level) : std::string(), styled);
  else
    eng::Log::Error("result screen: no label \"" + path + "\"");
}

}  // namespace results

using namespace results;

// ---- state, texts, numbers ----

GameContext* GameContext::Now() { return dynamic_cast<GameContext*>(GameSceneContext()); }

std::string ResultText(std::string_view id, int level) {
  return LocalisedText(id, level >= 0 ? std::to_string(level) : std::string());
}

int WinCoins(int stars) {
  if (!Application::kChineseEdition) return 0;
  switch (stars) {
    case 3: return 200;
    case 2: return 100;
    case 1: return 50;
    default: return 0;
  }
}

int MoreShotsPrice() {
  const eng::TextTable& t = DataManager::Instance().systemConfigTable;
  if (auto v = t.TryGetInt("BuyBubble1", "V"); v && *v > 0) return *v;
  eng::Log::Error("SystemConfig: row \"BuyBubble1\", column \"V\": no price; five shots cost 60 diamonds");
  return 60;
}

namespace {

int Level() { return LevelManager::Get().selectedLevel; }
PlayScreen* Screen() {
  GameContext* c = GameContext::Now();
  return c ? c->screen : nullptr;
}
int LevelScore() {
  GameContext* c = GameContext::Now();
  return c && c->topBar ? c->topBar->score() : 0;
}
ObjectiveTracker* Tracker() {
  GameContext* c = GameContext::Now();
  return c ? c->tracker : nullptr;
}
std::string LevelTag() { return std::to_string(Level()); }

void LeaveToMap() {
  // A boss level leads back through the flower garden.
  SceneManager::Instance().ChangeScene(LevelManager::IsBossLevel(Level()) ? SceneKind::Garden : SceneKind::MapScene);
}

// The streak the failure assistance reads: losses in a row of one level.
void CountLossInARow(int level) {
  RunFlags& run = LevelManager::Get().run;
  run.lossStreak = run.lossStreakLevel == level ? run.lossStreak + 1 : 1;
  run.lossStreakLevel = level;
}

// The loss as the analytics see it, for the lose dialog and for a quit.
void LogLoss() {
  const int level = Level();
  const int playerLevel = level <= 30 ? 0 : UserLevelManager::Instance().GetUserLevel();
  Analytics("LOG_LevelLose:" + std::to_string(level) + "|" + std::to_string(playerLevel));
}

void Bump(GameObject* o, eng::Vec3 a, float ta, eng::Vec3 b, float tb, eng::Vec3 c, float tc) {
  o->SetLocalScale({0, 0, 1});
  eng::Sequence::Create()
      .Append(eng::Tween::Scale(o, a, ta))
      .Append(eng::Tween::Scale(o, b, tb))
      .Append(eng::Tween::Scale(o, c, tc))
      .SetLink(o);
}

}  // namespace

// ---- the win banner ----

void WinBannerPanel::InitUI() {
  SetTextId(gameObject(), "bg/TipWinUITitle_Text", "TipWinUITitle", -1, true);
  GameObject* fx = MakeEffect("fx_completeObj", gameObject()->parent(), {}, "UI", 0);
  if (fx) eng::Destroy(fx, 8);
  PlaySound("ui_game_complete");
  eng::StartRoutine(this, CloseLater(this));
}

eng::Routine WinBannerPanel::CloseLater(WinBannerPanel* self) {
  co_await eng::Wait(kShowSeconds);
  if (UI::Instance().TopPanel() == self) UI::Instance().ClosePanel();
}

void WinBannerPanel::OnExit() {
  auto next = std::move(whenGone);
  whenGone = {};
  if (next) next();
}

// ---- the fail banner ----

void FailBannerPanel::InitUI() {
  SetTextId(gameObject(), "bg/TipFailUITitle_Text", "TipFailUITitle", -1, true);
  if (ObjectiveTracker* p = Tracker()) p->PlayGirlAnimation("cry", false);
  eng::StartRoutine(this, CloseLater(this));
}

eng::Routine FailBannerPanel::CloseLater(FailBannerPanel* self) {
  co_await eng::Wait(kShowSeconds);
  if (UI::Instance().TopPanel() == self) UI::Instance().ClosePanel();
}

void FailBannerPanel::OnExit() { UI::Instance().OpenPanel(UIPanelType::Lose); }

// ---- the offer of more shots ----

void MoreShotsPanel::InitUI() {
  GameObject* root = gameObject();
  Analytics("LevelLog:nomove:" + LevelTag());
  SetTextId(root, "bg/Title/BuyBubbleTtitle_Text", "BuyBubbleTtitle", -1, true);
  shotsPrice = MoreShotsPrice();
  Analytics("ClickBuyBubble1");
  Analytics("NewclickAdd10Lv:" + LevelTag());
  if (priceLabel) priceLabel->SetText(std::to_string(shotsPrice));
  SetTextId(root, "bg/PayBubble/PayBubbleText", "BuybubbleText1");
  SetTextId(root, "bg/PayBubblead/PayBubbleadText", "BuybubbleText2");
  SetTextId(root, "bg/BuyBubbleRemark_Text", "BuyBubbleRemark5");
  if (payButton) payButton->SetActive(true);
  GameContext* ctx = GameContext::Now();
  if (videoButton) videoButton->SetActive(ctx && ctx->videoOfferLeft);
  OnUpdate();
  PlaySound("ui_info_swoop");
}

void MoreShotsPanel::PauseUnderTop() { canvasGroup()->blocksRaycasts = false; }

void MoreShotsPanel::OnUpdate() {
  if (balanceLabel) balanceLabel->SetText(std::to_string(GetKeyInt("DB_GOLD", 0)));
}

void MoreShotsPanel::OnPayDiamonds() {
  if (closing_) return;
  Analytics("ClickBuyBubble11");
  bought = true;
  if (GetKeyInt("DB_GOLD", 0) < shotsPrice) {
    // The offer waits in view under the shop and is usable again when it closes (OnResume).
    OpenShop(ShopTab::Diamonds);
    return;
  }
  Analytics("PayBuyBubble1");
  {
    StoreTransaction pay;
    if (!Wallet::SpendDiamonds(shotsPrice, SpendCategory::Shots)) return;
    AddKeyInt("DB_ExpendGOLD3", shotsPrice);
  }
  usage::CurrencyPurchaseLog("NowBuyBubble", 0, shotsPrice);
  AddShots();
  OnCloseButton();
}

void MoreShotsPanel::OnWatchVideo() {
  GameContext* ctx = GameContext::Now();
  if (closing_ || !ctx || !ctx->videoOfferLeft) return;
  SetKeyInt("NowBuyBubbleUIPanel" + LevelTag(), 1);
  eng::Ref<MoreShotsPanel> self(this);
  auto reward = [self](bool ok) {
    if (ok && self) self->OnVideoReward();
  };
  ctx->playSeams.rewardedVideo(reward);
}

void MoreShotsPanel::OnVideoReward() {
  GameContext* ctx = GameContext::Now();
  if (closing_ || !ctx || !ctx->videoOfferLeft) return;
  bought = true;
  ctx->videoOfferLeft = false;
  Analytics("VideoAddFiveStep");
  AddShots();
  OnCloseButton();
}

void MoreShotsPanel::AddShots() {
  LevelManager& lm = LevelManager::Get();
  GameContext* ctx = GameContext::Now();
  MoreShots* moreShots = ctx ? ctx->moreShots : nullptr;
  const bool none = lm.shotsLeft <= 0;
  Analytics(none ? "PayBuyBubble2" : "PayBuyBubble1");
  if (none) {
    // Both slots are loaded afresh: the front one still names the bubble that was fired.
    if (Launcher* l = ctx ? ctx->launcher : nullptr)
      for (eng::Ref<GameObject>* slot : {&l->frontSlot, &l->secondSlot}) {
        if (*slot) {
          auto* shot = (*slot)->GetComponent<Shot>();
          if (!shot || !shot->fired) eng::Destroy(slot->get());
        }
        *slot = nullptr;
      }
    lm.shotsLeft = 0;
  }
  if (moreShots) {
    moreShots->Grant(kShots);
    if (!none) moreShots->HideButton();
  } else {
    lm.shotsLeft += kShots;
  }
}

void MoreShotsPanel::OnCloseButton() {
  if (closing_) return;
  closing_ = true;
  if (UI::Instance().TopPanel() == this) UI::Instance().ClosePanel();
}

void MoreShotsPanel::OnExit() {
  if (LevelManager::Get().shotsLeft <= 0 && !bought) UI::Instance().OpenPanel(UIPanelType::FailBanner);
}

// ---- the lose dialog ----

MissedGoal MissedGoalNow() {
  const LevelManager& lm = LevelManager::Get();
  const LevelGoal goal = GoalOf(lm.selectedLevel, lm.objectiveType, lm.objectiveTarget, lm.flyLevel);
  MissedGoal m{MissedGoalTextId(goal.kind), -1};
  GameContext* ctx = GameContext::Now();
  if (goal.kind == GoalKind::Boss) {
    if (ctx && ctx->bossHealthBar) m.left = std::max(0, ctx->bossHealthBar->health);
  } else if (goal.kind != GoalKind::FlyingElf) {
    const ObjectiveTracker* t = Tracker();
    m.left = std::max(0, goal.count - (t ? t->objectiveFreed : 0));
  }
  return m;
}

void LosePanel::InitUI() {
  HostBridge::Instance().adverts.ShowInterstitial();
  LevelManager& lm = LevelManager::Get();
  const int level = Level();
  Analytics("LevelLog:lose:" + LevelTag());
  GameObject* root = gameObject();
  SetTextId(root, "bg/ScoreRow/LoseLevelText_Text", "LoseLevelText1");
  SetTextId(root, "bg/Title/LoseUILevelTitle_Text",
            LevelManager::IsBossLevel(level) ? "LoseUIBossTitle" : "LoseUILevelTitle", level, true);
  // The dialog says which goal was missed, not only that the level was.
  const MissedGoal missed = MissedGoalNow();
  SetTextId(root, "bg/LoseUILevelFailedText_Text", missed.textId, missed.left);
  SetTextId(root, "bg/RestartBtn/LoseUILevelRestartText_Text", "LoseUILevelRestartText", -1, true);
  if (restartBtn) restartBtn->SetActive(false);
  if (GameObject* row = root->FindChild("bg/ScoreRow")) row->SetActive(Application::kChineseEdition);
  SetText(root, "bg/ScoreRow/WinScoreText_Text", std::to_string(LevelScore()));
  lm.levelLost = true;
  SoundPlayer::Get().LevelEndMusic();
  PlaySound("ui_lose");
  LogLoss();
  // The host hears of the loss the player is shown, not of a quit.
  analytics::LogLevelEvent(analytics::kFailLevelEvent, level);
  for (size_t k = 0; k < stars.size(); ++k)
    if (stars[k]) stars[k]->SetActive(static_cast<int>(k) < lm.starsEarned);
  if (ObjectiveTracker* p = Tracker()) p->RecordLoss();
  CountLossInARow(level);
  UserManager::Instance().passStreak = 0;
  lm.LogUsage(usage::kLevelLose, LevelScore());
  eng::StartRoutine(this, ShowRestart(this));
}

eng::Routine LosePanel::ShowRestart(LosePanel* self) {
  co_await eng::Wait(kRestartDelay);
  if (!self->restartBtn) co_return;
  GameObject* b = self->restartBtn.get();
  b->SetActive(true);
  Bump(b, {1.2f, 1.1f, 1}, 0.2f, {0.9f, 0.9f, 1}, 0.06f, {1, 1, 1}, 0.06f);
}

void LosePanel::OnRestartBtn() {
  if (closing_) return;
  closing_ = true;
  Analytics("clickrestartBtn");
  Analytics("NewclickrestartBtn:" + LevelTag());
  // The map offers the level again; with no life to play it the lives shop comes first.
  LevelManager::Get().restartRequested = true;
  if (!Lives::CanStartLevel()) DialogManager::Instance().otherDialog = DialogType::BuyLivesChinaUI;
  UI::Instance().ClosePanel();
}

void LosePanel::OnCloseButton() {
  if (closing_) return;
  closing_ = true;
  UI::Instance().ClosePanel();
  Analytics("closeClickclosebtn");
  Analytics("NewcloseClickclosebtn:" + LevelTag());
}

void LosePanel::OnExit() {
  // Short of lives for another try: the lives shop first.
  if (DialogManager::Instance().RunCloseChain(DialogType::LoseUI)) return;
  if (LevelManager::IsChallengeStage(Level())) {
    DialogManager::Instance().Open(DialogType::DareLoseUI);
    return;
  }
  LeaveToMap();
}

// ---- the pause dialog ----

void PausePanel::InitUI() {
  leaving = false;
  GameObject* root = gameObject();
  const bool inGame = Screen() != nullptr;
  const bool restart = LevelManager::Get().restartRequested;
  Analytics("LevelLog:quit:" + LevelTag());
  SetTextId(root, "bg/Button2/Button2Text", "QuitUIContinuebtn", -1, true);
  SetTextId(root, "bg/Title/QuitUITitle_Text", restart ? "QuitUIRestart1" : "QuitUITitle", -1, true);
  SetTextId(root, "bg/Button1/Button1Text", restart ? "QuitUIRestart2" : "QuitUIQuitbtn", -1, true);
  SetTextId(root, "bg/QuitUIRemark_Text", inGame ? "QuitUIRemark" : "QuitGame1");
  if (inGame) Analytics("LevelLog:Exit:" + LevelTag());
  musicEnabled = SoundPlayer::Get().musicOn();
  soundEnabled = SoundPlayer::Get().soundOn();
  RefreshToggles();
}

void PausePanel::RefreshToggles() {
  if (musicIcon) musicIcon->SetSprite(musicEnabled ? "Img/icon/music" : "Img/icon/music_off");
  if (soundIcon) soundIcon->SetSprite(soundEnabled ? "Img/icon/sound" : "Img/icon/sound_off");
}

void PausePanel::ToggleMusic() {
  musicEnabled = !musicEnabled;
  SetMusicOn(musicEnabled);
  RefreshToggles();
}

void PausePanel::ToggleSound() {
  soundEnabled = !soundEnabled;
  SetSoundOn(soundEnabled);
  RefreshToggles();
}

void PausePanel::OnContinue() {
  LevelManager::Get().restartRequested = false;
  if (!canAnswer) return;
  canAnswer = false;
  UI::Instance().ClosePanel();
}

void PausePanel::OnQuitOrRestart() {
  if (!canAnswer || leaving) return;
  LevelManager& lm = LevelManager::Get();
  if (Screen() == nullptr) {
    Analytics("clickbtn:exitgame");
    eng::Engine::Get().RequestQuit();
    return;
  }
  Analytics("RestartLevel");
  if (lm.restartRequested) {
    Analytics("LevelLog:rstart:" + LevelTag());
    // This edition counts a restart as a loss in a row, for the failure assistance.
    if (Application::kChineseEdition) CountLossInARow(Level());
  } else {
    lm.quitToMap = true;
  }
  LogLoss();
  lm.LogUsage(usage::kLevelQuit, LevelScore());
  leaving = true;
  UI::Instance().ClosePanel();
}

void PausePanel::OnExit() {
  if (!leaving) return;
  if (Screen()) Analytics("LevelLog:Exit:" + LevelTag());
  Analytics("clickbtn:exitgame");
  LeaveToMap();
}

// ---- the booster tip ----

int BoosterTipPanel::RewardId(int lv) {
  switch (lv) {
    case 13: return 4;
    case 17: return 5;
    case 27: return 6;
    default: return 0;
  }
}

void BoosterTipPanel::InitUI() {
  GameObject* root = gameObject();
  const int id = RewardId(level);
  SetTextId(root, "bg/Title/SkillTipUITitle_Text", "SkillTipUITitle", -1, true);
  SetTextId(root, "bg/OkBtn/SkillTipUIOkBtn_Text", "SkillTipUIOKBtn", -1, true);
  SetTextId(root, "bg/SkillTipUIRemark_Text", "SkillTipUIRemark" + std::to_string(std::max(1, id - 3)));
  if (GameObject* icon = root->FindChild("bg/Icon_Image"))
    if (auto* img = icon->GetComponent<eng::Image>())
      img->SetSprite("Img/icon/booster_" + std::to_string(std::max(1, id - 3)));
}

bool BoosterTipPanel::Reward(int lv, bool show) {
  const int id = RewardId(lv);
  if (id == 0) return false;
  return GrantOnce("DB_iMaxGuideReward_" + std::to_string(lv),
                   [id, show] { GrantReward(id, 1, nullptr, show, "free", "skillfree"); });
}

void BoosterTipPanel::OnExit() {
  Reward(level, true);
  auto next = std::move(then);
  then = {};
  if (next) next();
}

// ---- templates ----

namespace {

void BuildTipWin(GameObject* root, WinBannerPanel*) {
  eng::Image* bg = AddImage(root, "bg", "Img/ui/panel_title", {620, 180});
  bg->type = eng::Image::Type::Sliced;
  bg->border = {80, 60, 80, 60};
  eng::Label* t = AddLabel(bg->gameObject(), "TipWinUITitle_Text", "", {540, 110}, 70, {0, 8});
  t->wrap = false;
  t->color = Color::White();
  t->SetOutline(Color::Hex(0x7A1040), 5);
}

void BuildTipFail(GameObject* root, FailBannerPanel*) {
  eng::Image* bg = AddImage(root, "bg", "Img/ui/panel_title", {620, 180});
  bg->type = eng::Image::Type::Sliced;
  bg->border = {80, 60, 80, 60};
  eng::Label* t = AddLabel(bg->gameObject(), "TipFailUITitle_Text", "", {540, 110}, 70, {0, 8});
  t->wrap = false;
  t->color = Color::White();
  t->SetOutline(Color::Hex(0x40206A), 5);
}

void BuildOffer(GameObject* root, MoreShotsPanel* p) {
  GameObject* bg = Card(root, {600, 600}, "BuyBubbleTtitle_Text");
  eng::Image* close = AddImage(bg, "CloseButton", "Img/icon/btn_close", {84, 84}, {270, 270});
  p->BindButton(close->gameObject(), [p] { p->OnCloseButton(); });
  AddImage(bg, "shots", "Img/hud/shots_badge", {150, 150}, {0, 130});
  eng::Label* n = AddLabel(bg, "BuyBubbleRemark123_Text", "+5", {120, 70}, 60, {0, 138});
  n->color = Color::White();
  n->SetOutline(Color::Hex(0x3A1E00), 3);
  Caption(bg, "BuyBubbleRemark_Text", {500, 80}, 32, {0, 10});
  // The balance, top left of the card.
  AddImage(bg, "gem", "Img/icon/gem", {52, 52}, {-230, 200});
  p->balanceLabel = Caption(bg, "mygold_Text", {140, 44}, 32, {-130, 200});
  p->balanceLabel->alignment = eng::TextAlign::MiddleLeft;
  GameObject* pay =
      Button(p, bg, "PayBubble", "Img/ui/btn_green", {250, 110}, {-135, -170}, [p] { p->OnPayDiamonds(); });
  if (eng::Label* l = FindLabel(pay, "PayBubbleText"))
    l->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 18});
  AddImage(pay, "gem", "Img/icon/gem", {40, 40}, {-34, -26});
  eng::Label* price = AddLabel(pay, "GoldNumberm_Text", "", {80, 36}, 30, {28, -26});
  price->color = Color::White();
  price->SetOutline(Color::Hex(0x203010), 2);
  p->priceLabel = price;
  GameObject* ad =
      Button(p, bg, "PayBubblead", "Img/ui/btn_orange", {250, 110}, {135, -170}, [p] { p->OnWatchVideo(); });
  // The video icon at the left, the text in the room beside it (two lines if it needs them).
  if (eng::Label* l = FindLabel(ad, "PayBubbleadText")) {
    auto* rt = l->gameObject()->GetComponent<eng::RectTransform>();
    rt->SetAnchoredPosition({26, 0});
    rt->SetSize({176, 90});
    l->wrap = true;
  }
  AddImage(ad, "video", "Img/icon/video", {46, 46}, {-90, 0});
  p->payButton = pay;
  p->videoButton = ad;
}

void BuildLose(GameObject* root, LosePanel* p) {
  GameObject* bg = Card(root, {600, 640}, "LoseUILevelTitle_Text");
  eng::Image* close = AddImage(bg, "CloseButton", "Img/icon/btn_close", {84, 84}, {270, 290});
  p->BindButton(close->gameObject(), [p] { p->OnCloseButton(); });
  for (int k = 0; k < 3; ++k) {
    const float x = -130.0f + 130.0f * static_cast<float>(k);
    const float y = k == 1 ? 180.0f : 160.0f;
    AddImage(bg, "starSlot" + std::to_string(k + 1), "Img/icon/star_empty", {110, 110}, {x, y});
    eng::Image* s = AddImage(bg, "star" + std::to_string(k + 1) + "_Image", "Img/icon/star", {110, 110}, {x, y});
    p->stars.emplace_back(s->gameObject());
  }
  eng::Label* failed = Caption(bg, "LoseUILevelFailedText_Text", {520, 96}, 32, {0, 50});
  failed->wrap = true;
  GameObject* row = eng::CreateUiObject("ScoreRow", bg, {400, 60});
  row->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -40});
  Caption(row, "LoseLevelText_Text", {180, 50}, 32, {-90, 0});
  Caption(row, "WinScoreText_Text", {180, 50}, 36, {90, 0}, Color::Hex(0xC0501A));
  p->restartBtn = Button(p, bg, "RestartBtn", "Img/ui/btn_green", {300, 110}, {0, -190}, [p] { p->OnRestartBtn(); });
  if (eng::Label* l = FindLabel(p->restartBtn.get(), "RestartBtnText"))
    l->gameObject()->name = "LoseUILevelRestartText_Text";
}

void BuildQuit(GameObject* root, PausePanel* p) {
  GameObject* bg = Card(root, {600, 600}, "QuitUITitle_Text");
  Caption(bg, "QuitUIRemark_Text", {500, 120}, 32, {0, 140});
  // Music and sound switches side by side.
  eng::Image* music = AddImage(bg, "MusicBtn", "Img/icon/music", {110, 110}, {-80, 10});
  eng::Image* sound = AddImage(bg, "SoundBtn", "Img/icon/sound", {110, 110}, {80, 10});
  p->BindButton(music->gameObject(), [p] { p->ToggleMusic(); });
  p->BindButton(sound->gameObject(), [p] { p->ToggleSound(); });
  p->musicIcon = music;
  p->soundIcon = sound;
  Button(p, bg, "Button1", "Img/ui/btn_red", {240, 110}, {-130, -170}, [p] { p->OnQuitOrRestart(); });
  Button(p, bg, "Button2", "Img/ui/btn_green", {240, 110}, {130, -170}, [p] { p->OnContinue(); });
}

void BuildSkillTip(GameObject* root, BoosterTipPanel* p) {
  GameObject* bg = Card(root, {600, 600}, "SkillTipUITitle_Text");
  AddImage(bg, "Icon_Image", "Img/icon/booster_1", {170, 170}, {0, 120});
  eng::Label* remark = Caption(bg, "SkillTipUIRemark_Text", {500, 150}, 30, {0, -50});
  remark->wrap = true;
  GameObject* ok = Button(p, bg, "OkBtn", "Img/ui/btn_green", {260, 110}, {0, -200}, [p] { p->OnCloseButton(); });
  if (eng::Label* l = FindLabel(ok, "OkBtnText")) l->gameObject()->name = "SkillTipUIOkBtn_Text";
}

}  // namespace

void RegisterResultPanels() {
  // The continue offer and the challenge entry send a player short of diamonds to the shop.
  RegisterShopPanels();
  // The booster buttons and the buckets sell what they lack on the spot.
  RegisterBoosterShopPanels();
  RegisterPanelTemplate<WinBannerPanel>(WinBannerPanel::kTemplatePath, BuildTipWin);
  RegisterPanelTemplate<FailBannerPanel>(FailBannerPanel::kTemplatePath, BuildTipFail);
  RegisterPanelTemplate<MoreShotsPanel>(MoreShotsPanel::kTemplatePath, BuildOffer);
  RegisterPanelTemplate<LosePanel>(LosePanel::kTemplatePath, BuildLose);
  RegisterPanelTemplate<PausePanel>(PausePanel::kTemplatePath, BuildQuit);
  RegisterPanelTemplate<BoosterTipPanel>(BoosterTipPanel::kTemplatePath, BuildSkillTip);
}

// ---- the game scene part ----

void BuildResultFlows(GameObject*, GameContext& ctx) {
  // Panels draw above the play screen (canvas order 5) and the win presentation (8).
  MakePanelCanvas(10);
  GameObject* present = GameObject::Create("WinPanmove");
  auto* canvas = present->AddComponent<eng::Canvas>();
  canvas->sortingOrder = 8;
  if (GameObject* hud = GameObject::Find("GameUI"))
    if (auto* c = hud->GetComponent<eng::Canvas>()) canvas->SetReferenceResolution(c->referenceResolution);
  present->AddComponent<WinPresentation>();
  ctx.videoOfferLeft = true;
}

namespace {

template <class T>
T* Live(UIPanelType type) {
  return UI::Exists() ? dynamic_cast<T*>(UI::Instance().LivePanel(type)) : nullptr;
}

}  // namespace

void ConnectToResults(GameContext& ctx, bool boosterTipEdition) {
  PlaySeams& play = ctx.playSeams;
  play.winBanner = [](std::function<void()> whenGone) {
    // Every win sequence starts with the interstitial (when the host has one to show).
    HostBridge::Instance().adverts.ShowInterstitial();
    auto* banner = dynamic_cast<WinBannerPanel*>(UI::Instance().OpenPanel(UIPanelType::WinBanner));
    if (!banner) {
      // No banner could open: the win must still go on.
      if (whenGone) whenGone();
      return;
    }
    banner->whenGone = std::move(whenGone);
  };
  play.openOffer = [] { UI::Instance().OpenPanel(UIPanelType::MoreShots); };
  play.offerOpen = [] { return Live<MoreShotsPanel>(UIPanelType::MoreShots) != nullptr; };
  play.declineOffer = [] {
    if (MoreShotsPanel* p = Live<MoreShotsPanel>(UIPanelType::MoreShots)) p->OnCloseButton();
  };
  play.winPresentation = [&ctx] {
    // Through the older system's win: a rating prompt may come first.
    DialogManager& dialogs = DialogManager::Instance();
    dialogs.Open(DialogType::WinUI);
    if (dialogs.IsOpen(DialogType::RateUsUI) || (ctx.presentation && ctx.presentation->started())) return;
    // A gate held the win back: the level must still end.
    eng::Log::Warning("the win presentation was held back by an open dialog; starting it anyway");
    if (ctx.presentation)
      ctx.presentation->BeginPresentation();
    else if (ctx.tracker)
      ctx.tracker->RecordWin();
  };
  play.winCoins = [](int stars) { return WinCoins(stars); };
  play.grantWinCoins = [](int coins) { GrantReward(2, coins, nullptr, false, "win", "level"); };
  play.openPause = [] { UI::Instance().OpenPanel(UIPanelType::PauseDialog); };
  play.backKeyOnPanels = [] { return BackKeyOnPanels(); };
  play.dialogOpen = [&ctx] {
    // The small tutorial hint is the one panel that leaves play going under it.
    const bool panel = UI::Exists() && UI::Instance().TopPanel() != nullptr &&
                       UI::Instance().GetTopPanelType() != UIPanelType::GuideMinPanel;
    return panel || (ctx.presentation && ctx.presentation->started()) || AnyOlderDialogOpen();
  };
  play.challengeWon = [] { DialogManager::Instance().Open(DialogType::DareWinUI); };
  play.challengeStageWon = [] {
    SetGameSceneLevel(LevelManager::Get().selectedLevel);
    SceneManager::Instance().ChangeScene(SceneKind::GameScene);
  };
  play.bossReward = [] { OpenBossResult(); };
  // The bonus throw is over: the play area goes down to make way for the presentation.
  ctx.shotSeams.bonusOver = [&ctx] {
    if (ctx.presentation) ctx.presentation->LowerPlayArea();
  };
  if (boosterTipEdition)
    play.boosterTip = [](int level, std::function<void()> then) {
      if (auto* tip = dynamic_cast<BoosterTipPanel*>(UI::Instance().OpenPanel(UIPanelType::BoosterTip))) {
        tip->level = level;
        tip->then = std::move(then);
      } else if (then) {
        then();
      }
    };
}

void RegisterResultFlows(eng::Engine& engine) {
  RegisterResultPanels();
  RegisterChallengeDialogs();
  RegisterResultPreviews(engine);
}

}  // namespace hexpop
