#include "platform/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/hook_guard.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/tween.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;

}  // namespace

// ------------------------------------------------------------------ Scene

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  roots_.clear();
  physics_.reset();
}

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

PhysicsWorld& Scene::physics() {
  if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
  return *physics_;
}

// ------------------------------------------------------------------ Time / Screen

float Time::deltaTime() {
  auto& t = Engine::Get().time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Get().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Get().time().fixedDeltaTime; }
double Time::time() {
  auto& t = Engine::Get().time();
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() { return Engine::Get().time().unscaledTime; }
float Time::timeScale() { return Engine::Get().time().timeScale; }
void Time::SetTimeScale(float s) { Engine::Get().time().timeScale = std::max(0.0f, s); }
int Time::frameCount() { return Engine::Get().time().frameCount; }
int Screen::width() { return Engine::Get().screenWidth(); }
int Screen::height() { return Engine::Get().screenHeight(); }

// ------------------------------------------------------------------ Engine

Engine::Engine() {
  if (g_engine) throw std::logic_error("only one Engine may exist at a time");
  g_engine = this;
  static uint64_t engines = 0;
  serial_ = ++engines;
  active_ = std::make_unique<Scene>("Untitled");
  kept_ = std::make_unique<Scene>("DontDestroyOnLoad");
  tweens_ = std::make_unique<TweenManager>();
  resources_ = std::make_unique<Resources>();
  fixed_hooks_.bit = Component::kNoFixedUpdate;
  update_hooks_.bit = Component::kNoUpdate;
  late_hooks_.bit = Component::kNoLateUpdate;
  audio_ = std::make_unique<SilentAudio>();
}

Engine::~Engine() {
  // Tear down while Engine::Get() still answers: components' destructors may reach it.
  routines_.StopEverything();
  tweens_->Clear();
  for (Scene* s : {active_.get(), kept_.get()}) {
    auto roots = s->roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyNow(*it);
  }
  active_.reset();
  kept_.reset();
  if (prefs_) prefs_->Commit();
  host_.reset();
  http_.reset();
  prefs_.reset();
  audio_.reset();
  tweens_.reset();
  g_engine = nullptr;
}

Engine& Engine::Get() {
  if (!g_engine) throw std::logic_error("no Engine exists");
  return *g_engine;
}
bool Engine::Exists() { return g_engine != nullptr; }

void Engine::SetPrefs(std::unique_ptr<Prefs> p) { prefs_ = std::move(p); }
void Engine::SetAudio(std::unique_ptr<Audio> a) { audio_ = a ? std::move(a) : std::make_unique<SilentAudio>(); }
void Engine::SetHttp(std::unique_ptr<HttpClient> h) { http_ = std::move(h); }
void Engine::SetHost(std::unique_ptr<Host> h) { host_ = std::move(h); }

Camera* Engine::mainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->isMain)
      best = c;
    else if (!best)
      best = c;
  }
  return best;
}

int Engine::behaviourCount() const { return static_cast<int>(behaviours_.size() - behaviour_holes_); }

void Engine::Post(std::function<void()> fn) {
  std::lock_guard lock(post_mu_);
  posted_.push_back(std::move(fn));
}

// ---- registries ----

void Engine::RegisterBehaviour(Component* c) {
  c->slot_ = static_cast<int>(behaviours_.size());
  behaviours_.push_back(c);
  fixed_hooks_.stale = update_hooks_.stale = late_hooks_.stale = true;
}

void Engine::UnregisterBehaviour(Component* c) {
  if (c->slot_ >= 0 && static_cast<size_t>(c->slot_) < behaviours_.size() &&
      behaviours_[static_cast<size_t>(c->slot_)] == c) {
    behaviours_[static_cast<size_t>(c->slot_)] = nullptr;
    ++behaviour_holes_;
    fixed_hooks_.stale = update_hooks_.stale = late_hooks_.stale = true;
    // The list being walked is rebuilt only afterwards: it must not keep the leaving one.
    if (walking_) std::replace(walking_->items.begin(), walking_->items.end(), c, static_cast<Component*>(nullptr));
  }
  c->slot_ = -1;
}

void Engine::CompactBehaviours() {
  if (behaviour_holes_ == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < behaviours_.size(); ++r) {
    if (Component* c = behaviours_[r]) {
      c->slot_ = static_cast<int>(w);
      behaviours_[w++] = c;
    }
  }
  behaviours_.resize(w);
  behaviour_holes_ = 0;
}

void Engine::QueueAwake(GameObject* go) { awake_queue_.emplace_back(go); }
void Engine::QueueStart(Component* c) { start_queue_.emplace_back(c); }

void Engine::EndBatch() {
  if (batch_depth_ <= 0) return;
  if (--batch_depth_ > 0) return;
  // Wake in creation order; an object queued twice wakes once.
  auto queue = std::move(awake_queue_);
  awake_queue_.clear();
  for (auto& ref : queue)
    if (GameObject* go = ref.get(); go && go->activeInHierarchy()) go->ActivateComponents();
}

void Engine::FlushStarts() {
  if (start_queue_.empty()) return;
  auto queue = std::move(start_queue_);
  start_queue_.clear();
  for (auto& ref : queue) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again when enabled
    c->started_ = true;
    Guard(c, "Start", [&] { c->Start(); });
  }
}

template <class Fn>
void Engine::ForEachBehaviour(Fn&& fn) {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (!c || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
    fn(c);
  }
}

template <class Fn>
void Engine::ForEachHook(HookList& list, Fn&& fn) {
  if (list.stale) {
    list.items.clear();
    for (Component* c : behaviours_)
      if (c && !(c->no_hooks_ & list.bit)) list.items.push_back(c);
    list.stale = false;
  }
  // Components that join during the walk wait for the next one, as they haven't started.
  HookList* outer = walking_;
  walking_ = &list;
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list.items[i];
    if (!c || !c->enabled_ || !c->started_ || !c->owner_->activeInHierarchy()) continue;
    fn(c);
    if (list.items[i] == c && (c->no_hooks_ & list.bit)) list.stale = true;
  }
  walking_ = outer;
}

void Engine::Broadcast(const std::function<void(Component*)>& fn) { ForEachBehaviour(fn); }

void Engine::SendPause(bool paused) {
  Broadcast([&](Component* c) { Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
  // A phone in the pocket stays quiet; the game's own mute switches are left as they are.
  if (audio_) audio_->SetPaused(paused);
  if (prefs_) prefs_->Commit();
}
void Engine::SendFocus(bool focused) {
  Broadcast([&](Component* c) { Guard(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); }); });
}
void Engine::SendQuit() {
  Broadcast([&](Component* c) { Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
  if (prefs_) prefs_->Commit();
}

// ---- templates ----

void Engine::RegisterTemplate(std::string name, TemplateFactory factory) {
  templates_[std::move(name)] = std::move(factory);
}
bool Engine::HasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

GameObject* Engine::Instantiate(std::string_view name, GameObject* parent) {
  auto it = templates_.find(name);
  if (it == templates_.end()) throw std::runtime_error("unknown template \"" + std::string(name) + "\"");
  BeginBatch();
  GameObject* obj = nullptr;
  try {
    obj = it->second(parent);
  } catch (...) {
    EndBatch();
    throw;
  }
  EndBatch();
  return obj;
}

GameObject* Engine::Instantiate(std::string_view name, Vec3 world_pos, float rot_deg, GameObject* parent) {
  BeginBatch();
  GameObject* obj = nullptr;
  try {
    obj = Instantiate(name, parent);
    if (obj) {
      obj->SetPosition(world_pos);
      obj->SetRotation(rot_deg);
    }
  } catch (...) {
    EndBatch();
    throw;
  }
  EndBatch();
  return obj;
}

// ---- scenes ----

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  scene_builders_[std::move(name)] = std::move(builder);
}
bool Engine::HasScene(std::string_view name) const { return scene_builders_.find(name) != scene_builders_.end(); }

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> out;
  out.reserve(scene_builders_.size());
  for (const auto& [name, builder] : scene_builders_) out.push_back(name);
  return out;
}

void Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("LoadScene: no scene named \"" + std::string(name) + "\"");
    return;
  }
  pending_scene_ = name;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene = name;
  if (!HasScene(name)) {
    Log::Error("LoadSceneAsync: no scene named \"" + std::string(name) + "\"");
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  pending_async_ = op;
  return op;
}

void Engine::LoadSceneNow(std::string_view name) { SwitchScene(std::string(name)); }

void Engine::SwitchScene(const std::string& name) {
  auto it = scene_builders_.find(name);
  if (it == scene_builders_.end()) {
    Log::Error("no scene named \"" + name + "\"");
    return;
  }
  auto roots = active_->roots();
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) DestroyNow(*r);
  active_ = std::make_unique<Scene>(name);
  letterbox_fill_ = {};
  routines_.Reap();
  BeginBatch();
  try {
    it->second(*active_);
  } catch (const std::exception& e) {
    Log::Exception("building scene " + name + ": " + e.what());
  }
  EndBatch();
}

void Engine::MoveToKept(GameObject* root) {
  if (!root || root->parent() || root->scene_ == kept_.get()) return;
  auto self = root->DetachFromParent();
  if (!self) return;
  root->scene_ = kept_.get();
  kept_->roots_.push_back(std::move(self));
}

// ---- destruction ----

void Engine::QueueDestroy(GameObject* go, float delay) {
  if (delay <= 0) go->destroy_pending_ = true;
  destroy_objs_.push_back({Ref<GameObject>(go), std::max(0.0f, delay), time_.frameCount});
}

void Engine::QueueDestroy(Component* c, float delay) {
  if (delay <= 0) c->destroy_pending_ = true;
  destroy_comps_.push_back({Ref<Component>(c), std::max(0.0f, delay), time_.frameCount});
}

void Engine::DestroyNow(GameObject* go) {
  if (!go || !go->IsAlive()) return;
  // Hooks first, for the whole subtree, while every object is still in place.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (int i = o->childCount() - 1; i >= 0; --i) stack.push_back(o->GetChild(i));
  }
  std::vector<Ref<GameObject>> refs(order.begin(), order.end());
  for (auto& r : refs) {
    GameObject* o = r.get();
    if (!o) continue;
    o->destroy_pending_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->enabled_called_) {
        c->enabled_called_ = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
      }
    }
  }
  for (auto& r : refs) {
    GameObject* o = r.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
      UnregisterBehaviour(c);
    }
  }
  if (!go->IsAlive()) return;
  auto owned = go->DetachFromParent();
  owned.reset();
}

void Engine::ProcessDestroys(float dt) {
  // A hook of a destroyed object may destroy more: repeat until nothing is due.
  for (int round = 0; round < 16; ++round) {
    bool any = false;
    // The lists are walked from scratch copies that keep their memory: timed destroys wait
    // here for many frames.
    auto& comps = destroy_comps_scratch_;
    comps.clear();
    comps.swap(destroy_comps_);
    for (auto& d : comps) {
      Component* c = d.comp.get();
      if (!c) continue;
      if (round == 0 && time_.frameCount > d.since_frame) d.remaining -= dt;
      if (d.remaining > 1e-6f && !c->destroy_pending_) {
        destroy_comps_.push_back(std::move(d));
        continue;
      }
      any = true;
      GameObject* go = c->owner_;
      if (c->enabled_called_) {
        c->enabled_called_ = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
      }
      if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
      UnregisterBehaviour(c);
      auto& list = go->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    auto& objs = destroy_objs_scratch_;
    objs.clear();
    objs.swap(destroy_objs_);
    for (auto& d : objs) {
      GameObject* go = d.obj.get();
      if (!go) continue;
      if (round == 0 && time_.frameCount > d.since_frame) d.remaining -= dt;
      if (d.remaining > 1e-6f && !go->destroy_pending_) {
        destroy_objs_.push_back(std::move(d));
        continue;
      }
      any = true;
      DestroyNow(go);
    }
    objs.clear();
    comps.clear();
    if (!any) break;
    // Only newly queued zero-delay destroys are handled in later rounds.
    bool pending_now = false;
    for (auto& d : destroy_objs_)
      if (d.obj && d.obj->destroy_pending_) pending_now = true;
    for (auto& d : destroy_comps_)
      if (d.comp && d.comp->destroy_pending_) pending_now = true;
    if (!pending_now) break;
  }
  routines_.Reap();
  CompactBehaviours();
}

// ---- the frame ----

void Engine::RunFixedStep() {
  auto& t = time_;
  t.inFixedStep = true;
  FlushStarts();
  ForEachHook(fixed_hooks_, [](Component* c) { Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); }); });
  for (Scene* s : {kept_.get(), active_.get()})
    if (PhysicsWorld* w = s->physicsIfAny()) w->Step(t.fixedDeltaTime);
  routines_.ResumeFixedStep();
  t.fixedTime += t.fixedDeltaTime;
  ++t.fixedStepCount;
  t.inFixedStep = false;
}

void Engine::Tick(double real_dt) {
  auto& t = time_;
  if (real_dt < 0) real_dt = 0;
  t.unscaledDeltaTime = static_cast<float>(std::min<double>(real_dt, t.maximumDeltaTime));
  t.unscaledTime += real_dt;
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.time += t.deltaTime;
  ++t.frameCount;
  audio_->Advance(real_dt);

  // Work posted from other threads or by the host.
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(post_mu_);
    posted.swap(posted_);
  }
  for (auto& fn : posted) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Exception(std::string("posted task failed: ") + e.what());
    }
  }

  // Scene changes happen between frames.
  if (!pending_scene_.empty()) {
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    SwitchScene(name);
  }
  if (pending_async_) {
    auto op = pending_async_;
    if (async_activate_next_frame_) {
      pending_async_.reset();
      async_activate_next_frame_ = false;
      SwitchScene(op->scene);
      op->progress = 1;
      op->isDone = true;
      if (op->completed) op->completed();
    } else if (op->progress < 0.9f) {
      op->progress = 0.9f;
    } else if (op->allowSceneActivation) {
      async_activate_next_frame_ = true;
    }
  }

  input_.BeginFrame();
  if (input_hook_) input_hook_();

  t.fixedAccumulator += t.deltaTime;
  int steps = 0;
  while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime) {
    if (steps >= t.maxFixedStepsPerFrame) {
      t.fixedAccumulator = 0;  // drop what a stalled frame can't catch up on
      break;
    }
    t.fixedAccumulator -= t.fixedDeltaTime;
    RunFixedStep();
    ++steps;
  }

  FlushStarts();
  ForEachHook(update_hooks_, [](Component* c) { Guard(c, "Update", [&] { c->Update(); }); });
  routines_.ResumeFrame(t.deltaTime, t.unscaledDeltaTime, t.frameCount);
  tweens_->Update(t.deltaTime, t.unscaledDeltaTime);
  ForEachHook(late_hooks_, [](Component* c) { Guard(c, "LateUpdate", [&] { c->LateUpdate(); }); });
  ProcessDestroys(t.deltaTime);
  if (prefs_) prefs_->Commit();
}

}  // namespace eng
