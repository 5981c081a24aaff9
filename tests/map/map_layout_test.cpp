// Layout and state rules of the map that need no scene: cells, path points, the fit of a path
// over its painting, drag limits, button states and the overview's progress line.
#include <gtest/gtest.h>

#include "map/map_layout.h"
#include "map/map_panels.h"

namespace {

using hexpop::ParseLayoutCell;

TEST(MapLayout, CellsReadTwoWholeNumbersOrNothing) {
  struct Case {
    const char* cell;
    bool ok;
    float x, y;
  } cases[] = {
      {"695-220", true, 695, 220}, {"0", false, 0, 0},   {"", false, 0, 0},     {"12", false, 0, 0},
      {"1-", false, 0, 0},         {"a-3", false, 0, 0}, {"4-5x", false, 0, 0}, {"0-0", true, 0, 0},
  };
  for (const Case& c : cases) {
    auto p = ParseLayoutCell(c.cell);
    EXPECT_EQ(p.has_value(), c.ok) << c.cell;
    if (p && c.ok) {
      EXPECT_FLOAT_EQ(p->x, c.x) << c.cell;
      EXPECT_FLOAT_EQ(p->y, c.y) << c.cell;
    }
  }
}

TEST(MapLayout, LaterMapsAreStoredShrunkExceptIndex17) {
  // Map index 8 scales by 2.9, 17 doesn't, 7 doesn't; y gains 10 after scaling and climbs.
  const eng::Vec2 cell{100, 100};
  EXPECT_FLOAT_EQ(hexpop::PathPoint(7, cell).x, 100 - 696);
  EXPECT_FLOAT_EQ(hexpop::PathPoint(7, cell).y, 110 - 1182);
  EXPECT_FLOAT_EQ(hexpop::PathPoint(17, cell).x, 100 - 696);
  EXPECT_NEAR(hexpop::PathPoint(8, cell).x, 290 - 696, 1e-3);
  EXPECT_NEAR(hexpop::PathPoint(8, cell).y, 300 - 1182, 1e-3);
  // A larger stored y is further up the path.
  EXPECT_GT(hexpop::PathPoint(0, {0, 500}).y, hexpop::PathPoint(0, {0, 200}).y);
}

TEST(MapLayout, FitKeepsThePathInsideThePaintingAndTheDragCoversTheScreen) {
  std::vector<eng::Vec2> pts = {{-400, -1000}, {420, 0}, {0, 1100}};
  const hexpop::MapFrame f = hexpop::FitPath(pts);
  for (eng::Vec2 p : pts) {
    const eng::Vec2 q = f.Place(p);
    EXPECT_LE(std::abs(q.x), 360.0f);
    EXPECT_LE(std::abs(q.y), f.contentSize.y / 2);
  }
  EXPECT_GE(f.contentSize.y, 1280.0f);
  EXPECT_FLOAT_EQ(f.contentSize.x / f.contentSize.y, 720.0f / 1280.0f);  // the painting keeps its shape
  const eng::Vec2 lim1 = hexpop::DragLimit(f, 1);
  EXPECT_FLOAT_EQ(lim1.y, (f.contentSize.y - 1280) / 2);
  const eng::Vec2 lim2 = hexpop::DragLimit(f, 2);
  EXPECT_FLOAT_EQ(lim2.x, (f.contentSize.x * 2 - 720) / 2);
  // A painting no bigger than the screen does not move at all.
  hexpop::MapFrame small;
  EXPECT_FLOAT_EQ(hexpop::DragLimit(small, 1).x, 0);
  EXPECT_FLOAT_EQ(hexpop::DragLimit(small, 1).y, 0);
}

TEST(MapLayout, ShownMapFollowsTheLevelPlayedUnlessFirstVisit) {
  // Needs the layout only (level -> map).
  struct Case {
    bool first;
    int profileMap, last;
    bool exited, lost;
    int map;
    bool restarted = false;
  } cases[] = {
      {true, 3, 100, false, false, 3},        // first visit of a run: the profile's map
      {false, 0, 10, false, false, 1},        // won the last level of map 1: the next map
      {false, 0, 10, false, true, 0},         // lost it: stay
      {false, 0, 10, true, false, 0},         // left it: stay
      {false, 0, 600, false, false, 25},      // the last level caps at 600
      {false, 0, 10, false, false, 0, true},  // restarted from the pause: the level's own map
      {false, 0, 3, false, false, 0, true},   // ...also among the first four
  };
  for (const Case& c : cases)
    EXPECT_EQ(hexpop::MapToShow(c.first, c.profileMap, c.last, c.exited, c.lost, c.restarted), c.map) << c.last;
}

TEST(MapLayout, StarJarAndProgressLine) {
  EXPECT_EQ(hexpop::StarJarPicture(0, 30), "Img/levelmap/level_starcatcher_0");
  EXPECT_EQ(hexpop::StarJarPicture(5, 30), "Img/levelmap/level_starcatcher_1");
  EXPECT_EQ(hexpop::StarJarPicture(18, 30), "Img/levelmap/level_starcatcher_2");
  EXPECT_EQ(hexpop::StarJarPicture(30, 30), "Img/levelmap/level_starcatcher_3");
  struct Case {
    int s;
    float fill;
    int stage;
  } cases[] = {
      {0, 0, 0}, {5, 0.2f, 0}, {10, 0.4f, 1}, {15, 0.55f, 1}, {20, 0.7f, 2}, {30, 1, 3}, {31, 1, 3},
  };
  for (const Case& c : cases) {
    const hexpop::MapProgress p = hexpop::MapProgressLine(c.s, 10, 20, 30);
    EXPECT_NEAR(p.fill, c.fill, 1e-5) << c.s;
    EXPECT_EQ(p.stage, c.stage) << c.s;
  }
}

}  // namespace
