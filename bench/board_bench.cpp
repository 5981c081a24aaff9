// Reading a level document with every one of the 150 rows filled (about 1,600 entries).
#include <benchmark/benchmark.h>

#include "board/grid.h"
#include "board/level_data.h"

namespace {

std::string FullBoardDocument() {
  hexpop::LevelDocument d;
  d.ballNumber = 200;
  d.star[0] = 10000;
  d.star[1] = 20000;
  d.star[2] = 30000;
  d.levelType = 1;
  const char* colours[] = {"A", "B", "C", "D", "E"};
  for (const char* c : colours) d.palette.push_back({c, 20});
  for (int r = 0; r < hexpop::grid::kRows; ++r)
    for (int c = 0; c < hexpop::grid::RowWidth(r); ++c) d.bubble.push_back({colours[(r * 7 + c * 3) % 5], r, c, 0, 0});
  d.bubble[0].key = "AJ";
  d.levelCount = 1;
  for (int k = 0; k < 20; ++k) d.sub.push_back({"S", 10 + k, 3, 0, 0});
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

}  // namespace
