#pragma once
// The flying elf of a fly level: its node grid, its A* search over the hexagonal cells, and its
// flight along the path found.
//
// The elf is not in the board's cell table; it sits at a cell of its own (its Bubble's row
// and col) and only ever moves through empty cells. After every board change the driver on
// Resolution rebuilds the node grid, picks the highest reachable empty cell
// (Resolution::ElfTargetCell) and asks ElfFlight for the way there; ElfFlight then flies
// the elf along it. Reaching row 0 wins the level.
//
// While a path is pending (pathPending) or the elf is in the air (elfFlying) the launcher neither aims
// nor fires: a shot landing mid-flight could close the very cells the elf is flying through.
#include <functional>
#include <vector>

#include "board/grid.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "shot/shot_context.h"

namespace hexpop {

class Board;

struct PathNode {
  bool isWall = false;   // a bubble, or the missing column 10 of an odd row
  int row = 0, col = 0;  // row, col
  int gCost = 0, hCost = 0;
  PathNode* parent = nullptr;
  int fCost() const { return gCost + hCost; }
};

// One node per cell of the full 150 x 11 rectangle (odd rows' column 10 is a wall).
class PathGrid {
 public:
  static constexpr int kRows = grid::kRows, kCols = grid::kCols;

  // Rebuilds every node from the board's cell states. True when no cell changed between wall
  // and open since the last rebuild, and also when the board has no cells yet (nothing to see).
  bool RebuildFromBoard(const Board* board);
  // The same from a plain occupancy test.
  bool Rebuild(const std::function<bool(int row, int col)>& occupied);

  // The node of a cell; null outside the rectangle.
  PathNode* NodeAt(int x, int y);
  // The six hexagonal neighbours inside the rectangle, walls included, in a fixed order (the
  // search's tie-breaks depend on it).
  void NeighbourNodes(const PathNode& n, std::vector<PathNode*>& out);
  bool built() const { return !nodes_.empty(); }

 private:
  std::vector<PathNode> nodes_;
};

class ElfFlight : public eng::Component {
 public:
  bool pathPending = false;  // a path was found and the elf has not finished it
  bool elfFlying = false;    // the elf is flying
  // Aiming and firing wait while this holds.
  bool Busy() const { return pathPending || elfFlying; }
  // Seconds of flight per waypoint: the leading copy is a hair faster so the elf can face it.
  static constexpr float kSecondsPerPoint = 0.11f, kLeadSecondsPerPoint = 0.1099f;

  ~ElfFlight() override;
  void Awake() override;
  void Update() override;
  // The scene's context (null outside a game scene).
  ShotContext* context() const { return ctx_.Get(this); }

  // Searches from (x, y) to (xx, yy). reachOnly: only tell whether the goal is reachable (true
  // when it is). Otherwise the path becomes the waypoints, pathPending is set and the answer is
  // false. Always false on a level that is not a fly level.
  bool SearchPath(int x, int y, int xx, int yy, bool reachOnly);
  bool StorePath(PathNode* startNode, PathNode* endNode, bool reachOnly);
  // The hex step cost and the estimate: 14 per diagonal-like step, 10 per straight one.
  static int StepCost(const PathNode& a, const PathNode& b);
  // Starts the flight along the stored path (when one is pending and the elf is not flying).
  void StartFlight();

  PathGrid grid;
  // The stored path: waypoints in the elf's parent's space, their cells, and the target cell.
  std::vector<eng::Vec3> waypoints;
  std::vector<Cell> pathCells;
  int waypointCount = 0, targetRow = -1, targetCol = -1, waypointIndex = 0;
  // The hidden copy that leads the elf along the path.
  eng::Ref<eng::GameObject> leadCopy;
  // Completed flights (tests and the bot read it).
  int flights = 0;

 private:
  static eng::Routine Fly(ElfFlight* self);
  void Arrive();
  std::vector<PathNode*> open_, neighbours_;
  std::vector<int> closed_;
  int stamp_ = 0;
  SceneContext<ShotContext> ctx_;
};

}  // namespace hexpop
