// The flying elf's driver on the resolution: when to plan, and which cell to head for.
#include <algorithm>

#include "board/bubble_obj.h"
#include "board/bubble_spawner.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "shot/path_search.h"
#include "shot/resolve_controller.h"
#include "shot/resolve_hooks.h"

namespace hexpop {

bool RemoveController::bwhileturestart = false;

namespace {

FindPath* PathOf(RemoveController* rc) {
  if (FindPath::action) return FindPath::action;
  return rc->gameObject()->GetOrAddComponent<FindPath>();
}

BubbleObj* Elf() {
  BubbleSpawner* board = BubbleSpawner::Instance;
  return board && board->BubbleFlyObj ? board->BubbleFlyObj->GetComponent<BubbleObj>() : nullptr;
}

}  // namespace

void RemoveController::MoveNextBubble() {
  if (!bMoveNextBubble) return;
  bMoveNextBubble = false;
  if (!LevelManager::Get().bflylevel || !Elf()) return;
  bwhileturestart = true;
  PathOf(this);
  eng::StartRoutine(this, ElfDriver(this), "elf driver");
}

eng::Routine RemoveController::ElfDriver(RemoveController* self) {
  co_await eng::Wait(0.1);
  for (;;) {
    self->MoveNextBubbleSSS();
    if (FindPath::bpath && FindPath::action) FindPath::action->MovePeople();
    co_await eng::Wait(0.5);
  }
}

void RemoveController::MoveNextBubbleSSS() {
  if (ResolveHooks::LevelWon() || !bwhileturestart || !LevelManager::Get().bflylevel || FindPath::bpath) return;
  FindPath* path = PathOf(this);
  const bool unchanged = path->grid.IEUpdate(BubbleSpawner::Instance);
  if (!firstElfPlan && unchanged) return;
  firstElfPlan = false;
  const Cell target = FindOverPos();
  if (target.row < 0) return;
  BubbleObj* elf = Elf();
  if (!elf) return;
  ++plans;
  path->FindingPath(elf->mBubbleData.row, elf->mBubbleData.col, target.row, target.col, false);
}

Cell RemoveController::FindOverPos() {
  BubbleObj* elf = Elf();
  if (!elf) return {-1, -1};
  FindPath* path = PathOf(this);
  if (!path->grid.built()) path->grid.IEUpdate(BubbleSpawner::Instance);
  const int er = elf->mBubbleData.row, ec = elf->mBubbleData.col;
  Cell best{er, ec};
  // Middle first, so that the elf keeps away from the walls where bubbles bank in.
  static constexpr int kOrder[] = {5, 4, 6, 3, 7, 2, 8, 1, 9, 10, 0};
  for (int r = std::min(er + 1, Grid::kRows - 1); r >= 0; --r) {
    bool found = false;
    for (int c : kOrder) {
      if (c >= grid::RowWidth(r)) continue;
      const PathNode* n = path->grid.getItemS(r, c);
      if (!n || n->isWall) continue;
      if (path->FindingPath(er, ec, r, c, true)) {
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
