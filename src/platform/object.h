#pragma once
// Scene objects and components.
//
// Every GameObject belongs to a Scene (as a root) or to its parent, which owns it. Pointers to
// objects stay valid until the end of the frame in which they are destroyed; code that keeps a
// pointer across frames holds a Ref<T>, which reads null once its object is gone.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/math.h"

namespace eng {

class Component;
class Engine;
class GameObject;
class Scene;
class Collider2D;
struct Collision2D;

// Shared liveness flag: flips to false when the object is really destroyed.
struct Life {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<Life>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->alive = false; }
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<Life>& life() const { return life_; }

 private:
  std::shared_ptr<Life> life_;
};

// A weak reference to an Object that reads null after the object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p), life_(p ? p->life() : nullptr) {}
  T* get() const { return (p_ && life_->alive) ? p_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  void reset() {
    p_ = nullptr;
    life_.reset();
  }

 private:
  T* p_ = nullptr;
  std::shared_ptr<Life> life_;
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  // Name of the concrete type, for log lines.
  std::string TypeName() const;

  // Hooks. Awake runs once when the object is first active; Start runs before the first
  // Update (or FixedUpdate) of the component, never in the frame phase in which it was created.
  // The per-frame hooks' own versions tell the engine the component has none, and the engine
  // stops calling them: an override never needs to call Component's (calling it switches the
  // override off too).
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() { no_hooks_ |= kNoUpdate; }
  virtual void FixedUpdate() { no_hooks_ |= kNoFixedUpdate; }
  virtual void LateUpdate() { no_hooks_ |= kNoLateUpdate; }
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D*) {}
  virtual void OnTriggerExit2D(Collider2D*) {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabled_called_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroy_pending_ = false;
  static constexpr unsigned char kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;
  unsigned char no_hooks_ = 0;  // per-frame hooks found to be Component's empty ones
  int slot_ = -1;               // index in the engine's behaviour list
};

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // Creates an object under parent (or as a root of the active scene).
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // First active object with this name in the loaded scenes (kept objects included); with a
  // '/' in the name, a path from a root object.
  static GameObject* Find(std::string_view name);
  // Every active object with this tag.
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  std::string name;
  std::string tag;
  int layer = 0;

  // ---- hierarchy (sibling order is the container order the game walks) ----
  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()) - holes_; }
  GameObject* GetChild(int i) const {
    Compact();
    return children_.at(static_cast<size_t>(i)).get();
  }
  std::vector<GameObject*> children() const;
  // Re-parenting appends the object as the last child. worldPositionStays keeps the world
  // position, rotation and scale (as far as they can be kept).
  void SetParent(GameObject* new_parent, bool world_position_stays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child (or descendant by "a/b/c" path) with this name, active or not.
  GameObject* FindChild(std::string_view path) const;
  // Depth-first search of the whole subtree by name.
  GameObject* FindDeep(std::string_view name) const;
  bool IsChildOf(const GameObject* ancestor) const;
  Scene* scene() const;

  // ---- activation ----
  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool on);

  // ---- transform (2D: rotation is about z, in degrees) ----
  Vec3 localPosition() const { return local_pos_; }
  void SetLocalPosition(Vec3 p) {
    local_pos_ = p;
    Moved();
  }
  float localRotation() const { return local_rot_; }
  void SetLocalRotation(float deg) {
    local_rot_ = deg;
    Moved();
  }
  Vec3 localScale() const { return local_scale_; }
  void SetLocalScale(Vec3 s) {
    local_scale_ = s;
    Moved();
  }
  void SetLocalScale(float s) { SetLocalScale(Vec3{s, s, s}); }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float world_deg);
  Vec3 lossyScale() const;
  // The object's +y axis in the world; setting it turns the object.
  Vec2 up() const;
  void SetUp(Vec2 dir);
  Affine2 LocalToWorld() const;
  Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }
  void Translate(Vec3 d) { SetLocalPosition(local_pos_ + d); }
  // Bumped whenever this object's local transform changes (physics syncs by it).
  uint64_t transformVersion() const { return version_; }

  // ---- components ----
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    Compact();
    for (size_t i = 0; i < children_.size(); ++i)
      if (GameObject* ch = children_[i].get())
        if (T* t = ch->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    Compact();
    for (size_t i = 0; i < children_.size(); ++i)
      if (GameObject* ch = children_[i].get()) ch->GetComponentsInChildren(out, include_inactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool destroyPending() const { return destroy_pending_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Component;
  explicit GameObject(std::string n) : name(std::move(n)) {}

  void Attach(std::unique_ptr<Component> c);
  void RefreshActive(bool parent_active);
  void ActivateComponents();
  void DeactivateComponents();
  std::unique_ptr<GameObject> DetachFromParent();
  void Moved() {
    ++version_;
    if (!world_dirty_) MarkWorldDirty();
  }
  // A dirty object's descendants are all dirty too, so marking stops at the first dirty one.
  void MarkWorldDirty();
  // Closes the holes that detached children leave (see children_).
  void Compact() const {
    if (holes_ != 0) CompactNow();
  }
  void CompactNow() const;

  Scene* scene_ = nullptr;  // set on roots; children ask their root
  GameObject* parent_ = nullptr;
  // A detached child leaves an empty slot (a hole) instead of shifting its later siblings, so
  // taking hundreds of children out of a large container is not quadratic; the holes are
  // closed, order kept, the next time anything reads the children. slot_ is the object's index
  // in its parent's children_ while that is exact.
  mutable std::vector<std::unique_ptr<GameObject>> children_;
  mutable int holes_ = 0;
  mutable int slot_ = -1;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 local_pos_{};
  float local_rot_ = 0;
  Vec3 local_scale_{1, 1, 1};
  uint64_t version_ = 0;
  // Drawing and physics read world transforms far more often than objects move.
  mutable Affine2 world_{};
  mutable bool world_dirty_ = true;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroy_pending_ = false;
};

// Deferred destruction: the object (with its children) or component stays usable until the end
// of the frame, or of the frame in which `delay` seconds of scaled time have passed.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* comp, float delay = 0);
// Destruction right now; for tools and tests, never from game hooks.
void DestroyImmediate(GameObject* obj);
// Moves a root object (or the root of obj) into the scene kept across scene loads.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace eng
