// The shot on a full 150-row board: one landing prediction with the flattest accepted aim from
// the launcher under the lowest row (two wall bounces before it touches), and one frame of
// aiming in the game scene (the guide's redraw with the pointer held).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "bench_boards.h"
#include "board/board.h"
#include "board/board_scroll.h"
#include "board/grid.h"
#include "board/level_data.h"
#include "board/level_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "shot/aim_guide.h"
#include "shot/landing.h"
#include "shot/shot.h"
#include "shot/shot_scene.h"

namespace {

using hexpop::grid::kRows;
using hexpop::grid::RowWidth;

// Where the launcher sits once the camera follows a board whose lowest row is 149.
eng::Vec2 LauncherUnderRow149() {
  const float camera = hexpop::grid::CellPosition(149, 0).y - hexpop::BoardScroll::kTargetOffset;
  return {0, camera - 0.4f + hexpop::kReadySlot1.y};
}

void BM_LandingPrediction_FullBoard(benchmark::State& state) {
  hexpop::shot::BoardSnapshot board;
  board.Reset();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < RowWidth(r); ++c) {
      const eng::Vec2 p = hexpop::grid::CellPosition(r, c);
      board.AddBubble({p.x, p.y, r, c, false, false, false});
      board.SetCell(r, c, true, false, false);
    }
  board.Finish();
  const eng::Vec2 start = LauncherUnderRow149();
  const eng::Vec2 aim{std::sqrt(1 - hexpop::shot::kMinAimY * hexpop::shot::kMinAimY), hexpop::shot::kMinAimY};
  int steps = 0;
  for (auto _ : state) {
    hexpop::shot::Landing l = hexpop::shot::PredictLanding(board, start, aim);
    benchmark::DoNotOptimize(l);
    steps = l.steps;
  }
  state.counters["steps"] = steps;
  state.counters["bubbles"] = static_cast<double>(board.bubbles().size());
}
BENCHMARK(BM_LandingPrediction_FullBoard)->Unit(benchmark::kMicrosecond);

std::string FullBoardDocument() {
  hexpop::LevelDocument d = benchboards::FullBoardLevel();
  return hexpop::WriteLevelDocument(d);
}

void BM_AimFrame_FullBoard(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("hexpop-shot-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Data/level");
  std::ofstream(dir / "Data/level/Level_20.json") << FullBoardDocument();
  {
    eng::Engine engine;
    engine.resources().SetRoots({dir, HEXPOP_SOURCE_ASSETS});
    hexpop::LevelManager& lm = hexpop::LevelManager::Get();
    lm.Reset();
    lm.selectedLevel = 20;
    eng::GameObject* root = nullptr;
    hexpop::ShotContext& ctx = benchboards::SceneRoot(root);
    hexpop::AimGuide* guide = hexpop::AddShotAndLauncher(root, ctx);
    auto* spawner = root->AddComponent<hexpop::Board>();
    if (!spawner->Build()) {
      state.SkipWithError(spawner->loadError.c_str());
      return;
    }
    engine.input().QueuePointerDown({360, 640});  // hurries the opening pan
    for (int i = 0; i < 2000 && spawner->openingRunning; ++i) engine.Tick(0.02);
    const eng::Vec2 from = eng::Camera::main()->WorldToScreenPoint(LauncherUnderRow149());
    engine.input().QueuePointerMove(from + eng::Vec2{0.954f, 0.3f} * 300.0f);
    for (int i = 0; i < 3; ++i) engine.Tick(0.02);
    for (auto _ : state) engine.Tick(0.02);
    state.counters["dots"] = guide->trace.visibleDots;
    state.counters["listed"] = static_cast<double>(guide->snapshot.bubbles().size());
    lm.Reset();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_AimFrame_FullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
