// A level document with every one of the 150 rows filled (about 1,600 entries): reading it
// alone, and loading it and building the whole board with its objects, each with its picture,
// the elf with its creature and the clouds with their overlays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "bench_boards.h"
#include "board/board.h"
#include "board/grid.h"
#include "board/level_data.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/resources.h"

namespace {

std::string FullBoardDocument() {
  hexpop::LevelDocument d = benchboards::FullBoardLevel();
  d.bubble[0].key = "AJ";
  d.objectiveTarget = 1;
  for (int k = 0; k < 20; ++k) d.overlays.push_back({"S", 10 + k, 3, 0, 0});
  return hexpop::WriteLevelDocument(d);
}

void BM_LevelParse_Full(benchmark::State& state) {
  const std::string text = FullBoardDocument();
  size_t entries = 0;
  for (auto _ : state) {
    hexpop::LevelDocument doc = hexpop::ParseLevelDocument(text, "Data/level/Level_full");
    entries = doc.bubble.size();
    benchmark::DoNotOptimize(doc);
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LevelParse_Full)->Unit(benchmark::kMillisecond);

void BM_BoardBuild_Full(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("hexpop-bench-board-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Data" / "level");
  const int id = 9998;
  std::ofstream(dir / (hexpop::LevelResourceName(id) + ".json"), std::ios::binary) << FullBoardDocument();
  {
    eng::Engine engine;
    engine.resources().SetRoots({dir, HEXPOP_SOURCE_ASSETS, HEXPOP_BUILD_ASSETS});
    hexpop::LevelManager& lm = hexpop::LevelManager::Get();
    lm.Reset();
    size_t bubbles = 0;
    for (auto _ : state) {
      lm.selectedLevel = id;
      eng::GameObject* root = nullptr;
      benchboards::SceneRoot(root);
      hexpop::BuildBoardContainers(root);
      auto* spawner = root->AddComponent<hexpop::Board>();
      if (!spawner->Build()) state.SkipWithError(spawner->loadError.c_str());
      state.PauseTiming();
      bubbles = static_cast<size_t>(root->FindChild("-Ball")->childCount());
      eng::DestroyImmediate(root);
      state.ResumeTiming();
    }
    state.counters["bubbles"] = static_cast<double>(bubbles);
    lm.Reset();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_BoardBuild_Full)->Unit(benchmark::kMillisecond);

}  // namespace
