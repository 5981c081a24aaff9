#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/data_manager.h"
#include "data/store.h"
#include "economy/reward_dispatcher.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

// One reward as a feature hands it out (coins with their record and sound), and the store's
// commit that puts it on disk, on a real file.
void BM_GrantReward(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "hexpop-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::filesystem::path dir = tmpl;
  // Each grant writes its log lines; the benchmark measures the grant, not the console.
  const eng::LogLevel level = eng::Log::MinLevel();
  eng::Log::SetMinLevel(eng::LogLevel::Warning);
  {
    eng::Engine engine;
    engine.SetPrefs(std::make_unique<eng::SqlitePrefs>(dir));
    hexpop::DataManager::Instance().LoadAllTables();
    for (auto _ : state) {
      benchmark::DoNotOptimize(hexpop::GrantReward(2, 10, nullptr, false, "bench", "def"));
      hexpop::Store().Commit();
    }
    engine.SetPrefs(nullptr);
  }
  hexpop::DataManager::ResetForTests();
  eng::Log::SetMinLevel(level);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_GrantReward)->Unit(benchmark::kMicrosecond);

}  // namespace
