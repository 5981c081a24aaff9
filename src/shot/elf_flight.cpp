#include "shot/elf_flight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/level_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/skeleton.h"
#include "platform/sound_route.h"
#include "platform/tween.h"
#include "shot/shared_rules.h"

namespace hexpop {

// ---- node grid ----

bool PathGrid::Rebuild(const std::function<bool(int, int)>& occupied) {
  const bool first = nodes_.empty();
  if (first) nodes_.resize(static_cast<size_t>(kRows * kCols));
  bool unchanged = true;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      PathNode& n = nodes_[static_cast<size_t>(r * kCols + c)];
      const bool wall = !grid::IsValidPos(r, c) || occupied(r, c);
      if (!first && n.isWall != wall) unchanged = false;
      n = PathNode{wall, r, c, 0, 0, nullptr};
    }
  return unchanged;
}

bool PathGrid::RebuildFromBoard(const Board* board) {
  if (!board || board->cellStates().empty()) return true;
  const std::vector<Board::CellState>& cells = board->cellStates();
  return Rebuild([&cells](int r, int c) { return cells[static_cast<size_t>(grid::Index(r, c))].bubble != nullptr; });
}

PathNode* PathGrid::NodeAt(int x, int y) {
  if (nodes_.empty() || x < 0 || y < 0 || x >= kRows || y >= kCols) return nullptr;
  return &nodes_[static_cast<size_t>(x * kCols + y)];
}

void PathGrid::NeighbourNodes(const PathNode& n, std::vector<PathNode*>& out) {
  out.clear();
  // Odd rows sit half a cell to the right, so the cells above and below an even-row cell are
  // at c - 1 and c, and those of an odd-row cell at c and c + 1.
  static constexpr int kEven[6][2] = {{-1, -1}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 0}};
  static constexpr int kOdd[6][2] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {1, 1}};
  const auto& d = n.row % 2 == 0 ? kEven : kOdd;
  for (const auto& s : d)
    if (PathNode* m = NodeAt(n.row + s[0], n.col + s[1])) out.push_back(m);
}

// ---- search ----

ElfFlight::~ElfFlight() {
  if (ShotContext* c = ctx_.Peek(); c && c->elfFlight == this) c->elfFlight = nullptr;
}

void ElfFlight::Awake() {
  if (ShotContext* c = context()) c->elfFlight = this;
  pathPending = elfFlying = false;
}

int ElfFlight::StepCost(const PathNode& a, const PathNode& b) {
  const int dr = std::abs(a.row - b.row), dc = std::abs(a.col - b.col);
  return dr > dc ? 14 * dc + 10 * (dr - dc) : 14 * dr + 10 * (dc - dr);
}

bool ElfFlight::SearchPath(int x, int y, int xx, int yy, bool reachOnly) {
  if (!LevelManager::Get().flyLevel) return false;
  PathNode* start = grid.NodeAt(x, y);
  PathNode* goal = grid.NodeAt(xx, yy);
  if (!start || !goal) return false;
  // Costs stay on the nodes from earlier searches; the stamps say what this search has seen.
  if (closed_.empty()) closed_.assign(static_cast<size_t>(PathGrid::kRows * PathGrid::kCols * 2), 0);
  if (++stamp_ == 0x7fffffff) {
    std::fill(closed_.begin(), closed_.end(), 0);
    stamp_ = 1;
  }
  const int s = stamp_;
  auto idx = [](const PathNode* n) { return static_cast<size_t>(n->row * PathGrid::kCols + n->col); };
  const size_t openBase = static_cast<size_t>(PathGrid::kRows * PathGrid::kCols);
  auto closed = [&](const PathNode* n) -> int& { return closed_[idx(n)]; };
  auto inOpen = [&](const PathNode* n) -> int& { return closed_[openBase + idx(n)]; };

  open_.clear();
  open_.push_back(start);
  inOpen(start) = s;
  bool found = false;
  while (!open_.empty()) {
    size_t best = 0;
    for (size_t i = 1; i < open_.size(); ++i)
      if (open_[i]->fCost() <= open_[best]->fCost() && open_[i]->hCost < open_[best]->hCost) best = i;
    PathNode* current = open_[best];
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(best));
    inOpen(current) = 0;
    closed(current) = s;
    if (current == goal) {
      found = true;
      break;
    }
    grid.NeighbourNodes(*current, neighbours_);
    for (PathNode* n : neighbours_) {
      if (n->isWall || closed(n) == s) continue;
      const int cost = current->gCost + StepCost(*current, *n);
      const bool listed = inOpen(n) == s;
      if (cost < n->gCost || !listed) {
        n->gCost = cost;
        n->hCost = StepCost(*n, *goal);
        n->parent = current;
        if (!listed) {
          open_.push_back(n);
          inOpen(n) = s;
        }
      }
    }
  }
  return StorePath(start, found ? goal : nullptr, reachOnly);
}

bool ElfFlight::StorePath(PathNode* startNode, PathNode* endNode, bool reachOnly) {
  std::vector<Cell> path;
  for (PathNode* n = endNode; n && n != startNode; n = n->parent) path.push_back({n->row, n->col});
  if (path.empty()) return false;
  if (reachOnly) return true;
  std::reverse(path.begin(), path.end());

  // The elf moves in its own container, so each cell's marker is taken into that container's
  // space; with no board the grid's own layout stands in.
  Board* board = context() ? context()->board : nullptr;
  eng::GameObject* layer = board ? board->flyingElfContainer.get() : nullptr;
  waypoints.clear();
  for (const Cell& c : path) {
    eng::GameObject* marker = board ? board->CellMarker(c.row, c.col) : nullptr;
    eng::Vec2 p = grid::CellPosition(c.row, c.col);
    if (marker && layer) {
      const eng::Vec3 wp = marker->position();
      p = layer->InverseTransformPoint({wp.x, wp.y});
    }
    waypoints.push_back({p.x, p.y, 0});
  }
  pathCells = std::move(path);
  pathPending = true;
  targetRow = pathCells.back().row;
  targetCol = pathCells.back().col;
  waypointCount = static_cast<int>(waypoints.size());
  return false;
}

// ---- flight ----

namespace {

Bubble* Elf(const ShotContext* ctx) {
  Board* board = ctx ? ctx->board : nullptr;
  return board && board->flyingElf ? board->flyingElf->GetComponent<Bubble>() : nullptr;
}

// The elf's own skeleton, or null.
eng::GameObject* ElfSkeleton(const Bubble* elf) { return elf->flyingElf ? elf->flyingElf->skeleton.get() : nullptr; }

void TellScroll(const ShotContext* ctx, int row, int col) {
  if (BoardScroll* scroll = ctx ? ctx->scroll : nullptr) {
    scroll->flyingElfRow = row;
    scroll->flyingElfCol = col;
    scroll->FollowBoard();
  }
}

}  // namespace

void ElfFlight::StartFlight() {
  ShotContext* ctx = context();
  if (!ctx || !pathPending || elfFlying || ctx->levelWon || waypoints.empty()) return;
  waypointIndex = 0;
  elfFlying = true;
  eng::StartRoutine(this, Fly(this), "elf flight");
}

eng::Routine ElfFlight::Fly(ElfFlight* self) {
  Bubble* elf = Elf(self->context());
  if (!elf) {
    // Nothing to fly: drop the plan so that the launcher is not held for ever.
    self->Arrive();
    co_return;
  }
  eng::Ref<eng::GameObject> body(elf->gameObject());
  float ready = 0;
  if (eng::GameObject* skeleton = ElfSkeleton(elf))
    if (auto* sk = skeleton->GetComponent<eng::SkeletonAnimation>()) {
      sk->SetAnimation(0, "elfin_ready", false);
      ready = sk->Duration("elfin_ready");
    }
  co_await eng::Wait(ready);
  if (!body) {
    self->Arrive();
    co_return;
  }
  if (elf->flyingElf) elf->flyingElf->PlayFlying();

  eng::GameObject* obj = body.get();
  if (!self->leadCopy) {
    self->leadCopy = eng::GameObject::Create("objS", obj->parent());
    self->leadCopy->SetActive(false);
  }
  self->leadCopy->SetLocalPosition(obj->localPosition());
  const float n = static_cast<float>(self->waypointCount);
  eng::Tween::LocalPath(self->leadCopy.get(), self->waypoints, n * kLeadSecondsPerPoint)
      .SetEase(eng::Ease::Linear)
      .SetLink(self);
  eng::Tween::LocalPath(obj, self->waypoints, n * kSecondsPerPoint).SetEase(eng::Ease::Linear).SetLink(self);
  if (self->targetRow == 0) {
    // Nothing can stop a flight once it is under way, so the win is decided now; no shot may
    // be counted while the elf is still on its way out.
    if (ShotContext* c = self->context()) c->shotSeams.flyWinDecided();
  }
  const double start = eng::Time::time();
  const double total = n * kSecondsPerPoint;
  bool told = false;
  while (body && eng::Time::time() - start < total) {
    co_await eng::Wait(0);
    if (!told && eng::Time::time() - start >= 0.5) {
      told = true;
      TellScroll(self->context(), self->targetRow, self->targetCol);
    }
  }
  // The tween may finish a frame after the clock says so; make sure the elf sits on its cell.
  if (body) {
    eng::Tween::KillTweensOf(body.get(), true);
    if (!self->waypoints.empty()) body->SetLocalPosition(self->waypoints.back());
  }
  self->Arrive();
}

void ElfFlight::Update() {
  if (!elfFlying) return;
  Bubble* elf = Elf(context());
  if (!elf || !ElfSkeleton(elf) || !leadCopy) return;
  // The picture turns to face the copy just ahead on the path: its up points along the flight.
  const eng::Vec3 a = elf->gameObject()->position(), b = leadCopy->position();
  const float dx = b.x - a.x, dy = b.y - a.y;
  if (dx * dx + dy * dy < 1e-10f) return;
  const float deg = std::atan2(dy, dx) * 180.0f / 3.14159265f - 90.0f;
  ElfSkeleton(elf)->SetRotation(deg);
}

void ElfFlight::Arrive() {
  Bubble* elf = Elf(context());
  if (elf) {
    if (elf->flyingElf) elf->flyingElf->PlayLanding();
    if (eng::GameObject* skeleton = ElfSkeleton(elf)) skeleton->SetLocalRotation(0);
    if (targetRow >= 0) {
      elf->entry.row = targetRow;
      elf->entry.col = targetCol;
    }
    TellScroll(context(), targetRow, targetCol);
    const std::string voice = "vo_elf_save" + std::to_string(eng::Engine::Get().random().Range(1, 4));
    eng::PlaySoundEffect(voice);
  }
  ++flights;
  const bool exit = elf && targetRow == 0;
  ShotContext* ctx = context();
  if (exit && ctx) ctx->shotSeams.flyExitReached();
  elfFlying = false;
  // A won level keeps the plan standing: the launcher stays closed for good.
  if (!exit && !(ctx && ctx->levelWon)) pathPending = false;
}

}  // namespace hexpop
