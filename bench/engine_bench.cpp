#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/tween.h"

namespace {

class Spinner : public eng::Component {
 public:
  void Update() override {
    auto* go = gameObject();
    go->SetLocalRotation(go->localRotation() + 90.0f * eng::Time::deltaTime());
  }
};

void BM_EngineFrame_2000Objects(benchmark::State& state) {
  eng::Engine e;
  auto* root = eng::GameObject::Create("root");
  for (int i = 0; i < 2000; ++i) {
    auto* o = eng::GameObject::Create('o' + std::to_string(i), root);
    o->SetLocalPosition({static_cast<float>(i % 40) * 0.2f, static_cast<float>(i / 40) * 0.2f, 0});
    o->AddComponent<Spinner>();
    // Each also breathes in and out for ever, the way idle bubbles and buttons do.
    eng::Tween::Scale(o, 1.1f, 0.5f + static_cast<float>(i % 7) * 0.1f)
        .SetEase(eng::Ease::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo);
  }
  e.Tick(1.0 / 60);
  for (auto _ : state) e.Tick(1.0 / 60);
  state.counters["objects"] = e.liveObjectCount();
  state.counters["tweens"] = static_cast<double>(e.tweens().ActiveCount());
}
BENCHMARK(BM_EngineFrame_2000Objects)->Unit(benchmark::kMicrosecond);

void BM_ObjectsCreateDestroy_2000(benchmark::State& state) {
  eng::Engine e;
  auto* root = eng::GameObject::Create("root");
  for (auto _ : state) {
    for (int i = 0; i < 2000; ++i) {
      auto* o = eng::GameObject::Create("b", root);
      o->AddComponent<Spinner>();
    }
    for (int i = root->childCount() - 1; i >= 0; --i) eng::Destroy(root->GetChild(i));
    e.Tick(1.0 / 60);
  }
}
BENCHMARK(BM_ObjectsCreateDestroy_2000)->Unit(benchmark::kMicrosecond);

}  // namespace
