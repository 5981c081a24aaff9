#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace eng {

namespace {

// Project-wide settings shared by every world.
struct Settings {
  Vec2 gravity{0, -9.81f};
  uint32_t matrix[32];   // bit b of matrix[a]: layers a and b interact
  uint64_t version = 1;  // bumped on every matrix change, so worlds re-filter their contacts
  Settings() { Reset(); }
  void Reset() {
    gravity = {0, -9.81f};
    std::fill(std::begin(matrix), std::end(matrix), 0xFFFFFFFFu);
    ++version;
  }
};

Settings& S() {
  static Settings s;
  return s;
}

int LayerOf(const GameObject* go) { return std::clamp(go->layer, 0, 31); }
bool LayersInteract(int a, int b) { return (S().matrix[a] >> b) & 1u; }

// Changes whenever this object's or an ancestor's local transform changes.
uint64_t ChainVersion(const GameObject* go) {
  uint64_t v = 0;
  for (const GameObject* o = go; o; o = o->parent()) v += o->transformVersion() + 1;
  return v;
}

Vec2 AbsScale(const GameObject* go) {
  Vec3 s = go->lossyScale();
  return {std::fabs(s.x), std::fabs(s.y)};
}

b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

Collider2D* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// A collider leaving while its object is being switched off or destroyed is told nothing.
PhysicsWorld::Leave LeaveFor(const GameObject* go) {
  return (!go->activeInHierarchy() || go->destroyPending()) ? PhysicsWorld::Leave::Others : PhysicsWorld::Leave::Both;
}

template <class Fn>
struct QueryFn final : b2QueryCallback {
  explicit QueryFn(Fn f) : fn(std::move(f)) {}
  bool ReportFixture(b2Fixture* f) override {
    fn(f);
    return true;
  }
  Fn fn;
};

template <class Fn>
void Query(b2World& w, const b2AABB& box, Fn fn) {
  QueryFn<Fn> q(std::move(fn));
  w.QueryAABB(&q, box);
}

// Box2D counts shapes closer than 10 b2_epsilon as overlapping; anything decided here without it
// stays this far from the edge, far beyond float rounding at the game's sizes.
constexpr float kOverlapSlack = 1e-3f;

float SegmentDistance(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
  const b2Vec2 ab = b - a;
  const float len2 = b2Dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(b2Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return b2Distance(p, a + t * ab);
}

// The distance of point p (in the polygon's frame) from the polygon's core, 0 inside.
float CoreDistance(const b2PolygonShape& poly, b2Vec2 p) {
  float side = -b2_maxFloat;
  for (int32 i = 0; i < poly.m_count; ++i) side = std::max(side, b2Dot(poly.m_normals[i], p - poly.m_vertices[i]));
  if (side <= 0) return 0;
  float d = b2_maxFloat;
  for (int32 i = 0; i < poly.m_count; ++i)
    d = std::min(d, SegmentDistance(p, poly.m_vertices[i], poly.m_vertices[(i + 1) % poly.m_count]));
  return d;
}

// The distance between two polygons' cores, 0 where they cross: no side of either separates
// them, or else the nearest corner of one to a side of the other.
float CoreDistance(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b, const b2Transform& xb) {
  b2Vec2 pa[b2_maxPolygonVertices], pb[b2_maxPolygonVertices];
  for (int32 i = 0; i < a.m_count; ++i) pa[i] = b2Mul(xa, a.m_vertices[i]);
  for (int32 j = 0; j < b.m_count; ++j) pb[j] = b2Mul(xb, b.m_vertices[j]);
  auto separates = [](const b2PolygonShape& s, const b2Transform& xs, const b2Vec2* own, const b2Vec2* other, int32 n) {
    for (int32 i = 0; i < s.m_count; ++i) {
      const b2Vec2 normal = b2Mul(xs.q, s.m_normals[i]);
      bool all = true;
      for (int32 j = 0; j < n && all; ++j) all = b2Dot(normal, other[j] - own[i]) > 0;
      if (all) return true;
    }
    return false;
  };
  if (!separates(a, xa, pa, pb, b.m_count) && !separates(b, xb, pb, pa, a.m_count)) return 0;
  float d = b2_maxFloat;
  for (int32 i = 0; i < a.m_count; ++i)
    for (int32 j = 0; j < b.m_count; ++j) {
      d = std::min(d, SegmentDistance(pa[i], pb[j], pb[(j + 1) % b.m_count]));
      d = std::min(d, SegmentDistance(pb[j], pa[i], pa[(i + 1) % a.m_count]));
    }
  return d;
}

// b2TestOverlap's answer, with the clear cases decided cheaply: tight boxes apart (a shape,
// rounding radius included, lies inside its box), or the cores' distance well away from the sum
// of the radii. `boxA` is shape A's box widened by the slack.
bool ShapesOverlap(const b2Shape* a, const b2Transform& xa, const b2AABB& boxA, const b2Shape* b,
                   const b2Transform& xb) {
  b2AABB boxB;
  b->ComputeAABB(&boxB, xb, 0);
  if (!b2TestOverlap(boxA, boxB)) return false;
  const auto circle = [](const b2Shape* s) { return static_cast<const b2CircleShape*>(s); };
  const auto poly = [](const b2Shape* s) { return static_cast<const b2PolygonShape*>(s); };
  const b2Shape::Type ta = a->GetType(), tb = b->GetType();
  std::optional<float> d;
  if (ta == b2Shape::e_circle && tb == b2Shape::e_circle)
    d = b2Distance(b2Mul(xa, circle(a)->m_p), b2Mul(xb, circle(b)->m_p));
  else if (ta == b2Shape::e_polygon && tb == b2Shape::e_circle)
    d = CoreDistance(*poly(a), b2MulT(xa, b2Mul(xb, circle(b)->m_p)));
  else if (ta == b2Shape::e_circle && tb == b2Shape::e_polygon)
    d = CoreDistance(*poly(b), b2MulT(xb, b2Mul(xa, circle(a)->m_p)));
  else if (ta == b2Shape::e_polygon && tb == b2Shape::e_polygon)
    d = CoreDistance(*poly(a), xa, *poly(b), xb);
  if (d) {
    const float radii = a->m_radius + b->m_radius;
    if (*d > radii + kOverlapSlack) return false;
    if (*d < radii - kOverlapSlack) return true;
  }
  return b2TestOverlap(a, 0, b, 0, xa, xb);
}

}  // namespace

// ------------------------------------------------------------------ world

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
  struct Pair {
    uint32_t a, b;
    bool trigger;
  };
  struct Event {
    bool enter;
    bool trigger;
    uint32_t a, b;
    Vec2 point{}, normal{};  // normal from a towards b
    Vec2 velA{}, velB{};
  };

  b2World world{b2Vec2(0, -9.81f)};
  std::map<uint32_t, Collider2D*> colliders;  // by id: join order, for deterministic walks
  std::vector<Collider2D*> triggers;          // the trigger colliders among them, by id
  std::vector<Rigidbody2D*> bodies;
  std::map<uint64_t, Pair> touching;
  std::vector<Event> events;
  std::vector<uint64_t> overlaps;  // trigger pairs found this step, kept to reuse its memory
  // Pairs of a trigger on a static body with another static collider that overlapped when
  // static things last changed: they hold until something is added, removed, reshaped,
  // refiltered or moved, which bumps the generation.
  std::vector<uint64_t> static_overlaps;
  uint64_t statics_gen = 1, statics_seen = 0;
  // Set by whatever may leave Box2D work for the next step (new or moved proxies, refiltered
  // contacts, switched bodies); with it clear and every body asleep or static, a step would
  // change nothing and is left out.
  bool box2d_touched = true;
  float last_dt = 0;
  uint32_t next_id = 1;
  uint64_t matrix_seen = 0;
  bool stepping = false;
  // Box2D keeps every proxy made or moved since the last step in a move buffer, and destroying
  // a proxy scans that whole buffer: a thousand bodies made and dropped between two steps cost
  // millions of compares. Once fixtures were added and the buffer is long, the pairs are found
  // ahead of the step, as the step itself would do first thing, and the buffer empties.
  static constexpr int kFlushMoves = 256;
  int pending_moves = 0;
  bool new_fixtures = false;
  void Moved(int proxies = 1) { pending_moves += proxies; }
  void BeforeProxiesGo() {
    if (!new_fixtures || pending_moves < kFlushMoves || world.IsLocked()) return;
    // The manager is only handed out const; the world that owns it is not.
    const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
    pending_moves = 0;
  }

  Impl() {
    world.SetContactListener(this);
    world.SetContactFilter(this);
  }

  void StaticsChanged() {
    ++statics_gen;
    box2d_touched = true;
  }
  // A change to this body's colliders: static pairs start over only for a static body.
  void BodyChanged(const b2Body* b) {
    if (b->GetType() == b2_staticBody)
      StaticsChanged();
    else
      box2d_touched = true;
  }

  bool StepWouldDoNothing(float dt) const {
    if (box2d_touched || dt != last_dt) return false;
    for (const Rigidbody2D* rb : bodies) {
      const b2Body* b = rb->body_;
      if (b->GetType() != b2_staticBody && b->IsEnabled() && b->IsAwake()) return false;
    }
    return true;
  }

  Collider2D* Lookup(uint32_t id) const {
    auto it = colliders.find(id);
    return it == colliders.end() ? nullptr : it->second;
  }

  // Triggers never make Box2D contacts: their overlaps are found after each step, so they see
  // every kind of body (Box2D only pairs a dynamic body with something).
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    if (fa->IsSensor() || fb->IsSensor()) return false;
    return LayersInteract(ColliderOf(fa)->synced_layer_, ColliderOf(fb)->synced_layer_);
  }

  void BeginContact(b2Contact* contact) override {
    if (!stepping) return;  // contacts our own changes end are handled by the change itself
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Event e{true, false, ColliderOf(fa)->id_, ColliderOf(fb)->id_};
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    b2Vec2 p = contact->GetManifold()->pointCount > 0 ? wm.points[0] : fa->GetBody()->GetPosition();
    e.point = V(p);
    e.normal = V(wm.normal);
    e.velA = V(fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
    e.velB = V(fb->GetBody()->GetLinearVelocityFromWorldPoint(p));
    events.push_back(e);
  }

  void EndContact(b2Contact* contact) override {
    if (!stepping) return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Event e{false, false, ColliderOf(fa)->id_, ColliderOf(fb)->id_};
    e.velA = V(fa->GetBody()->GetLinearVelocity());
    e.velB = V(fb->GetBody()->GetLinearVelocity());
    events.push_back(e);
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered belongs to objects that moved to another scene: forget the
  // bodies here (the b2World frees them) and let the objects join their scene's world.
  std::vector<Collider2D*> cols;
  for (auto& [id, c] : impl_->colliders) cols.push_back(c);
  std::vector<Rigidbody2D*> rbs = impl_->bodies;
  for (Collider2D* c : cols) {
    c->fixture_ = nullptr;
    c->own_body_ = nullptr;
    c->rb_ = nullptr;
    c->id_ = 0;
    c->world_ = nullptr;
  }
  for (Rigidbody2D* rb : rbs) {
    rb->velocity_ = V(rb->body_->GetLinearVelocity());
    rb->angular_velocity_ = rb->body_->GetAngularVelocity() * kRad2Deg;
    rb->body_ = nullptr;
    rb->world_ = nullptr;
  }
  impl_.reset();
  auto joins = [](Component* c) {
    GameObject* go = c->gameObject();
    return c->isActiveAndEnabled() && !go->destroyPending() && go->scene();
  };
  for (Rigidbody2D* rb : rbs)
    if (joins(rb))
      if (PhysicsWorld* w = For(rb->gameObject())) w->AddBody(rb);
  for (Collider2D* c : cols)
    if (joins(c) && !c->inWorld())
      if (PhysicsWorld* w = For(c->gameObject())) w->AddCollider(c);
}

PhysicsWorld* PhysicsWorld::For(GameObject* go) {
  Scene* s = go ? go->scene() : nullptr;
  return s ? &s->physics() : nullptr;
}

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::touchingPairCount() const { return static_cast<int>(impl_->touching.size()); }

namespace {

// Sets a collider's Box2D shape (a circle or a box, the kind made for it) at the object's
// current scale. The shape's own type decides which, so a shape is never taken for the other.
void ShapeFor(const Collider2D* c, Vec2 scale, float radius, Vec2 size, b2Shape* shape) {
  Vec2 off{c->offset().x * scale.x, c->offset().y * scale.y};
  if (shape->GetType() == b2Shape::e_circle) {
    auto* circle = static_cast<b2CircleShape*>(shape);
    circle->m_p = B(off);
    circle->m_radius = std::max(radius * std::max(scale.x, scale.y), 1e-3f);
  } else {
    float hx = std::max(size.x * scale.x * 0.5f, 0.005f);
    float hy = std::max(size.y * scale.y * 0.5f, 0.005f);
    static_cast<b2PolygonShape*>(shape)->SetAsBox(hx, hy, B(off), 0);
  }
}

// The body's mass is the Rigidbody2D's, spread over its solid colliders.
void ApplyMass(Rigidbody2D* rb, b2Body* body) {
  if (!body || body->GetType() != b2_dynamicBody) return;
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  float mass = std::max(rb->mass(), 1e-4f);
  if (md.mass > 0) {
    md.I *= mass / md.mass;
  } else {
    md.center = b2Vec2(0, 0);
    md.I = 0;
  }
  md.mass = mass;
  body->SetMassData(&md);
}

b2BodyType BoxType(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}

}  // namespace

void PhysicsWorld::AddCollider(Collider2D* c) {
  if (c->inWorld()) return;
  GameObject* go = c->gameObject();
  if (!go || !c->isActiveAndEnabled() || go->destroyPending()) return;
  auto& I = *impl_;
  Vec2 scale = AbsScale(go);
  b2Body* body = nullptr;
  Rigidbody2D* rb = nullptr;
  for (Rigidbody2D* r : go->GetComponents<Rigidbody2D>())
    if (r->body_ && r->world_ == this) {
      rb = r;
      break;
    }
  if (rb) {
    body = rb->body_;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = B(go->position().xy());
    def.angle = go->rotation() * kDeg2Rad;
    body = I.world.CreateBody(&def);
    c->own_body_ = body;
  }
  b2CircleShape circle;
  b2PolygonShape box;
  b2Shape* shape = c->shape() == Collider2D::Shape::Circle ? static_cast<b2Shape*>(&circle) : &box;
  ShapeFor(c, scale, c->radius_, c->size_, shape);
  b2FixtureDef fd;
  fd.shape = shape;
  fd.friction = c->material_.friction;
  fd.restitution = c->material_.bounciness;
  fd.density = c->is_trigger_ ? 0.0f : 1.0f;
  fd.isSensor = c->is_trigger_;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
  c->synced_layer_ = LayerOf(go);
  c->synced_scale_ = scale;
  c->synced_version_ = ChainVersion(go);
  c->rb_ = rb;
  c->world_ = this;
  c->id_ = I.next_id++;
  c->fixture_ = body->CreateFixture(&fd);
  I.new_fixtures = true;
  I.Moved();
  I.colliders[c->id_] = c;
  if (c->is_trigger_) I.triggers.push_back(c);
  I.BodyChanged(body);
  if (rb) ApplyMass(rb, body);
}

namespace {

// One side of an event: every enabled component of the collider's object, for as long as the
// object stays active and alive (a hook may switch it off) and, for an enter, the pair touches.
template <class Fn>
void DeliverSide(Collider2D* self, const char* hook, Fn&& call, const std::function<bool()>& still) {
  GameObject* go = self->gameObject();
  Ref<GameObject> ref(go);
  for (size_t i = 0;; ++i) {
    if (!ref || !go->activeInHierarchy() || go->destroyPending()) return;
    if (still && !still()) return;
    const auto& comps = go->components();
    if (i >= comps.size()) return;
    Component* comp = comps[i].get();
    if (!comp->enabled()) continue;
    try {
      call(comp);
    } catch (const std::exception& e) {
      Log::Exception(comp->TypeName() + "." + hook + ": " + e.what(), go->name);
    } catch (...) {
      Log::Exception(comp->TypeName() + "." + hook + ": unknown exception", go->name);
    }
  }
}

Collision2D MakeCollision(Collider2D* self, Collider2D* other, Vec2 v_self, Vec2 v_other, Vec2 point, Vec2 normal) {
  Collision2D c;
  c.collider = other;
  c.gameObject = other->gameObject();
  c.rigidbody = other->attachedRigidbody();
  c.ownCollider = self;
  c.relativeVelocity = v_self - v_other;
  c.point = point;
  c.normal = normal;
  return c;
}

Vec2 VelocityOf(const Collider2D* c) {
  Rigidbody2D* rb = c->attachedRigidbody();
  return rb ? rb->velocity() : Vec2{};
}

void Tell(Collider2D* self, Collider2D* other, bool enter, bool trigger, const Collision2D* col,
          const std::function<bool()>& still = {}) {
  if (trigger) {
    if (enter)
      DeliverSide(
          self, "OnTriggerEnter2D", [&](Component* k) { k->OnTriggerEnter2D(other); }, still);
    else
      DeliverSide(
          self, "OnTriggerExit2D", [&](Component* k) { k->OnTriggerExit2D(other); }, still);
  } else {
    if (enter)
      DeliverSide(
          self, "OnCollisionEnter2D", [&](Component* k) { k->OnCollisionEnter2D(*col); }, still);
    else
      DeliverSide(
          self, "OnCollisionExit2D", [&](Component* k) { k->OnCollisionExit2D(*col); }, still);
  }
}

}  // namespace

void PhysicsWorld::RemoveCollider(Collider2D* c, Leave leave) {
  if (!c->inWorld() || c->world_ != this) return;
  auto& I = *impl_;
  // End the pairs first, so hooks run below already see the collider gone.
  std::vector<Impl::Pair> ended;
  for (auto it = I.touching.begin(); it != I.touching.end();) {
    if (it->second.a == c->id_ || it->second.b == c->id_) {
      ended.push_back(it->second);
      it = I.touching.erase(it);
    } else {
      ++it;
    }
  }
  const uint32_t id = c->id_;
  Rigidbody2D* rb = c->rb_;
  Vec2 v_self = VelocityOf(c);
  b2Body* body = c->fixture_->GetBody();
  I.BodyChanged(body);
  I.BeforeProxiesGo();
  if (c->own_body_) {
    I.world.DestroyBody(c->own_body_);
  } else {
    body->DestroyFixture(c->fixture_);
    if (rb) ApplyMass(rb, body);
  }
  I.colliders.erase(id);
  // Looked up whatever the flag says now: SetTrigger flips it before the collider leaves.
  if (auto t = std::find(I.triggers.begin(), I.triggers.end(), c); t != I.triggers.end()) I.triggers.erase(t);
  c->fixture_ = nullptr;
  c->own_body_ = nullptr;
  c->rb_ = nullptr;
  c->id_ = 0;
  c->world_ = nullptr;
  if (leave == Leave::Silent) return;
  Ref<Collider2D> self(c);
  for (const auto& p : ended) {
    Collider2D* other = I.Lookup(p.a == id ? p.b : p.a);
    if (!other || !self) continue;
    Vec2 v_other = VelocityOf(other);
    Collision2D to_other = MakeCollision(other, c, v_other, v_self, {}, {});
    Tell(other, c, false, p.trigger, &to_other);
    if (leave == Leave::Both && self) {
      Collision2D to_self = MakeCollision(c, other, v_self, v_other, {}, {});
      Tell(c, other, false, p.trigger, &to_self);
    }
  }
}

void PhysicsWorld::ColliderShapeChanged(Collider2D* c) {
  if (!c->inWorld()) return;
  ShapeFor(c, c->synced_scale_, c->radius_, c->size_, c->fixture_->GetShape());
  b2Body* body = c->fixture_->GetBody();
  body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad phase
  impl_->BodyChanged(body);
  impl_->Moved(body->GetFixtureList() ? 1 : 0);
  if (c->rb_) ApplyMass(c->rb_, body);
}

void PhysicsWorld::ColliderMaterialChanged(Collider2D* c) {
  if (!c->inWorld()) return;
  c->fixture_->SetFriction(c->material_.friction);
  c->fixture_->SetRestitution(c->material_.bounciness);
  for (b2ContactEdge* e = c->fixture_->GetBody()->GetContactList(); e; e = e->next) {
    b2Contact* k = e->contact;
    if (k->GetFixtureA() == c->fixture_ || k->GetFixtureB() == c->fixture_) {
      k->ResetFriction();
      k->ResetRestitution();
    }
  }
}

void PhysicsWorld::ColliderTriggerChanged(Collider2D* c) {
  if (!c->inWorld()) return;
  RemoveCollider(c, Leave::Both);
  AddCollider(c);
}

void PhysicsWorld::AddBody(Rigidbody2D* rb) {
  if (rb->body_) return;
  GameObject* go = rb->gameObject();
  if (!go || !rb->isActiveAndEnabled() || go->destroyPending()) return;
  auto& I = *impl_;
  b2BodyDef def;
  def.type = BoxType(rb->type_);
  def.position = B(go->position().xy());
  def.angle = go->rotation() * kDeg2Rad;
  def.linearVelocity = B(rb->velocity_);
  def.angularVelocity = rb->angular_velocity_ * kDeg2Rad;
  def.linearDamping = rb->linear_drag_;
  def.angularDamping = rb->angular_drag_;
  def.fixedRotation = rb->freeze_rotation_;
  def.gravityScale = rb->gravity_scale_;
  def.enabled = rb->simulated_;
  rb->body_ = I.world.CreateBody(&def);
  I.box2d_touched = true;  // no colliders on it yet
  rb->world_ = this;
  rb->synced_version_ = ChainVersion(go);
  rb->last_pos_ = V(def.position);
  rb->last_angle_ = def.angle;
  I.bodies.push_back(rb);
  // Colliders already in the world on their own static bodies move onto this one.
  for (Collider2D* c : go->GetComponents<Collider2D>()) {
    if (c->inWorld() && c->world_ == this && !c->rb_) {
      RemoveCollider(c, Leave::Both);
      if (!rb->body_) return;  // a hook switched the body off again
      AddCollider(c);
    }
  }
  ApplyMass(rb, rb->body_);
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb, Leave leave) {
  if (!rb->body_ || rb->world_ != this) return;
  auto& I = *impl_;
  GameObject* go = rb->gameObject();
  std::vector<Ref<Collider2D>> moved;
  for (Collider2D* c : go->GetComponents<Collider2D>())
    if (c->inWorld() && c->rb_ == rb) {
      moved.emplace_back(c);
    }
  b2Body* body = rb->body_;
  rb->velocity_ = V(body->GetLinearVelocity());
  rb->angular_velocity_ = body->GetAngularVelocity() * kRad2Deg;
  // Detach the fixtures without telling anyone yet, then end their pairs once the body is gone.
  for (auto& ref : moved)
    if (Collider2D* c = ref.get()) RemoveCollider(c, leave);
  I.box2d_touched = true;  // its colliders have gone already
  if (rb->body_) {
    I.BeforeProxiesGo();
    I.world.DestroyBody(rb->body_);
    rb->body_ = nullptr;
    rb->world_ = nullptr;
    I.bodies.erase(std::find(I.bodies.begin(), I.bodies.end(), rb));
  }
  if (leave == Leave::Silent) return;
  // The colliders stay, as static colliders of their own, while their object is still here.
  for (auto& ref : moved)
    if (Collider2D* c = ref.get()) AddCollider(c);
}

void PhysicsWorld::BodyTypeChanged(Rigidbody2D* rb) {
  if (!rb->body_) return;
  b2BodyType t = BoxType(rb->type_);
  if (rb->body_->GetType() == t) return;
  // A body changing kind starts its pairs over: the colliders leave and join again.
  GameObject* go = rb->gameObject();
  std::vector<Ref<Collider2D>> cols;
  for (Collider2D* c : go->GetComponents<Collider2D>())
    if (c->inWorld() && c->rb_ == rb) cols.emplace_back(c);
  for (auto& ref : cols)
    if (Collider2D* c = ref.get()) RemoveCollider(c, Leave::Both);
  if (!rb->body_) return;
  impl_->StaticsChanged();
  rb->body_->SetType(t);
  impl_->Moved();
  for (auto& ref : cols)
    if (Collider2D* c = ref.get()) AddCollider(c);
  ApplyMass(rb, rb->body_);
}

void PhysicsWorld::BodySimulatedChanged(Rigidbody2D* rb) {
  if (!rb->body_) return;
  if (rb->body_->IsEnabled() == rb->simulated_) return;
  impl_->StaticsChanged();
  if (!rb->simulated_) {
    GameObject* go = rb->gameObject();
    std::vector<Ref<Collider2D>> cols;
    for (Collider2D* c : go->GetComponents<Collider2D>())
      if (c->inWorld() && c->rb_ == rb) cols.emplace_back(c);
    // The fixtures stay on the body (keeping their state); only the pairs end.
    auto& I = *impl_;
    std::vector<std::pair<Impl::Pair, uint32_t>> ended;
    for (auto& ref : cols) {
      Collider2D* c = ref.get();
      for (auto it = I.touching.begin(); it != I.touching.end();) {
        if (it->second.a == c->id_ || it->second.b == c->id_) {
          ended.emplace_back(it->second, c->id_);
          it = I.touching.erase(it);
        } else {
          ++it;
        }
      }
    }
    rb->body_->SetEnabled(false);
    for (auto& [p, mine] : ended) {
      Collider2D* self = I.Lookup(mine);
      Collider2D* other = I.Lookup(p.a == mine ? p.b : p.a);
      if (!self || !other) continue;
      Vec2 vs = VelocityOf(self), vo = VelocityOf(other);
      Collision2D to_other = MakeCollision(other, self, vo, vs, {}, {});
      Tell(other, self, false, p.trigger, &to_other);
      Collision2D to_self = MakeCollision(self, other, vs, vo, {}, {});
      Tell(self, other, false, p.trigger, &to_self);
    }
  } else {
    rb->body_->SetEnabled(true);
    rb->synced_version_ = ~0ull;  // re-read the transform before the next step
  }
}

void PhysicsWorld::BodyMassChanged(Rigidbody2D* rb) { ApplyMass(rb, rb->body_); }

void PhysicsWorld::SyncTransforms() {
  auto& I = *impl_;
  const Settings& s = S();
  I.world.SetGravity(B(s.gravity));
  bool refilter_all = I.matrix_seen != s.version;
  I.matrix_seen = s.version;
  for (auto& [id, c] : I.colliders) {
    GameObject* go = c->gameObject();
    int layer = LayerOf(go);
    if (layer != c->synced_layer_ || refilter_all) {
      c->synced_layer_ = layer;
      c->fixture_->Refilter();
      I.BodyChanged(c->fixture_->GetBody());
    }
    uint64_t v = ChainVersion(go);
    if (v == c->synced_version_) continue;
    c->synced_version_ = v;
    Vec2 scale = AbsScale(go);
    if (!(scale == c->synced_scale_)) {
      c->synced_scale_ = scale;
      ColliderShapeChanged(c);
    }
    if (c->own_body_) {
      const b2Vec2 p = B(go->position().xy());
      const float a = go->rotation() * kDeg2Rad;
      if (p != c->own_body_->GetPosition() || a != c->own_body_->GetAngle()) I.StaticsChanged();
      c->own_body_->SetTransform(p, a);
    }
  }
  for (Rigidbody2D* rb : I.bodies) {
    GameObject* go = rb->gameObject();
    uint64_t v = ChainVersion(go);
    if (v == rb->synced_version_) continue;
    rb->synced_version_ = v;
    b2Vec2 p = B(go->position().xy());
    float a = go->rotation() * kDeg2Rad;
    if (p != rb->body_->GetPosition() || a != rb->body_->GetAngle()) {
      if (rb->body_->GetType() == b2_staticBody) I.StaticsChanged();
      I.box2d_touched = true;
      rb->body_->SetTransform(p, a);
      rb->body_->SetAwake(true);
    }
    rb->last_pos_ = V(p);
    rb->last_angle_ = a;
  }
}

void PhysicsWorld::Step(float dt) {
  auto& I = *impl_;
  SyncTransforms();

  // Kinematic moves sweep through the step; other bodies jump.
  std::vector<std::pair<Rigidbody2D*, b2Vec2>> swept;
  std::vector<std::pair<Rigidbody2D*, float>> turned;
  for (Rigidbody2D* rb : I.bodies) {
    if (!rb->has_move_ && !rb->has_move_rot_) continue;
    b2Body* b = rb->body_;
    if (rb->type_ == RigidbodyType2D::Kinematic && dt > 0) {
      if (rb->has_move_) {
        swept.emplace_back(rb, b->GetLinearVelocity());
        b->SetLinearVelocity((1.0f / dt) * (B(rb->move_target_) - b->GetPosition()));
      }
      if (rb->has_move_rot_) {
        turned.emplace_back(rb, b->GetAngularVelocity());
        b->SetAngularVelocity((rb->move_rot_target_ * kDeg2Rad - b->GetAngle()) / dt);
      }
    } else {
      b->SetTransform(rb->has_move_ ? B(rb->move_target_) : b->GetPosition(),
                      rb->has_move_rot_ ? rb->move_rot_target_ * kDeg2Rad : b->GetAngle());
      if (b->GetType() == b2_staticBody) I.StaticsChanged();
      I.box2d_touched = true;
      b->SetAwake(true);
    }
    rb->has_move_ = rb->has_move_rot_ = false;
  }

  if (!I.StepWouldDoNothing(dt)) {
    I.stepping = true;
    I.world.Step(dt, 8, 3);
    I.stepping = false;
    I.box2d_touched = false;
    I.last_dt = dt;
    // A step with time ends by finding the pairs of everything that moved; one without still
    // starts by it when fixtures were added.
    if (dt > 0 || I.new_fixtures) I.pending_moves = 0;
    I.new_fixtures = false;
  }

  for (auto& [rb, v] : swept)
    if (rb->body_) rb->body_->SetLinearVelocity(v);
  for (auto& [rb, w] : turned)
    if (rb->body_) rb->body_->SetAngularVelocity(w);

  // Moving bodies write their place back to their objects.
  for (Rigidbody2D* rb : I.bodies) {
    b2Body* b = rb->body_;
    if (b->GetType() == b2_staticBody || !b->IsEnabled() || !b->IsAwake()) continue;
    Vec2 p = V(b->GetPosition());
    float a = b->GetAngle();
    if (p == rb->last_pos_ && a == rb->last_angle_) continue;
    GameObject* go = rb->gameObject();
    if (a != rb->last_angle_) go->SetRotation(a * kRad2Deg);
    if (!(p == rb->last_pos_)) go->SetPosition({p, go->position().z});
    rb->last_pos_ = p;
    rb->last_angle_ = a;
    rb->synced_version_ = ChainVersion(go);
  }

  // Trigger overlaps at the new positions. A trigger sits still while things fall through it,
  // so most candidates are plainly apart or plainly inside; only the close calls go to Box2D.
  // Between two static colliders nothing changes until static things do, so while they stay as
  // they were only the bodies that move are looked at.
  std::vector<uint64_t>& now = I.overlaps;
  now.clear();
  const bool statics_same = I.statics_seen == I.statics_gen;
  if (!statics_same) I.static_overlaps.clear();
  I.statics_seen = I.statics_gen;
  for (Collider2D* c : I.triggers) {
    b2Body* body = c->fixture_->GetBody();
    if (!body->IsEnabled()) continue;
    const b2Shape* shape = c->fixture_->GetShape();
    const b2Transform& xf = body->GetTransform();
    const bool still = body->GetType() == b2_staticBody;
    b2AABB box;
    shape->ComputeAABB(&box, xf, 0);
    const b2Vec2 slack(kOverlapSlack, kOverlapSlack);
    box.lowerBound -= slack;
    box.upperBound += slack;
    auto consider = [&](b2Fixture* f) {
      if (f == c->fixture_ || f->GetBody() == body) return;
      Collider2D* o = ColliderOf(f);
      if (!LayersInteract(c->synced_layer_, o->synced_layer_)) return;
      if (!ShapesOverlap(shape, xf, box, f->GetShape(), f->GetBody()->GetTransform())) return;
      const uint64_t key = PairKey(c->id_, o->id_);
      (still && f->GetBody()->GetType() == b2_staticBody ? I.static_overlaps : now).push_back(key);
    };
    if (still && statics_same) {
      for (Rigidbody2D* rb : I.bodies) {
        b2Body* other = rb->body_;
        if (other->GetType() == b2_staticBody || !other->IsEnabled()) continue;
        for (b2Fixture* f = other->GetFixtureList(); f; f = f->GetNext())
          if (b2TestOverlap(box, f->GetAABB(0))) consider(f);
      }
    } else {
      Query(I.world, box, consider);
    }
  }
  now.insert(now.end(), I.static_overlaps.begin(), I.static_overlaps.end());
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  auto overlapping = [&now](uint64_t key) { return std::binary_search(now.begin(), now.end(), key); };
  for (auto& [key, p] : I.touching)
    if (p.trigger && !overlapping(key)) I.events.push_back({false, true, p.a, p.b});
  for (uint64_t key : now)
    if (!I.touching.count(key))
      I.events.push_back({true, true, static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key & 0xFFFFFFFFu)});

  // Deliver, now that Box2D is out of its step.
  auto events = std::move(I.events);
  I.events.clear();
  for (const auto& e : events) {
    const uint64_t key = PairKey(e.a, e.b);
    Collider2D* a = I.Lookup(e.a);
    Collider2D* b = I.Lookup(e.b);
    if (e.enter) {
      if (!a || !b || I.touching.count(key)) continue;
      auto eligible = [](Collider2D* c) {
        GameObject* go = c->gameObject();
        return go->activeInHierarchy() && !go->destroyPending() && c->fixture_->GetBody()->IsEnabled();
      };
      if (!eligible(a) || !eligible(b)) continue;
      I.touching[key] = {e.a, e.b, e.trigger};
      auto still = [&I, key] { return I.touching.count(key) > 0; };
      Collision2D ca = MakeCollision(a, b, e.velA, e.velB, e.point, -e.normal);
      Collision2D cb = MakeCollision(b, a, e.velB, e.velA, e.point, e.normal);
      Tell(a, b, true, e.trigger, &ca, still);
      if (I.Lookup(e.a) == a && I.Lookup(e.b) == b) Tell(b, a, true, e.trigger, &cb, still);
    } else {
      auto it = I.touching.find(key);
      if (it == I.touching.end()) continue;
      I.touching.erase(it);
      if (!a || !b) continue;
      Collision2D ca = MakeCollision(a, b, e.velA, e.velB, {}, {});
      Collision2D cb = MakeCollision(b, a, e.velB, e.velA, {}, {});
      Tell(a, b, false, e.trigger, &ca);
      Tell(b, a, false, e.trigger, &cb);
    }
  }
}

// ---- queries ----

namespace {
struct Hit {
  Collider2D* c;
  float z;
};

std::vector<Collider2D*> SortHits(std::vector<Hit> hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.z < y.z; });
  std::vector<Collider2D*> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.c);
  return out;
}

}  // namespace

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 p, LayerMask mask) {
  SyncTransforms();
  std::vector<Collider2D*> found;
  b2AABB box;
  box.lowerBound = B(p) - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = B(p) + b2Vec2(1e-4f, 1e-4f);
  Query(impl_->world, box, [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    if (!((mask >> LayerOf(c->gameObject())) & 1u)) return;
    if (f->TestPoint(B(p))) found.push_back(c);
  });
  std::sort(found.begin(), found.end(), [](Collider2D* x, Collider2D* y) { return x->id_ < y->id_; });
  std::vector<Hit> hits;
  for (Collider2D* c : found) hits.push_back({c, c->gameObject()->position().z});
  return SortHits(std::move(hits));
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, LayerMask mask) {
  SyncTransforms();
  std::vector<Collider2D*> found;
  b2CircleShape circle;
  circle.m_radius = std::max(radius, 0.0f);
  b2Transform at(B(center), b2Rot(0));
  b2AABB box;
  box.lowerBound = B(center) - b2Vec2(circle.m_radius, circle.m_radius);
  box.upperBound = B(center) + b2Vec2(circle.m_radius, circle.m_radius);
  Query(impl_->world, box, [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    if (!((mask >> LayerOf(c->gameObject())) & 1u)) return;
    if (b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform())) found.push_back(c);
  });
  std::sort(found.begin(), found.end(), [](Collider2D* x, Collider2D* y) { return x->id_ < y->id_; });
  std::vector<Hit> hits;
  for (Collider2D* c : found) hits.push_back({c, c->gameObject()->position().z});
  return SortHits(std::move(hits));
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 p, LayerMask mask) {
  auto all = OverlapPointAll(p, mask);
  return all.empty() ? nullptr : all.front();
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerMask mask) {
  auto all = OverlapCircleAll(center, radius, mask);
  return all.empty() ? nullptr : all.front();
}

// ------------------------------------------------------------------ Physics2D

Vec2 Physics2D::gravity() { return S().gravity; }
void Physics2D::SetGravity(Vec2 g) { S().gravity = g; }

void Physics2D::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("Physics2D::SetLayerCollision: layer out of range 0..31 (" + std::to_string(a) + ", " +
               std::to_string(b) + ")");
    return;
  }
  auto& s = S();
  if (collide) {
    s.matrix[a] |= 1u << b;
    s.matrix[b] |= 1u << a;
  } else {
    s.matrix[a] &= ~(1u << b);
    s.matrix[b] &= ~(1u << a);
  }
  ++s.version;
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !LayersInteract(a, b);
}

void Physics2D::ResetSettings() { S().Reset(); }

LayerMask Physics2D::Mask(std::initializer_list<int> layers) {
  LayerMask m = 0;
  for (int l : layers)
    if (l >= 0 && l < 32) m |= 1u << l;
  return m;
}

namespace {
template <class Fn>
std::vector<Collider2D*> AcrossScenes(Fn query) {
  std::vector<Hit> hits;
  if (!Engine::Exists()) return {};
  auto& e = Engine::Get();
  for (Scene* s : {&e.activeScene(), &e.keptScene()})
    if (PhysicsWorld* w = s->physicsIfAny())
      for (Collider2D* c : query(*w)) hits.push_back({c, c->gameObject()->position().z});
  return SortHits(std::move(hits));
}
}  // namespace

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 p, LayerMask mask) {
  return AcrossScenes([&](PhysicsWorld& w) { return w.OverlapPointAll(p, mask); });
}
Collider2D* Physics2D::OverlapPoint(Vec2 p, LayerMask mask) {
  auto all = OverlapPointAll(p, mask);
  return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, LayerMask mask) {
  return AcrossScenes([&](PhysicsWorld& w) { return w.OverlapCircleAll(center, radius, mask); });
}
Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, LayerMask mask) {
  auto all = OverlapCircleAll(center, radius, mask);
  return all.empty() ? nullptr : all.front();
}

// ------------------------------------------------------------------ Collider2D

Collider2D::~Collider2D() {
  if (world_) world_->RemoveCollider(this, PhysicsWorld::Leave::Silent);
}

void Collider2D::SetTrigger(bool on) {
  if (is_trigger_ == on) return;
  is_trigger_ = on;
  if (world_) world_->ColliderTriggerChanged(this);
}

void Collider2D::SetOffset(Vec2 o) {
  offset_ = o;
  ShapeChanged();
}

void Collider2D::SetMaterial(const PhysicsMaterial2D& m) {
  material_ = m;
  if (world_) world_->ColliderMaterialChanged(this);
}

void Collider2D::ShapeChanged() {
  if (world_) world_->ColliderShapeChanged(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return rb_; }

bool Collider2D::OverlapPoint(Vec2 world) const {
  if (!world_) return false;
  world_->SyncTransforms();
  return fixture_->GetBody()->IsEnabled() && fixture_->TestPoint(B(world));
}

void Collider2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::For(gameObject())) w->AddCollider(this);
}

void Collider2D::OnDisable() {
  if (world_) world_->RemoveCollider(this, LeaveFor(gameObject()));
}

void CircleCollider2D::SetRadius(float r) {
  radius_ = std::max(r, 0.0f);
  ShapeChanged();
}

void BoxCollider2D::SetSize(Vec2 s) {
  size_ = {std::max(s.x, 0.0f), std::max(s.y, 0.0f)};
  ShapeChanged();
}

// ------------------------------------------------------------------ Rigidbody2D

Rigidbody2D::~Rigidbody2D() {
  if (world_) world_->RemoveBody(this, PhysicsWorld::Leave::Silent);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
  if (type_ == t) return;
  type_ = t;
  if (world_) world_->BodyTypeChanged(this);
}

void Rigidbody2D::SetGravityScale(float g) {
  gravity_scale_ = g;
  if (body_) body_->SetGravityScale(g);
}

void Rigidbody2D::SetMass(float m) {
  mass_ = std::max(m, 1e-4f);
  if (world_) world_->BodyMassChanged(this);
}

void Rigidbody2D::SetLinearDrag(float d) {
  linear_drag_ = std::max(d, 0.0f);
  if (body_) body_->SetLinearDamping(linear_drag_);
}

void Rigidbody2D::SetAngularDrag(float d) {
  angular_drag_ = std::max(d, 0.0f);
  if (body_) body_->SetAngularDamping(angular_drag_);
}

void Rigidbody2D::SetFreezeRotation(bool on) {
  freeze_rotation_ = on;
  if (body_) {
    body_->SetFixedRotation(on);  // resets the mass data: put ours back
    world_->BodyMassChanged(this);
  }
}

void Rigidbody2D::SetSimulated(bool on) {
  if (simulated_ == on) return;
  simulated_ = on;
  if (world_) world_->BodySimulatedChanged(this);
}

Vec2 Rigidbody2D::velocity() const { return body_ ? V(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
  velocity_ = v;
  if (body_) {
    body_->SetLinearVelocity(B(v));
    if (v.SqrLength() > 0) body_->SetAwake(true);
  }
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : angular_velocity_;
}

void Rigidbody2D::SetAngularVelocity(float deg_per_s) {
  angular_velocity_ = deg_per_s;
  if (body_) body_->SetAngularVelocity(deg_per_s * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force) {
  if (body_) body_->ApplyForceToCenter(B(force), true);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
  if (body_) body_->ApplyLinearImpulseToCenter(B(impulse), true);
}

void Rigidbody2D::AddTorque(float torque) {
  if (body_) body_->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::position() const {
  if (body_) return V(body_->GetPosition());
  return gameObject() ? gameObject()->position().xy() : Vec2{};
}

float Rigidbody2D::rotation() const {
  if (body_) return body_->GetAngle() * kRad2Deg;
  return gameObject() ? gameObject()->rotation() : 0.0f;
}

void Rigidbody2D::MovePosition(Vec2 p) {
  has_move_ = true;
  move_target_ = p;
}

void Rigidbody2D::MoveRotation(float deg) {
  has_move_rot_ = true;
  move_rot_target_ = deg;
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::For(gameObject())) w->AddBody(this);
}

void Rigidbody2D::OnDisable() {
  if (world_) world_->RemoveBody(this, LeaveFor(gameObject()));
}

}  // namespace eng
