// The board plan: the colour rotation of palette and board, the random fills of "@", and
// what ends up in which cell.
#include <gtest/gtest.h>

#include <set>

#include "board/board_plan.h"
#include "board/level_manager.h"
#include "platform/random.h"

using namespace hexpop;

namespace {

const char* kTable =
    "test kinds\n"
    "key,type,img,attributes,shape,belf,down,\n"
    "A,1,1,0,0,0,0,\nB,2,2,0,0,0,0,\nC,3,3,0,0,0,0,\nD,4,4,0,0,0,0,\nE,5,5,0,0,0,0,\n"
    "A1,1,6,1,0,0,0,\nB1,2,7,1,0,0,0,\nC1,3,8,1,0,0,0,\nD1,4,9,1,0,0,0,\nE1,5,10,1,0,0,0,\n"
    "AJ,1,21,100,0,1,1,\nBJ,2,22,100,0,1,1,\nCJ,3,23,100,0,1,1,\nDJ,4,24,100,0,1,1,\nEJ,5,25,100,0,1,1,\n"
    "F,8,26,0,0,0,0,\n";

class Plan : public ::testing::Test {
 protected:
  BubbleKinds kinds = BubbleKinds::Parse(kTable, "Bubble");
};

TEST_F(Plan, RotationTurnsPaletteColoursPlainButKeepsBoardFamilies) {
  const std::vector<PaletteEntry> palette = {{"A1", 10}, {"C", 20}, {"EJ", 30}, {"F", 40}};
  EXPECT_EQ(RotatePalette(palette, 3, kinds), (std::vector<PaletteEntry>{{"D", 10}, {"A", 20}, {"C", 30}, {"F", 40}}));
  EXPECT_EQ(RotatePalette(palette, 0, kinds), (std::vector<PaletteEntry>{{"A", 10}, {"C", 20}, {"E", 30}, {"F", 40}}));

  eng::Random rng(1);
  BubbleEntry board{"A1", 4, 2, 0, 0};
  ResolveBoardKey(board, {}, 3, kinds, rng);
  EXPECT_EQ(board.key, "D1");
  BubbleEntry stone{"F", 4, 3, 0, 0};
  ResolveBoardKey(stone, {}, 3, kinds, rng);
  EXPECT_EQ(stone.key, "F");
}

TEST_F(Plan, RandomFillsIgnoreTheWeights) {
  const std::vector<PaletteEntry> palette = {{"A", 1}, {"B", 1000}};
  eng::Random rng(3);
  int a = 0;
  for (int n = 0; n < 2000; ++n) {
    BubbleEntry d{"@", 0, 0, 0, 0};
    ResolveBoardKey(d, palette, 0, kinds, rng);
    ASSERT_TRUE(d.key == "A" || d.key == "B") << d.key;
    a += d.key == "A";
  }
  EXPECT_GT(a, 800) << "each palette entry is equally likely";
  EXPECT_LT(a, 1200);

  BubbleEntry d{"@", 2, 3, 0, 0};
  EXPECT_THROW(ResolveBoardKey(d, {}, 0, kinds, rng), LevelError);
}

TEST_F(Plan, CellsOverlaysFlyingObjectsAndEnergy) {
  LevelRecord r;
  r.palette = {{"B", 10}};
  r.bubbles = {{"A", 0, 0, 0, 0}, {"@", 0, 1, 0, 0}, {"C", 1, 9, 0, 0}, {"E", 0, 0, 0, 0}};
  r.overlays = {{"S", 0, 1, 0, 0}, {"Suo", 5, 5, 0, 0}};
  r.flyingElves = {{"anything", 3, 3, 0, 0}};
  r.energy = {{"MF2", 1, 9, 0, 0}};
  eng::Random rng(9);
  BoardPlan plan = PlanBoard(r, kinds, rng);
  ASSERT_GE(plan.colourRotation, 0);
  ASSERT_LE(plan.colourRotation, 4);
  const int k = plan.colourRotation;
  auto shifted = [&](int colour) { return BubbleKinds::KeyOfColour(0, colour + k > 5 ? colour + k - 5 : colour + k); };

  EXPECT_EQ(plan.occupied(), 3);
  EXPECT_EQ(plan.At(0, 0)->key, shifted(5)) << "the later of two entries for a cell wins";
  EXPECT_EQ(plan.At(0, 1)->key, shifted(2)) << "a random fill comes from the rotated palette";
  EXPECT_EQ(plan.At(1, 9)->key, shifted(3));
  EXPECT_EQ(plan.At(1, 10), nullptr);
  ASSERT_EQ(plan.overlays.size(), 1u) << "an overlay over nothing is dropped";
  EXPECT_EQ(plan.overlays[0].key, "S");
  ASSERT_EQ(plan.flyingElves.size(), 1u);
  EXPECT_EQ(plan.flyingElves[0].key, "KV");
  EXPECT_EQ(plan.energy.size(), 1u);
}

TEST_F(Plan, SameSeedSameBoard) {
  LevelRecord r;
  r.palette = {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}};
  for (int row = 0; row < 20; ++row)
    for (int c = 0; c < grid::RowWidth(row); ++c) r.bubbles.push_back({"@", row, c, 0, 0});
  eng::Random a(77), b(77);
  BoardPlan pa = PlanBoard(r, kinds, a), pb = PlanBoard(r, kinds, b);
  EXPECT_EQ(pa.bubbles, pb.bubbles);
  std::set<std::string> seen;
  for (const auto& e : pa.bubbles) seen.insert(e.key);
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
