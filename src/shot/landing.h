#pragma once
// Where a shot goes: the fold between the side walls, the landing search that runs once when a
// shot is fired, and the trace the aim guide draws along the same path. Pure arithmetic over a
// snapshot of the board, so the shot, the guide, tests and benchmarks all run the same code.
//
// The path is simulated in double precision: the unfolded point advances 0.1 world units a step
// and is folded back between the walls; the walls are not colliders.
#include <array>
#include <optional>
#include <vector>

#include "board/grid.h"
#include "platform/math.h"

namespace hexpop::shot {

inline constexpr double kStep = 0.1;     // length of one simulated step
inline constexpr float kMinAimY = 0.3f;  // flatter aims are refused (about 17.5 degrees)
inline constexpr double kContactRadius = 0.4;
inline constexpr double kEdgeContactRadius = 0.6;  // odd-row edge bubbles sit half a cell off the wall
inline constexpr double kEdgeX = 3.2;
inline constexpr float kDefaultOffsetStep = 0.32f;
inline constexpr int kGuideDots = 30;
inline constexpr int kGuideSteps = 300;

// The fold of an unfolded x back between the walls at +-W, W = 3.6 - offsetStep, for any number
// of bounces. Points exactly on a turning point (3W, 5W, 7W, and those 8W further on) are left
// alone.
double FoldX(double x, float offsetStep = kDefaultOffsetStep);
inline eng::Vec3 FoldPoint(eng::Vec3 p, float offsetStep = kDefaultOffsetStep) {
  return {static_cast<float>(FoldX(p.x, offsetStep)), p.y, p.z};
}

// An aim turned into one the shot accepts: unit length, at least kMinAimY upwards. Flatter or
// downward aims are turned to the nearest allowed angle on their side (straight down and a zero
// vector count as the right side).
eng::Vec2 ClampAim(eng::Vec2 dir);

// What the landing search and the guide need to know about the board at one moment.
class BoardSnapshot {
 public:
  struct SeenBubble {
    double x = 0, y = 0;  // where the bubble is now (it may be off its cell during a wobble)
    int row = 0, col = 0;
    bool passThrough = false;  // a shot passes through it and pops it
    bool ghost = false;        // key "G": the fallback may take its cell
    bool boss = false;
  };

  // cellOffset: world position of the cell markers' container (cell (r, c) is at the grid
  // position plus this offset).
  void Reset(eng::Vec2 cellOffset = {});
  // Bubbles in the order the search meets them (the board container's order).
  void AddBubble(const SeenBubble& b);
  // Occupancy from the board arrays: a cell is empty, or holds a plain occupant, or one a shot
  // may take (pass-through), or a ghost.
  void SetCell(int row, int col, bool occupied, bool passThrough, bool ghost);
  // Builds the lookup used by the searches; call after the last AddBubble.
  void Finish();

  const std::vector<SeenBubble>& bubbles() const { return bubbles_; }
  eng::Vec2 CellCentre(int row, int col) const;
  double topY() const { return CellCentre(0, 0).y; }
  bool Occupied(int row, int col) const { return cells_[Idx(row, col)] & kOcc; }
  // Empty or holding a pass-through bubble: a shot may settle there.
  bool Takeable(int row, int col) const;
  bool EmptyOrGhost(int row, int col) const;
  // Largest row among the bubbles (0 when there are none).
  int maxRow() const { return max_row_; }

  // Indices of the bubbles within `reach` of (x, y) in bounding-box terms, ascending.
  void Near(double x, double y, double reach, std::vector<int>& out) const;
  // The same for a walk of small steps: `window` remembers which buckets `out` was filled from
  // (start it as kFreshWindow), and while a step stays in them `out` is left as it is.
  using NearWindow = std::array<int, 4>;
  static constexpr NearWindow kFreshWindow{-1, -1, -1, -1};
  void Near(double x, double y, double reach, std::vector<int>& out, NearWindow& window) const;

 private:
  static constexpr unsigned char kOcc = 1, kPass = 2, kGhost = 4;
  static size_t Idx(int row, int col) { return static_cast<size_t>(row * grid::kCols + col); }
  eng::Vec2 offset_{};
  std::vector<SeenBubble> bubbles_;
  std::array<unsigned char, grid::kRows * grid::kCols> cells_{};
  int max_row_ = 0;
  // Buckets of bubble indices on a coarse grid of 0.8 units.
  double bx0_ = -4, by0_ = 0;
  std::array<double, 4> span_{};  // the bubbles' centres: x min, y min, x max, y max
  int nbx_ = 0, nby_ = 0;
  std::vector<int> near_start_, near_items_;
};

// The contact radius of bubble b against the folded point at x.
double ContactRadius(const BoardSnapshot::SeenBubble& b, double x);

// The cell beside the hit bubble that the direction of approach points to, when it is a valid
// cell a shot may take. from: the folded point one step before the contact.
std::optional<Cell> AngleRuleCell(const BoardSnapshot& board, const BoardSnapshot::SeenBubble& hit, eng::Vec2 from);

struct PredictOptions {
  float offsetStep = kDefaultOffsetStep;
  bool arrow = false;  // magic arrow: flies through bubbles until a wall or the top of the view
  int lowestRow = 0;   // largest occupied row when the shot was fired (the arrow's stop height)
  int maxSteps = 0;    // 0: enough for twice the climb at the flattest allowed aim
};

struct Landing {
  int row = 0, col = 0;          // the cell the shot takes
  int hitRow = -1, hitCol = -1;  // the bubble it touches; -1 at the top row or when capped
  int hitBubble = -1;            // index into the snapshot's bubbles
  bool top = false;              // reached the top row without touching a bubble
  bool capped = false;           // the step limit ran out (lands at the top like `top`)
  bool arrowStop = false;
  int steps = 0;
  eng::Vec2 point{};      // folded point of the last step
  eng::Vec2 direction{};  // the aim that was simulated (after ClampAim)
};

// The landing search of one shot from `start` along `direction`.
Landing PredictLanding(const BoardSnapshot& board, eng::Vec2 start, eng::Vec2 direction,
                       const PredictOptions& opt = {});

struct GuideOptions {
  float offsetStep = kDefaultOffsetStep;
  bool longLine = false;  // the aim-extension booster: no cut after the first wall, a landing marker
  int phase = 0;          // creeping dots, 0..49 hundredths of a unit
  double radius = 0;      // 0: the shot's contact rule; otherwise one radius for every bubble
  double wallLimit = 0;   // without longLine: the unfolded x where the line ends; 0 = 1.5 past the wall
};

struct GuideTrace {
  std::array<eng::Vec2, kGuideDots> dots{};
  int visibleDots = 0;      // dots 0 .. visibleDots-1 are shown
  int stopStep = -1;        // step i at which the line ended; -1 when it ran its whole length
  bool atBubble = false;    // the end is a bubble (not the wall limit)
  int contact = -1;         // the last bubble in list order within reach at the end
  std::optional<Cell> tip;  // landing marker (longLine only)
  eng::Vec2 stopPoint{};    // folded point of the stop step
};

// The guide's line from `start` along `direction` (already accepted by the caller).
GuideTrace TraceGuide(const BoardSnapshot& list, eng::Vec2 start, eng::Vec2 direction, const GuideOptions& opt = {});

}  // namespace hexpop::shot
