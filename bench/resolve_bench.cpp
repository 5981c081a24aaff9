// The resolution of one shot on a full board: a 200-bubble group popped by the shot and about
// 1,000 bubbles below it cut loose (marking, fall bodies and all), against a bare
// breadth-first flood fill over the same grid; and one frame with 1,000 bodies falling.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "bench_boards.h"
#include "board/board.h"
#include "board/bubble.h"
#include "board/grid.h"
#include "board/level_data.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "shot/falling_bubble.h"
#include "shot/resolution.h"

namespace {

namespace fs = std::filesystem;
constexpr int kLevel = 9997;
constexpr int kBandFirst = 10, kBandLast = 28, kLooseLast = 123;
constexpr hexpop::Cell kShot{kBandLast, 5};

// Rows 0..9 hold the band up, rows 10..28 are the band (one gap for the shot), rows 29..123
// hang from the band only.
std::string LargeGroupDocument() {
  hexpop::LevelDocument d = benchboards::BenchLevel();
  d.objectiveTarget = 0;
  for (int r = 0; r <= kLooseLast; ++r)
    for (int c = 0; c < hexpop::grid::RowWidth(r); ++c) {
      if (r == kShot.row && c == kShot.col) continue;
      const bool band = r >= kBandFirst && r <= kBandLast;
      d.bubble.push_back({band ? "A" : (r < kBandFirst ? "C" : ((r + c) % 2 ? "D" : "E")), r, c, 0, 0});
    }
  return hexpop::WriteLevelDocument(d);
}

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("hexpop-bench-resolve-" + std::to_string(::getpid()));
  Scratch() {
    fs::create_directories(dir / "Data" / "level");
    std::ofstream(dir / (hexpop::LevelResourceName(kLevel) + ".json"), std::ios::binary) << LargeGroupDocument();
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

eng::GameObject* BuildBoard(benchmark::State& state) {
  hexpop::LevelManager& lm = hexpop::LevelManager::Get();
  lm.selectedLevel = kLevel;
  eng::GameObject* root = nullptr;
  benchboards::SceneRoot(root);
  hexpop::BuildBoardContainers(root);
  auto* spawner = root->AddComponent<hexpop::Board>();
  if (!spawner->Build()) state.SkipWithError(spawner->loadError.c_str());
  root->AddComponent<hexpop::Resolution>();
  return root;
}

hexpop::Board* BoardOf(eng::GameObject* root) { return hexpop::ShotContext::Of(root)->board; }

hexpop::Bubble* PlaceShot(eng::GameObject* root) {
  hexpop::Board* board = BoardOf(root);
  hexpop::BubbleEntry d;
  d.key = "A";
  d.row = kShot.row;
  d.col = kShot.col;
  board->SpawnBubble(d);
  return board->BubbleInCell(kShot.row, kShot.col);
}

// The shot's whole resolution: group, reactions, combo, pops started, the fall marking and the
// fall itself (bodies made). The pop animations run in later frames and are not timed.
void BM_ResolveShot_FullBoard(benchmark::State& state) {
  Scratch scratch;
  eng::Engine engine;
  engine.resources().SetRoots({scratch.dir, HEXPOP_SOURCE_ASSETS});
  hexpop::LevelManager& lm = hexpop::LevelManager::Get();
  lm.Reset();
  int group = 0, fell = 0;
  double tGroup = 0, tMark = 0, tFall = 0, tLogic = 0, tObjects = 0;
  using Clock = std::chrono::steady_clock;
  auto us = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
  };
  for (auto _ : state) {
    state.PauseTiming();
    eng::GameObject* root = BuildBoard(state);
    hexpop::Bubble* shot = PlaceShot(root);
    hexpop::Resolution* rc = hexpop::ShotContext::Of(root)->resolution;
    rc->logicSeconds = rc->objectSeconds = 0;
    state.ResumeTiming();
    const auto t0 = Clock::now();
    rc->ResolveShot(shot, "");
    const auto t1 = Clock::now();
    rc->markLooseDue = false;
    rc->MarkLoose(true);
    const auto t2 = Clock::now();
    rc->FallNow(true);
    const auto t3 = Clock::now();
    tGroup += us(t0, t1);
    tMark += us(t1, t2);
    tFall += us(t2, t3);
    state.PauseTiming();
    tLogic += rc->logicSeconds * 1e6;
    tObjects += rc->objectSeconds * 1e6;
    group = rc->lastGroupSize;
    fell = rc->lastFallCount;
    eng::DestroyImmediate(root);
    state.ResumeTiming();
  }
  state.counters["group"] = group;
  state.counters["fell"] = fell;
  // Where the time goes, in microseconds per shot: the group and its pops, the fall marking,
  // and the fall (bodies made).
  const double n = static_cast<double>(state.iterations());
  state.counters["group_us"] = tGroup / n;
  state.counters["mark_us"] = tMark / n;
  state.counters["fall_us"] = tFall / n;
  // The same time split by kind: logic (searches, marking, cells emptied, scoring decisions),
  // which the bare flood fill below bounds, and object work (the objects' side of the group's
  // pops and the bodies made); see Resolution::logicSeconds.
  state.counters["logic_us"] = tLogic / n;
  state.counters["objects_us"] = tObjects / n;
  lm.Reset();
}
BENCHMARK(BM_ResolveShot_FullBoard)->Unit(benchmark::kMicrosecond);

// The lower bound: one breadth-first fill of the same board from the top row, over plain
// arrays.
void BM_FloodFill_FullBoard(benchmark::State& state) {
  std::array<signed char, hexpop::grid::kRows * hexpop::grid::kCols> colour{};
  for (int r = 0; r <= kLooseLast; ++r)
    for (int c = 0; c < hexpop::grid::RowWidth(r); ++c) colour[static_cast<size_t>(hexpop::grid::Index(r, c))] = 1;
  std::array<int, hexpop::grid::kRows * hexpop::grid::kCols> mark{};
  std::vector<hexpop::Cell> queue;
  queue.reserve(colour.size());
  int stamp = 0;
  size_t reached = 0;
  for (auto _ : state) {
    ++stamp;
    queue.clear();
    for (int c = 0; c < hexpop::grid::RowWidth(0); ++c) {
      queue.push_back({0, c});
      mark[static_cast<size_t>(c)] = stamp;
    }
    for (size_t i = 0; i < queue.size(); ++i)
      for (const hexpop::Cell& n : hexpop::grid::Neighbours(queue[i].row, queue[i].col)) {
        const size_t k = static_cast<size_t>(hexpop::grid::Index(n.row, n.col));
        if (!colour[k] || mark[k] == stamp) continue;
        mark[k] = stamp;
        queue.push_back(n);
      }
    reached = queue.size();
    benchmark::DoNotOptimize(reached);
  }
  state.counters["cells"] = static_cast<double>(reached);
}
BENCHMARK(BM_FloodFill_FullBoard)->Unit(benchmark::kMicrosecond);

// One frame (one fixed step) with 1,000 bubbles falling.
void BM_FallingFrame_1000Bodies(benchmark::State& state) {
  Scratch scratch;
  eng::Engine engine;
  engine.resources().SetRoots({scratch.dir, HEXPOP_SOURCE_ASSETS});
  hexpop::LevelManager& lm = hexpop::LevelManager::Get();
  lm.Reset();
  eng::GameObject* root = BuildBoard(state);
  hexpop::fall::SetUpLayers();
  hexpop::Board* board = BoardOf(root);
  int n = 0;
  for (int r = kBandLast + 1; r <= kLooseLast && n < 1000; ++r)
    for (int c = 0; c < hexpop::grid::RowWidth(r) && n < 1000; ++c)
      if (hexpop::Bubble* b = board->BubbleInCell(r, c)) {
        hexpop::MakeBubbleFall(b, false);
        ++n;
      }
  engine.Tick(0.02);
  for (auto _ : state) engine.Tick(0.02);
  state.counters["bodies"] = board->fallContainer->childCount();
  eng::DestroyImmediate(root);
  lm.Reset();
}
BENCHMARK(BM_FallingFrame_1000Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
