/*
 * Builds the first scene in code, decides which scene the run goes to and loads it in the
 * background while the title shows. BuildTitleScreen makes the objects and hands the TitleScreen
 * component its references; Start then picks the destination and gives the held load to the
 * progress bar. The player can also leave by the start button, which waits for the press to show
 * and loads the scene directly. Both ways ask Destination, whose answer is kept in the run state
 * so that they agree.
 */
#include "app/title_screen.h"

#include "app/app_state.h"
#include "app/app_store.h"
#include "app/application.h"
#include "app/button_press.h"
#include "app/edition.h"
#include "app/notice_panel.h"
#include "app/panel_stack.h"
#include "app/ui_build.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;

namespace {
std::string Text(std::string_view id) { return LoginText(id); }

}  // namespace

TitleScreen* TitleScreen::Now() { return FindInActiveScene<TitleScreen>(); }

void TitleScreen::Awake() { CurrentRun().titleScreenCreated = true; }

SceneKind TitleScreen::Destination() {
  RunState& run = CurrentRun();
  // The first answer must stick: the code below sets DB_FirstLoginGame to 1, so working it out
  // again on a first run would give MapScene instead of GameScene.
  if (run.destination) return *run.destination;
  SceneKind dest;
  if (store::GetInt("DB_FirstLoginGame") != 0) {
    // The key carries the day, so the first run of a day finds 0 and sets the sign-in flag, while
    // later runs that day leave the flag alone.
    const std::string mark = "DB_ToDayFirstLogin" + DayStamp();
    if (store::GetInt(mark) == 0) store::SetInt("ToDayAutoSingnin", 1);
    store::SetInt(mark, 1);
    store::SetInt("DB_FirstLoginMap", 1);
    dest = SceneKind::MapScene;
  } else {
    // The game scene is the destination here, so its level is chosen before the preload begins.
    LevelManager::Get().selectedLevel = 1;
    analytics::Event("EnterLog");
    store::SetInt("DB_FirstLoginGame", 1);
    store::SetInt("DB_ThisLoginEnterGame", 0);
    dest = SceneKind::GameScene;
  }
  // Written now, so a run that ends on the title screen still counts as the first one played.
  store::Save();
  SceneManager::Instance().targetScene = dest;
  run.destination = dest;
  return dest;
}

void TitleScreen::Start() {
  try {
    // Loaded first, because the loading routine and the play label below ask for login texts.
    DataManager::Instance().LoadLoginTexts();
    eng::StartRoutine(this, AnimateLoadingText(), "LoadingText");
    analytics::Event("StartUIGame");
    SoundPlayer::Get().MenuMusic();
    // Only the play label needs this; AnimateLoadingText looks its text up again at each step.
    languageRefresh_.Set([this] {
      if (playLabel) playLabel->text = Text("Login_Play");
    });
    if (playLabel) playLabel->text = Text("Login_Play");
    if (StartBtn) ButtonPress::MakePulsingButton(StartBtn.get());
    // Preload the destination; it comes in by itself once the bar is full.
    const SceneKind dest = Destination();
    SceneManager& sm = SceneManager::Instance();
    sm.RegisterKnownScenes();  // the names are fixed; the registry may be read before start-up fills it
    auto name = sm.LoadName(dest);
    // Caught below like other failures in Start: it is logged and the title screen stays up, with
    // the start button still able to try the destination.
    if (!name) throw std::runtime_error("no scene to go to");
    auto op = eng::Engine::Get().LoadSceneAsync(*name);
    op->allowSceneActivation = false;
    if (bar) bar->operation = op;
    // A message on the title (a save kept aside, progress that can't be saved) is read before
    // the game moves on.
    if (bar) bar->holdActivation = [] { return UI::Instance().GetPanelCount() > 0; };
    // A save that could not be read was kept aside; the player hears of it once, before playing.
    if (auto keptAs = TakeKeptAsideSave()) {
      std::string text = LocalisedText("SaveKeptAside");
      // The first "A1" in the text gives way to the kept save's name; a text without it is shown
      // as it stands.
      if (const size_t at = text.find("A1"); at != std::string::npos) text.replace(at, 2, *keptAs);
      ShowNotice(text);
    }
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("first scene: ") + e.what());
  }
}

void TitleScreen::Update() {
  // This is what ends the loop in AnimateLoadingText.
  if (bar && bar->activationAllowed) loadingDone = true;
  // The redemption-code entry is a hidden gesture: many presses anywhere on the title screen.
  if (eng::Engine::Get().input().GetPointerDown()) {
    int& presses = CurrentRun().redeemPresses;
    // Counting from 0, presses 1 to 150 only add up; the 151st shows the notice and the count
    // starts again.
    if (++presses > kRedeemCodePresses) {
      presses = 0;
      NotInThisVersion(Feature::RedemptionCodes);
    }
  }
}

eng::Routine TitleScreen::AnimateLoadingText() {
  static const char* const kDots[] = {"", ".", "..", "..."};
  // Read each step, so a language change during the load shows at once.
  for (int i = 0; !loadingDone; i = (i + 1) % 4) {
    // The dots go "", ".", "..", "..." and round again, half a second each, so a full cycle takes
    // two seconds.
    if (loadingText) loadingText->text = Text("Login_Loading") + kDots[i];
    co_await eng::Wait(0.5);
  }
}

void TitleScreen::OnStartButton() {
  // Presses do nothing until the application object exists and has finished starting up.
  if (!Application::Instance() || !CurrentRun().startedUp) return;
  analytics::Event("Log_Star");
  if (!ButtonPress::TryPress(StartBtn.get())) return;
  eng::StartRoutine(this, StartAfterPress(), "CallPlayGame");
  if (store::GetInt("DB_InitFistLoginAd1") == 0) store::SetInt("DB_InitFistLoginAd1", 1);
}

eng::Routine TitleScreen::StartAfterPress() {
  // Gives the button time to show its press before the scene is replaced.
  co_await eng::Wait(ButtonPress::kPressShowSeconds);
  PlaySoundEffect("ButtonClick");
  GoToDestination();
}

void TitleScreen::GoToDestination() {
  // Start has normally settled the destination by now, so the call below returns the stored answer
  // and does not set this flag back to 1.
  store::SetInt("DB_FirstLoginMap", 0);
  auto name = SceneManager::Instance().LoadName(Destination());
  if (name) eng::Engine::Get().LoadScene(*name);
}

namespace {
void BuildTitleScreen(eng::Scene&) {
  auto* cam = GameObject::Create("Main Camera");
  cam->SetPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>();

  MakeApplication();
  MakeLoadingOverlay();

  GameObject* canvas = MakePanelCanvas();
  auto* bg = eng::CreateUiObject("background", canvas)->AddComponent<eng::Image>();
  bg->gameObject()->GetComponent<eng::RectTransform>()->Stretch();
  bg->SetSprite("Img/bg/game_img_1");
  // Put first so that the rest of the canvas is drawn over the background.
  bg->gameObject()->SetAsFirstSibling();
  eng::Engine::Get().SetLetterboxFill("Img/bg/game_img_1");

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

  // The mask was made with the canvas, before the title's own pieces, so it has to be moved back
  // above them. The canvas must have a child of this name.
  canvas->FindChild("Mask")->SetAsLastSibling();

  auto* login = GameObject::Create("LoginScene")->AddComponent<TitleScreen>();
  login->StartBtn = eng::Ref<GameObject>(start);
  login->playLabel = eng::Ref<eng::Label>(play);
  login->loadingText = eng::Ref<eng::Label>(loading);
  login->bar = eng::Ref<ProgressBar>(bar);
  // The handler holds a Ref and tests it, so a click that comes after the screen is gone does
  // nothing.
  eng::EventTriggerListener::Get(start)->onClick = [screen = eng::Ref<TitleScreen>(login)](GameObject*) {
    if (screen) screen->OnStartButton();
  };
}
}  // namespace

void RegisterTitleScreen(eng::Engine& engine) { engine.RegisterScene(kTitleSceneName, BuildTitleScreen); }

}  // namespace hexpop
