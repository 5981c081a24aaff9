// A level document with every one of the 150 rows filled (about 1,600 entries): reading it
// alone, and loading it and building the whole board with its objects, each with its picture,
// the elf with its creature and the clouds with their overlays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A document of 1 MB: the full board's entries over and over. Arg 0 is a document the quick
// pass takes; arg 1 adds one key a level doesn't have, which sends it through the full reader
// (the tree and the repeated-key check).
void BM_LevelParse_1MB(benchmark::State& state) {
  hexpop::LevelDocument d = benchboards::FullBoardLevel();
  const std::vector<hexpop::BubbleEntry> once = d.bubble;
  std::string text = hexpop::WriteLevelDocument(d);
  while (text.size() < 1'000'000) {
    d.bubble.insert(d.bubble.end(), once.begin(), once.end());
    text = hexpop::WriteLevelDocument(d);
  }
  if (state.range(0) == 1) text.insert(1, "\"note\": \"hand-edited\",");
  std::vector<std::string> problems;
  for (auto _ : state) {
    problems.clear();
    hexpop::LevelDocument doc = hexpop::ParseLevelDocument(text, "Data/level/Level_1mb", problems);
    benchmark::DoNotOptimize(doc);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["problems"] = static_cast<double>(problems.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LevelParse_1MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
