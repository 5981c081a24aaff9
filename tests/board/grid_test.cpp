// Grid arithmetic every board Part builds on: positions, validity and the neighbour order.
#include <gtest/gtest.h>

#include "board/grid.h"

using namespace hexpop;

namespace hexpop {
void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.row << ", " << c.col << ")"; }
}  // namespace hexpop

namespace {

TEST(Grid, CellPositions) {
  struct Case {
    int row, col;
    float x, y;
  };
  const Case cases[] = {
      {0, 0, -3.2f, 6.08f},       {0, 10, 3.2f, 6.08f},     {1, 0, -2.88f, 5.5259137f},
      {1, 9, 2.88f, 5.5259137f},  {2, 5, 0.0f, 4.9718274f}, {149, 0, -2.88f, 6.08f - 149 * grid::kRowSpacing},
      {1, 10, 3.52f, 5.5259137f},  // the marker-only cell of an odd row
  };
  for (const Case& c : cases) {
    eng::Vec2 p = grid::CellPosition(c.row, c.col);
    EXPECT_NEAR(p.x, c.x, 1e-5f) << c.row << "," << c.col;
    EXPECT_NEAR(p.y, c.y, 1e-4f) << c.row << "," << c.col;
  }
  // Neighbouring cells sit one pitch apart, across rows too.
  eng::Vec2 a = grid::CellPosition(4, 3), b = grid::CellPosition(4, 4), up = grid::CellPosition(3, 3);
  EXPECT_NEAR(b.x - a.x, 0.64f, 1e-6f);
  EXPECT_NEAR(a.y - up.y, -0.5540863f, 1e-6f);
}

TEST(Grid, ValidCells) {
  struct Case {
    int row, col;
    bool valid;
  };
  const Case cases[] = {{0, 0, true},     {0, 10, true},   {1, 9, true},   {1, 10, false},
                        {0, 11, false},   {-1, 0, false},  {0, -1, false}, {149, 9, true},
                        {149, 10, false}, {148, 10, true}, {150, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(grid::IsValidPos(c.row, c.col), c.valid) << c.row << "," << c.col;
}

TEST(Grid, NeighboursInFixedOrder) {
  struct Case {
    int row, col;
    std::vector<Cell> around;
  };
  const std::vector<Case> cases = {
      // even row, top-left corner: only right and down exist
      {0, 0, {{0, 1}, {1, 0}}},
      // odd row, right edge: the "other" cells are one column to the right
      {1, 9, {{1, 8}, {0, 9}, {2, 9}, {0, 10}, {2, 10}}},
      // even row interior: the other diagonal is one column to the left
      {2, 5, {{2, 4}, {2, 6}, {1, 5}, {3, 5}, {1, 4}, {3, 4}}},
      // odd row interior
      {3, 4, {{3, 3}, {3, 5}, {2, 4}, {4, 4}, {2, 5}, {4, 5}}},
      // even row right edge: (1, 10) and (3, 10) don't exist, the diagonals to column 9 do
      {2, 10, {{2, 9}, {1, 9}, {3, 9}}},
      // bottom row: nothing below
      {149, 0, {{149, 1}, {148, 0}, {148, 1}}},
      // a cell that isn't on the grid has no neighbours
      {1, 10, {}},
      {150, 3, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(grid::Neighbours(c.row, c.col), c.around) << c.row << "," << c.col;
}

TEST(Grid, ArcControlPointSitsBesideTheMidpoint) {
  eng::Vec3 s{0, 0, 0}, e{4, 0, 0};
  EXPECT_EQ(grid::CurveMidpoint(s, e, 2, true), (eng::Vec3{2, 1, 0}));
  EXPECT_EQ(grid::CurveMidpoint(s, e, 2, false), (eng::Vec3{2, -1, 0}));
}

}  // namespace
