#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace {

class EnterCounter : public eng::Component {
 public:
  void OnTriggerEnter2D(eng::Collider2D*) override { ++enters; }
  void OnTriggerExit2D(eng::Collider2D*) override { ++exits; }
  int enters = 0, exits = 0;
};

// 300 falling bubbles (the thrown ones: dynamic circles r 0.3, mass 0.5, drag 0.3) dropping
// through 5 bucket triggers; each iteration is one fixed physics step. Every 60 steps the
// bubbles go back to the top, outside the timing.
void BM_Physics_300FallingBubbles(benchmark::State& state) {
  eng::Engine e;
  eng::Physics2D::ResetSettings();
  std::vector<EnterCounter*> buckets;
  for (int i = 0; i < 5; ++i) {
    auto* b = eng::GameObject::Create("bucket" + std::to_string(i));
    b->layer = 12 + i;
    b->SetPosition({-5.6f + 2.8f * static_cast<float>(i), -2.0f, 0});
    auto* box = b->AddComponent<eng::BoxCollider2D>();
    box->SetSize({2.6f, 1.0f});
    box->SetTrigger(true);
    buckets.push_back(b->AddComponent<EnterCounter>());
  }
  std::vector<eng::GameObject*> bubbles;
  std::vector<eng::Vec2> start;
  for (int i = 0; i < 300; ++i) {
    auto* o = eng::GameObject::Create("bubble");
    o->layer = 9;
    eng::Vec2 p{-7.0f + 0.7f * static_cast<float>(i % 20), 1.5f + 0.7f * static_cast<float>(i / 20)};
    o->SetPosition({p, 0});
    auto* rb = o->AddComponent<eng::Rigidbody2D>();
    rb->SetGravityScale(1);
    rb->SetMass(0.5f);
    rb->SetLinearDrag(0.3f);
    o->AddComponent<eng::CircleCollider2D>()->SetRadius(0.3f);
    bubbles.push_back(o);
    start.push_back(p);
  }
  eng::PhysicsWorld& world = e.activeScene().physics();
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 60 == 0) {
      state.PauseTiming();
      for (size_t i = 0; i < bubbles.size(); ++i) {
        bubbles[i]->SetPosition({start[i], 0});
        bubbles[i]->GetComponent<eng::Rigidbody2D>()->SetVelocity({0, 0});
      }
      state.ResumeTiming();
    }
    world.Step(0.02f);
  }
  int enters = 0;
  for (auto* b : buckets) enters += b->enters;
  state.counters["trigger_enters_per_step"] = benchmark::Counter(static_cast<double>(enters) / steps);
  state.counters["bodies"] = world.bodyCount();
}
BENCHMARK(BM_Physics_300FallingBubbles)->Unit(benchmark::kMicrosecond);

}  // namespace
