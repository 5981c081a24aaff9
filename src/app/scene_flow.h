#pragma once
// Scenes by kind, and every change between them after the first scene: the loading overlay
// comes up, the game passes through "LoadingScene", which saves the store, loads the target in
// the background with a progress bar and lets it in once the bar is full.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/singleton.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

enum class SceneKind : int {
  None = 0,
  Application = 1,
  TitleScreen = 2,
  MapScene = 3,
  GameScene = 4,
  LevelEditor = 5,
  Garden = 6
};

constexpr const char* kTitleSceneName = "LoginScene";
constexpr const char* kLoadingSceneName = "LoadingScene";
constexpr const char* kMapSceneName = "MapScene";
constexpr const char* kGameSceneName = "GameScene";
// Stand-ins used while the real scene of that name is not registered.
constexpr const char* kMapPlaceholderName = "MapScenePlaceholder";
constexpr const char* kGamePlaceholderName = "GameScenePlaceholder";

struct SceneInfo {
  std::string name;
};

// The first component T on a root object of `scene`, or null. A scene's controller (or its
// context) sits on one of the scene's few roots, so this is how it is found from anywhere in the
// scene, with no pointer to it kept on the side.
template <class T>
T* FindOnRoots(const eng::Scene& scene) {
  for (eng::GameObject* root : scene.roots())
    if (T* t = root->GetComponent<T>()) return t;
  return nullptr;
}
// The same in the scene running now (null without an engine).
template <class T>
T* FindInActiveScene() {
  return eng::Engine::Exists() ? FindOnRoots<T>(eng::Engine::Get().activeScene()) : nullptr;
}

class SceneManager : public eng::Singleton<SceneManager> {
  friend class eng::Singleton<SceneManager>;

 public:
  static constexpr const char* kSingletonName = "SceneManager";
  static constexpr int kBossLevelBase = 80000;

  // A second registration of the same kind is ignored.
  void RegisterScene(SceneKind id, std::string name);
  // The registry of the game's scenes, once.
  void RegisterKnownScenes();
  std::optional<std::string> GetSceneName(SceneKind id) const;
  // The engine scene a change to `id` loads: the registered name when the engine has it, the
  // stand-in for the map and the game scene otherwise; none for an unregistered kind.
  std::optional<std::string> LoadName(SceneKind id) const;

  // The only way to change scenes after the first: through the loading scene.
  void ChangeScene(SceneKind target);
  // The same after 0.1 s.
  void ChangeSceneSoon(SceneKind target);
  int EnteringGameScene() const { return targetScene == SceneKind::GameScene ? 1 : 0; }

  // The scene being entered (set before its load starts, kept until the next change).
  SceneKind targetScene = SceneKind::None;

 protected:
  SceneManager() = default;

 private:
  std::map<SceneKind, SceneInfo> scenes_;
  bool initialised_ = false;
};

// The loading overlay, kept across scene changes; visiblePart is its visible part. It is made
// hidden by the first scene and lives for the run, in no scene of its own.
class LoadingOverlay : public eng::Component {
 public:
  // The overlay kept across scenes, or null before the first scene has made it. A static
  // accessor because its callers are in no scene the overlay belongs to: the scene manager shows
  // it as a change begins and the loading scene hides it.
  static LoadingOverlay* Kept();
  void Awake() override;
  void ShowLoading();
  void HideLoading();
  bool shown() const;
  // The overlay draws through that scene's camera.
  void FollowCamera(eng::Component* camera);
  eng::Ref<eng::GameObject> visiblePart;
};
// Builds the overlay as a kept root (a second one removes itself).
LoadingOverlay* MakeLoadingOverlay();

// A percentage shown on a bar, catching up with the load progress by real time, not frames: it
// never shows more than the load allows below 90 %, climbs to 100 % after, and then lets the
// scene in. A slow machine's bar takes no longer than the loading; a fast one's is not held
// back by its frame count.
class ProgressBar : public eng::Component {
 public:
  static constexpr float kSecondsToFill = 0.2f;  // the whole bar, when the load allows it
  std::shared_ptr<eng::AsyncOperation> operation;
  eng::Ref<eng::Image> fill;
  eng::Ref<eng::Label> number;
  float secondsToFill = kSecondsToFill;
  float shownProgress = 0;  // 0..100, unrounded: a frame's climb may be under one point
  int displayProgress = 0;
  int toProgress = 0;
  bool activationAllowed = false;
  // While this answers true the bar may reach 100 % but the scene waits (a message to read).
  std::function<bool()> holdActivation;
  void Update() override;
  void Show();
};

// The loading scene's controller.
class LoadingScene : public eng::Component {
 public:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  eng::Ref<ProgressBar> bar;
  std::string target;

 private:
  bool prefetched_ = false;
};

// The pictures a scene shows as it opens. While the loading scene's bar fills, the device
// starts reading them in the background, so the scene's first frame doesn't wait for them.
void SetScenePictures(std::string scene, std::function<std::vector<std::string>()> pictures);

// The start-up scenes, the loading scene and the stand-ins of the map and the game scene (the
// real ones are registered by their subsystems under the names above, before or after this).
void RegisterAppScenes(eng::Engine& engine);

// Builds a progress bar under parent (fill picture, percentage label).
ProgressBar* MakeProgressBar(eng::GameObject* parent, eng::Vec2 at);

// The map stand-in's controller: a title and a "Play" button into the current level.
class MapPlaceholder : public eng::Component {
 public:
  // The stand-in of the scene running now, or null. Only for callers outside the scene, which
  // have no object of it to start from: tests and benchmarks.
  static MapPlaceholder* Now();
  void Update() override;
  // True from the first frame the map answers the player.
  bool interactive = false;
  void Play();
};

}  // namespace hexpop
