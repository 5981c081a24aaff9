#pragma once
// The full board the benchmarks share: all 150 rows filled in five colours, so the figures of
// parsing, building, aiming and resolving are taken on the same board.
#include "board/grid.h"
#include "board/level_data.h"

namespace benchboards {

// A rescue level with a budget no benchmark runs out of and the five colours at equal chances;
// the board is the caller's.
inline hexpop::LevelDocument BenchLevel() {
  hexpop::LevelDocument d;
  d.shotBudget = 200;
  d.starScores[0] = 10000;
  d.starScores[1] = 20000;
  d.starScores[2] = 30000;
  d.objectiveType = 1;
  for (const char* c : {"A", "B", "C", "D", "E"}) d.palette.push_back({c, 20});
  return d;
}

inline hexpop::LevelDocument FullBoardLevel() {
  hexpop::LevelDocument d = BenchLevel();
  const char* colours[] = {"A", "B", "C", "D", "E"};
  for (int r = 0; r < hexpop::grid::kRows; ++r)
    for (int c = 0; c < hexpop::grid::RowWidth(r); ++c) d.bubble.push_back({colours[(r * 7 + c * 3) % 5], r, c, 0, 0});
  return d;
}

}  // namespace benchboards
