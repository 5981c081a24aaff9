#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"
#include "platform/tween.h"

namespace {

// A full board's worth of moves in flight: the cost of one tween phase.
void BM_Tweens_2000Active(benchmark::State& state) {
  eng::Engine e;
  auto* root = eng::GameObject::Create("root");
  for (int i = 0; i < 2000; ++i) {
    auto* o = eng::GameObject::Create('b' + std::to_string(i), root);
    const eng::Vec3 from{static_cast<float>(i % 40) * 0.2f, static_cast<float>(i / 40) * 0.2f, 0};
    o->SetLocalPosition(from);
    // Long enough never to finish while measured.
    eng::Tween::Move(o, from + eng::Vec3{1, 2, 0}, 1e6f);
  }
  auto& tweens = e.tweens();
  tweens.Update(1.0f / 60, 1.0f / 60);  // every tween has started and read its start values
  for (auto _ : state) tweens.Update(1.0f / 60, 1.0f / 60);
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_Tweens_2000Active)->Unit(benchmark::kMicrosecond);

}  // namespace
