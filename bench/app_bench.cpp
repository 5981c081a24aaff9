// Start-up of a player who has played before: from no engine at all to the first frame in which
// the map answers the player (tables, store, title screen, loading bar, map scene), headless.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/scene_flow.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

static void BM_Startup_ToMap(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "hexpop-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::filesystem::path folder = tmpl;
  {
    eng::SqlitePrefs played(folder);
    played.SetInt("168DB_FirstLoginGame", 1);
    played.SetInt("168DB_iNowPassLevelID", 37);
    played.Commit();
  }
  const eng::LogLevel was = eng::Log::MinLevel();
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  int frames = 0;
  for (auto _ : state) {
    hexpop::ResetAppState();
    auto engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(folder));
    hexpop::RegisterAppScenes(*engine);
    engine->LoadSceneNow(hexpop::kTitleSceneName);
    frames = 0;
    while (!(hexpop::MapPlaceholder::Now() && hexpop::MapPlaceholder::Now()->interactive) && frames < 5000) {
      engine->Tick(1.0 / 60);
      ++frames;
    }
    benchmark::DoNotOptimize(frames);
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  eng::Log::SetMinLevel(was);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_Startup_ToMap)->Unit(benchmark::kMillisecond);

}  // namespace
