#include "app/login_scene.h"

#include "app/app_hooks.h"
#include "app/button_animation.h"
#include "app/init_game.h"
#include "app/notice_panel.h"
#include "app/panel_stack.h"
#include "app/ui_build.h"
#include "board/level_manager.h"
#include "data/store.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;

namespace {
eng::Ref<LoginScene> g_login;
// The destination of this run, once decided (the decision writes the first-run marks, so a
// second decision would send a first run to the map).
std::optional<EnumSceneType> g_destination;

std::string Text(std::string_view id, const char* fallback) {
  if (Hooks().text) {
    std::string t = Hooks().text(id);
    if (!t.empty()) return t;
  }
  return fallback;
}

}  // namespace

LoginScene* LoginScene::action() { return g_login.get(); }

void LoginScene::ResetForTests() {
  g_destination.reset();
  InitOver = false;
  ICdkey = 0;
}

void LoginScene::Awake() {
  g_login = eng::Ref<LoginScene>(this);
  InitOver = true;
}

void LoginScene::OnDestroy() {
  if (g_login.get() == this) g_login.reset();
}

EnumSceneType LoginScene::Destination() {
  if (g_destination) return *g_destination;
  EnumSceneType dest;
  if (store::GetInt("DB_FirstLoginGame") != 0) {
    const std::string mark = "DB_ToDayFirstLogin" + DayStamp();
    if (store::GetInt(mark) == 0) store::SetInt("ToDayAutoSingnin", 1);
    store::SetInt(mark, 1);
    store::SetInt("DB_FirstLoginMap", 1);
    dest = EnumSceneType::MapScene;
  } else {
    LevelManager::Get().iNowSelectLevelIndex = 1;
    CallHook(Hooks().enterLog);
    LevelManager::Get().bLoadOver = false;
    store::SetInt("DB_FirstLoginGame", 1);
    store::SetInt("DB_ThisLoginEnterGame", 0);
    dest = EnumSceneType::GameScene;
  }
  // Written now, so a run that ends on the title screen still counts as the first one played.
  store::Save();
  SceneManager::Instance().ChangeSceneType = dest;
  g_destination = dest;
  return dest;
}

void LoginScene::Start() {
  try {
    eng::StartRoutine(this, LoadingText(), "LoadingText");
    CallHook(Hooks().analytics, "StartUIGame");
    CallHook(Hooks().loadLoginTables);
    if (T_Login_Play) T_Login_Play->text = Text("Login_Play", "Play");
    if (StartBtn) BaseUIAnimation::CreateButton(StartBtn.get());
    // Preload the destination; it comes in by itself once the bar is full.
    const EnumSceneType dest = Destination();
    SceneManager& sm = SceneManager::Instance();
    sm.InitSceneInfo();  // the names are fixed; the registry may be read before start-up fills it
    auto name = sm.LoadName(dest);
    if (!name) throw std::runtime_error("no scene to go to");
    auto op = eng::Engine::Get().LoadSceneAsync(*name);
    op->allowSceneActivation = false;
    if (bar) bar->operation = op;
    // A save that could not be read was kept aside; the player hears of it once, before playing.
    if (auto notice = TakeStoreRecoveryNotice()) {
      ShowNotice(*notice);
      if (bar) bar->holdActivation = [] { return UI::Instance().GetPanelCount() > 0; };
    }
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("first scene: ") + e.what());
  }
}

void LoginScene::Update() {
  if (bar && bar->activationAllowed) isLoadingEnd = true;
  // The redemption-code entry is a hidden gesture: many presses anywhere on the title screen.
  if (eng::Engine::Get().input().GetPointerDown()) {
    if (++ICdkey > kCdkeyPresses) {
      ICdkey = 0;
      // The redemption panel comes later; until then the gesture says so.
      ShowNotice("Redemption codes are not available yet.");
    }
  }
}

eng::Routine LoginScene::LoadingText() {
  static const char* const kDots[] = {"", ".", "..", "..."};
  const std::string base = Text("Login_Loading", "Loading");
  for (int i = 0; !isLoadingEnd; i = (i + 1) % 4) {
    if (loadingText) loadingText->text = base + kDots[i];
    co_await eng::Wait(0.5);
  }
}

void LoginScene::PlayGame() {
  if (!InitGame::Instance() || !InitGame::bStartFlag) return;
  CallHook(Hooks().analytics, "Log_Star");
  if (!BaseUIAnimation::TryPress(StartBtn.get())) return;
  eng::StartRoutine(this, CallPlayGame(), "CallPlayGame");
  if (store::GetInt("DB_InitFistLoginAd1") == 0) store::SetInt("DB_InitFistLoginAd1", 1);
}

eng::Routine LoginScene::CallPlayGame() {
  co_await eng::Wait(BaseUIAnimation::btnAnimationTime);
  CallHook(Hooks().playSound, "ButtonClick");
  GoGame();
}

void LoginScene::GoGame() {
  store::SetInt("DB_FirstLoginMap", 0);
  auto name = SceneManager::Instance().LoadName(Destination());
  if (name) eng::Engine::Get().LoadScene(*name);
}

namespace {
void BuildLoginScene(eng::Scene&) {
  auto* cam = GameObject::Create("Main Camera");
  cam->SetPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>();

  MakeInitGame();
  MakeLoadingOverlay();

  GameObject* canvas = MakePanelCanvas();
  auto* bg = eng::CreateUiObject("background", canvas)->AddComponent<eng::Image>();
  bg->gameObject()->GetComponent<eng::RectTransform>()->Stretch();
  bg->SetSprite("Img/bg/game_img_1");
  bg->gameObject()->SetAsFirstSibling();

  auto* title = AddLabel(canvas, "title", "HexPop", {640, 160}, 110);
  title->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 330});
  title->SetGradient(Color::Hex(0xFFFBD0), Color::Hex(0xFF9C1A));
  title->SetOutline(Color::Hex(0x5A2A00), 5);
  title->SetShadow(Color(0, 0, 0, 0.45f), {3, -4});

  GameObject* start = eng::CreateUiObject("StartBtn", canvas, {300, 120});
  start->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -180});
  AddSliced(start, "Img/ui/btn_green");
  auto* play = AddLabel(start, "T_Login_Play", "Play", {250, 86}, 48);
  play->SetOutline(Color::Hex(0x203010), 3);

  auto* loading = AddLabel(canvas, "loadingText", "", {400, 50}, 30);
  loading->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -380});
  loading->SetOutline(Color::Hex(0x1A3C78), 2);
  ProgressBar* bar = MakeProgressBar(canvas, {0, -440});

  canvas->FindChild("Mask")->SetAsLastSibling();

  auto* login = GameObject::Create("LoginScene")->AddComponent<LoginScene>();
  login->StartBtn = eng::Ref<GameObject>(start);
  login->T_Login_Play = eng::Ref<eng::Label>(play);
  login->loadingText = eng::Ref<eng::Label>(loading);
  login->bar = eng::Ref<ProgressBar>(bar);
  eng::EventTriggerListener::Get(start)->onClick = [](GameObject*) {
    if (LoginScene* l = LoginScene::action()) l->PlayGame();
  };
}
}  // namespace

void RegisterLoginScene(eng::Engine& engine) { engine.RegisterScene(kLoginSceneName, BuildLoginScene); }

}  // namespace hexpop
