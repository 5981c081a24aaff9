#include "app/dialog_manager.h"

#include <array>
#include <utility>

#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "board/game_scene.h"
#include "locale_audio/sound.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"

namespace hexpop {

using eng::GameObject;

namespace {

// The stored names of the types 0-80, in the order of their values.
constexpr std::array<const char*, 81> kTypeNames = {
    "TestOne",           "TestTwo",         "MainSceneUI",
    "MapSceneUI",        "GameSceneUI",     "LoadingbyIn",
    "LoadingbyOut",      "PlayUI",          "SettingUI",
    "PauseUI",           "BuyBubbleUI",     "BuyDaojuUI",
    "cdkeyUI",           "Reward24UI",      "Vip7UI",
    "PackSkillIconUI",   "NewTaskUI",       "NewTask1UI",
    "BuySkillUIChina",   "LevelRewardUI",   "LotteryUI",
    "BuyLivesChinaUI",   "DayTaskUI",       "MapRewardUI",
    "MapRewardChinaUI",  "RewardBtnUI",     "cdKeyRewardUI",
    "NowBuyBubbleUI",    "InviteFriendsUI", "SkillTipUI",
    "RateUsUI",          "DareUI",          "HuaShopUI",
    "HuaZhanbu",         "HuaHelpUI",       "HuaShowUI",
    "DareLoseUI",        "DareWinUI",       "FaceBookRankOpenUI",
    "AdAwardUI",         "QuitUI",          "LoseUI",
    "GGqiandaoUI",       "BuyGoldUI",       "BuyGoldUIByDiamonds",
    "BuyLivesUI",        "WinUI",           "GamePanelUI",
    "ReadyGoUI",         "ReadyWinUI",      "TipWinUI",
    "BuySkillUI",        "LanguageUI",      "LoadingSceneUI",
    "LivesUI",           "AskLivesUI",      "SendLivesUI",
    "MessageUI",         "BuySaleUI",       "TipFailUI",
    "BuyGoldSaleUI",     "GoodRepuationUI", "BuyGoldActivityUI",
    "GuideMaxUI",        "SaleAdUI",        "aboutChinaUI",
    "GuideMinUI",        "BuyGangUI",       "SigninUI",
    "SignRewardUI",      "SignReward7UI",   "ShopUI",
    "ChinaShopUI",       "NovicepacksUI",   "FirstPacksUI",
    "BuyDiamondUI",      "EnSuperSale",     "EnBuyLives",
    "EnConnectFacebook", "EnFirstInvite",   "EnSendLives",
};

// Templates that were not kept under their type's own name.
const std::map<DialogType, const char*>& PathExceptions() {
  static const std::map<DialogType, const char*> paths = {
      {DialogType::TestOne, "Prefabs/UI/TestUIOne"},
      {DialogType::TestTwo, "Prefabs/UI/TestUITwo"},
      {DialogType::LoadingbyIn, "Prefabs/UI/LoadingUIByIn"},
      {DialogType::LoadingbyOut, "Prefabs/UI/LoadingUIByOut"},
      {DialogType::HuaZhanbu, "Prefabs/UI/HuaZhanbuUI"},
      {DialogType::GGqiandaoUI, "Prefabs/UI/GGqiandao"},
      {DialogType::BuyGoldUIByDiamonds, "Prefabs/UI/BuyGoldSonByDiamonds/BuyGoldUIByDiamonds"},
      {DialogType::SigninUI, "Prefabs/UI/Signin/SigninUI"},
      {DialogType::ShopUI, "Prefabs/UI/Shop/ShopUI"},
      {DialogType::NovicepacksUI, "Prefabs/UI/Novicepacks/NovicepacksUI"},
      {DialogType::FirstPacksUI, "Prefabs/UI/FirstPacks/FirstPacks"},
      {DialogType::BuyDiamondUI, "Prefabs/UI/BuyDiamondUI/BuyDiamondUI"},
      {DialogType::EnSuperSale, "Prefabs/UI/SuperSale/SuperSale"},
      {DialogType::EnBuyLives, "Prefabs/UI/BuyLives/BuyLives"},
      {DialogType::EnConnectFacebook, "Prefabs/UI/ConnectFacebook/ConnectFacebook"},
      {DialogType::EnFirstInvite, "Prefabs/UI/FirstInvite/FirstInvite"},
      {DialogType::EnSendLives, "Prefabs/UI/SendLives/SendLives"},
  };
  return paths;
}

// The types that open while the settings panel or another dialog is up.
bool AlwaysAllowed(DialogType t) {
  return t == DialogType::BuyDaojuUI || t == DialogType::cdkeyUI || t == DialogType::MapRewardUI ||
         t == DialogType::BuyGoldSaleUI || t == DialogType::aboutChinaUI;
}

// The dialogs whose presence stops the play's input, in the order they are asked about.
constexpr DialogType kPlayStoppers[] = {
    DialogType::BuyBubbleUI,
    DialogType::NowBuyBubbleUI,
    DialogType::BuyGangUI,
    DialogType::BuySkillUI,
    DialogType::BuyGoldUIByDiamonds,
    DialogType::BuyGoldUI,
    DialogType::Reward24UI,
    DialogType::ChinaShopUI,
    DialogType::MapRewardUI,
    DialogType::LotteryUI,
    DialogType::DayTaskUI,
    DialogType::TipWinUI,
    DialogType::QuitUI,
    DialogType::BuyLivesUI,
    DialogType::WinUI,
    DialogType::PlayUI,
    DialogType::LoseUI,
    DialogType::LanguageUI,
    DialogType::SigninUI,
    DialogType::BuySkillUIChina,
    DialogType::BuyLivesChinaUI,
    DialogType::SaleAdUI,
    DialogType::aboutChinaUI,
    DialogType::SkillTipUI,
    DialogType::EnBuyLives,
    DialogType::EnConnectFacebook,
    DialogType::EnFirstInvite,
    DialogType::EnSendLives,
    DialogType::EnSuperSale,
    DialogType::cdkeyUI,
    DialogType::PackSkillIconUI,
    DialogType::NewTaskUI,
    DialogType::HuaShopUI,
};

bool Empty(DialogType t) { return t == DialogType::None || t == DialogType::TestOne; }

eng::Routine AfterSeconds(double seconds, std::function<void()> fn) {
  co_await eng::Wait(seconds);
  fn();
}

void Later(double seconds, std::function<void()> fn) {
  if (!eng::Engine::Exists()) return;
  eng::StartRoutine(static_cast<GameObject*>(nullptr), AfterSeconds(seconds, std::move(fn)));
}

eng::Routine CloseChainAfterWait(DialogType type, bool twoStep, bool openOther) {
  co_await eng::Wait(CloseChainWait(type));
  if (!DialogManager::Exists()) co_return;
  DialogManager& m = DialogManager::Instance();
  m.Close(type, twoStep);
  m.RunCloseChain(type, openOther);
}

}  // namespace

std::string_view DialogTypeName(DialogType type) {
  if (type == DialogType::None) return "None";
  const int v = static_cast<int>(type);
  if (v < 0 || v >= static_cast<int>(kTypeNames.size())) return "";
  return kTypeNames[static_cast<size_t>(v)];
}

DialogType DialogTypeOf(std::string_view name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i)
    if (name == kTypeNames[i]) return static_cast<DialogType>(i);
  return DialogType::None;
}

std::string DialogTemplatePath(DialogType type) {
  const auto it = PathExceptions().find(type);
  if (it != PathExceptions().end()) return it->second;
  const std::string_view name = DialogTypeName(type);
  if (name.empty() || type == DialogType::None) return "";
  return "Prefabs/UI/" + std::string(name);
}

float CloseChainWait(DialogType type) {
  const bool result = type == DialogType::PlayUI || type == DialogType::LoseUI || type == DialogType::WinUI;
  return result ? DialogManager::kResultCloseWait : DialogManager::kCloseWait;
}

std::string DialogOpenSound(DialogType type) {
  if (type == DialogType::GuideMaxUI || type == DialogType::GuideMinUI || type == DialogType::ChinaShopUI) return "";
  return type == DialogType::PlayUI ? "ui_popup_start_level_appear" : "ui_info_swoop";
}

std::string DialogCloseSound(DialogType type) {
  if (type == DialogType::GuideMaxUI || type == DialogType::GuideMinUI || type == DialogType::ChinaShopUI) return "";
  return type == DialogType::PlayUI ? "ui_popup_start_level_disappear" : "ui_Recover_swoop";
}

// ---------------------------------------------------------------- Dialog

GameObject* Dialog::panel() const { return gameObject() ? gameObject()->FindChild("Panel") : nullptr; }
GameObject* Dialog::mask() const { return gameObject() ? gameObject()->FindChild("mask") : nullptr; }

void Dialog::SetState(DialogState s) {
  if (s == state_) return;
  const DialogState old = state_;
  state_ = s;
  // A listener may add another; the copy keeps the walk safe.
  const auto listeners = stateChanged_;
  for (const auto& fn : listeners) fn(this, s, old);
}

void Dialog::Awake() {
  SetState(DialogState::Initial);
  SetState(DialogState::Loading);
  OnAwake();
}

void Dialog::Start() {
  if (type_ != DialogType::SignReward7UI && type_ != DialogType::ChinaShopUI) PlayOpenAnimation();
  OnStart();
  // The data step waits a frame after the parameters, then fills the dialog in once.
  eng::StartRoutine(this, [](eng::Ref<Dialog> self) -> eng::Routine {
    co_await eng::NextFrame{};
    if (!self || self->state_ != DialogState::Loading) co_return;
    self->OnLoadData();
    if (self && self->state_ == DialogState::Loading) self->SetState(DialogState::Ready);
  }(eng::Ref<Dialog>(this)));
}

void Dialog::Update() {
  if (state_ == DialogState::Ready) OnUpdate(eng::Time::deltaTime());
}

void Dialog::PlayOpenAnimation() {
  if (GameObject* m = mask()) m->SetActive(true);
  GameObject* p = panel();
  if (!p) return;
  p->SetLocalPosition({0, kOpenFromY, 0});
  eng::Tween::LocalMoveY(p, kOvershootY, kOpenSeconds).SetEase(eng::Ease::OutSine).SetLink(p);
  eng::Tween::LocalMoveY(p, 0, kSettleSeconds).SetEase(eng::Ease::InSine).SetDelay(kOpenSeconds).SetLink(p);
}

void Dialog::CloseDialog(bool twoStep, bool openOther, bool changeScenes) {
  (void)changeScenes;  // no row of this game's chain reads it
  if (closeAsked_ || released_) return;
  closeAsked_ = true;
  const std::string sound = DialogCloseSound(type_);
  if (!sound.empty()) SoundPlayer::Get().Play(sound);
  if (GameObject* p = panel())
    eng::Tween::LocalMoveY(p, -kOpenFromY, CloseChainWait(type_) * 0.6f).SetEase(eng::Ease::InSine).SetLink(p);
  const std::string& name = gameObject()->name;
  const bool atOnce = name.find("Guide") != std::string::npos || name.find("Read") != std::string::npos ||
                      name.find("Win") != std::string::npos;
  if (GameObject* m = mask()) {
    if (atOnce) {
      m->SetActive(false);
    } else {
      eng::Ref<GameObject> keep(m);
      eng::Tween::DelayedCall(0.1f, [keep] {
        if (keep) keep->SetActive(false);
      }).SetLink(m);
    }
  }
  eng::StartRoutine(static_cast<GameObject*>(nullptr), CloseChainAfterWait(type_, twoStep, openOther));
}

void Dialog::Release() {
  if (released_) return;
  released_ = true;
  SetState(DialogState::Closing);
  eng::Destroy(gameObject());
  OnRelease();
}

// ---------------------------------------------------------------- DialogManager

void DialogManager::Init() {
  settingsOpen = [] { return UI::Exists() && UI::Instance().LivePanel(UIPanelType::Settings) != nullptr; };
  for (auto& slot : history) slot = DialogType::TestOne;
  for (auto& slot : historyOpener) slot = DialogType::None;
  auto inGame = [this] { return InGameScene(); };
  chain_ = {
      {DialogType::LoseUI, "in the game scene with the lives shop to follow",
       [this, inGame] { return inGame() && otherDialog == DialogType::BuyLivesChinaUI; },
       [this] {
         otherDialog = DialogType::None;
         UI::Instance().OpenPanel(UIPanelType::BuyLivesChinaUI);
       },
       false},
      {DialogType::BuyLivesChinaUI, "in the game scene", inGame,
       [this] {
         const bool leave = leaveGameScene && leaveGameScene();
         SceneManager::Instance().ChangeScene(leave ? SceneKind::MapScene : SceneKind::GameScene);
       },
       false},
      {DialogType::None, "asked to open the other dialog", [this] { return chainOpenOther_; },
       [this] {
         const DialogType next = std::exchange(otherDialog, DialogType::None);
         if (next == DialogType::LoseUI)
           Later(0.1, [next] { DialogManager::Instance().Open(next); });
         else if (next != DialogType::None)
           Open(next);
       },
       false},
      {DialogType::RateUsUI, "always", nullptr,
       [] { Later(1.0, [] { DialogManager::Instance().Open(DialogType::WinUI); }); }, true},
  };
}

void DialogManager::RegisterFactory(DialogType type, Factory factory) { factories_[type] = std::move(factory); }

void DialogManager::RegisterPanelRoute(DialogType type, std::function<BasePanel*()> open) {
  panelRoutes_[type] = std::move(open);
}

void DialogManager::RegisterAction(DialogType type, std::function<void()> open) { actions_[type] = std::move(open); }

bool DialogManager::HasBuilder(DialogType type) const {
  return factories_.count(type) || panelRoutes_.count(type) || actions_.count(type);
}

bool DialogManager::InGameScene() const { return GameSceneContext() != nullptr; }

void DialogManager::Open(DialogType type, const DialogParams& params) {
  if (type == DialogType::WinUI && bossLevelWin && bossLevelWin()) return;
  if (avatarWalking && avatarWalking()) return;
  if (type == DialogType::WinUI && ratingDue && ratingDue()) type = DialogType::RateUsUI;
  const std::string sound = DialogOpenSound(type);
  if (!sound.empty()) SoundPlayer::Get().Play(sound);
  const bool blocked = (settingsOpen && settingsOpen()) || openCount() > 0;
  if (blocked && !AlwaysAllowed(type)) return;
  OpenList({type}, false, params);
}

void DialogManager::OpenList(const std::vector<DialogType>& types, bool closeOthers, const DialogParams& params) {
  if (closeOthers) CloseAll();
  for (size_t i = 0; i < types.size(); ++i) {
    const DialogType t = types[i];
    if (i == 1 && !types.empty()) {
      // Remembered to open again once the first of the list has gone, not queued now: the two
      // would otherwise stand on the screen together.
      for (int s = 0; s < kHistorySlots; ++s)
        if (Empty(history[s])) {
          history[s] = t;
          historyOpener[s] = types[0];
          break;
        }
      continue;
    }
    if (!IsOpen(t)) queue_.push_back({t, params});
  }
  if (queue_.empty()) return;
  dialogOpenFlag = true;
  LoadQueued();
}

void DialogManager::LoadQueued() {
  while (!queue_.empty()) {
    const Queued q = std::move(queue_.back());
    queue_.pop_back();
    OpenNow(q);
  }
}

void DialogManager::OpenNow(const Queued& q) {
  if (const auto a = actions_.find(q.type); a != actions_.end()) {
    a->second();
    return;
  }
  if (const auto r = panelRoutes_.find(q.type); r != panelRoutes_.end()) {
    WatchPanel(q.type, r->second());
    return;
  }
  const auto f = factories_.find(q.type);
  if (f == factories_.end() || !eng::Engine::Exists()) {
    eng::Log::Warning("dialog \"" + std::string(DialogTypeName(q.type)) + "\" (" + DialogTemplatePath(q.type) +
                      ") is not built in this game; not opened");
    return;
  }
  // A dialog of the same type still on its way out makes room at once.
  if (auto old = open_.find(q.type); old != open_.end() && old->second) old->second->Release();
  GameObject* root = GameObject::Create(std::string(DialogTypeName(q.type)));
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  if (GameObject* sceneCanvas = GameObject::Find("Canvas"))
    if (auto* c = sceneCanvas->GetComponent<eng::Canvas>()) canvas->SetReferenceResolution(c->referenceResolution);
  GameObject* dim = eng::CreateUiObject("mask", root);
  dim->GetComponent<eng::RectTransform>()->Stretch();
  auto* dimImage = dim->AddComponent<eng::Image>();
  dimImage->color = eng::Color(0, 0, 0, 0.6f);
  dimImage->raycastTarget = true;  // nothing under a dialog takes a press
  eng::CreateUiObject("Panel", root)->GetComponent<eng::RectTransform>()->Stretch();
  Dialog* d = f->second(root);
  if (!d) {
    eng::Log::Error("dialog \"" + std::string(DialogTypeName(q.type)) + "\": its builder made no dialog");
    eng::Destroy(root);
    return;
  }
  d->type_ = q.type;
  const DialogType type = q.type;
  d->AddStateListener([this, type](Dialog* self, DialogState now, DialogState) {
    if (now != DialogState::Closing) return;
    auto it = open_.find(type);
    if (it != open_.end() && it->second.get() == self) open_.erase(it);
  });
  open_[q.type] = eng::Ref<Dialog>(d);
  d->SetParams(q.params);
  d->SetState(DialogState::Loading);
}

void DialogManager::WatchPanel(DialogType type, BasePanel* panel) {
  if (!panel || !eng::Engine::Exists()) {
    AfterClosed(type);
    return;
  }
  eng::StartRoutine(static_cast<GameObject*>(nullptr), [](DialogType t, eng::Ref<BasePanel> p) -> eng::Routine {
    // Frame by frame rather than co_await Until([p] ...): gcc 12 destroys the temporaries of a
    // co_await operand twice, and the copy of the panel's reference in that lambda took the
    // panel's liveness record with it (a use after free under the address sanitizer).
    while (p && !p->exited()) co_await eng::NextFrame{};
    if (DialogManager::Exists()) DialogManager::Instance().Close(t);
  }(type, eng::Ref<BasePanel>(panel)));
}

void DialogManager::Close(DialogType type, bool twoStep) {
  if (!twoStep && type != DialogType::GuideMinUI) dialogOpenFlag = false;
  if (auto it = open_.find(type); it != open_.end()) {
    eng::Ref<Dialog> d = it->second;
    open_.erase(it);
    if (d) d->Release();
  }
  AfterClosed(type);
}

void DialogManager::AfterClosed(DialogType type) {
  for (int s = kHistorySlots - 1; s >= 0; --s) {
    const DialogType entry = history[s];
    if (Empty(entry)) continue;
    const DialogType opener = historyOpener[s];
    if (type == DialogType::LoadingbyOut || type == entry) return;
    if (opener != DialogType::None && opener != type) return;
    history[s] = DialogType::None;
    historyOpener[s] = DialogType::None;
    Open(entry);
    return;
  }
}

void DialogManager::CloseAll() {
  std::vector<DialogType> types;
  for (const auto& [type, d] : open_)
    if (type != DialogType::LoadingSceneUI) types.push_back(type);
  for (DialogType t : types)
    if (auto it = open_.find(t); it != open_.end()) {
      eng::Ref<Dialog> d = it->second;
      open_.erase(it);
      if (d) d->Release();
    }
  queue_.clear();
  dialogOpenFlag = false;
}

bool DialogManager::IsOpen(DialogType type) const {
  const auto it = open_.find(type);
  return it != open_.end() && it->second;
}

Dialog* DialogManager::Get(DialogType type) const {
  const auto it = open_.find(type);
  if (it == open_.end() || !it->second) {
    // A caller asking for a dialog that is not there is a fault of the caller's; the game goes on.
    eng::Log::Error("dicOpenUIs TryGetValue Failure! _uiType :" + std::string(DialogTypeName(type)));
    return nullptr;
  }
  return it->second.get();
}

int DialogManager::openCount() const {
  int n = 0;
  for (const auto& [type, d] : open_)
    if (d && !d->closing()) ++n;
  return n;
}

bool DialogManager::RunCloseChain(DialogType closed, bool openOther) {
  chainOpenOther_ = openOther;
  for (const CloseChainRow& row : chain_) {
    if (row.closed != DialogType::None && row.closed != closed) continue;
    if (row.condition && !row.condition()) continue;
    eng::Log::Info("close chain: after \"" + std::string(DialogTypeName(closed)) + "\" (" + row.when + ")");
    row.then();
    if (!row.goOn) return true;
  }
  return false;
}

bool AnyOlderDialogOpen() {
  if (!DialogManager::Exists()) return false;
  const DialogManager& m = DialogManager::Instance();
  return m.openCount() > 0 || m.AnyListedDialogOpen();
}

bool DialogManager::AnyListedDialogOpen() const {
  for (DialogType t : kPlayStoppers)
    if (IsOpen(t)) return true;
  return UI::Exists() && UI::Instance().LivePanel(UIPanelType::GardenHelp) != nullptr;
}

}  // namespace hexpop
