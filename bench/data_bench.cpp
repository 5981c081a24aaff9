// Start-up data: every configuration table read from disk, parsed and checked, and, when the
// level documents are under the asset roots, every one of them read and checked as well.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/bubble_kinds.h"
#include "board/level_check.h"
#include "data/data_manager.h"
#include "data/table_check.h"
#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> LevelFolder(const eng::Resources& res) {
  std::error_code ec;
  for (const auto& root : res.roots())
    if (fs::is_directory(root / "Data" / "level", ec)) return root / "Data" / "level";
  return std::nullopt;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_LoadAllData(benchmark::State& state) {
  size_t tables = 0, documents = 0, problems = 0;
  for (auto _ : state) {
    eng::Resources res;  // a fresh one each time: nothing cached from the last round
    hexpop::TableSet set;
    for (const auto& name : hexpop::AllTableNames()) {
      auto text = res.TryLoadText("Data/" + name);
      if (!text) continue;
      try {
        set.emplace(name, eng::TextTable::Parse("Data/" + name, *text, hexpop::DataManager::SeparatorOf(name)));
      } catch (const eng::TableError&) {
        ++problems;
      }
    }
    problems += hexpop::CheckTables(set).size();
    tables = set.size();

    documents = 0;
    if (auto folder = LevelFolder(res); folder && set.count("Bubble")) {
      const hexpop::BubbleKinds kinds(set.at("Bubble"));
      for (const auto& e : fs::directory_iterator(*folder)) {
        if (!e.is_regular_file()) continue;
        const std::string stem = e.path().stem().string();
        problems += hexpop::CheckLevelText(ReadFile(e.path()), "Data/level/" + stem, &kinds).size();
        ++documents;
      }
    }
    benchmark::DoNotOptimize(problems);
  }
  state.counters["tables"] = static_cast<double>(tables);
  state.counters["documents"] = static_cast<double>(documents);
}
BENCHMARK(BM_LoadAllData)->Unit(benchmark::kMillisecond);

}  // namespace
