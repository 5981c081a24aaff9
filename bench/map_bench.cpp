// The map scene drawn offscreen: how long the game takes from nothing to the map, how long the
// map takes to open (loading scene to the first frame in which the map answers the player,
// pictures decoded for the first time), and what a frame costs: with nothing changing, with a
// finger dragging the map, and in play with shots flying.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/scene_flow.h"
#include "board/game_scene.h"
#include "data/data_manager.h"
#include "main/run.h"
#include "map/map_context.h"
#include "map/map_scene.h"
#include "platform/engine.h"
#include "platform/headless/offscreen.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render_world.h"

namespace {

namespace fs = std::filesystem;

// A player who has played before, part-way through the fifth map (25-level maps lay out the
// most buttons and dots).
struct MapProfile {
  fs::path folder;
  explicit MapProfile(int passed) {
    std::string tmpl = (fs::temp_directory_path() / "hexpop-map-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) folder = tmpl;
    if (folder.empty()) return;
    eng::SqlitePrefs played(folder);
    played.SetInt("168DB_FirstLoginGame", 1);
    played.SetInt("168DB_iNowPassLevelID", passed);
    for (int l = 1; l <= passed; ++l) played.SetInt("168DB_LevelStar_" + std::to_string(l), 1 + l % 3);
    played.Commit();
  }
  ~MapProfile() {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
};

struct QuietLog {
  eng::LogLevel was = eng::Log::MinLevel();
  QuietLog() { eng::Log::SetMinLevel(eng::LogLevel::Error); }
  ~QuietLog() { eng::Log::SetMinLevel(was); }
};

std::unique_ptr<eng::Engine> MakeEngine(const fs::path& folder) {
  hexpop::ResetAppState();
  auto engine = std::make_unique<eng::Engine>();
  engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(folder));
  eng::RegisterWorldPass();
  hexpop::RegisterScenes(*engine);
  hexpop::DataManager::Instance().LoadAllTables();
  hexpop::SceneManager::Instance().RegisterKnownScenes();
  return engine;
}

bool MapReady() {
  hexpop::MapContext* map = hexpop::MapContext::Now();
  return map && map->ui && map->ui->interactive;
}

void Frame(eng::Engine& e, eng::OffscreenBackend& b) {
  b.PumpEvents(e);
  e.Tick(b.FrameDelta());
  b.Render(e);
}

constexpr const char* kTitlePictures[] = {"Img/bg/game_img_1", "Img/ui/btn_green", "Img/ui/progress_frame",
                                          "Img/ui/progress_fill"};

// Start-up of a player who has played before, from no engine at all to the first frame in which
// the real map answers the player: tables, store, title screen and its bar, loading, the map
// scene, every frame drawn as the window would (frames that change nothing are skipped). The
// frames run back to back, so the bar's time is the frames' own, not the 60 a second a window
// waits for; the counter says how many there were.
void BM_Startup_ToMap(benchmark::State& state) {
  const QuietLog quiet;
  const MapProfile profile(37);
  if (profile.folder.empty()) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    hexpop::ResetAppState();
    auto engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(profile.folder));
    eng::RegisterWorldPass();
    hexpop::RegisterScenes(*engine);
    auto backend = std::make_unique<eng::OffscreenBackend>(*engine, 720, 1280);
    backend->SetSkipUnchanged(true);
    engine->LoadSceneNow(hexpop::kTitleSceneName);
    frames = 0;
    while (!MapReady() && frames < 3000) {
      Frame(*engine, *backend);
      ++frames;
    }
    state.PauseTiming();
    if (!MapReady()) {
      state.SkipWithError("the map never became interactive");
      break;
    }
    backend.reset();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_Startup_ToMap)->Unit(benchmark::kMillisecond);

// From the change to the map (the loading scene builds, saves the store, fills its bar) to the
// first frame the map takes a tap, drawn. The first map of a run: a fresh render device that
// holds only what the title screen showed, so every picture of the map is decoded.
void BM_MapOpen(benchmark::State& state) {
  const QuietLog quiet;
  const MapProfile profile(62);
  if (profile.folder.empty()) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  int frames = 0, buttons = 0, positions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = MakeEngine(profile.folder);
    auto backend = std::make_unique<eng::OffscreenBackend>(*engine, 720, 1280);
    // The title screen always comes first in a run and has shown these already.
    for (const char* p : kTitlePictures) backend->device().LoadTexture(p);
    state.ResumeTiming();
    hexpop::SceneManager::Instance().ChangeScene(hexpop::SceneKind::MapScene);
    frames = 0;
    while (!MapReady() && frames < 600) {
      Frame(*engine, *backend);
      ++frames;
    }
    state.PauseTiming();
    if (!MapReady()) {
      state.SkipWithError("the map never became interactive");
      break;
    }
    hexpop::MapContext* map = hexpop::MapContext::Now();
    buttons = map->buttons ? static_cast<int>(map->buttons->buttons().size()) : 0;
    positions = 0;
    for (const auto& page : map->layer->pages) positions += static_cast<int>(page.points.size());
    backend.reset();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["buttons"] = buttons;      // made for the map shown
  state.counters["positions"] = positions;  // laid out for every map
}
BENCHMARK(BM_MapOpen)->Unit(benchmark::kMillisecond);

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())) - 1));
  return v[i];
}

// A finger drags the map up and down its whole height and lets go now and then so it glides;
// every frame is drawn. Counters: frame-time percentiles in milliseconds.
void BM_MapDragFrame(benchmark::State& state) {
  const QuietLog quiet;
  const MapProfile profile(62);
  if (profile.folder.empty()) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  auto engine = MakeEngine(profile.folder);
  eng::OffscreenBackend backend(*engine, 720, 1280);
  hexpop::SceneManager::Instance().ChangeScene(hexpop::SceneKind::MapScene);
  for (int i = 0; i < 600 && !MapReady(); ++i) Frame(*engine, backend);
  if (!MapReady()) {
    state.SkipWithError("the map never became interactive");
    return;
  }
  // Warm: every picture of the map decoded, every label drawn once.
  for (int i = 0; i < 30; ++i) Frame(*engine, backend);

  eng::Input& in = engine->input();
  const eng::Vec2 centre{360, 640};
  std::vector<double> ms;
  ms.reserve(1 << 16);
  long frame = 0;
  float y = centre.y, dir = -1;
  for (auto _ : state) {
    // 90 frames a stroke: press, 60 frames of travel at 18 px a frame, release, 29 of glide.
    const long k = frame % 90;
    if (k == 0) {
      y = centre.y;
      in.QueuePointerDown({centre.x, y});
    } else if (k <= 60) {
      y += dir * 18;
      in.QueuePointerMove({centre.x + 6 * std::sin(static_cast<float>(k) * 0.2f), y});
    } else if (k == 61) {
      in.QueuePointerUp({centre.x, y});
    }
    if (k == 89 && (frame / 90) % 3 == 2) dir = -dir;  // three strokes down, then three up
    const auto t0 = std::chrono::steady_clock::now();
    Frame(*engine, backend);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    ++frame;
  }
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p90_ms"] = Percentile(ms, 0.90);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_MapDragFrame)->Unit(benchmark::kMillisecond)->Iterations(1800);

// The map left alone, as the window runs it: the frame's game work and its drawing, which a
// frame showing what is already on screen skips. Counter: the share of frames drawn (the
// ambient loops' frames; in a window they are drawn at a lower rate while nobody acts).
void BM_MapIdleFrame(benchmark::State& state) {
  const QuietLog quiet;
  const MapProfile profile(62);
  if (profile.folder.empty()) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  auto engine = MakeEngine(profile.folder);
  eng::OffscreenBackend backend(*engine, 720, 1280);
  backend.SetSkipUnchanged(true);
  hexpop::SceneManager::Instance().ChangeScene(hexpop::SceneKind::MapScene);
  for (int i = 0; i < 600 && !MapReady(); ++i) Frame(*engine, backend);
  if (!MapReady()) {
    state.SkipWithError("the map never became interactive");
    return;
  }
  for (int i = 0; i < 120; ++i) Frame(*engine, backend);  // settled: the map's entrance is over
  const int drawn_before = backend.framesDrawn();
  long frames = 0;
  for (auto _ : state) {
    Frame(*engine, backend);
    ++frames;
  }
  state.counters["drawn_share"] =
      frames ? static_cast<double>(backend.framesDrawn() - drawn_before) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_MapIdleFrame)->Unit(benchmark::kMicrosecond);

// A level in play with a shot fired every second at alternating sides: the frames of a ball
// flying, landing, popping and falling, drawn as the window would.
void BM_PlayFrame(benchmark::State& state) {
  const QuietLog quiet;
  const MapProfile profile(62);
  if (profile.folder.empty()) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  auto engine = MakeEngine(profile.folder);
  eng::OffscreenBackend backend(*engine, 720, 1280);
  backend.SetSkipUnchanged(true);
  hexpop::SetGameSceneLevel(5);
  engine->LoadSceneNow(hexpop::kGameScene);
  for (int i = 0; i < 180; ++i) Frame(*engine, backend);  // the level's entrance
  eng::Input& in = engine->input();
  std::vector<double> ms;
  ms.reserve(1 << 16);
  long frame = 0;
  const int drawn_before = backend.framesDrawn();
  for (auto _ : state) {
    const long k = frame % 60;
    const eng::Vec2 aim{(frame / 60) % 2 ? 250.0f : 470.0f, 900};
    if (k == 0) in.QueuePointerDown(aim);
    if (k == 2) in.QueuePointerUp(aim);
    const auto t0 = std::chrono::steady_clock::now();
    Frame(*engine, backend);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    ++frame;
  }
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p90_ms"] = Percentile(ms, 0.90);
  state.counters["drawn_share"] =
      frame ? static_cast<double>(backend.framesDrawn() - drawn_before) / static_cast<double>(frame) : 0;
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
