#pragma once
// The older dialog system, the second of the game's two (the panel stack of panel_stack.h is the
// other). It keeps the open dialogs by type, normally one at a time; requests pass a row of gates
// and are dropped while another dialog is up; a small history reopens a dialog once the one
// opened in front of it has closed; and a close chain decides what follows a closed dialog.
//
// A dialog type is built by the factory registered for it. Some types of the older design are
// screens of the newer one in this game (the shop, the win presentation): they are registered
// as routes, so the older flows that name them reach the real screen, and the close of a routed
// panel runs the same history and close chain as a dialog's.
//
// Every timed step (the open and close animations, the close chain's waits) runs on the frame
// loop's routines and tweens.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/panel_types.h"
#include "platform/object.h"
#include "platform/singleton.h"

namespace hexpop {

class BasePanel;

// The older system's dialog types; the names of the table in dialog_manager.cpp are data.
enum class DialogType : int {
  None = -1,
  TestOne = 0,
  TestTwo,
  MainSceneUI,
  MapSceneUI,
  GameSceneUI,
  LoadingbyIn,
  LoadingbyOut,
  PlayUI,
  SettingUI,
  PauseUI,
  BuyBubbleUI,
  BuyDaojuUI,
  cdkeyUI,
  Reward24UI,
  Vip7UI,
  PackSkillIconUI,
  NewTaskUI,
  NewTask1UI,
  BuySkillUIChina,
  LevelRewardUI,
  LotteryUI,
  BuyLivesChinaUI,
  DayTaskUI,
  MapRewardUI,
  MapRewardChinaUI,
  RewardBtnUI,
  cdKeyRewardUI,
  NowBuyBubbleUI,
  InviteFriendsUI,
  SkillTipUI,
  RateUsUI,
  DareUI,
  HuaShopUI,
  HuaZhanbu,
  HuaHelpUI,
  HuaShowUI,
  DareLoseUI,
  DareWinUI,
  FaceBookRankOpenUI,
  AdAwardUI,
  QuitUI,
  LoseUI,
  GGqiandaoUI,
  BuyGoldUI,
  BuyGoldUIByDiamonds,
  BuyLivesUI,
  WinUI,
  GamePanelUI,
  ReadyGoUI,
  ReadyWinUI,
  TipWinUI,
  BuySkillUI,
  LanguageUI,
  LoadingSceneUI,
  LivesUI,
  AskLivesUI,
  SendLivesUI,
  MessageUI,
  BuySaleUI,
  TipFailUI,
  BuyGoldSaleUI,
  GoodRepuationUI,
  BuyGoldActivityUI,
  GuideMaxUI,
  SaleAdUI,
  aboutChinaUI,
  GuideMinUI,
  BuyGangUI,
  SigninUI,
  SignRewardUI,
  SignReward7UI,
  ShopUI,
  ChinaShopUI,
  NovicepacksUI,
  FirstPacksUI,
  BuyDiamondUI,
  EnSuperSale,
  EnBuyLives,
  EnConnectFacebook,
  EnFirstInvite,
  EnSendLives,
};

// The stored name of a type ("DareUI"); "None" for None, "" for a value outside the table.
std::string_view DialogTypeName(DialogType type);
// The type of a stored name; None for a name that is not in the table.
DialogType DialogTypeOf(std::string_view name);
// Where the older design kept the type's template ("Prefabs/UI/DareUI"); "" outside 0-80.
std::string DialogTemplatePath(DialogType type);

enum class DialogState : int { None = 0, Initial = 1, Loading = 2, Ready = 3, Disabled = 4, Closing = 5 };

using DialogParams = std::vector<std::any>;

// The base of every older dialog. Its root carries a canvas and two children: "mask" (the dim
// behind it) and "Panel" (what slides in); a dialog builds its content under panel().
class Dialog : public eng::Component {
 public:
  static constexpr float kOpenFromY = 1500;
  static constexpr float kOvershootY = -50;
  static constexpr float kOpenSeconds = 0.2f;
  static constexpr float kSettleSeconds = 0.1f;

  DialogType type() const { return type_; }
  DialogState state() const { return state_; }
  eng::GameObject* panel() const;
  eng::GameObject* mask() const;

  // Listeners of every change of state: (dialog, new state, old state).
  using StateListener = std::function<void(Dialog*, DialogState, DialogState)>;
  void AddStateListener(StateListener fn) { stateChanged_.push_back(std::move(fn)); }

  // The dialog asks to close: its closing sound, the close animation, then the close chain.
  // `twoStep` keeps the "a dialog is open" flag (another dialog follows at once), `openOther`
  // opens the manager's otherDialog afterwards, `changeScenes` is carried for the chain.
  void CloseDialog(bool twoStep = false, bool openOther = false, bool changeScenes = false);
  // Ends the dialog at once.
  void Release();
  bool closing() const { return closeAsked_; }

  void Awake() override;
  void Start() override;
  void Update() override;

 protected:
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate(float /*deltaTime*/) {}
  virtual void OnRelease() {}
  // The parameters the dialog was opened with, before its first frame.
  virtual void SetParams(const DialogParams& /*params*/) {}
  // One frame after the parameters, once: the dialog fills itself in.
  virtual void OnLoadData() {}

 private:
  friend class DialogManager;
  void SetState(DialogState s);
  void PlayOpenAnimation();
  DialogType type_ = DialogType::None;
  DialogState state_ = DialogState::None;
  std::vector<StateListener> stateChanged_;
  bool closeAsked_ = false;
  bool released_ = false;
};

// One row of the close chain: what follows a closed dialog (or panel of the older design).
struct CloseChainRow {
  DialogType closed = DialogType::None;  // None: any type
  std::string when;                      // the row's condition, as the log names it
  std::function<bool()> condition;       // null: always
  std::function<void()> then;
  bool goOn = false;  // later rows are looked at too
};

class DialogManager : public eng::Singleton<DialogManager> {
  friend class eng::Singleton<DialogManager>;

 public:
  static constexpr const char* kSingletonName = "UIManager";
  static constexpr float kResultCloseWait = 0.8f;
  static constexpr float kCloseWait = 0.5f;
  static constexpr int kHistorySlots = 5;
  static constexpr int kSortingOrder = 12;

  using Factory = std::function<Dialog*(eng::GameObject* root)>;
  // Builds the dialog of `type` on the prepared root (canvas, "mask", "Panel") and returns it.
  void RegisterFactory(DialogType type, Factory factory);
  // A type of the older design that is a panel of the newer system here: `open` opens it; its
  // close runs the history and the close chain as a dialog's would.
  void RegisterPanelRoute(DialogType type, std::function<BasePanel*()> open);
  // A type of the older design that is a screen of its own here: `open` shows it.
  void RegisterAction(DialogType type, std::function<void()> open);
  bool HasBuilder(DialogType type) const;

  // Opens one dialog through the gates: a boss level's win never opens, nothing opens while the
  // map's avatar walks, the win may be diverted to the rating prompt, and while the settings
  // panel or another dialog is open only the five always-allowed types open.
  void Open(DialogType type, const DialogParams& params = {});
  // Opens the types in order without the gates, closing every open dialog first when asked. The
  // second type of the list is remembered and opens again when the first one has closed.
  void OpenList(const std::vector<DialogType>& types, bool closeOthers = false, const DialogParams& params = {});

  // Takes an open dialog away (its object goes at once), then the history.
  void Close(DialogType type, bool twoStep = false);
  // Every open dialog (except the loading overlay's), as on a scene change.
  void CloseAll();

  bool IsOpen(DialogType type) const;
  // The open dialog of the type; null with the error logged when it is not open.
  Dialog* Get(DialogType type) const;
  template <class T>
  T* Get(DialogType type) const {
    return dynamic_cast<T*>(Get(type));
  }
  int openCount() const;

  // Runs the close chain for a closed type; true when a row that stops the chain acted. The
  // newer panels that stand in for older dialogs (the lose dialog, the lives shop) call it.
  bool RunCloseChain(DialogType closed, bool openOther = false);
  const std::vector<CloseChainRow>& closeChain() const { return chain_; }

  // The play's gates: true while any dialog of the listed types is up (the older list, with
  // the garden help panel of the newer system).
  bool AnyListedDialogOpen() const;

  // ---- the game's state the gates and the chain read (set by the layers above) ----
  // A win on a boss level: the boss reward takes over.
  std::function<bool()> bossLevelWin;
  // The map's avatar is walking to a new level.
  std::function<bool()> avatarWalking;
  // The win is due for the rating prompt first.
  std::function<bool()> ratingDue;
  // The settings panel is up.
  std::function<bool()> settingsOpen;
  // The lives shop after a loss: leave the game scene for the map (else play again).
  std::function<bool()> leaveGameScene;

  // What a close with openOther opens next; the lose dialog's route to the lives shop.
  DialogType otherDialog = DialogType::None;
  // The rating prompt was shown in this run (it is asked at most once a run).
  bool ratingPromptShown = false;
  // Set while a dialog of this system is open (cleared by its close, not by a two-step one).
  bool dialogOpenFlag = false;
  // The remembered dialogs to reopen (0 and None are empty) and what they wait for.
  DialogType history[kHistorySlots] = {};
  DialogType historyOpener[kHistorySlots] = {};

 protected:
  DialogManager() = default;
  void Init() override;

 private:
  struct Queued {
    DialogType type;
    DialogParams params;
  };
  void LoadQueued();
  void OpenNow(const Queued& q);
  void WatchPanel(DialogType type, BasePanel* panel);
  void AfterClosed(DialogType type);
  bool InGameScene() const;

  std::map<DialogType, Factory> factories_;
  std::map<DialogType, std::function<BasePanel*()>> panelRoutes_;
  std::map<DialogType, std::function<void()>> actions_;
  std::map<DialogType, eng::Ref<Dialog>> open_;
  std::vector<Queued> queue_;
  std::vector<CloseChainRow> chain_;
  bool chainOpenOther_ = false;  // the close being chained asked for otherDialog
};

// The play's question "is a dialog up?" as the older system answers it: any of its dialogs
// open, or one of the listed ones.
bool AnyOlderDialogOpen();

// The wait before the close chain of a type: longer for the pre-play, lose and win dialogs.
float CloseChainWait(DialogType type);
// The opening and the closing sound of a type ("" for none).
std::string DialogOpenSound(DialogType type);
std::string DialogCloseSound(DialogType type);

}  // namespace hexpop
