// The older dialog system on its own: types and their stored names, the gates, a dialog's life
// and animations, the close chain's rows, the history and the scene change.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dialog_manager.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

using namespace hexpop;

namespace {

class PlainDialog : public Dialog {
 public:
  int loads = 0;

 protected:
  void OnLoadData() override { ++loads; }
};

class StandInPanel : public BasePanel {};

class Dialogs : public ::testing::Test {
 protected:
  Dialogs() {
    ResetAppState();
    e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    e.RegisterScene("dialogs", [](eng::Scene&) { MakePanelCanvas(); });
    e.LoadSceneNow("dialogs");
    RegisterPanelTemplates();
    RegisterPanelTemplate<StandInPanel>("UIPrefab/" + PanelTemplateName(UIPanelType::Shop), nullptr);
    UI::Instance().LoadPanelTable();
    for (DialogType t :
         {DialogType::DareUI, DialogType::DareWinUI, DialogType::RateUsUI, DialogType::BuyDaojuUI, DialogType::cdkeyUI,
          DialogType::MapRewardUI, DialogType::BuyGoldSaleUI, DialogType::aboutChinaUI, DialogType::HuaShopUI})
      m().RegisterFactory(t, [](eng::GameObject* root) { return root->AddComponent<PlainDialog>(); });
    m().RegisterPanelRoute(DialogType::BuyGoldUI, [] { return UI::Instance().OpenPanel(UIPanelType::Shop); });
    m().RegisterAction(DialogType::WinUI, [this] { ++wins; });
    hook = eng::Log::AddHook(
        [this](eng::LogLevel, const std::string& line, const std::string&) { logged += line + "\n"; });
  }
  ~Dialogs() override {
    eng::Log::RemoveHook(hook);
    ResetAppState();
  }
  static DialogManager& m() { return DialogManager::Instance(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Tick(1.0 / 60);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  eng::Engine e;
  int wins = 0;
  std::string logged;
  int hook = 0;
};

TEST(DialogTypes, StoredNamesAndTemplatePaths) {
  struct Case {
    DialogType type;
    const char* name;
    const char* path;
  } cases[] = {
      {DialogType::None, "None", ""},
      {DialogType::TestOne, "TestOne", "Prefabs/UI/TestUIOne"},
      {DialogType::RateUsUI, "RateUsUI", "Prefabs/UI/RateUsUI"},
      {DialogType::DareUI, "DareUI", "Prefabs/UI/DareUI"},
      {DialogType::DareLoseUI, "DareLoseUI", "Prefabs/UI/DareLoseUI"},
      {DialogType::DareWinUI, "DareWinUI", "Prefabs/UI/DareWinUI"},
      {DialogType::BuyGoldUIByDiamonds, "BuyGoldUIByDiamonds", "Prefabs/UI/BuyGoldSonByDiamonds/BuyGoldUIByDiamonds"},
      {DialogType::ShopUI, "ShopUI", "Prefabs/UI/Shop/ShopUI"},
      {DialogType::EnSendLives, "EnSendLives", "Prefabs/UI/SendLives/SendLives"},
      {static_cast<DialogType>(81), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialogTypeName(c.type), c.name);
    EXPECT_EQ(DialogTemplatePath(c.type), c.path) << c.name;
  }
  EXPECT_EQ(static_cast<int>(DialogType::BuyLivesChinaUI), 21);
  EXPECT_EQ(static_cast<int>(DialogType::DareWinUI), 37);
  EXPECT_EQ(DialogTypeOf("DareLoseUI"), DialogType::DareLoseUI);
  EXPECT_EQ(DialogTypeOf("NoSuchUI"), DialogType::None);
}

TEST_F(Dialogs, ADialogLoadsThenIsReadyAndSlidesIn) {
  m().Open(DialogType::DareUI);
  auto* d = m().Get<PlainDialog>(DialogType::DareUI);
  ASSERT_NE(d, nullptr);
  std::vector<DialogState> seen;
  d->AddStateListener([&](Dialog*, DialogState now, DialogState) { seen.push_back(now); });
  EXPECT_EQ(d->state(), DialogState::Loading);
  EXPECT_TRUE(m().dialogOpenFlag);
  Frames(1);
  EXPECT_GT(d->panel()->localPosition().y, 1000) << "it comes in from above the screen";
  Seconds(0.2);
  EXPECT_NEAR(d->panel()->localPosition().y, Dialog::kOvershootY, 20) << "overshoots first";
  Seconds(0.15);
  EXPECT_FLOAT_EQ(d->panel()->localPosition().y, 0);
  EXPECT_EQ(d->state(), DialogState::Ready);
  EXPECT_EQ(d->loads, 1);
  EXPECT_EQ(seen, std::vector<DialogState>{DialogState::Ready});

  d->CloseDialog();
  Seconds(0.4);
  EXPECT_TRUE(m().IsOpen(DialogType::DareUI)) << "the close animation plays for 0.5 s";
  Seconds(0.2);
  EXPECT_FALSE(m().IsOpen(DialogType::DareUI));
  EXPECT_FALSE(m().dialogOpenFlag);
  EXPECT_EQ(seen.back(), DialogState::Closing);
}

// While one dialog is up (or the settings panel, or the map's avatar walks) others are dropped,
// except the five that may always open.
TEST_F(Dialogs, GatesDropRequestsExceptTheFiveAlwaysAllowed) {
  m().Open(DialogType::DareUI);
  struct Case {
    DialogType type;
    bool opens;
  } cases[] = {{DialogType::RateUsUI, false},   {DialogType::HuaShopUI, false},  {DialogType::BuyDaojuUI, true},
               {DialogType::cdkeyUI, true},     {DialogType::MapRewardUI, true}, {DialogType::BuyGoldSaleUI, true},
               {DialogType::aboutChinaUI, true}};
  for (const Case& c : cases) {
    m().Open(c.type);
    EXPECT_EQ(m().IsOpen(c.type), c.opens) << DialogTypeName(c.type);
  }
  m().CloseAll();
  m().settingsOpen = [] { return true; };
  m().Open(DialogType::DareUI);
  EXPECT_FALSE(m().IsOpen(DialogType::DareUI)) << "the settings panel is up";
  m().Open(DialogType::cdkeyUI);
  EXPECT_TRUE(m().IsOpen(DialogType::cdkeyUI));
  m().CloseAll();
  m().settingsOpen = nullptr;
  m().avatarWalking = [] { return true; };
  m().Open(DialogType::cdkeyUI);
  EXPECT_FALSE(m().IsOpen(DialogType::cdkeyUI)) << "nothing opens while the avatar walks";
}

TEST_F(Dialogs, AWinIsDivertedToTheRatingPromptOrNotOpenedOnABossLevel) {
  m().ratingDue = [] { return true; };
  m().Open(DialogType::WinUI);
  EXPECT_EQ(wins, 0);
  ASSERT_TRUE(m().IsOpen(DialogType::RateUsUI));
  m().ratingDue = nullptr;
  Seconds(0.4);
  m().Get(DialogType::RateUsUI)->CloseDialog();
  Seconds(0.5 + 0.9);
  EXPECT_EQ(wins, 0) << "the win comes 1 s after the prompt has gone";
  Seconds(0.2);
  EXPECT_EQ(wins, 1);

  m().bossLevelWin = [] { return true; };
  m().Open(DialogType::WinUI);
  EXPECT_EQ(wins, 1);
}

// The close chain's rows of this game, each met by its closed type and condition.
TEST_F(Dialogs, CloseChainRows) {
  struct Case {
    const char* what;
    DialogType closed;
    bool openOther;
    DialogType other;
    bool stops;
    DialogType opened;  // the dialog open after the chain (None: none)
  } cases[] = {
      {"a close asking for the other dialog", DialogType::DareWinUI, true, DialogType::DareUI, true,
       DialogType::DareUI},
      {"a close without the ask", DialogType::DareWinUI, false, DialogType::DareUI, false, DialogType::None},
      {"the lose dialog outside the game scene", DialogType::LoseUI, false, DialogType::BuyLivesChinaUI, false,
       DialogType::None},
      {"the lives shop outside the game scene", DialogType::BuyLivesChinaUI, false, DialogType::None, false,
       DialogType::None},
      {"the rating prompt (and go on)", DialogType::RateUsUI, false, DialogType::None, false, DialogType::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m().CloseAll();
    m().otherDialog = c.other;
    EXPECT_EQ(m().RunCloseChain(c.closed, c.openOther), c.stops);
    for (DialogType t : {DialogType::DareUI, DialogType::RateUsUI})
      EXPECT_EQ(m().IsOpen(t), t == c.opened) << DialogTypeName(t);
  }
  EXPECT_EQ(UI::Instance().GetPanelCount(), 0) << "the lives shop follows a loss only in the game scene";
}

// The shop opened in front of a remembered dialog: that dialog comes back when the shop has
// closed, not while the one that sent the player there is still closing.
TEST_F(Dialogs, TheHistoryReopensADialogOnceTheShopInFrontOfItHasClosed) {
  m().Open(DialogType::DareUI);
  Seconds(0.4);
  m().OpenList({DialogType::BuyGoldUI, DialogType::DareUI});
  m().Get(DialogType::DareUI)->CloseDialog();
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::Shop);
  Seconds(0.7);
  EXPECT_FALSE(m().IsOpen(DialogType::DareUI)) << "it waits for the shop";
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  Frames(2);
  EXPECT_TRUE(m().IsOpen(DialogType::DareUI));
  // Used once: the next close of the shop reopens nothing.
  m().CloseAll();
  UI::Instance().OpenPanel(UIPanelType::Shop);
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  Frames(2);
  EXPECT_FALSE(m().IsOpen(DialogType::DareUI));
}

TEST_F(Dialogs, AnUnbuiltTypeAndAMissingDialogAreLoggedByName) {
  m().Open(DialogType::SigninUI);
  EXPECT_FALSE(m().IsOpen(DialogType::SigninUI));
  EXPECT_NE(logged.find("\"SigninUI\""), std::string::npos) << logged;
  EXPECT_EQ(m().Get(DialogType::DareWinUI), nullptr);
  EXPECT_NE(logged.find("dicOpenUIs TryGetValue Failure! _uiType :DareWinUI"), std::string::npos) << logged;
}

TEST_F(Dialogs, ASceneChangeClosesEveryDialogAndTheListedOnesStopThePlay) {
  m().Open(DialogType::HuaShopUI);
  EXPECT_TRUE(m().AnyListedDialogOpen());
  EXPECT_TRUE(AnyOlderDialogOpen());
  SceneManager::Instance().RegisterKnownScenes();
  SceneManager::Instance().ChangeScene(SceneKind::MapScene);
  EXPECT_FALSE(m().IsOpen(DialogType::HuaShopUI));
  EXPECT_FALSE(m().dialogOpenFlag);
  EXPECT_FALSE(AnyOlderDialogOpen());
  m().Open(DialogType::DareUI);
  EXPECT_FALSE(m().AnyListedDialogOpen()) << "the challenge start is not on the list";
  EXPECT_TRUE(AnyOlderDialogOpen()) << "but any open dialog stops the play";
}

}  // namespace
