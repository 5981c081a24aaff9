#include "platform/object.h"

#include <cxxabi.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/engine.h"
#include "platform/hook_guard.h"
#include "platform/log.h"

namespace eng {

// ------------------------------------------------------------------ Component

Component::~Component() = default;

std::string Component::TypeName() const {
  const char* raw = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string out = (status == 0 && demangled) ? demangled : raw;
  std::free(demangled);
  return out;
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!owner_ || !awoken_ || !owner_->activeInHierarchy()) return;
  if (on && !enabled_called_) {
    enabled_called_ = true;
    Guard(this, "OnEnable", [&] { OnEnable(); });
    if (!started_) Engine::Get().QueueStart(this);
  } else if (!on && enabled_called_) {
    enabled_called_ = false;
    Guard(this, "OnDisable", [&] { OnDisable(); });
  }
}

// ------------------------------------------------------------------ GameObject

GameObject::~GameObject() {
  children_.clear();
  components_.clear();
  if (Engine::Exists()) Engine::Get().NoteDeleted();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto& e = Engine::Get();
  auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  e.NoteCreated();
  if (parent) {
    raw->parent_ = parent;
    raw->active_in_hierarchy_ = parent->active_in_hierarchy_;
    raw->slot_ = static_cast<int>(parent->children_.size());
    parent->children_.push_back(std::move(obj));
  } else {
    Scene& s = e.activeScene();
    raw->scene_ = &s;
    s.roots_.push_back(std::move(obj));
  }
  return raw;
}

std::vector<GameObject*> GameObject::children() const {
  Compact();
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

Scene* GameObject::scene() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  std::unique_ptr<GameObject> self;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    // Search from the back: the newest objects are the ones most often destroyed.
    for (size_t i = list.size(); i-- > 0;)
      if (list[i].get() == this) {
        self = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  };
  if (parent_) {
    auto& list = parent_->children_;
    const size_t at = static_cast<size_t>(slot_);
    if (slot_ >= 0 && at < list.size() && list[at].get() == this) {
      self = std::move(list[at]);
      ++parent_->holes_;
    } else {
      parent_->Compact();
      take(list);
    }
  } else if (scene_) {
    take(scene_->roots_);
  }
  slot_ = -1;
  if (!world_dirty_) MarkWorldDirty();
  parent_ = nullptr;
  scene_ = nullptr;
  return self;
}

void GameObject::SetParent(GameObject* new_parent, bool world_position_stays) {
  if (new_parent == this || (new_parent && new_parent->IsChildOf(this))) {
    Log::Error("SetParent: " + name + " cannot become a child of itself or of its own child");
    return;
  }
  Vec3 wpos = position();
  float wrot = rotation();
  Vec3 wscale = lossyScale();
  Scene* home = scene();
  auto self = DetachFromParent();
  if (!self) return;
  if (new_parent) {
    parent_ = new_parent;
    slot_ = static_cast<int>(new_parent->children_.size());
    new_parent->children_.push_back(std::move(self));
  } else {
    scene_ = home ? home : &Engine::Get().activeScene();
    scene_->roots_.push_back(std::move(self));
  }
  if (world_position_stays) {
    SetPosition(wpos);
    SetRotation(wrot);
    Vec3 ps = new_parent ? new_parent->lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    SetLocalScale(Vec3{div(wscale.x, ps.x), div(wscale.y, ps.y), div(wscale.z, ps.z)});
  }
  ++version_;
  RefreshActive(new_parent ? new_parent->active_in_hierarchy_ : true);
}

int GameObject::GetSiblingIndex() const {
  if (!parent_ && !scene_) return -1;
  if (parent_) parent_->Compact();
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  auto self = std::move(list[static_cast<size_t>(cur)]);
  list.erase(list.begin() + cur);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, std::move(self));
  if (parent_)
    for (size_t i = 0; i < list.size(); ++i) list[i]->slot_ = static_cast<int>(i);
}

void GameObject::SetAsLastSibling() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  SetSiblingIndex(static_cast<int>(list.size()));
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    cur->Compact();
    for (auto& c : cur->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

GameObject* GameObject::FindDeep(std::string_view n) const {
  Compact();
  for (auto& c : children_) {
    if (c->name == n) return c.get();
    if (GameObject* g = c->FindDeep(n)) return g;
  }
  return nullptr;
}

namespace {
GameObject* FindActive(const std::vector<GameObject*>& list, std::string_view n) {
  for (GameObject* o : list) {
    if (!o->activeInHierarchy()) continue;
    if (o->name == n) return o;
    if (GameObject* g = FindActive(o->children(), n)) return g;
  }
  return nullptr;
}
void CollectTag(const std::vector<GameObject*>& list, std::string_view tag, std::vector<GameObject*>& out) {
  for (GameObject* o : list) {
    if (!o->activeInHierarchy()) continue;
    if (o->tag == tag) out.push_back(o);
    CollectTag(o->children(), tag, out);
  }
}
}  // namespace

GameObject* GameObject::Find(std::string_view n) {
  auto& e = Engine::Get();
  for (Scene* s : {&e.activeScene(), &e.keptScene()}) {
    auto roots = s->roots();
    if (n.find('/') != std::string_view::npos) {
      if (n.front() == '/') n.remove_prefix(1);
      size_t slash = n.find('/');
      std::string_view first = n.substr(0, slash);
      for (GameObject* r : roots)
        if (r->activeInHierarchy() && r->name == first)
          if (GameObject* g = r->FindChild(n.substr(slash + 1)); g && g->activeInHierarchy()) return g;
      continue;
    }
    if (GameObject* g = FindActive(roots, n)) return g;
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  auto& e = Engine::Get();
  std::vector<GameObject*> out;
  CollectTag(e.activeScene().roots(), tag, out);
  CollectTag(e.keptScene().roots(), tag, out);
  return out;
}

// ---- activation ----

void GameObject::SetActive(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  RefreshActive(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::RefreshActive(bool parent_active) {
  bool now = parent_active && active_self_;
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  if (now)
    ActivateComponents();
  else
    DeactivateComponents();
  Compact();
  for (size_t i = 0; i < children_.size(); ++i)
    if (GameObject* c = children_[i].get()) c->RefreshActive(now);
}

void GameObject::ActivateComponents() {
  auto& e = Engine::Get();
  if (e.batching()) {
    e.QueueAwake(this);
    return;
  }
  // Components may be added by an earlier component's hook: index, don't iterate.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!active_in_hierarchy_) return;  // a hook deactivated us again
    if (c->destroy_pending_ && c->awoken_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      Guard(c, "Awake", [&] { c->Awake(); });
    }
    if (c->enabled_ && !c->enabled_called_ && active_in_hierarchy_) {
      c->enabled_called_ = true;
      Guard(c, "OnEnable", [&] { c->OnEnable(); });
      if (!c->started_) e.QueueStart(c);
    }
  }
}

void GameObject::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enabled_called_) {
      c->enabled_called_ = false;
      Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  auto& e = Engine::Get();
  e.RegisterBehaviour(raw);
  if (!active_in_hierarchy_) return;
  if (e.batching()) {
    e.QueueAwake(this);
    return;
  }
  raw->awoken_ = true;
  Guard(raw, "Awake", [&] { raw->Awake(); });
  if (raw->enabled_ && active_in_hierarchy_ && !raw->enabled_called_) {
    raw->enabled_called_ = true;
    Guard(raw, "OnEnable", [&] { raw->OnEnable(); });
    e.QueueStart(raw);
  }
}

// ---- transform ----

Affine2 GameObject::LocalToWorld() const {
  if (world_dirty_) {
    Affine2 local = Affine2::TRS(local_pos_.xy(), local_rot_, local_scale_.xy());
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    world_dirty_ = false;
  }
  return world_;
}

void GameObject::MarkWorldDirty() {
  world_dirty_ = true;
  for (auto& c : children_)
    if (c && !c->world_dirty_) c->MarkWorldDirty();
}

void GameObject::CompactNow() const {
  size_t n = 0;
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]) {
      if (i != n) children_[n] = std::move(children_[i]);
      children_[n]->slot_ = static_cast<int>(n);
      ++n;
    }
  children_.resize(n);
  holes_ = 0;
}

Vec3 GameObject::position() const {
  Vec2 p = parent_ ? parent_->LocalToWorld().Apply(local_pos_.xy()) : local_pos_.xy();
  float z = local_pos_.z;
  for (const GameObject* q = parent_; q; q = q->parent_) z = q->local_pos_.z + z * q->local_scale_.z;
  return {p, z};
}

void GameObject::SetPosition(Vec3 w) {
  if (!parent_) {
    SetLocalPosition(w);
    return;
  }
  Vec2 lp = parent_->LocalToWorld().Inverse().Apply(w.xy());
  Vec3 pz = parent_->position();
  float sz = parent_->lossyScale().z;
  SetLocalPosition({lp, std::fabs(sz) > 1e-9f ? (w.z - pz.z) / sz : w.z - pz.z});
}

float GameObject::rotation() const {
  float r = local_rot_;
  for (const GameObject* p = parent_; p; p = p->parent_) r += p->local_rot_;
  return r;
}

void GameObject::SetRotation(float world_deg) { SetLocalRotation(world_deg - (parent_ ? parent_->rotation() : 0.0f)); }

Vec3 GameObject::lossyScale() const {
  Vec3 s = local_scale_;
  for (const GameObject* p = parent_; p; p = p->parent_)
    s = {s.x * p->local_scale_.x, s.y * p->local_scale_.y, s.z * p->local_scale_.z};
  return s;
}

Vec2 GameObject::up() const {
  float r = rotation() * kDeg2Rad;
  return {-std::sin(r), std::cos(r)};
}

void GameObject::SetUp(Vec2 dir) {
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(std::atan2(-dir.x, dir.y) * kRad2Deg);
}

// ------------------------------------------------------------------ destruction

void Destroy(GameObject* obj, float delay) {
  if (obj && obj->IsAlive()) Engine::Get().QueueDestroy(obj, delay);
}

void Destroy(Component* comp, float delay) {
  if (comp && comp->IsAlive()) Engine::Get().QueueDestroy(comp, delay);
}

void DestroyImmediate(GameObject* obj) {
  if (obj && obj->IsAlive()) Engine::Get().DestroyNow(obj);
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  while (obj->parent()) obj = obj->parent();
  Engine::Get().MoveToKept(obj);
}

}  // namespace eng
