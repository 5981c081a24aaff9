#pragma once
// The board's hexagonal grid: 150 rows, row 0 at the top; even rows hold 11 cells, odd rows
// 10 cells shifted half a cell to the right. Pure arithmetic, shared by the board owner, the
// shot, the resolution, the loader's checks and the level generator.
#include <array>
#include <vector>

#include "platform/math.h"

namespace hexpop {

struct Cell {
  int row = 0;
  int col = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

namespace grid {

inline constexpr int kCols = 11;
inline constexpr int kRows = 150;
// Cell pitch in world units (64-pixel cells) and the row-to-row factor (a little below
// sqrt(3)/2, which the board's look was built around).
inline constexpr float kCellSize = 0.64f;
inline constexpr float kRowFactor = 0.86575985f;
inline constexpr float kRowSpacing = 64.0f * kRowFactor / 100.0f;

// Cells in a row: 11 on even rows, 10 on odd rows.
constexpr int RowWidth(int row) { return kCols - (row % 2 != 0 ? 1 : 0); }
constexpr bool IsValidPos(int row, int col) { return row >= 0 && col >= 0 && row < kRows && col < RowWidth(row); }
inline bool IsValidPos(Cell c) { return IsValidPos(c.row, c.col); }

// Centre of a cell relative to the board containers. Also defined for the unused column 10 of
// odd rows, where the cell markers still sit.
eng::Vec2 CellPosition(int row, int col);

// The six surrounding cells in the fixed order left, right, up, down, other upper, other lower,
// whether or not they exist. Callers that pick "the first" neighbour rely on this order.
std::array<Cell, 6> RawNeighbours(int row, int col);
// The valid ones of RawNeighbours, in order; empty for a cell that isn't valid itself.
std::vector<Cell> Neighbours(int row, int col);

// The middle point of a curved flight: beside the midpoint of start..end, at right angles to
// the line, |end - start| / (2 r) away, on the left when `left` is true.
eng::Vec3 CurveMidpoint(eng::Vec3 start, eng::Vec3 end, float r, bool left);

// Linear index of a valid cell in [0, kRows * kCols).
constexpr int Index(int row, int col) { return row * kCols + col; }

}  // namespace grid
}  // namespace hexpop
