#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs.h"

namespace {

// A frame in which the game writes 200 values (a level's end: stars, scores, counters, flags)
// and the engine commits them at the end of the frame, on a real file.
void BM_PrefsCommit_200Writes(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "hexpop-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::filesystem::path dir = tmpl;
  {
    eng::SqlitePrefs prefs(dir);
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i) keys.push_back("168level_" + std::to_string(i));
    int32_t frame = 0;
    for (auto _ : state) {
      ++frame;  // every write is a real change
      for (int i = 0; i < 200; ++i) {
        switch (i % 3) {
          case 0: prefs.SetInt(keys[i], frame * 7 + i); break;
          case 1: prefs.SetFloat(keys[i], static_cast<float>(frame) * 0.5f + static_cast<float>(i)); break;
          default: prefs.SetString(keys[i], 's' + std::to_string(frame + i)); break;
        }
      }
      prefs.Commit();
    }
    if (prefs.commitFailing()) state.SkipWithError("commit failed");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsCommit_200Writes)->Unit(benchmark::kMicrosecond);

}  // namespace
