#pragma once
// The full board the benchmarks share: all 150 rows filled in five colours, so the figures of
// parsing, building, aiming and resolving are taken on the same board.
#include "board/grid.h"
#include "board/level_data.h"
#include "platform/object.h"
#include "shot/shot_context.h"
#include "shot/shot_wiring.h"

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

// A game scene root whose shot layer stands alone: the board's and the shot's own seams connected,
// those into the layers above answered by nothing (a benchmark times the board and the shot,
// not the screens above them).
inline hexpop::ShotContext& SceneRoot(eng::GameObject*& root) {
  root = eng::GameObject::Create("GameScene");
  auto* ctx = root->AddComponent<hexpop::ShotContext>();
  hexpop::ConnectToShotLayer(*ctx);
  ctx->shotSeams.tutorialAllowsShot = [] { return true; };
  for (eng::SeamSet* set : ctx->SeamSets()) set->ConnectRestToNothing();
  return *ctx;
}

}  // namespace benchboards
