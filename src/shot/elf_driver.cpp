// The flying elf's driver on the resolution: when to plan, and which cell to head for.
#include <algorithm>

#include "board/board.h"
#include "board/bubble.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "shot/elf_flight.h"
#include "shot/resolution.h"
#include "shot/shared_rules.h"

namespace hexpop {

namespace {

ElfFlight* PathOf(Resolution* rc) {
  if (ElfFlight* f = rc->context()->elfFlight) return f;
  return rc->gameObject()->GetOrAddComponent<ElfFlight>();
}

Bubble* Elf(const ShotContext* ctx) {
  Board* board = ctx ? ctx->board : nullptr;
  return board && board->flyingElf ? board->flyingElf->GetComponent<Bubble>() : nullptr;
}

}  // namespace

void Resolution::StartElfDriver() {
  if (!elfDriverPending) return;
  elfDriverPending = false;
  if (!LevelManager::Get().flyLevel || !Elf(context())) return;
  context()->elfLineActive = true;
  PathOf(this);
  eng::StartRoutine(this, ElfDriver(this), "elf driver");
}

eng::Routine Resolution::ElfDriver(Resolution* self) {
  co_await eng::Wait(0.1);
  for (;;) {
    self->PlanElfMove();
    if (ElfFlight* f = self->context()->elfFlight; f && f->pathPending) f->StartFlight();
    co_await eng::Wait(0.5);
  }
}

void Resolution::PlanElfMove() {
  ShotContext* ctx = context();
  if (ctx->levelWon || !ctx->elfLineActive || !LevelManager::Get().flyLevel ||
      (ctx->elfFlight && ctx->elfFlight->pathPending))
    return;
  ElfFlight* path = PathOf(this);
  const bool unchanged = path->grid.RebuildFromBoard(ctx->board);
  if (!firstElfPlan && unchanged) return;
  firstElfPlan = false;
  const Cell target = ElfTargetCell();
  if (target.row < 0) return;
  Bubble* elf = Elf(ctx);
  if (!elf) return;
  ++plans;
  path->SearchPath(elf->entry.row, elf->entry.col, target.row, target.col, false);
}

Cell Resolution::ElfTargetCell() {
  Bubble* elf = Elf(context());
  if (!elf) return {-1, -1};
  ElfFlight* path = PathOf(this);
  if (!path->grid.built()) path->grid.RebuildFromBoard(context()->board);
  const int er = elf->entry.row, ec = elf->entry.col;
  Cell best{er, ec};
  // Middle first, so that the elf keeps away from the walls where bubbles bank in.
  static constexpr int kOrder[] = {5, 4, 6, 3, 7, 2, 8, 1, 9, 10, 0};
  for (int r = std::min(er + 1, PathGrid::kRows - 1); r >= 0; --r) {
    bool found = false;
    for (int c : kOrder) {
      if (c >= grid::RowWidth(r)) continue;
      const PathNode* n = path->grid.NodeAt(r, c);
      if (!n || n->isWall) continue;
      if (path->SearchPath(er, ec, r, c, true)) {
        best = {r, c};
        found = true;
        break;
      }
    }
    if (!found) break;
  }
  if (best == Cell{er, ec}) return {-1, -1};
  return best;
}

}  // namespace hexpop
