// A language change with the map and every panel that can stand over it open: every label is
// filled again and the next frame is drawn, with the new script's glyphs laid out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/panel_stack.h"
#include "app/panel_types.h"
#include "data/data_manager.h"
#include "locale_audio/language.h"
#include "locale_audio/texts.h"
#include "main/game_wiring.h"
#include "platform/engine.h"
#include "platform/headless/offscreen.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render_world.h"
#include "platform/ui/label.h"

namespace {

void Frame(eng::Engine& e, eng::OffscreenBackend& b) {
  b.PumpEvents(e);
  e.Tick(b.FrameDelta());
  b.Render(e);
}

int LabelCount(eng::Engine& e) {
  std::vector<eng::Label*> labels;
  for (eng::Scene* s : {&e.activeScene(), &e.keptScene()})
    for (eng::GameObject* root : s->roots()) root->GetComponentsInChildren(labels, true);
  return static_cast<int>(labels.size());
}

// Counters: the median change in milliseconds (the target is under 50) and the labels on screen.
void BM_LanguageSwitch(benchmark::State& state) {
  const eng::LogLevel was = eng::Log::MinLevel();
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  {
    eng::Engine engine;
    engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    eng::RegisterWorldPass();
    hexpop::RegisterScenes(engine);
    hexpop::DataManager::Instance().LoadAllTables();
    hexpop::SetLanguageType(hexpop::LanguageType::English);
    eng::OffscreenBackend backend(engine, 720, 1280);
    engine.LoadSceneNow("MapScene");
    for (int i = 0; i < 10; ++i) Frame(engine, backend);
    using hexpop::UIPanelType;
    for (UIPanelType p : {UIPanelType::PrePlay, UIPanelType::MapOverview, UIPanelType::StarRewards, UIPanelType::Shop,
                          UIPanelType::BuyLivesChinaUI}) {
      hexpop::UI::Instance().OpenPanel(p);
      for (int i = 0; i < 40; ++i) Frame(engine, backend);
    }
    const std::vector<hexpop::LanguageType> order = {
        hexpop::LanguageType::Japanese, hexpop::LanguageType::Russian, hexpop::LanguageType::Thai,
        hexpop::LanguageType::SimplifiedChinese, hexpop::LanguageType::English};
    std::vector<double> ms;
    size_t next = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      hexpop::ChangeLanguage(order[next++ % order.size()]);
      Frame(engine, backend);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["labels"] = LabelCount(engine);
    state.counters["panels"] = hexpop::UI::Instance().GetPanelCount();
    hexpop::SetLanguageType(hexpop::LanguageType::English);
  }
  eng::Log::SetMinLevel(was);
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
