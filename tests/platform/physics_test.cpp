// Physics on the fixed step: bodies and transforms, trigger and collision events, layers, queries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

using namespace eng;

namespace {

std::vector<std::string> g_events;

// Logs "<object> <hook> <other object> @<fixed step, counted from 0>" and runs an optional reaction.
class Listener : public Component {
 public:
  std::function<void(const std::string& hook, GameObject* other)> react;
  void OnTriggerEnter2D(Collider2D* o) override { Note("TriggerEnter", o->gameObject()); }
  void OnTriggerExit2D(Collider2D* o) override { Note("TriggerExit", o->gameObject()); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    last_collision = c;
    Note("CollisionEnter", c.gameObject);
  }
  void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", c.gameObject); }
  Collision2D last_collision;

 private:
  void Note(const std::string& hook, GameObject* other) {
    g_events.push_back(gameObject()->name + " " + hook + " " + other->name + " @" +
                       std::to_string(Engine::Get().time().fixedStepCount));
    if (react) react(hook, other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    Physics2D::ResetSettings();
  }
  void TearDown() override { Physics2D::ResetSettings(); }

  // One frame holding exactly one fixed step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) e.Tick(0.02);
  }

  GameObject* Ball(const std::string& name, Vec2 at, int layer = 0) {
    auto* o = GameObject::Create(name);
    o->layer = layer;
    o->SetPosition({at, 0});
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetMass(0.5f);
    o->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    o->AddComponent<Listener>();
    return o;
  }

  GameObject* Box(const std::string& name, Vec2 at, Vec2 size, bool trigger, int layer = 0) {
    auto* o = GameObject::Create(name);
    o->layer = layer;
    o->SetPosition({at, 0});
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    o->AddComponent<Listener>();
    return o;
  }

  std::vector<std::string> EventsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& s : g_events)
      if (s.rfind(prefix + " ", 0) == 0) out.push_back(s);
    return out;
  }

  Engine e;
};

// Where a body falling from rest under gravity is after n fixed steps (Box2D's integrator).
float FallenAfter(int n) { return 9.81f * 0.02f * 0.02f * static_cast<float>(n * (n + 1)) / 2; }

TEST_F(PhysicsTest, FallingBodyEntersATriggerOnceAndExitsWhenItLeaves) {
  auto run = [this] {
    g_events.clear();
    const int start = e.time().fixedStepCount;
    auto* zone = Box("zone", {0, 0}, {4, 1}, true);
    auto* ball = Ball("ball", {0, 3});
    float y_at_enter = 0;
    zone->GetComponent<Listener>()->react = [&](const std::string& hook, GameObject* other) {
      // Delivered after the step, with the body's place already written to its object.
      if (hook == "TriggerEnter") y_at_enter = other->position().y;
    };
    Step(80);
    EXPECT_LT(y_at_enter, 0.5f + 0.3f + 0.011f) << "enters only once it overlaps";
    EXPECT_GT(y_at_enter, 0.8f - 0.2f) << "and in the step it starts overlapping";
    EXPECT_LT(ball->position().y, -0.8f);
    auto events = g_events;
    for (auto& s : events) {  // steps counted from the start of the run
      size_t at = s.find('@');
      s = s.substr(0, at + 1) + std::to_string(std::stoi(s.substr(at + 1)) - start);
    }
    DestroyImmediate(zone);
    DestroyImmediate(ball);
    return events;
  };
  auto first = run();
  ASSERT_EQ(first.size(), 4u) << ::testing::PrintToString(first);
  EXPECT_EQ(first[0].substr(0, first[0].find('@')), "zone TriggerEnter ball ");
  EXPECT_EQ(first[1].substr(0, first[1].find('@')), "ball TriggerEnter zone ");
  EXPECT_EQ(first[2].substr(0, first[2].find('@')), "zone TriggerExit ball ");
  EXPECT_EQ(first[3].substr(0, first[3].find('@')), "ball TriggerExit zone ");
  // The same run gives the same steps.
  auto second = run();
  EXPECT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size() && i < second.size(); ++i)
    EXPECT_EQ(first[i].substr(first[i].find('@')), second[i].substr(second[i].find('@')));
}

TEST_F(PhysicsTest, DynamicBodiesWriteBackAndKinematicBodiesFollowTheirTransform) {
  auto* ball = Ball("ball", {1, 5});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  Step(10);
  EXPECT_NEAR(ball->position().y, 5 - FallenAfter(10), 1e-4f);
  EXPECT_FLOAT_EQ(ball->position().x, 1);
  EXPECT_EQ(rb->position(), ball->position().xy());
  // Game code placing a dynamic body moves it there.
  ball->SetPosition({-2, 7, 0});
  Step();
  EXPECT_NEAR(ball->position().x, -2, 1e-5f);
  EXPECT_GT(ball->position().y, 6.5f);

  // A body added after its collider takes the collider over.
  auto* late = GameObject::Create("late");
  auto* late_col = late->AddComponent<CircleCollider2D>();
  auto* late_rb = late->AddComponent<Rigidbody2D>();
  EXPECT_EQ(late_col->attachedRigidbody(), late_rb);
  Step();
  EXPECT_LT(late->position().y, 0);

  // A kinematic body under a moving parent, and a plain collider: both follow.
  auto* holder = GameObject::Create("holder");
  auto* shot = GameObject::Create("shot", holder);
  shot->SetLocalPosition({1, 0, 0});
  auto* krb = shot->AddComponent<Rigidbody2D>();
  krb->SetBodyType(RigidbodyType2D::Kinematic);
  shot->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
  shot->AddComponent<Listener>();
  Step();
  holder->SetPosition({10, 10, 0});
  Step();
  EXPECT_EQ(krb->position(), Vec2(11, 10));
  EXPECT_EQ(shot->position().xy(), Vec2(11, 10)) << "a kinematic body doesn't fall";

  // The kinematic body moved by its transform into a trigger on a plain collider fires it
  // (Box2D alone pairs nothing without a dynamic body).
  Box("gate", {20, 10}, {1, 1}, true);
  holder->SetPosition({19, 10, 0});
  Step();
  EXPECT_EQ(EventsOf("gate"),
            std::vector<std::string>{"gate TriggerEnter shot @" + std::to_string(e.time().fixedStepCount - 1)});
}

TEST_F(PhysicsTest, BodySettingsShapeTheMotion) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody2D*)> setup;
    Vec2 impulse;
    Vec2 expected_velocity;  // right after one step without gravity
  };
  const float drag_factor = 1.0f / (1.0f + 0.02f * 0.3f);  // Box2D's damping per step
  std::vector<Case> cases = {
      {"mass 0.5 takes an impulse of 1 as 2 u/s", [](Rigidbody2D*) {}, {1, 0}, {2, 0}},
      {"mass 2", [](Rigidbody2D* rb) { rb->SetMass(2); }, {1, 0}, {0.5f, 0}},
      {"freezing rotation keeps the mass", [](Rigidbody2D* rb) { rb->SetFreezeRotation(true); }, {1, 0}, {2, 0}},
      {"a trigger collider adds no mass",
       [](Rigidbody2D* rb) {
         auto* t = rb->gameObject()->AddComponent<BoxCollider2D>();
         t->SetSize({3, 3});
         t->SetTrigger(true);
       },
       {1, 0},
       {2, 0}},
      {"linear drag", [](Rigidbody2D* rb) { rb->SetLinearDrag(0.3f); }, {1, 0}, {2 * drag_factor, 0}},
      {"velocity set directly",
       [](Rigidbody2D* rb) {
         rb->SetVelocity({0, 3});
       },
       {0, 0},
       {0, 3}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* ball = Ball("ball", {0, 0});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    c.setup(rb);
    rb->AddImpulse(c.impulse);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.expected_velocity.x, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, c.expected_velocity.y, 1e-4f);
    DestroyImmediate(ball);
  }
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichPairsMeet) {
  struct Case {
    const char* name;
    int ball_layer, box_layer;
    bool box_is_trigger;
    bool meet;
  };
  const Case cases[] = {
      {"trigger, layers collide", 9, 13, true, true},
      {"trigger, pair ignored", 9, 12, true, false},
      {"solid, layers collide", 9, 13, false, true},
      {"solid, pair ignored: falls through", 12, 9, false, false},
      {"same layer always meets unless ignored", 12, 12, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_events.clear();
    Physics2D::ResetSettings();
    Physics2D::IgnoreLayerCollision(9, 12);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(12, 9)) << "the matrix is symmetric";
    auto* box = Box("box", {0, 0}, {4, 1}, c.box_is_trigger, c.box_layer);
    auto* ball = Ball("ball", {0, 1.5f}, c.ball_layer);
    Step(60);
    auto seen = EventsOf("box");
    EXPECT_EQ(!seen.empty(), c.meet) << ::testing::PrintToString(seen);
    if (!c.box_is_trigger) {
      EXPECT_EQ(ball->position().y > 0.5f, c.meet) << "rests on the box or falls through";
    }
    DestroyImmediate(box);
    DestroyImmediate(ball);
  }
}

TEST_F(PhysicsTest, ChangingTheMatrixOrALayerEndsAPairInContact) {
  Box("floor", {0, 0}, {4, 1}, false, 17);
  auto* ball = Ball("ball", {0, 1.0f}, 9);
  Step(30);
  ASSERT_EQ(EventsOf("floor").size(), 1u);
  EXPECT_GT(ball->position().y, 0.7f) << "resting on the floor";
  Physics2D::IgnoreLayerCollision(9, 17);
  Step(2);
  auto floor_events = EventsOf("floor");
  ASSERT_EQ(floor_events.size(), 2u);
  EXPECT_EQ(floor_events[1].substr(0, floor_events[1].find('@')), "floor CollisionExit ball ");
  Step(30);
  EXPECT_LT(ball->position().y, -1.0f) << "fell through once ignored";

  // A trigger pair ends as soon as the object's layer moves to an ignored one.
  g_events.clear();
  auto* zone = Box("zone", {10, 0}, {2, 2}, true, 13);
  auto* idle = Box("idle", {10, 0}, {0.5f, 0.5f}, false, 14);
  Step();
  EXPECT_EQ(EventsOf("zone").size(), 1u);
  Physics2D::IgnoreLayerCollision(13, 15);
  idle->layer = 15;
  Step();
  EXPECT_EQ(EventsOf("zone").back().substr(0, 21), "zone TriggerExit idle");
  (void)zone;
}

TEST_F(PhysicsTest, CollisionReportsTheOtherSideAndTheImpact) {
  auto* floor = Box("floor", {0, 0}, {4, 1}, false, 0);
  auto* ball = Ball("ball", {0, 2}, 0);
  Step(40);
  auto* l = ball->GetComponent<Listener>();
  ASSERT_EQ(EventsOf("ball").size(), 1u);
  const Collision2D& c = l->last_collision;
  EXPECT_EQ(c.gameObject, floor);
  EXPECT_EQ(c.collider, floor->GetComponent<Collider2D>());
  EXPECT_EQ(c.rigidbody, nullptr) << "the floor has no Rigidbody2D";
  EXPECT_EQ(c.ownCollider, ball->GetComponent<Collider2D>());
  EXPECT_LT(c.relativeVelocity.y, -3.0f) << "falling onto it";
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
  EXPECT_NEAR(c.point.y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, PointAndCircleQueriesFilterByLayerMask) {
  auto* button = Box("button", {0, 0}, {1, 1}, true, 5);
  button->SetPosition({0, 0, -1});  // in front
  auto* bucket = GameObject::Create("bucket");
  bucket->layer = 12;
  bucket->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  auto* far = GameObject::Create("far");
  far->layer = 12;
  far->SetPosition({3, 0, 0});
  far->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  auto* hidden = GameObject::Create("hidden");
  hidden->AddComponent<CircleCollider2D>()->SetRadius(5);
  hidden->SetActive(false);

  auto names = [](const std::vector<Collider2D*>& cs) {
    std::string s;
    for (auto* c : cs) s += c->gameObject()->name + ";";
    return s;
  };
  struct Case {
    const char* what;
    Vec2 at;
    float radius;  // 0: a point query
    LayerMask mask;
    std::string expected;
  };
  const Case cases[] = {
      {"point on both, front first", {0.1f, 0.1f}, 0, kAllLayers, "button;bucket;"},
      {"point, bucket layer only", {0.1f, 0.1f}, 0, Physics2D::Mask({12}), "bucket;"},
      {"point, layers without colliders", {0.1f, 0.1f}, 0, Physics2D::Mask({9, 17}), ""},
      {"point in the box's corner, outside the circle", {0.45f, 0.45f}, 0, kAllLayers, "button;"},
      {"point nowhere", {1.5f, 0}, 0, kAllLayers, ""},
      {"circle reaching all three", {1.5f, 0}, 1.05f, kAllLayers, "button;bucket;far;"},
      {"circle, layer 12 only", {1.5f, 0}, 1.05f, Physics2D::Mask({12}), "bucket;far;"},
      {"circle touching only the far one", {2.2f, 0}, 0.5f, kAllLayers, "far;"},
      {"circle short of everything", {1.5f, 0}, 0.9f, kAllLayers, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto all =
        c.radius > 0 ? Physics2D::OverlapCircleAll(c.at, c.radius, c.mask) : Physics2D::OverlapPointAll(c.at, c.mask);
    EXPECT_EQ(names(all), c.expected);
    Collider2D* first =
        c.radius > 0 ? Physics2D::OverlapCircle(c.at, c.radius, c.mask) : Physics2D::OverlapPoint(c.at, c.mask);
    EXPECT_EQ(first, all.empty() ? nullptr : all.front());
  }
  // Queries see a transform moved since the last step, and colliders grow with their object.
  bucket->SetPosition({-5, 0, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({-5, 0.2f}), bucket->GetComponent<Collider2D>());
  EXPECT_TRUE(bucket->GetComponent<Collider2D>()->OverlapPoint({-5.2f, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint({-5, 0.9f}), nullptr);
  bucket->SetLocalScale(2);
  EXPECT_EQ(Physics2D::OverlapPoint({-5, 0.9f}), bucket->GetComponent<Collider2D>());
}

TEST_F(PhysicsTest, DisablingTheBodyLeavesAStaticColliderAndEnablingItResumes) {
  auto* ball = Ball("ball", {0, 0});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  auto* col = ball->GetComponent<Collider2D>();
  Step(5);
  const Vec2 v = rb->velocity();
  ASSERT_LT(v.y, -0.5f);
  rb->SetEnabled(false);
  EXPECT_EQ(col->attachedRigidbody(), nullptr);
  const float y = ball->position().y;
  Step(5);
  EXPECT_FLOAT_EQ(ball->position().y, y) << "a collider without a body stays where its object is";
  EXPECT_EQ(Physics2D::OverlapPoint({0, y}), col);
  rb->SetEnabled(true);
  EXPECT_EQ(col->attachedRigidbody(), rb);
  EXPECT_EQ(rb->velocity(), v) << "the body keeps its velocity while away";
  Step();
  EXPECT_LT(ball->position().y, y);
  EXPECT_EQ(ball->scene()->physics().colliderCount(), 1);
  EXPECT_EQ(ball->scene()->physics().bodyCount(), 1);
}

TEST_F(PhysicsTest, DestroyedObjectsGetNoEventsAndDestroyingInAHookIsSafe) {
  auto* zone = Box("zone", {0, 0}, {6, 1}, true);
  auto* a = Ball("a", {-1, 2});
  auto* b = Ball("b", {1, 2});
  // The zone's first enter destroys the other ball; the first ball destroys itself on entering.
  zone->GetComponent<Listener>()->react = [&](const std::string& hook, GameObject* other) {
    if (hook == "TriggerEnter" && other == a) Destroy(b);
  };
  a->GetComponent<Listener>()->react = [&](const std::string& hook, GameObject*) {
    if (hook == "TriggerEnter") Destroy(a);
  };
  Ref<GameObject> ra(a), rb(b);
  Step(60);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  std::vector<std::string> plain;
  for (auto& s : g_events) plain.push_back(s.substr(0, s.find(" @")));
  // b entered in the same step as a, after a's hooks: it never got its enter, nor did the zone.
  // The zone still gets its exit for a when a goes at the end of the frame; a is told nothing.
  EXPECT_EQ(plain, (std::vector<std::string>{"zone TriggerEnter a", "a TriggerEnter zone", "zone TriggerExit a"}));
  EXPECT_EQ(zone->scene()->physics().touchingPairCount(), 0);
}

TEST_F(PhysicsTest, LeavingWhileTouchingEndsThePairAndReturningEntersAgain) {
  auto* zone = Box("zone", {0, 0}, {2, 2}, true);
  auto* block = Box("block", {0, 0}, {0.5f, 0.5f}, false);
  Step();
  ASSERT_EQ(g_events.size(), 2u);
  auto plain = [] {
    std::vector<std::string> out;
    for (auto& s : g_events) out.push_back(s.substr(0, s.find(" @")));
    g_events.clear();
    return out;
  };
  plain();
  struct Case {
    const char* what;
    std::function<void()> leave, back;
    std::vector<std::string> on_leave;
  };
  auto* col = block->GetComponent<BoxCollider2D>();
  const Case cases[] = {
      {"object deactivated: only the other side hears",
       [&] { block->SetActive(false); },
       [&] { block->SetActive(true); },
       {"zone TriggerExit block"}},
      {"collider disabled: both sides hear",
       [&] { col->SetEnabled(false); },
       [&] { col->SetEnabled(true); },
       {"zone TriggerExit block", "block TriggerExit zone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.leave();
    EXPECT_EQ(plain(), c.on_leave);
    Step(3);
    EXPECT_TRUE(plain().empty()) << "nothing while away";
    EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}), zone->GetComponent<Collider2D>());
    c.back();
    Step();
    EXPECT_EQ(plain(), (std::vector<std::string>{"zone TriggerEnter block", "block TriggerEnter zone"}));
  }
  // A body switched off takes its colliders out of the pairs and the queries.
  auto* ball = Ball("ball", {5, 0});
  ball->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  ball->SetPosition({0.5f, 0.5f, 0});
  Step();
  plain();
  ball->GetComponent<Rigidbody2D>()->SetSimulated(false);
  EXPECT_EQ(plain(), (std::vector<std::string>{"zone TriggerExit ball", "ball TriggerExit zone"}));
  EXPECT_EQ(Physics2D::OverlapPointAll({0.6f, 0.6f}, Physics2D::Mask({0})).size(), 1u) << "only the zone";
}

// Near a trigger's edges and corners the answer must be Box2D's own: shapes carry a rounding
// radius, and past a corner a side's separation understates the distance.
TEST_F(PhysicsTest, TriggerOverlapIsExactAtEdgesAndCorners) {
  struct Case {
    const char* name;
    bool circle;  // else a box of `size`
    Vec2 at;
    float size;
    float rotation;
    bool overlaps;
  };
  // The zone is a 2x2 box at the origin; circles have radius 0.3, boxes carry 0.01 of rounding.
  const Case cases[] = {
      {"circle deep inside", true, {0.2f, 0.1f}, 0, 0, true},
      {"circle across an edge", true, {1.2f, 0}, 0, 0, true},
      {"circle within the rounding of an edge", true, {1.305f, 0}, 0, 0, true},
      {"circle clear of an edge", true, {1.33f, 0}, 0, 0, false},
      {"circle across a corner", true, {1.2f, 1.2f}, 0, 0, true},
      {"circle inside both sides' reach but off the corner", true, {1.25f, 1.25f}, 0, 0, false},
      {"box sharing an edge", false, {1.5f, 0.3f}, 1, 0, true},
      {"box within the roundings", false, {1.515f, 0.3f}, 1, 0, true},
      {"box a gap apart", false, {1.6f, 0}, 1, 0, false},
      {"boxes corner to corner, touching", false, {1.505f, 1.505f}, 1, 0, true},
      {"boxes corner to corner, apart", false, {1.52f, 1.52f}, 1, 0, false},
      {"turned box pointing at a side", false, {1.7f, 0}, 1, 45, true},
      {"turned box facing a corner", false, {1.6f, 1.6f}, 1, 45, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_events.clear();
    auto* zone = Box("zone", {0, 0}, {2, 2}, true);
    auto* thing = GameObject::Create("thing");
    thing->SetPosition({c.at, 0});
    thing->SetRotation(c.rotation);
    if (c.circle)
      thing->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    else
      thing->AddComponent<BoxCollider2D>()->SetSize({c.size, c.size});
    Step(2);
    EXPECT_EQ(EventsOf("zone").size(), c.overlaps ? 1u : 0u) << ::testing::PrintToString(g_events);
    DestroyImmediate(zone);
    DestroyImmediate(thing);
  }
}

// Two static colliders keep their pair from step to step; whatever changes one of them must
// still end or start it.
TEST_F(PhysicsTest, StaticPairsFollowMovesAndReshapes) {
  Box("zone", {0, 0}, {2, 2}, true);
  auto* holder = GameObject::Create("holder");
  auto* post = GameObject::Create("post", holder);
  post->SetLocalPosition({3, 0, 0});
  auto* box = post->AddComponent<BoxCollider2D>();
  box->SetSize({1, 1});
  auto zoneSaw = [this] {
    std::vector<std::string> out;
    for (auto& s : EventsOf("zone")) out.push_back(s.substr(0, s.find(" @")));
    g_events.clear();
    return out;
  };
  using Seen = std::vector<std::string>;
  Step(3);
  EXPECT_EQ(zoneSaw(), Seen{});
  post->SetLocalPosition({1.2f, 0, 0});
  Step(3);
  EXPECT_EQ(zoneSaw(), Seen{"zone TriggerEnter post"}) << "moved in";
  box->SetSize({0.2f, 0.2f});
  Step(3);
  EXPECT_EQ(zoneSaw(), Seen{"zone TriggerExit post"}) << "shrunk away";
  post->SetLocalScale(5);
  Step(3);
  EXPECT_EQ(zoneSaw(), Seen{"zone TriggerEnter post"}) << "scaled back in";
  holder->SetPosition({4, 0, 0});
  Step(3);
  EXPECT_EQ(zoneSaw(), Seen{"zone TriggerExit post"}) << "carried off by its parent";
  holder->SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(zoneSaw(), Seen{"zone TriggerEnter post"}) << "and back";
  // A falling body passes through while the statics stand still.
  Ball("ball", {0, 2});
  Step(60);
  EXPECT_EQ(zoneSaw(), (Seen{"zone TriggerEnter ball", "zone TriggerExit ball"}));
  // The zone stops being a trigger, and becomes one again.
  auto* zone = GameObject::Find("zone")->GetComponent<BoxCollider2D>();
  zone->SetTrigger(false);
  EXPECT_EQ(zoneSaw(), Seen{"zone TriggerExit post"});
  Step(3);
  EXPECT_EQ(zoneSaw(), Seen{}) << "solid statics never meet";
  zone->SetTrigger(true);
  Step();
  EXPECT_EQ(zoneSaw(), Seen{"zone TriggerEnter post"});
}

// A ball left to fall asleep on a floor must notice whatever ends its contact, even though
// nothing in the world is awake when it happens. (A static floor moved or shrunk under a sleeping
// body leaves it asleep, as Box2D does.)
TEST_F(PhysicsTest, ASleepingBodyFallsWhenItsFloorGoes) {
  struct Case {
    const char* name;
    std::function<void(GameObject* floor)> disturb;
  };
  const Case cases[] = {
      {"the pair is ignored", [](GameObject*) { Physics2D::IgnoreLayerCollision(9, 17); }},
      {"the floor changes layer",
       [](GameObject* f) {
         Physics2D::IgnoreLayerCollision(9, 18);
         f->layer = 18;
       }},
      {"the floor's collider is switched off",
       [](GameObject* f) { f->GetComponent<BoxCollider2D>()->SetEnabled(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Physics2D::ResetSettings();
    auto* floor = Box("floor", {0.5f, 0}, {4, 1}, false, 17);
    auto* ball = Ball("ball", {0, 0.9f}, 9);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    for (int i = 0; i < 200 && rb->IsAwake(); ++i) Step();
    ASSERT_FALSE(rb->IsAwake()) << "settles and sleeps";
    const float rest = ball->position().y;
    Step(5);
    EXPECT_EQ(ball->position().y, rest);
    c.disturb(floor);
    Step(20);
    EXPECT_LT(ball->position().y, rest - 0.3f);
    DestroyImmediate(floor);
    DestroyImmediate(ball);
  }
}

TEST_F(PhysicsTest, WorldIsPerSceneAndGoesWithIt) {
  e.RegisterScene("level", [](Scene&) {});
  e.LoadSceneNow("level");
  Scene* s = &e.activeScene();
  EXPECT_EQ(s->physicsIfAny(), nullptr) << "created on first use";
  auto* kept = Box("kept", {0, 0}, {1, 1}, true);
  auto* level = Box("level", {0, 0}, {1, 1}, false);
  DontDestroyOnLoad(kept);
  ASSERT_NE(s->physicsIfAny(), nullptr);
  Step();
  EXPECT_EQ(EventsOf("kept").size(), 1u);
  e.LoadSceneNow("level");
  // The kept collider joined the kept scene's world; the level's collider went with its scene.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), kept->GetComponent<Collider2D>());
  ASSERT_NE(e.keptScene().physicsIfAny(), nullptr);
  EXPECT_EQ(e.keptScene().physicsIfAny()->colliderCount(), 1);
  EXPECT_EQ(e.activeScene().physicsIfAny(), nullptr);
  (void)level;
}

}  // namespace

// Hundreds of bodies made and dropped between two steps (a fall cut short by the level's end)
// must leave the pairs of the bodies that stay exactly as they would be without them.
TEST_F(PhysicsTest, BodiesMadeAndDroppedBetweenStepsLeaveTheOthersPairsAlone) {
  auto run = [&](int dropped) {
    g_events.clear();
    const auto start = Engine::Get().time().fixedStepCount;
    auto* floor = Box("floor", {0, 0}, {4, 1}, false);
    auto* resting = Ball("resting", {0, 0.79f});
    auto* falling = Ball("falling", {1, 2});
    std::vector<GameObject*> extra;
    for (int i = 0; i < dropped; ++i)
      extra.push_back(Ball("extra", {20.0f + static_cast<float>(i % 20), static_cast<float>(i / 20)}));
    for (GameObject* o : extra) DestroyImmediate(o);
    Step(40);
    // Steps counted from this run's start.
    std::vector<std::string> events;
    for (const std::string& ev : g_events) {
      const size_t at = ev.rfind('@');
      events.push_back(ev.substr(0, at + 1) +
                       std::to_string(std::stoll(ev.substr(at + 1)) - static_cast<long long>(start)));
    }
    for (GameObject* o : {floor, resting, falling}) DestroyImmediate(o);
    Step();
    return events;
  };
  const std::vector<std::string> alone = run(0);
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(run(600), alone);
}
