#pragma once
// The engine: loaded scenes, the frame loop, time, templates and the services the game reaches.
//
// Frame order (Engine::Tick):
//   posted main-thread work (HTTP results, host callbacks) -> pending scene change -> input ->
//   fixed steps at 50 Hz from accumulated scaled time (Start flush, FixedUpdate, physics, overlap
//   events, routines waiting for the step) -> Start flush -> Update -> routines -> tweens ->
//   LateUpdate -> deferred destroys -> preference commit.  Rendering is the back end's, after Tick.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/routine.h"

namespace eng {

class Audio;
class Backend;
class Camera;
class Host;
class HttpClient;
class PhysicsWorld;
class Prefs;
class Resources;
class TweenManager;

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  const std::string& name() const { return name_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  std::vector<GameObject*> roots() const;
  // The scene's physics world, created on first use.
  PhysicsWorld& physics();
  PhysicsWorld* physicsIfAny() const { return physics_.get(); }

 private:
  friend class Engine;
  friend class GameObject;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::unique_ptr<PhysicsWorld> physics_;
};

// A scene load in progress: progress rises to 0.9 and holds there until activation is allowed.
struct AsyncOperation {
  std::string scene;
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  std::function<void()> completed;
};

struct TimeState {
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real seconds since start (the injected clock)
  double fixedTime = 0;
  float deltaTime = 0;  // scaled, clamped to maximumDeltaTime
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  int maxFixedStepsPerFrame = 8;  // the rest of a long frame's time is dropped
  double fixedAccumulator = 0;
  int frameCount = 0;
  int fixedStepCount = 0;
  bool inFixedStep = false;
};

// Read-only views of the running engine's clock, as game code reads them.
struct Time {
  static float deltaTime();  // in FixedUpdate: the fixed step
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup() { return unscaledTime(); }
  static float timeScale();
  static void SetTimeScale(float s);
  static int frameCount();
};

struct Screen {
  static int width();
  static int height();
};

class Engine {
 public:
  using SceneBuilder = std::function<void(Scene&)>;
  using TemplateFactory = std::function<GameObject*(GameObject* parent)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // This engine among all the engines of the process (1, 2, ...): state kept beside the engine
  // tells a new run from the old one by it, not by the engine's address, which may be reused.
  uint64_t serial() const { return serial_; }

  // The engine the game talks to (one at a time; tests make a fresh one per case).
  static Engine& Get();
  static bool Exists();

  // ---- frame loop ----
  // Runs one frame that took dt real seconds.
  void Tick(double dt);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }

  // ---- scenes ----
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // The registered scene names, sorted (for messages that name the choices).
  std::vector<std::string> SceneNames() const;
  // Replaces the active scene at the start of the next frame.
  void LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Builds a scene now (start-up and tests), replacing the active one.
  void LoadSceneNow(std::string_view name);
  Scene& activeScene() { return *active_; }
  Scene& keptScene() { return *kept_; }
  void MoveToKept(GameObject* root);

  // ---- templates ----
  void RegisterTemplate(std::string name, TemplateFactory factory);
  bool HasTemplate(std::string_view name) const;
  // Builds a copy of the template under parent; throws std::runtime_error naming an unknown one.
  GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);
  GameObject* Instantiate(std::string_view name, Vec3 world_pos, float rot_deg, GameObject* parent = nullptr);

  // Objects built inside a batch get Awake/OnEnable only when the outermost batch ends, so that
  // a scene or template built in code wakes up whole, the way a loaded one does.
  void BeginBatch() { ++batch_depth_; }
  void EndBatch();

  // ---- application events ----
  void SendPause(bool paused);
  void SendFocus(bool focused);
  void SendQuit();
  void RequestQuit() { quit_requested_ = true; }
  bool quitRequested() const { return quit_requested_; }

  // Runs right after this frame's input is read (the UI routes pointer events there, so that
  // game code already knows whether the pointer is over the UI).
  void SetInputHook(std::function<void()> fn) { input_hook_ = std::move(fn); }

  // ---- main-thread work posted from any thread, run at the start of the next frame ----
  void Post(std::function<void()> fn);

  // ---- services ----
  Input& input() { return input_; }
  RoutineRunner& routines() { return routines_; }
  TweenManager& tweens() { return *tweens_; }
  Random& random() { return random_; }
  Resources& resources() { return *resources_; }
  Prefs* prefs() { return prefs_.get(); }
  void SetPrefs(std::unique_ptr<Prefs> p);
  Audio& audio() { return *audio_; }
  void SetAudio(std::unique_ptr<Audio> a);
  HttpClient* http() { return http_.get(); }
  void SetHttp(std::unique_ptr<HttpClient> h);
  Host* host() { return host_.get(); }
  void SetHost(std::unique_ptr<Host> h);
  // The back end showing this engine's frames (not owned): set by RunLoop for its run, and by a
  // window back end for as long as it exists. Null when the engine is ticked by hand with none.
  Backend* backend() const { return backend_; }
  void SetBackend(Backend* b) { backend_ = b; }

  // The main camera (the last enabled Camera tagged as main, else the first camera).
  Camera* mainCamera() const;
  int screenWidth() const { return screen_w_; }
  int screenHeight() const { return screen_h_; }
  void SetScreenSize(int w, int h) {
    screen_w_ = w;
    screen_h_ = h;
  }
  // What fills the bars beside the canvas on a window of another shape: the scene's own
  // background picture, tinted a little darker so the canvas's edge still reads. A scene sets it
  // as it is built; a scene change clears it (black bars).
  struct LetterboxFill {
    std::string sprite;
    Color tint = Color(0.7f, 0.7f, 0.7f, 1);
  };
  void SetLetterboxFill(std::string sprite) { letterbox_fill_.sprite = std::move(sprite); }
  const LetterboxFill& letterboxFill() const { return letterbox_fill_; }

  // Counts for tests and benchmarks.
  int liveObjectCount() const { return live_objects_; }
  int behaviourCount() const;

  // ---- internal, used by GameObject/Component ----
  void RegisterBehaviour(Component* c);
  void UnregisterBehaviour(Component* c);
  void QueueAwake(GameObject* go);
  void QueueStart(Component* c);
  void QueueDestroy(GameObject* go, float delay);
  void QueueDestroy(Component* c, float delay);
  void DestroyNow(GameObject* go);
  void NoteCreated() { ++live_objects_; }
  void NoteDeleted() { --live_objects_; }
  bool batching() const { return batch_depth_ > 0; }
  std::vector<Camera*>& cameras() { return cameras_; }

 private:
  uint64_t serial_ = 0;
  void SwitchScene(const std::string& name);
  void FlushStarts();
  void RunFixedStep();
  void ProcessDestroys(float dt);
  void CompactBehaviours();
  template <class Fn>
  void ForEachBehaviour(Fn&& fn);
  // The per-frame hooks walk lists of their own: behaviours_ less the components known to have
  // no such hook, in the same order, rebuilt when components come, go or turn out hookless.
  struct HookList {
    std::vector<Component*> items;
    unsigned char bit = 0;
    bool stale = true;
  };
  template <class Fn>
  void ForEachHook(HookList& list, Fn&& fn);
  void Broadcast(const std::function<void(Component*)>& fn);

  TimeState time_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  std::map<std::string, SceneBuilder, std::less<>> scene_builders_;
  LetterboxFill letterbox_fill_;
  std::map<std::string, TemplateFactory, std::less<>> templates_;
  std::string pending_scene_;
  std::shared_ptr<AsyncOperation> pending_async_;
  bool async_activate_next_frame_ = false;

  std::vector<Component*> behaviours_;
  size_t behaviour_holes_ = 0;
  HookList fixed_hooks_, update_hooks_, late_hooks_;
  HookList* walking_ = nullptr;
  std::vector<Ref<Component>> start_queue_;
  std::vector<Ref<GameObject>> awake_queue_;
  struct TimedDestroyObj {
    Ref<GameObject> obj;
    float remaining;
    int since_frame;
  };
  struct TimedDestroyComp {
    Ref<Component> comp;
    float remaining;
    int since_frame;
  };
  std::vector<TimedDestroyObj> destroy_objs_, destroy_objs_scratch_;
  std::vector<TimedDestroyComp> destroy_comps_, destroy_comps_scratch_;
  int batch_depth_ = 0;
  int live_objects_ = 0;

  std::mutex post_mu_;
  std::vector<std::function<void()>> posted_;

  Input input_;
  RoutineRunner routines_;
  Random random_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Host> host_;
  Backend* backend_ = nullptr;
  std::vector<Camera*> cameras_;
  int screen_w_ = 720, screen_h_ = 1280;
  bool quit_requested_ = false;
  std::function<void()> input_hook_;
};

}  // namespace eng
