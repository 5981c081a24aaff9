#include "app/scene_flow.h"

#include "app/test_pay_sheet.h"

#include <algorithm>

#include "app/app_store.h"
#include "app/button_press.h"
#include "app/dialog_manager.h"
#include "app/panel_stack.h"
#include "app/pay_mask.h"
#include "app/ui_build.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/user_manager.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render_device.h"
#include "platform/routine.h"
#include "platform/ui/ui.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;

// ---- SceneManager ----

void SceneManager::RegisterScene(SceneKind id, std::string name) {
  scenes_.try_emplace(id, SceneInfo{std::move(name)});
}

void SceneManager::RegisterKnownScenes() {
  if (initialised_) return;
  initialised_ = true;
  RegisterScene(SceneKind::TitleScreen, kTitleSceneName);
  RegisterScene(SceneKind::MapScene, kMapSceneName);
  RegisterScene(SceneKind::GameScene, kGameSceneName);
  RegisterScene(SceneKind::Application, "InitGame");
}

std::optional<std::string> SceneManager::GetSceneName(SceneKind id) const {
  auto it = scenes_.find(id);
  if (it == scenes_.end()) return std::nullopt;
  return it->second.name;
}

std::optional<std::string> SceneManager::LoadName(SceneKind id) const {
  auto name = GetSceneName(id);
  if (!name) return std::nullopt;
  eng::Engine& e = eng::Engine::Get();
  if (e.HasScene(*name)) return name;
  if (id == SceneKind::MapScene) return std::string(kMapPlaceholderName);
  if (id == SceneKind::GameScene) return std::string(kGamePlaceholderName);
  return std::nullopt;
}

void SceneManager::ChangeScene(SceneKind target) {
  LevelManager& lm = LevelManager::Get();
  if (target == SceneKind::MapScene && lm.selectedLevel >= kBossLevelBase) {
    const int current = UserManager::Instance().highestLevelPassed;
    lm.selectedLevel = current <= 0 ? 1 : current;
    if (targetScene == SceneKind::GameScene) target = SceneKind::Garden;
  }
  // Until the garden has a scene, whatever would go there goes back to the map.
  if (target == SceneKind::Garden && !LoadName(target)) {
    eng::Log::Info("no garden scene registered: going to the map instead");
    target = SceneKind::MapScene;
  }
  if (!LoadName(target)) {
    eng::Log::Error("ChangeScene: no scene registered for scene kind " + std::to_string(static_cast<int>(target)) +
                    "; staying where we are");
    return;
  }
  targetScene = target;
  // The older dialogs go with the scene they were opened over.
  if (DialogManager::Exists()) DialogManager::Instance().CloseAll();
  if (LoadingOverlay* overlay = LoadingOverlay::Kept()) overlay->ShowLoading();
  eng::Engine::Get().LoadScene(kLoadingSceneName);
}

namespace {
eng::Routine ChangeLater(SceneKind target) {
  co_await eng::Wait(0.1);
  SceneManager::Instance().ChangeScene(target);
}
}  // namespace

void SceneManager::ChangeSceneSoon(SceneKind target) {
  eng::StartRoutine(static_cast<GameObject*>(nullptr), ChangeLater(target));
}

// ---- the loading overlay ----

namespace {
void Background(GameObject* canvas) {
  auto* bg = eng::CreateUiObject("background", canvas)->AddComponent<eng::Image>();
  bg->gameObject()->GetComponent<eng::RectTransform>()->Stretch();
  bg->SetSprite("Img/bg/game_img_1");
  bg->raycastTarget = false;
  bg->gameObject()->SetAsFirstSibling();
}

eng::Label* Title(GameObject* canvas, std::string_view textKey, float y, std::string_view levelId = {}) {
  auto* t = AddLabel(canvas, "title", "", {640, 120}, 72);
  SetLanguageFont(*t, textKey, levelId);
  t->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, y});
  t->SetGradient(Color::Hex(0xFFFBD0), Color::Hex(0xFF9C1A));
  t->SetOutline(Color::Hex(0x5A2A00), 4);
  return t;
}

GameObject* GreenButton(GameObject* parent, const std::string& name, std::string_view textKey, eng::Vec2 at) {
  auto* b = eng::CreateUiObject(name, parent, {280, 110});
  b->GetComponent<eng::RectTransform>()->SetAnchoredPosition(at);
  AddSliced(b, "Img/ui/btn_green");
  eng::Label* l = AddLabel(b, "Text", "", {240, 80}, 44);
  l->SetOutline(Color::Hex(0x203010), 3);
  SetLanguageFont(*l, textKey);
  return b;
}

void Camera() {
  auto* cam = GameObject::Create("Main Camera");
  cam->SetPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>();
}
}  // namespace

LoadingOverlay* LoadingOverlay::Kept() {
  return eng::Engine::Exists() ? FindOnRoots<LoadingOverlay>(eng::Engine::Get().keptScene()) : nullptr;
}

void LoadingOverlay::Awake() {
  if (LoadingOverlay* kept = Kept(); kept && kept != this) {
    eng::Destroy(gameObject());
    return;
  }
  eng::DontDestroyOnLoad(gameObject());
  if (visiblePart) visiblePart->SetActive(false);
}

void LoadingOverlay::ShowLoading() {
  gameObject()->SetActive(true);
  if (visiblePart) visiblePart->SetActive(true);
}

void LoadingOverlay::HideLoading() {
  if (visiblePart) visiblePart->SetActive(false);
}

bool LoadingOverlay::shown() const { return visiblePart && visiblePart->activeInHierarchy(); }

// Our canvases draw in canvas pixels whatever the camera, so the hand-over only has to follow
// the scene's camera for the overlay to stay on top of it; nothing to switch.
void LoadingOverlay::FollowCamera(eng::Component*) {}

LoadingOverlay* MakeLoadingOverlay() {
  if (LoadingOverlay* existing = LoadingOverlay::Kept()) return existing;
  eng::Engine::Get().BeginBatch();
  GameObject* root = GameObject::Create("LoadingSceneUI");
  root->AddComponent<eng::Canvas>()->sortingOrder = 1000;
  GameObject* login = eng::CreateUiObject("LoginObj", root);
  login->GetComponent<eng::RectTransform>()->Stretch();
  auto* dim = login->AddComponent<eng::Image>();
  dim->color = Color(0.05f, 0.07f, 0.18f, 0.85f);
  AddLabel(login, "Text", "Loading", {500, 90}, 56)->SetOutline(Color::Hex(0x1A3C78), 3);
  auto* ui = root->AddComponent<LoadingOverlay>();
  ui->visiblePart = eng::Ref<GameObject>(login);
  eng::Engine::Get().EndBatch();
  return ui;
}

// ---- the progress bar ----

ProgressBar* MakeProgressBar(GameObject* parent, eng::Vec2 at) {
  auto* frame = eng::CreateUiObject("loadingBar", parent, {520, 56});
  frame->GetComponent<eng::RectTransform>()->SetAnchoredPosition(at);
  AddSliced(frame, "Img/ui/progress_frame");
  auto* fill_go = eng::CreateUiObject("loadingimg", frame, {500, 40});
  auto* fill = fill_go->AddComponent<eng::Image>();
  fill->SetSprite("Img/ui/progress_fill");
  fill->type = eng::Image::Type::Filled;
  fill->fillMethod = eng::Image::FillMethod::Horizontal;
  fill->fillAmount = 0;
  auto* num = AddLabel(frame, "loadingNum", "0%", {160, 50}, 32);
  num->SetOutline(Color::Hex(0x1A3C78), 2);
  auto* bar = frame->AddComponent<ProgressBar>();
  bar->fill = eng::Ref<eng::Image>(fill);
  bar->number = eng::Ref<eng::Label>(num);
  return bar;
}

void ProgressBar::Show() {
  if (fill) fill->fillAmount = static_cast<float>(displayProgress) / 100.0f;
  if (number) number->text = std::to_string(displayProgress) + "%";
}

void ProgressBar::Update() {
  if (!operation || activationAllowed) return;
  const float p = operation->progress;
  toProgress = p < 0.9f ? static_cast<int>(p * 100) : 100;
  if (displayProgress < toProgress) {
    const float per_second = 100.0f / std::max(secondsToFill, 0.001f);
    shownProgress =
        std::min(shownProgress + per_second * eng::Time::unscaledDeltaTime(), static_cast<float>(toProgress));
    const int shown = std::max(displayProgress, static_cast<int>(shownProgress));
    if (shown != displayProgress) {
      displayProgress = shown;
      Show();
    }
  }
  // The scene comes in only once the label has said 100 %.
  if (displayProgress >= 100 && !(holdActivation && holdActivation())) {
    activationAllowed = true;
    operation->allowSceneActivation = true;
  }
}

// ---- the loading scene ----

namespace {
eng::Routine LateReports(eng::Component*) {
  for (int s : {10, 20, 30}) {
    co_await eng::Wait(10);
    analytics::Event("Loadingshow:" + std::to_string(s));
  }
}

void BuildLoadingScene(eng::Scene&) {
  Camera();
  GameObject* canvas = MakePanelCanvas();
  Background(canvas);
  Title(canvas, "Login_Loading", 120);
  auto* controller = GameObject::Create("LoadingScene")->AddComponent<LoadingScene>();
  controller->bar = eng::Ref<ProgressBar>(MakeProgressBar(canvas, {0, -200}));
}
}  // namespace

void LoadingScene::Start() {
  analytics::Event("Loadingshow:0");
  SoundPlayer::Get().SetLoading(true);
  UI::Instance().ClearUI();
  if (LoadingOverlay* overlay = LoadingOverlay::Kept()) overlay->HideLoading();
  store::Save();
  auto name = SceneManager::Instance().LoadName(SceneManager::Instance().targetScene);
  if (!name) {
    // ChangeScene refuses such kinds; a loading scene opened by name alone goes to the map.
    name = SceneManager::Instance().LoadName(SceneKind::MapScene).value_or(kMapPlaceholderName);
  }
  target = *name;
  auto op = eng::Engine::Get().LoadSceneAsync(target);
  op->allowSceneActivation = false;
  if (bar) bar->operation = op;
  eng::StartRoutine(this, LateReports(this));
}

namespace {
std::map<std::string, std::function<std::vector<std::string>()>>& ScenePictures() {
  static std::map<std::string, std::function<std::vector<std::string>()>> lists;
  return lists;
}
}  // namespace

void SetScenePictures(std::string scene, std::function<std::vector<std::string>()> pictures) {
  ScenePictures()[std::move(scene)] = std::move(pictures);
}

// The scene it loaded has taken over: the sounds come back, and its voice lines may play again.
void LoadingScene::OnDestroy() {
  SoundPlayer::Get().SetLoading(false);
  SoundPlayer::Get().ClearPlay();
}

void LoadingScene::Update() {
  // The device is known once something has been drawn; the loading scene's first frame is.
  if (prefetched_ || target.empty()) return;
  eng::RenderDevice* device = eng::UiCurrentDevice();
  if (!device) return;
  prefetched_ = true;
  auto it = ScenePictures().find(target);
  if (it == ScenePictures().end() || !it->second) return;
  for (const std::string& p : it->second()) device->Prefetch(p);
}

// ---- stand-ins for the map and the game scene ----

namespace {
void BuildMapPlaceholder(eng::Scene&) {
  Camera();
  GameObject* canvas = MakePanelCanvas();
  Background(canvas);
  Title(canvas, "MapTitle1", 300);
  auto* level = AddLabel(canvas, "level", "", {500, 70}, 40);
  level->SetOutline(Color::Hex(0x1A3C78), 2);
  GameObject* play = GreenButton(canvas, "Play", "Login_Play", {0, -120});
  // The mask and panels draw above the scene's own objects.
  canvas->FindChild("Mask")->SetAsLastSibling();
  const eng::Ref<MapPlaceholder> map(GameObject::Create("MapScene")->AddComponent<MapPlaceholder>());
  ButtonPress::MakePulsingButton(play);
  eng::EventTriggerListener::Get(play)->onClick = [map](GameObject* b) {
    if (!ButtonPress::TryPress(b)) return;
    if (map) map->Play();
  };
  int current = UserManager::Instance().highestLevelPassed;
  SetLanguageFont(*level, "PlayUILevelTitle", std::to_string(std::max(current, 1)));
}

void BuildGamePlaceholder(eng::Scene&) {
  Camera();
  GameObject* canvas = MakePanelCanvas();
  Background(canvas);
  Title(canvas, "PlayUILevelTitle", 300, std::to_string(LevelManager::Get().selectedLevel));
  GameObject* back = GreenButton(canvas, "Map", "MapTitle1", {0, -120});
  canvas->FindChild("Mask")->SetAsLastSibling();
  ButtonPress::MakePulsingButton(back);
  eng::EventTriggerListener::Get(back)->onClick = [](GameObject* b) {
    if (ButtonPress::TryPress(b)) SceneManager::Instance().ChangeScene(SceneKind::MapScene);
  };
}
}  // namespace

MapPlaceholder* MapPlaceholder::Now() { return FindInActiveScene<MapPlaceholder>(); }
void MapPlaceholder::Update() { interactive = true; }

void MapPlaceholder::Play() {
  int current = UserManager::Instance().highestLevelPassed;
  LevelManager::Get().selectedLevel = std::max(current, 1);
  SceneManager::Instance().ChangeScene(SceneKind::GameScene);
}

void RegisterTitleScreen(eng::Engine& engine);  // login_scene.cpp

void RegisterAppScenes(eng::Engine& engine) {
  RegisterTitleScreen(engine);
  engine.RegisterScene(kLoadingSceneName, BuildLoadingScene);
  engine.RegisterScene(kMapPlaceholderName, BuildMapPlaceholder);
  engine.RegisterScene(kGamePlaceholderName, BuildGamePlaceholder);
  RegisterPanelTemplates();
  RegisterTestPaySheet();
  RegisterPayMask();
}

}  // namespace hexpop
