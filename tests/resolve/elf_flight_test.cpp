// The flying elf: the hex neighbours and the search across the odd-row offset, the climb that
// picks its target, and the driver's flights on a built board (one flight out wins once, a
// move short of the top frees the launcher and waits for the board to change).
#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <utility>

#include "resolve_fixture.h"
#include "shot/elf_flight.h"

namespace hexpop {
// Readable cells in failures.
void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.row << ", " << c.col << ")"; }
}  // namespace hexpop

using namespace hexpop;
using hexpop::test::Put;

namespace {

using CellSet = std::set<std::pair<int, int>>;

bool Adjacent(Cell a, Cell b) {
  for (const Cell& n : grid::Neighbours(a.row, a.col))
    if (n == b) return true;
  return false;
}

// A node grid where only the listed cells are open, searched on a fly level with no board.
class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    LevelManager::Get().Reset();
    LevelManager::Get().flyLevel = true;
    fp = eng::GameObject::Create("path")->AddComponent<ElfFlight>();
  }
  void TearDown() override { LevelManager::Get().Reset(); }
  void Open(const CellSet& open) {
    fp->grid.Rebuild([&](int r, int c) { return !open.count({r, c}); });
  }

  eng::Engine engine;
  ElfFlight* fp = nullptr;
};

TEST_F(Search, NeighboursFollowTheOddRowOffsetAndStayInsideTheGrid) {
  struct Case {
    Cell at;
    CellSet want;
  } cases[] = {
      {{4, 5}, {{3, 4}, {3, 5}, {4, 4}, {4, 6}, {5, 4}, {5, 5}}},
      {{5, 5}, {{4, 5}, {4, 6}, {5, 4}, {5, 6}, {6, 5}, {6, 6}}},
      {{0, 0}, {{0, 1}, {1, 0}}},
      {{1, 9}, {{0, 9}, {0, 10}, {1, 8}, {1, 10}, {2, 9}, {2, 10}}},  // (1, 10) is listed; it is a wall
      {{149, 10}, {{148, 10}, {149, 9}}},
  };
  Open({});
  std::vector<PathNode*> out;
  for (const Case& c : cases) {
    fp->grid.NeighbourNodes(*fp->grid.NodeAt(c.at.row, c.at.col), out);
    CellSet got;
    for (const PathNode* n : out) got.insert({n->row, n->col});
    EXPECT_EQ(got, c.want) << "around (" << c.at.row << ", " << c.at.col << ")";
  }
}

TEST_F(Search, CostEstimateCountsDiagonalAndStraightSteps) {
  struct Case {
    Cell a, b;
    int want;
  } cases[] = {{{0, 0}, {0, 0}, 0},  {{0, 0}, {3, 0}, 30}, {{0, 0}, {0, 4}, 40},
               {{0, 0}, {2, 2}, 28}, {{5, 1}, {1, 3}, 48}, {{1, 3}, {5, 1}, 48}};
  for (const Case& c : cases) {
    const PathNode a{false, c.a.row, c.a.col}, b{false, c.b.row, c.b.col};
    EXPECT_EQ(ElfFlight::StepCost(a, b), c.want) << c.a.row << "," << c.a.col << " -> " << c.b.row << "," << c.b.col;
  }
}

// Each open set is a single-file channel, so the path is known: every open cell but the start.
TEST_F(Search, PathsRunThroughOpenCellsOnly) {
  struct Case {
    const char* what;
    Cell start, goal;
    CellSet open;
    std::vector<Cell> want;  // empty: no path
  } cases[] = {
      {"up and right across the offset",
       {4, 5},
       {0, 7},
       {{4, 5}, {3, 5}, {2, 6}, {1, 6}, {0, 7}},
       {{3, 5}, {2, 6}, {1, 6}, {0, 7}}},
      {"up and left across the offset",
       {4, 5},
       {0, 3},
       {{4, 5}, {3, 4}, {2, 4}, {1, 3}, {0, 3}},
       {{3, 4}, {2, 4}, {1, 3}, {0, 3}}},
      {"down and round a corner", {0, 0}, {2, 2}, {{0, 0}, {1, 0}, {2, 1}, {2, 2}}, {{1, 0}, {2, 1}, {2, 2}}},
      {"an odd row's column 10 is no way through", {2, 10}, {0, 10}, {{2, 10}, {1, 10}, {0, 10}}, {}},
      {"round it instead", {2, 10}, {0, 10}, {{2, 10}, {1, 9}, {0, 10}}, {{1, 9}, {0, 10}}},
      {"the start need not be open", {3, 5}, {1, 6}, {{2, 6}, {1, 6}}, {{2, 6}, {1, 6}}},
      {"a closed goal", {4, 5}, {3, 5}, {{4, 5}}, {}},
      {"a wall in between", {4, 5}, {0, 5}, {{4, 5}, {3, 5}, {1, 5}, {0, 5}}, {}},
      {"to itself", {4, 5}, {4, 5}, {{4, 5}, {3, 5}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.open);
    fp->pathPending = false;
    EXPECT_EQ(fp->SearchPath(c.start.row, c.start.col, c.goal.row, c.goal.col, true), !c.want.empty());
    EXPECT_FALSE(fp->pathPending) << "a test search stores nothing";
    fp->pathCells.clear();
    EXPECT_FALSE(fp->SearchPath(c.start.row, c.start.col, c.goal.row, c.goal.col, false));
    EXPECT_EQ(fp->pathPending, !c.want.empty());
    if (c.want.empty()) continue;
    EXPECT_EQ(fp->pathCells, c.want);
    EXPECT_EQ(fp->waypointCount, static_cast<int>(c.want.size()));
    EXPECT_EQ(Cell({fp->targetRow, fp->targetCol}), c.goal);
    // No board: the waypoints are the cells' own positions.
    ASSERT_EQ(fp->waypoints.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      const eng::Vec2 p = grid::CellPosition(c.want[i].row, c.want[i].col);
      EXPECT_FLOAT_EQ(fp->waypoints[i].x, p.x);
      EXPECT_FLOAT_EQ(fp->waypoints[i].y, p.y);
    }
  }
}

// In the open, and with the costs the nodes keep from the searches before, every path still
// goes cell to cell and never doubles back.
TEST_F(Search, AcrossAnOpenFieldThePathStepsCellToCell) {
  CellSet open;
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < grid::kCols; ++c) open.insert({r, c});
  Open(open);
  const Cell start{11, 0};
  for (const Cell goal : {Cell{0, 10}, Cell{0, 0}, Cell{5, 9}, Cell{11, 9}}) {
    fp->SearchPath(start.row, start.col, goal.row, goal.col, false);
    ASSERT_FALSE(fp->pathCells.empty());
    EXPECT_EQ(fp->pathCells.back(), goal);
    Cell at = start;
    for (const Cell& step : fp->pathCells) {
      EXPECT_TRUE(Adjacent(at, step)) << "(" << at.row << "," << at.col << ") -> (" << step.row << "," << step.col
                                      << ")";
      EXPECT_TRUE(grid::IsValidPos(step));
      at = step;
    }
    CellSet seen;
    for (const Cell& step : fp->pathCells) EXPECT_TRUE(seen.insert({step.row, step.col}).second) << "no cell twice";
  }
}

TEST_F(Search, NotAFlyLevelNeverSearches) {
  Open({{4, 5}, {3, 5}});
  LevelManager::Get().flyLevel = false;
  EXPECT_FALSE(fp->SearchPath(4, 5, 3, 5, true));
  EXPECT_FALSE(fp->SearchPath(4, 5, 3, 5, false));
  EXPECT_FALSE(fp->pathPending);
  EXPECT_TRUE(fp->pathCells.empty());
}

TEST_F(Search, RebuildReportsWhetherAnyCellChanged) {
  CellSet open{{4, 5}};
  EXPECT_TRUE(fp->grid.Rebuild([&](int r, int c) { return !open.count({r, c}); })) << "no old nodes: unchanged";
  EXPECT_TRUE(fp->grid.Rebuild([&](int r, int c) { return !open.count({r, c}); }));
  open.insert({4, 6});
  EXPECT_FALSE(fp->grid.Rebuild([&](int r, int c) { return !open.count({r, c}); }));
  // Column 10 of odd rows stays a wall whatever the board says.
  EXPECT_TRUE(fp->grid.Rebuild([&](int r, int c) { return !open.count({r, c}) && !(r % 2 && c == 10); }));
  EXPECT_TRUE(fp->grid.NodeAt(1, 10)->isWall);
  EXPECT_EQ(fp->grid.NodeAt(150, 0), nullptr);
  EXPECT_EQ(fp->grid.NodeAt(0, 11), nullptr);
}

// ---- on a built board ----

class Elf : public test::ResolveBoard {
 protected:
  // Rows 0..last full but for the holes, the extra bubbles, and the elf (never in the table).
  void BuildFly(int last, const CellSet& holes, Cell elf, const std::vector<Put>& extra = {}) {
    std::vector<Put> bubbles;
    for (const Put& p : Rows(0, last))
      if (!holes.count({p.row, p.col}) && Cell{p.row, p.col} != elf) bubbles.push_back(p);
    for (const Put& p : extra)
      if (Cell{p.row, p.col} != elf) bubbles.push_back(p);
    // The elf's skeleton table is drawn with the generated art.
    engine.resources().SetRoots({dir.path(), HEXPOP_SOURCE_ASSETS, HEXPOP_BUILD_ASSETS});
    nlohmann::json d = test::ValidLevel();
    d["bubble"] = Entries(bubbles);
    d["kvsub"] = nlohmann::json::array({test::Entry("KV", elf.row, elf.col)});
    d["LevelType"] = {{"Type", 1}, {"Number", 0}};
    d["BallNumber"] = 20;
    dir.Write("Data/level/Level_" + std::to_string(test::kResolveLevel) + ".json", d.dump());
    engine.resources().ClearCache();
    spawner = root->AddComponent<Board>();
    ASSERT_TRUE(spawner->Build()) << spawner->loadError;
    ASSERT_TRUE(lm.flyLevel);
    InstallResolution(*ctx);
    rc = ctx->resolution;
    ASSERT_NE(rc, nullptr) << "a fly level's resolution is there before any shot";
    Frames(2);
  }
  static std::vector<Put> Row(int r, std::initializer_list<int> except = {}) {
    std::vector<Put> v;
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (std::find(except.begin(), except.end(), c) == except.end()) v.push_back({"A", r, c});
    return v;
  }
  Bubble* elf() const { return spawner->flyingElf->GetComponent<Bubble>(); }
  Cell ElfCell() const { return {elf()->entry.row, elf()->entry.col}; }
  // Starts the driver as the launcher's readiness does, and counts the win calls.
  void Go() {
    // As the objective tracker does: the level is won once the elf is on its way out.
    ctx->shotSeams.flyWinDecided = [this] {
      ++decided;
      ctx->levelWon = true;
      flightsAtDecision = flight() ? flight()->flights : -1;
    };
    ctx->shotSeams.flyExitReached = [this] { ++exits; };
    spawner->launcherFilled = true;
  }
  bool RunUntil(const std::function<bool()>& done, double limit = 10) {
    for (double t = 0; t < limit; t += 0.02) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  ElfFlight* flight() const { return ctx->elfFlight; }
  bool Busy() const { return flight() && flight()->Busy(); }
  int decided = 0, exits = 0, flightsAtDecision = -1;
};

// The elf sits at (6, 5) below a board of rows 0..5 unless a case says otherwise.
TEST_F(Elf, TheTargetIsTheHighestRowReachedClimbingFromTheRowBelow) {
  struct Case {
    const char* what;
    int last;
    CellSet holes;
    std::vector<Put> extra;
    Cell want;
  } cases[] = {
      {"no hole above: along its own row, nearest the middle", 5, {}, {}, {6, 4}},
      {"of two holes in the row above, the one nearer column 5 in the middle-out order",
       5,
       {{5, 3}, {5, 7}},
       {},
       {5, 3}},
      {"column 10 of an even row comes before column 0", 4, {{4, 0}, {4, 10}}, {}, {4, 10}},
      {"a channel all the way up", 5, {{5, 5}, {4, 5}, {3, 5}, {2, 6}, {1, 6}, {0, 6}}, {}, {0, 6}},
      {"a hole it cannot reach does not count", 5, {{2, 5}}, {}, {6, 4}},
      {"shut in from below: it stays, though the way up is open",
       5,
       {{5, 5}, {4, 5}, {3, 5}, {2, 6}, {1, 6}, {0, 6}},
       [] {
         auto v = Row(6);
         auto w = Row(7);
         v.insert(v.end(), w.begin(), w.end());
         return v;
       }(),
       {-1, -1}},
      {"only the row below is open: it goes down",
       5,
       {},
       [] {
         auto v = Row(6);
         for (auto r : {Row(7, {5}), Row(8)}) v.insert(v.end(), r.begin(), r.end());
         return v;
       }(),
       {7, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildFly(c.last, c.holes, {6, 5}, c.extra);
    if (HasFatalFailure()) return;
    EXPECT_EQ(rc->ElfTargetCell(), c.want);
    NewScene();
  }
}

const CellSet kChannel{{5, 5}, {4, 5}, {3, 5}, {2, 6}, {1, 6}, {0, 6}};

TEST_F(Elf, AWayOutIsFlownInOneFlightAndWinsOnce) {
  BuildFly(5, kChannel, {6, 5});
  Go();
  ASSERT_TRUE(RunUntil([this] { return flight() && flight()->pathPending; }, 1))
      << "planned soon after the launcher is ready";
  EXPECT_TRUE(Busy()) << "the launcher waits from the plan on";
  // In the air the elf faces where it is going: its up along the way it moves.
  const eng::Vec3 from = spawner->flyingElf->position();
  ASSERT_TRUE(RunUntil([&] {
    const eng::Vec3 p = spawner->flyingElf->position();
    return flight()->elfFlying && std::hypot(p.x - from.x, p.y - from.y) > 0.3f;
  }));
  const eng::Vec3 p0 = spawner->flyingElf->position();
  Frames(1);
  const eng::Vec3 p1 = spawner->flyingElf->position();
  const float heading = std::atan2(p1.y - p0.y, p1.x - p0.x) * 180 / 3.14159265f - 90;
  const float facing = elf()->flyingElf->skeleton->rotation();
  EXPECT_NEAR(std::remainder(facing - heading, 360.0f), 0, 25) << "facing " << facing << ", heading " << heading;
  ASSERT_TRUE(RunUntil([this] { return flight()->flights == 1; }));
  EXPECT_FLOAT_EQ(elf()->flyingElf->skeleton->rotation(), 0) << "upright again at rest";
  EXPECT_EQ(decided, 1);
  EXPECT_EQ(flightsAtDecision, 0) << "decided when the flight started, not at its end";
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(ElfCell(), Cell({0, 6}));
  const ElfFlight& fp = *flight();
  EXPECT_EQ(fp.pathCells.front(), Cell({5, 5}));
  Cell at{6, 5};
  for (const Cell& step : fp.pathCells) {
    EXPECT_TRUE(Adjacent(at, step));
    EXPECT_FALSE(Occupied(step.row, step.col));
    at = step;
  }
  const eng::Vec3 cell = spawner->CellMarker(0, 6)->position(), there = spawner->flyingElf->position();
  EXPECT_NEAR(there.x, cell.x, 1e-3f);
  EXPECT_NEAR(there.y, cell.y, 1e-3f);
  // Won: the plan stands so the launcher stays closed, and nothing is planned or flown again.
  Run(3);
  EXPECT_TRUE(flight()->pathPending);
  EXPECT_FALSE(flight()->elfFlying);
  EXPECT_EQ(rc->plans, 1);
  EXPECT_EQ(flight()->flights, 1);
  EXPECT_EQ(exits, 1);
}

TEST_F(Elf, AMoveShortOfTheTopFreesTheLauncherAndWaitsForTheBoardToChange) {
  BuildFly(5, {{5, 3}, {5, 7}}, {6, 5});
  Go();
  ASSERT_TRUE(RunUntil([this] { return flight() && flight()->flights == 1; }));
  EXPECT_EQ(ElfCell(), Cell({5, 3}));
  EXPECT_FALSE(Busy());
  EXPECT_EQ(decided + exits, 0);
  // Nothing changed: no new search however long the board stands.
  Run(2);
  EXPECT_EQ(rc->plans, 1);
  EXPECT_EQ(flight()->flights, 1);
  // A bubble above it goes: the elf climbs into the hole.
  eng::GameObject* gone = spawner->ObjectInCell(4, 3);
  spawner->SetBubbleAt(4, 3, nullptr);
  eng::Destroy(gone);
  ASSERT_TRUE(RunUntil([this] { return flight()->flights == 2; }));
  EXPECT_EQ(rc->plans, 2);
  EXPECT_EQ(ElfCell(), Cell({4, 3}));
  EXPECT_EQ(decided + exits, 0);
}

TEST_F(Elf, ALevelWithoutAFlyingElfNeverPlans) {
  Build(Rows(0, 3));
  ASSERT_FALSE(lm.flyLevel);
  Go();
  Run(2);
  EXPECT_EQ(rc->plans, 0);
  EXPECT_FALSE(Busy());
  EXPECT_FALSE(ctx->elfLineActive);
  EXPECT_EQ(rc->ElfTargetCell(), Cell({-1, -1}));
}

}  // namespace
