#pragma once
// 2D physics on Box2D: one world per scene, bodies and colliders as components.
//
// Model
// - A Rigidbody2D makes its object a body (dynamic, kinematic or static). Colliders on the same
//   object become its fixtures. A collider on an object without an enabled Rigidbody2D gets a
//   static body of its own; it follows its transform (also when a parent moves).
// - Bodies and fixtures exist while their component is enabled and its object active; disabling,
//   deactivating or destroying removes them at once.
// - Before each step, a body whose transform (or a parent's) was changed by game code is moved
//   there. After the step, moving bodies write their world position and rotation back.
// - Layers: a collider uses its own object's `layer` (0..31, read before every step). Two
//   colliders interact only when their layers collide in the matrix of Physics2D; that holds for
//   collisions, triggers and nothing else (queries filter by their own mask).
//
// Events
// Box2D reports contacts during the step; they are queued and delivered after it, on the main
// thread, to every enabled component of both objects:
//   OnTriggerEnter2D / OnTriggerExit2D (other collider)     when either collider is a trigger
//   OnCollisionEnter2D / OnCollisionExit2D (Collision2D)   otherwise
// - Collisions need a dynamic body on one side (Box2D's rule). Triggers fire against any other
//   collider, whatever the bodies: a trigger on a static object sees a kinematic or a static
//   collider move into it.
// - Each side gets exactly one exit per enter it received; a side never gets an exit without an
//   enter. A hook may destroy objects or disable colliders; an event whose collider has left the
//   world in the meantime is dropped.
// - Leaving while touching: when a collider is disabled, deactivated, destroyed, its body is
//   switched off (`simulated`), changes type, or moves between its own static body and a
//   Rigidbody2D, every pair it touches ends right then. The other side gets its exit with the
//   leaving collider as `other` (still a live object during the call). The leaving side gets its
//   exit too, unless its object is being deactivated or destroyed (then it is told nothing). A
//   pair that still overlaps afterwards enters again at the next step.
//
// - Scale: colliders follow the object's world scale (a circle takes the larger axis); a scale
//   change reshapes the fixture in place, so touching pairs go on.
//
// Not supported: colliders on a child of the Rigidbody2D's object (each object is its own body),
// moving a body between scenes' worlds after creation (a world that goes away hands its bodies
// to the scene they belong to by then), joints, raycasts.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class b2Body;
class b2Fixture;

namespace eng {

class PhysicsWorld;
class Rigidbody2D;

// Layer bit masks for queries: Physics2D::Mask({9, 12}).
using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0;  // restitution 0..1
};

// One side's view of a collision. Pointers are valid during the hook call.
struct Collision2D {
  Collider2D* collider = nullptr;     // the other collider
  GameObject* gameObject = nullptr;   // the other collider's object
  Rigidbody2D* rigidbody = nullptr;   // the other body's Rigidbody2D, if any
  Collider2D* ownCollider = nullptr;  // this side's collider
  Vec2 relativeVelocity{};            // this side's velocity minus the other's, at the contact
  Vec2 point{};                       // world contact point (first manifold point)
  Vec2 normal{};                      // unit, pointing from the other collider towards this one
};

class Collider2D : public Component {
 public:
  enum class Shape { Circle, Box };
  ~Collider2D() override;

  bool isTrigger() const { return is_trigger_; }
  void SetTrigger(bool on);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 o);
  const PhysicsMaterial2D& material() const { return material_; }
  void SetMaterial(const PhysicsMaterial2D& m);
  Shape shape() const { return shape_; }

  // The Rigidbody2D this collider is a fixture of (null when it has its own static body).
  Rigidbody2D* attachedRigidbody() const;
  // True while the collider is part of its scene's world.
  bool inWorld() const { return id_ != 0; }
  // Whether the world point lies inside the collider.
  bool OverlapPoint(Vec2 world) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider2D(Shape s) : shape_(s) {}
  Collider2D(Shape s, const PhysicsMaterial2D& m) : shape_(s), material_(m) {}
  void ShapeChanged();

  Shape shape_;
  float radius_ = 0.5f;  // circle
  Vec2 size_{1, 1};      // box

 private:
  friend class PhysicsWorld;
  bool is_trigger_ = false;
  Vec2 offset_{};
  PhysicsMaterial2D material_{};
  PhysicsWorld* world_ = nullptr;
  uint32_t id_ = 0;  // registration in world_, 0 = none; a fresh one each time it joins
  b2Fixture* fixture_ = nullptr;
  b2Body* own_body_ = nullptr;  // static body of its own, when not on a Rigidbody2D
  Rigidbody2D* rb_ = nullptr;
  uint64_t synced_version_ = ~0ull;
  Vec2 synced_scale_{1, 1};
  int synced_layer_ = 0;
};

class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(Shape::Circle) {}
  // Joins the world at this size and material at once, sparing the broad phase the refresh a
  // later SetRadius costs (a thousand falling bubbles are made in one frame).
  CircleCollider2D(float radius, const PhysicsMaterial2D& material) : Collider2D(Shape::Circle, material) {
    radius_ = radius < 0 ? 0 : radius;
  }
  float radius() const { return radius_; }
  void SetRadius(float r);
};

class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(Shape::Box) {}
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s);
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D final : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D t);
  float gravityScale() const { return gravity_scale_; }
  void SetGravityScale(float g);
  // The body's mass in kilograms; the density of its (non-trigger) colliders follows it.
  float mass() const { return mass_; }
  void SetMass(float m);
  float linearDrag() const { return linear_drag_; }
  void SetLinearDrag(float d);
  float angularDrag() const { return angular_drag_; }
  void SetAngularDrag(float d);
  bool freezeRotation() const { return freeze_rotation_; }
  void SetFreezeRotation(bool on);
  // Off: the body and its colliders leave the simulation and the queries but keep their state.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool on);

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float deg_per_s);
  // Continuous force for the next step, and an instant change of momentum.
  void AddForce(Vec2 force);
  void AddImpulse(Vec2 impulse);
  void AddTorque(float torque);

  // The body's world position and rotation (degrees) as of the last step.
  Vec2 position() const;
  float rotation() const;
  // Kinematic bodies: reach this position (rotation) by the end of the next step, sweeping
  // through what lies between, rather than jumping there.
  void MovePosition(Vec2 p);
  void MoveRotation(float deg);
  bool IsAwake() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float gravity_scale_ = 1;
  float mass_ = 1;
  float linear_drag_ = 0;
  float angular_drag_ = 0.05f;
  bool freeze_rotation_ = false;
  bool simulated_ = true;
  Vec2 velocity_{};  // kept while there is no body
  float angular_velocity_ = 0;
  bool has_move_ = false, has_move_rot_ = false;
  Vec2 move_target_{};
  float move_rot_target_ = 0;
  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  uint64_t synced_version_ = ~0ull;
  Vec2 last_pos_{};
  float last_angle_ = 0;
};

// The physics of one scene. Scene::physics() creates it; the frame loop steps it.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step: pushes moved transforms into bodies, steps, writes bodies back to
  // transforms and delivers the overlap and collision events of the step.
  void Step(float dt);
  // Moves bodies to transforms changed since the last step (queries do this first).
  void SyncTransforms();

  Collider2D* OverlapPoint(Vec2 p, LayerMask mask = kAllLayers);
  std::vector<Collider2D*> OverlapPointAll(Vec2 p, LayerMask mask = kAllLayers);
  Collider2D* OverlapCircle(Vec2 center, float radius, LayerMask mask = kAllLayers);
  std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, LayerMask mask = kAllLayers);

  int bodyCount() const;
  int colliderCount() const;
  // Pairs currently touching (entered and not yet exited).
  int touchingPairCount() const;

  // ---- used by the components ----
  static PhysicsWorld* For(GameObject* go);
  void AddCollider(Collider2D* c);
  // How a leaving collider or body ends the pairs it touches.
  enum class Leave { Silent, Others, Both };
  void RemoveCollider(Collider2D* c, Leave leave);
  void ColliderShapeChanged(Collider2D* c);
  void ColliderMaterialChanged(Collider2D* c);
  void ColliderTriggerChanged(Collider2D* c);
  void AddBody(Rigidbody2D* rb);
  void RemoveBody(Rigidbody2D* rb, Leave leave);
  void BodyTypeChanged(Rigidbody2D* rb);
  void BodySimulatedChanged(Rigidbody2D* rb);
  void BodyMassChanged(Rigidbody2D* rb);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Project-wide settings and queries over the loaded scenes (the active one, then the kept one).
struct Physics2D {
  static Vec2 gravity();
  static void SetGravity(Vec2 g);  // default (0, -9.81)
  // The 32x32 layer matrix (symmetric): whether colliders on layers a and b collide and trigger.
  static void SetLayerCollision(int a, int b, bool collide);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true) { SetLayerCollision(a, b, !ignore); }
  static bool GetIgnoreLayerCollision(int a, int b);
  // Every layer collides with every layer again and gravity is the default.
  static void ResetSettings();
  static LayerMask Mask(std::initializer_list<int> layers);

  // Colliders (triggers included) containing the point, in both loaded scenes; the front-most
  // (lowest z) first, ties in the order the colliders joined the world.
  static Collider2D* OverlapPoint(Vec2 p, LayerMask mask = kAllLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 p, LayerMask mask = kAllLayers);
  static Collider2D* OverlapCircle(Vec2 center, float radius, LayerMask mask = kAllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, LayerMask mask = kAllLayers);
};

}  // namespace eng
