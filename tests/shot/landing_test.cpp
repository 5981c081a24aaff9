// The landing search and the guide's trace on small fixture boards: the wall fold, where shots
// land (straight, after one and two bounces, against even and odd rows, through the odd-row
// edge gap, at the top row, the arrow), refused aims, the step limit, and the guide's cut.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/grid.h"
#include "platform/random.h"
#include "shot/landing.h"

using namespace hexpop;
using namespace hexpop::shot;

namespace {

struct Put {
  int row, col;
  bool pass = false;
};

BoardSnapshot SnapshotOf(const std::vector<Put>& cells) {
  BoardSnapshot b;
  b.Reset();
  for (const Put& p : cells) {
    const eng::Vec2 at = grid::CellPosition(p.row, p.col);
    b.AddBubble({at.x, at.y, p.row, p.col, p.pass, p.pass, false});
    b.SetCell(p.row, p.col, true, p.pass, p.pass);
  }
  b.Finish();
  return b;
}

std::vector<Put> Rows(int first, int last) {
  std::vector<Put> out;
  for (int r = first; r <= last; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) out.push_back({r, c});
  return out;
}

eng::Vec2 Unit(float x, float y) { return eng::Vec2{x, y}.Normalized(); }

const double kW = 3.6 - static_cast<double>(0.32f);

}  // namespace

TEST(WallFold, FoldsEveryBounceAndLeavesTheExactTurningPointsAlone) {
  struct Case {
    double x, folded;
  } cases[] = {
      {0, 0},
      {kW, kW},             // on the wall: not folded
      {3.5, 2 * kW - 3.5},  // one bounce
      {10, 10 - 4 * kW},    // two
      {17, 6 * kW - 17},    // three
      {25, 25 - 8 * kW},    // four
      {3 * kW, 3 * kW},     // exactly 3W: left alone
      {5 * kW, 5 * kW},
      {30, 2 * kW - (30 - 8 * kW)},  // five bounces: as one, eight walls on
      {-30, -2 * kW - (-30 + 8 * kW)},
      {9 * kW, kW},
      {60, 2 * kW - (60 - 16 * kW)},  // nine
      {11 * kW, 3 * kW},              // a turning point after the repeat is left alone too
      {-3.5, -2 * kW + 3.5},
      {-10, -10 + 4 * kW},
      {-17, -6 * kW + 17},
      {-25, -25 + 8 * kW},
  };
  for (const Case& c : cases) EXPECT_NEAR(FoldX(c.x), c.folded, 1e-12) << "x = " << c.x;
  EXPECT_NEAR(FoldX(1.0, 0.0f), 1.0, 1e-12);
  EXPECT_NEAR(FoldX(3.7, 0.0f), 3.5, 1e-6) << "a board setting moves the walls";
}

TEST(Landing, CellsForAimsOnFixtureBoards) {
  struct Case {
    const char* what;
    std::vector<Put> board;
    eng::Vec2 start, dir;
    int row, col, hitRow, hitCol;
  } cases[] = {
      {"straight up, empty board: nearest top cell", {}, {0, -4}, {0, 1}, 0, 5, -1, -1},
      {"top row with no contact beside bubbles", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {1.0f, -4}, {0, 1}, 0, 7, -1, -1},
      // From just right of a bubble on an even row: the cell below and to the right.
      {"even row from below right", {{0, 5}}, {0.1f, -4}, {0, 1}, 1, 5, 0, 5},
      // Straight below the centre the approach is exactly 90 degrees: lower left.
      {"even row straight below", {{0, 5}}, {0, -4}, {0, 1}, 1, 4, 0, 5},
      {"odd row from below right",
       [] {
         auto v = Rows(0, 0);
         v.push_back({1, 3});
         return v;
       }(),
       {-0.86f, -4},
       {0, 1},
       2,
       4,
       1,
       3},
      // One bounce off the right wall, then up and left into (2, 8): the cell below right of it.
      {"one bounce", {{2, 8}}, {0, -4}, Unit(1, 2), 3, 8, 2, 8},
      // Two bounces, then up and right into (6, 6) from its left: the cell to its left.
      {"two bounces", {{6, 6}}, {0, -4}, Unit(2, 1), 6, 5, 6, 6},
      // Next to the wall the odd row's edge bubble reaches 0.6 and catches the shot first.
      {"odd-row edge gap", Rows(0, 1), {3.25f, -4}, {0, 1}, 2, 10, 1, 9},
      {"pass-through bubble's cell is taken",
       [] {
         auto v = Rows(0, 0);
         v.push_back({1, 5, true});
         return v;
       }(),
       {0.1f, -4},
       {0, 1},
       1,
       5,
       0,
       5},
  };
  for (const Case& c : cases) {
    const BoardSnapshot b = SnapshotOf(c.board);
    const Landing l = PredictLanding(b, c.start, c.dir);
    EXPECT_EQ(l.row, c.row) << c.what;
    EXPECT_EQ(l.col, c.col) << c.what;
    EXPECT_EQ(l.hitRow, c.hitRow) << c.what;
    EXPECT_EQ(l.hitCol, c.hitCol) << c.what;
    EXPECT_EQ(l.top, c.hitRow == -1) << c.what;
    EXPECT_FALSE(l.capped) << c.what;
  }
}

// With the board scrolled far up, the flattest aim bounces more than four times before it
// gets there; it must still meet the board inside the walls and take a free cell.
TEST(Landing, AFlatShotFromFarBelowStillMeetsTheBoard) {
  const float side = std::sqrt(1.0f - kMinAimY * kMinAimY);
  struct Case {
    const char* what;
    std::vector<Put> board;
    float dirX;
  } cases[] = {
      {"full top row, to the left", Rows(0, 0), -side},
      {"full top row, to the right", Rows(0, 0), side},
      {"one free top cell",
       [] {
         auto v = Rows(0, 0);
         v.erase(v.begin() + 4);
         return v;
       }(),
       -side},
      {"empty board", {}, side},
  };
  for (const Case& c : cases) {
    const BoardSnapshot b = SnapshotOf(c.board);
    const Landing l = PredictLanding(b, {0, -14}, {c.dirX, kMinAimY});
    EXPECT_FALSE(l.capped) << c.what;
    EXPECT_LE(std::fabs(l.point.x), kW + 1e-6) << c.what << ": the shot ended outside the walls";
    ASSERT_TRUE(grid::IsValidPos(l.row, l.col)) << c.what;
    EXPECT_FALSE(b.Occupied(l.row, l.col)) << c.what << ": lands in (" << l.row << ", " << l.col << ")";
  }
}

TEST(Landing, TheArrowFliesThroughUntilTheTopOfTheView) {
  const BoardSnapshot b = SnapshotOf(Rows(0, 12));
  PredictOptions opt;
  opt.arrow = true;
  opt.lowestRow = 12;  // stops once it is at or above row max(12 - 11, 0) = 1
  const Landing l = PredictLanding(b, {0.1f, -4}, {0, 1}, opt);
  EXPECT_TRUE(l.arrowStop);
  EXPECT_EQ(l.hitRow, 1);
  EXPECT_EQ(l.hitCol, 5);
  EXPECT_GE(l.point.y, grid::CellPosition(1, 0).y);

  const Landing plain = PredictLanding(b, {0.1f, -4}, {0, 1});
  EXPECT_EQ(plain.hitRow, 12) << "a plain shot stops at the lowest row";
}

TEST(Landing, AimsWithoutEnoughUpwardPartAreClampedAndTheSearchEnds) {
  const BoardSnapshot b = SnapshotOf(Rows(0, 3));
  const float side = std::sqrt(1.0f - kMinAimY * kMinAimY);
  struct Case {
    const char* what;
    eng::Vec2 dir, as;
  } cases[] = {
      {"exactly horizontal", {1, 0}, {side, kMinAimY}},
      {"straight down", {0, -1}, {side, kMinAimY}},
      {"down and left", {-1, -1}, {-side, kMinAimY}},
      {"zero", {0, 0}, {side, kMinAimY}},
  };
  for (const Case& c : cases) {
    const Landing l = PredictLanding(b, {0, -4}, c.dir);
    const Landing ref = PredictLanding(b, {0, -4}, c.as);
    EXPECT_GE(l.direction.y, kMinAimY) << c.what;
    EXPECT_FALSE(l.capped) << c.what;
    EXPECT_EQ(l.row, ref.row) << c.what;
    EXPECT_EQ(l.col, ref.col) << c.what;
    EXPECT_EQ(l.hitRow, ref.hitRow) << c.what;
  }
  EXPECT_EQ(ClampAim({0, 2}), (eng::Vec2{0, 1}));
  EXPECT_EQ(ClampAim({0.6f, 0.8f}), (eng::Vec2{0.6f, 0.8f})) << "an accepted aim is kept";
}

TEST(Landing, ACappedSearchLandsAtTheTop) {
  const BoardSnapshot b = SnapshotOf({{0, 0}});
  PredictOptions opt;
  opt.maxSteps = 5;
  const Landing l = PredictLanding(b, {1.0f, -4}, {0, 1}, opt);
  EXPECT_TRUE(l.capped);
  EXPECT_TRUE(l.top);
  EXPECT_EQ(l.steps, 5);
  EXPECT_EQ(l.row, 0);
  EXPECT_EQ(l.col, 7) << "the row-0 cell nearest to where the search stopped";
  EXPECT_EQ(l.hitRow, -1);
}

TEST(Guide, StopsAtTheFirstBubbleAndHidesTheDotsBeyond) {
  const BoardSnapshot b = SnapshotOf({{0, 5}});
  const GuideTrace t = TraceGuide(b, {0.1f, 2}, {0, 1});
  // Within 0.4 of (0, 6.08) from x = 0.1: y above 5.693, the 37th step (i = 36, y = 5.7).
  EXPECT_EQ(t.stopStep, 36);
  EXPECT_TRUE(t.atBubble);
  EXPECT_EQ(t.contact, 0);
  EXPECT_EQ(t.visibleDots, 7) << "dots 0..6 placed before the stop stay; dot 7 and on go";
  for (int i = 0; i < t.visibleDots; ++i)
    EXPECT_NEAR(t.dots[static_cast<size_t>(i)].y, 2 + 0.1 * (5 * i + 1), 1e-5) << i;
  EXPECT_FALSE(t.tip) << "no marker without the booster";

  GuideOptions creep;
  creep.phase = 30;
  const GuideTrace moved = TraceGuide(b, {0.1f, 2}, {0, 1}, creep);
  EXPECT_NEAR(moved.dots[0].y, t.dots[0].y + 0.3f, 1e-5) << "dots creep a hundredth per redraw";
}

TEST(Guide, WithoutTheBoosterTheLineEndsPastTheFirstWall) {
  const BoardSnapshot empty = SnapshotOf({});
  const eng::Vec2 d = Unit(1, 0.4f);
  const GuideTrace t = TraceGuide(empty, {0, -4}, d);
  ASSERT_GE(t.stopStep, 0);
  EXPECT_FALSE(t.atBubble);
  const double x = (t.stopStep + 1) * static_cast<double>(d.x) / 10.0;
  EXPECT_GT(x, 4.5 - 0.32 + 0.6);
  EXPECT_LE(x - static_cast<double>(d.x) / 10.0, 4.5 - 0.32 + 0.6 + 1e-6) << "the first step past the limit";

  GuideOptions lng;
  lng.longLine = true;
  const GuideTrace l = TraceGuide(empty, {0, -4}, d, lng);
  EXPECT_EQ(l.stopStep, -1) << "the booster's line runs its whole length";
  EXPECT_EQ(l.visibleDots, kGuideDots);
}

TEST(Guide, PassThroughBubblesDoNotStopTheLine) {
  const BoardSnapshot b = SnapshotOf({{5, 5, true}, {0, 5}});
  const GuideTrace t = TraceGuide(b, {0, -4}, {0, 1});
  ASSERT_TRUE(t.atBubble);
  EXPECT_NEAR(t.stopPoint.y, 6.08f - 0.4f, 0.11f);
}

// The guide walks the same folded path as the landing search: on a fixed-seed board, for many
// random aims, it is cut at the very step and point where the shot first touches a bubble, and
// its marker shows the predicted cell.
TEST(Guide, CutPointEqualsThePredictedHitForRandomAims) {
  eng::Random rng(20261222);
  std::vector<Put> cells;
  for (int r = 0; r <= 9; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (r < 3 || rng.Range(0, 100) < 55) cells.push_back({r, c});
  const BoardSnapshot b = SnapshotOf(cells);
  GuideOptions opt;
  opt.longLine = true;
  int compared = 0, tips = 0;
  for (int n = 0; n < 400; ++n) {
    const float ang = rng.Range(18.0f, 162.0f) * 3.14159265f / 180.0f;
    const eng::Vec2 d{std::cos(ang), std::sin(ang)};
    if (d.y < kMinAimY) continue;
    const eng::Vec2 start{rng.Range(-1.0f, 1.0f), -4.0f};
    const Landing l = PredictLanding(b, start, d);
    const GuideTrace t = TraceGuide(b, start, d, opt);
    if (l.top || l.steps > kGuideSteps) continue;
    ++compared;
    ASSERT_EQ(t.stopStep + 1, l.steps) << "aim " << d.x << "," << d.y;
    EXPECT_NEAR(t.stopPoint.x, l.point.x, 1e-6f);
    EXPECT_NEAR(t.stopPoint.y, l.point.y, 1e-6f);
    const auto& hit = b.bubbles()[static_cast<size_t>(t.contact)];
    if (t.tip && hit.row == l.hitRow && hit.col == l.hitCol) {
      ++tips;
      EXPECT_EQ(t.tip->row, l.row);
      EXPECT_EQ(t.tip->col, l.col);
    }
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(tips, 250);
}

TEST(Guide, TheReducedGuidesReachLessAndEndAtTheFirstWall) {
  const BoardSnapshot b = SnapshotOf({{0, 5}});
  GuideOptions reduced;
  reduced.radius = 0.38;
  reduced.wallLimit = kW;
  const GuideTrace up = TraceGuide(b, {0.1f, 2}, {0, 1}, reduced);
  // 0.38 from (0, 6.08) at x = 0.1: y above 5.713, one step later than the full guide.
  EXPECT_EQ(up.stopStep, 37);
  const GuideTrace wall = TraceGuide(b, {0, -4}, Unit(1, 0.4f), reduced);
  ASSERT_FALSE(wall.atBubble);
  const double x = (wall.stopStep + 1) * static_cast<double>(Unit(1, 0.4f).x) / 10.0;
  EXPECT_GT(x, kW);
  EXPECT_LT(x, kW + 0.1);
}

// A walk of small steps reuses the list while it stays in the same buckets; wherever it goes,
// on and off the board, through its corner buckets and back, the list must be the fresh one.
TEST(NearLookup, AWalkSeesWhatAFreshLookupSees) {
  const BoardSnapshot b = SnapshotOf({{0, 0}, {0, 9}, {1, 4}, {3, 0}, {5, 9}, {6, 5}});
  const eng::Vec2 top = grid::CellPosition(0, 0);
  const struct {
    const char* name;
    eng::Vec2 from, step;
    int turnAt;  // the walk comes back along its way from this step on
  } walks[] = {
      {"up the middle from below the board", {0, -6}, {0, 0.1f}, 1000},
      {"across the top row", {-4.5f, top.y}, {0.1f, 0}, 1000},
      {"down the left edge and out", {top.x, top.y + 1}, {0, -0.1f}, 1000},
      {"diagonally through the corner", {-5, top.y + 1.5f}, {0.07f, -0.07f}, 1000},
      {"out over the top and back in", {top.x, top.y - 0.5f}, {0, 0.1f}, 30},
  };
  for (const auto& w : walks) {
    SCOPED_TRACE(w.name);
    std::vector<int> walked, fresh;
    BoardSnapshot::NearWindow window = BoardSnapshot::kFreshWindow;
    eng::Vec2 p = w.from;
    int seen = 0;
    for (int i = 0; i < 160; ++i, p = p + (i < w.turnAt ? w.step : w.step * -1.0f)) {
      b.Near(p.x, p.y, kEdgeContactRadius, walked, window);
      b.Near(p.x, p.y, kEdgeContactRadius, fresh);
      ASSERT_EQ(walked, fresh) << "step " << i;
      seen += fresh.empty() ? 0 : 1;
    }
    EXPECT_GT(seen, 0) << "the walk meets some bubbles";
  }
}
