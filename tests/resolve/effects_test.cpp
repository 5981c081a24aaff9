// Special kinds set off by a landing shot, the area effects, booster shots, and the rule that a
// bubble reached by two effects is taken and scored once.
#include "resolve/resolve_fixture.h"

using namespace hexpop;
using namespace hexpop::test;

namespace {

std::vector<Put> With(std::vector<Put> board, const Put& p) {
  for (Put& b : board)
    if (b.row == p.row && b.col == p.col) {
      b = p;
      return board;
    }
  board.push_back(p);
  return board;
}

// The shot's key is a literal rather than a Put's std::string: for a std::string member of the
// cases built inside testing::Values, GCC 12 at -O3 warns falsely that it may be used
// uninitialized (-Wmaybe-uninitialized).
struct Shot {
  const char* key;
  int row, col;
};

struct EffectCase {
  const char* name;
  std::vector<Put> board;
  Shot shot;
  int left;
  int score;
  const char* sound;
  std::vector<Cell> gone;  // cells emptied
  std::vector<Cell> kept;  // cells that keep their bubble
};
class Effects : public ResolveBoard, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(Effects, EachKindReactsAndScores) {
  const EffectCase& c = GetParam();
  Build(c.board);
  Land(c.shot.key, c.shot.row, c.shot.col);
  Settle();
  Run(2.0);
  EXPECT_EQ(OnBoard(), c.left);
  EXPECT_EQ(ctx->levelScore, c.score);
  if (c.sound) {
    EXPECT_GE(Played(c.sound), 1) << c.sound;
  }
  for (const Cell& g : c.gone) EXPECT_FALSE(Occupied(g.row, g.col)) << g.row << "," << g.col;
  for (const Cell& k : c.kept) EXPECT_TRUE(Occupied(k.row, k.col)) << k.row << "," << k.col;
}

const std::vector<Put> kRow0 = ResolveBoard::Rows(0, 0, "C");
const std::vector<Put> kRows01 = ResolveBoard::Rows(0, 1, "C");

INSTANTIATE_TEST_SUITE_P(
    Resolve, Effects,
    ::testing::Values(
        // Lightning takes its whole row (odd: cols 0..9) and leaves the shot, which then drops.
        EffectCase{"LightningTakesItsRow",
                   With(kRows01, {"M", 1, 3}),
                   {"B", 2, 3},
                   11,
                   10 * 250,
                   "b_lightning",
                   {{1, 0}, {1, 9}, {2, 3}},
                   {{0, 0}, {0, 10}}},
        // Ice takes ring 1; the shot is used up.
        EffectCase{"IceTakesRingOne",
                   With(kRow0, {"N", 0, 5}),
                   {"B", 1, 5},
                   8,
                   3 * 250 + 10,
                   "b_bingshuang",
                   {{0, 4}, {0, 5}, {0, 6}},
                   {{0, 3}, {0, 7}}},
        // Wood on row 2 takes the strip above: (1,3), (1,4) and (0,4), nothing above row 0.
        EffectCase{"WoodTakesTheStripAbove",
                   With(kRows01, {"O", 2, 4}),
                   {"B", 3, 4},
                   18,
                   4 * 250 + 10,
                   "b_wood",
                   {{1, 3}, {1, 4}, {0, 4}, {2, 4}},
                   {{0, 3}, {0, 5}, {1, 2}, {1, 5}}},
        // Laser: ring 1 after its picture, each at the plain pop score.
        EffectCase{"LaserTakesRingOne",
                   With(kRow0, {"LS", 0, 5}),
                   {"B", 1, 5},
                   8,
                   4 * 10,
                   "sfx_laser",
                   {{0, 4}, {0, 6}},
                   {{0, 3}, {0, 7}}},
        // Fire: ring 1 and ring 2.
        EffectCase{"FireTakesTwoRings",
                   With(kRows01, {"L", 1, 5}),
                   {"B", 2, 5},
                   12,
                   9 * 250 + 10,
                   "b_fire",
                   {{1, 3}, {1, 4}, {1, 6}, {1, 7}, {0, 4}, {0, 5}, {0, 6}, {0, 7}},
                   {{0, 3}, {0, 8}, {1, 2}, {1, 8}}},
        EffectCase{"StoneOnlySounds", With(kRow0, {"F", 0, 5}), {"B", 1, 5}, 12, 0, "b_stone", {}, {{0, 5}, {1, 5}}},
        // Spike: the shot is destroyed, ghosts beside it go too.
        EffectCase{"SpikeDestroysTheShot",
                   With(With(kRow0, {"K", 0, 5}), {"G", 1, 4}),
                   {"B", 1, 5},
                   11,
                   20,
                   "b_spikey",
                   {{1, 4}, {1, 5}},
                   {{0, 5}}},
        EffectCase{
            "PopsWithTheShot", With(kRow0, {"PS", 0, 5}), {"B", 1, 5}, 10, 20, nullptr, {{0, 5}, {1, 5}}, {{0, 4}}},
        EffectCase{"PassThroughPops", With(kRow0, {"G", 0, 5}), {"B", 1, 5}, 11, 10, nullptr, {{0, 5}}, {{1, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResolveBoard, BombShotScoresEachBubbleOnceAndItself) {
  Build(Rows(0, 0, "C"));
  Bubble* shot = Place("BB", 1, 5);
  shot->carries.Set(ShotKind::Bomb);
  shot->onBossLevel = false;
  ResolveLandedShot(shot);
  Settle();
  Run(1.0);
  EXPECT_FALSE(Occupied(0, 5));
  EXPECT_FALSE(Occupied(0, 6));
  EXPECT_EQ(OnBoard(), 9);
  EXPECT_EQ(ctx->levelScore, 2 * 250 + 10) << "250 each before the pop, nothing again at it";
  EXPECT_GE(Played("item_boom"), 1);
}

TEST_F(ResolveBoard, DyeColoursItsSurroundingsWithTheShot) {
  Build(With(Rows(0, 0, "C"), {"RS", 0, 5}));
  Bubble* shot = Land("B", 1, 5);
  const int colour = shot->kindNumber;
  Run(1.5);
  ASSERT_TRUE(Occupied(0, 4));
  EXPECT_EQ(spawner->BubbleInCell(0, 4)->kindNumber, colour);
  EXPECT_EQ(spawner->BubbleInCell(0, 6)->kindNumber, colour);
  EXPECT_FALSE(Occupied(1, 5)) << "the shot is used up";
  EXPECT_GE(Played("b_color_ball"), 1);
}

// Fire reaches the lightning bubble, which takes its row again: the bubbles both effects
// cover go once and score once.
TEST_F(ResolveBoard, TwoEffectsReachingOneBubbleTakeAndScoreItOnce) {
  std::vector<Put> board = With(With(Rows(0, 1, "C"), {"L", 1, 5}), {"M", 1, 3});
  Build(board);
  int shown = 0, sum = 0;
  ctx->shotSeams.showScore = [&](int v, eng::Vec3, bool) {
    ++shown;
    sum += v;
  };
  Land("B", 2, 5);
  Settle();
  Run(2.0);
  const int removed = 21 - OnBoard();
  for (int c = 0; c < 10; ++c) EXPECT_FALSE(Occupied(1, c)) << "the lightning row";
  EXPECT_EQ(ctx->levelScore, 250 * removed + 10);
  EXPECT_EQ(shown, removed + 1) << "one score per bubble";
  EXPECT_EQ(sum, ctx->levelScore);
}

TEST_F(ResolveBoard, FireNextToTheBossHurtsItOnce) {
  Build({{"C", 0, 0},
         {"HBoss", 2, 5, 0},
         {"HBoss", 2, 4, 1},
         {"HBoss", 2, 6, 2},
         {"HBoss", 1, 4, 3},
         {"HBoss", 1, 5, 4},
         {"HBoss", 3, 4, 5},
         {"HBoss", 3, 5, 6},
         {"C", 0, 5},
         {"C", 0, 4},
         {"C", 0, 6},
         {"L", 0, 7}});
  int hits = 0;
  ctx->shotSeams.bossHurt = [&](int hp) { hits += hp == 5; };
  Land("B", 0, 8);
  Settle();
  Run(1.0);
  EXPECT_EQ(hits, 1);
  EXPECT_TRUE(Occupied(2, 5)) << "the boss stays until the level is won";
}

TEST_F(ResolveBoard, AChainedBubbleInAFireRingIsRemoved) {
  Build(With(Rows(0, 0, "C"), {"L", 0, 5}), {{"L", 0, 4}});
  Land("B", 1, 5);
  Settle();
  Run(1.0);
  EXPECT_FALSE(Occupied(0, 4));
}

struct BoosterCase {
  const char* name;
  bool F, W, L, I;
  std::vector<Cell> gone;
  std::vector<Cell> kept;
};
class Boosters : public ResolveBoard, public ::testing::WithParamInterface<BoosterCase> {};

// Shots armed with stacked elements: each pair runs its double effect, three the triple blast.
TEST_P(Boosters, StackedElementsRunTheirCombinedEffect) {
  const BoosterCase& c = GetParam();
  Build(Rows(0, 5, "C"));
  Bubble* shot = Place("L", 6, 5);
  shot->carries.Set(ShotKind::Fire, c.F);
  shot->carries.Set(ShotKind::Wood, c.W);
  shot->carries.Set(ShotKind::Lightning, c.L);
  shot->carries.Set(ShotKind::Ice, c.I);
  shot->onBossLevel = false;
  ResolveLandedShot(shot);
  Settle();
  Run(4.0);
  for (const Cell& g : c.gone) EXPECT_FALSE(Occupied(g.row, g.col)) << g.row << "," << g.col;
  for (const Cell& k : c.kept) EXPECT_TRUE(Occupied(k.row, k.col)) << k.row << "," << k.col;
  EXPECT_FALSE(Occupied(6, 5)) << "the shot goes";
}

INSTANTIATE_TEST_SUITE_P(
    Resolve, Boosters,
    ::testing::Values(
        BoosterCase{"FireAlone", true, false, false, false, {{5, 5}, {4, 5}}, {{5, 0}, {3, 5}}},
        // Fire + ice is fire alone.
        BoosterCase{"FireIce", true, false, false, true, {{5, 5}, {4, 5}}, {{5, 0}, {3, 5}}},
        // Fire then the wood strip straight above.
        BoosterCase{"FireWood", true, true, false, false, {{5, 5}, {4, 5}, {2, 5}, {1, 5}}, {{5, 0}, {1, 0}}},
        // Lightning then wood: the row and the strip.
        BoosterCase{"WoodLightning", false, true, true, false, {{6, 0}, {2, 5}, {1, 5}}, {{5, 0}, {1, 0}}},
        // Three elements: rows 6..9 and 5..3.
        BoosterCase{"Triple", true, true, true, false, {{5, 0}, {4, 10}, {3, 0}}, {{2, 0}, {1, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResolveBoard, ShownScoresAreCappedAndTheWinDropCountsAHundred) {
  Build(Rows(0, 0, "C"));
  std::vector<int> shown;
  ctx->shotSeams.showScore = [&](int v, eng::Vec3, bool) { shown.push_back(v); };
  Bubble* a = spawner->BubbleInCell(0, 0);
  AddBubbleScore(a, 20000);
  RemovalOf(a).winDropHundred = true;
  AddBubbleScore(a, 750);
  RemovalOf(a).mayScore = false;
  AddBubbleScore(a, 750);
  AddBubbleScore(spawner->BubbleInCell(0, 1), 0);
  EXPECT_EQ(shown, (std::vector<int>{9999, 100}));
  EXPECT_EQ(ctx->levelScore, 10099);
}

TEST_F(ResolveBoard, LargeBubblePopsWhole) {
  std::vector<Put> board = Rows(0, 0, "C");
  board.push_back({"AB", 2, 5, 0});
  int i = 1;
  for (const Cell& n : grid::Neighbours(2, 5)) board.push_back({"AB", n.row, n.col, i++});
  Build(board);
  RemoveBubble(spawner->BubbleInCell(1, 4));  // an outer cell
  Settle();
  for (const Cell& n : grid::Neighbours(2, 5)) EXPECT_FALSE(Occupied(n.row, n.col)) << n.row << "," << n.col;
  EXPECT_FALSE(Occupied(2, 5));
  EXPECT_EQ(OnBoard(), 11);
}

TEST(EffectCells, WoodStripAndRingTwo) {
  using V = std::vector<std::pair<Cell, int>>;
  EXPECT_EQ(WoodStrip(2, 4), (V{{{1, 3}, 1}, {{1, 4}, 1}, {{0, 4}, 2}})) << "stops at row 0";
  EXPECT_EQ(WoodStrip(3, 4), (V{{{2, 4}, 1}, {{2, 5}, 1}, {{1, 4}, 2}, {{0, 4}, 3}, {{0, 5}, 3}}));
  EXPECT_EQ(WoodStrip(2, 0), (V{{{1, 0}, 1}, {{0, 0}, 2}})) << "no column -1";
  EXPECT_EQ(RingTwo(5, 5).size(), 12u);
  EXPECT_EQ(RingTwo(0, 0).size(), 4u) << "only the valid cells";
}

}  // namespace

// A neighbour that pops the shot goes off before the group is scored and popped, so the group
// has to be held by its bubbles: the shot's cell is already empty by then.
struct ShotTakenCase {
  const char* name;
  const char* neighbour;  // beside the shot, reacting to it
  const char* key;        // the group's key
  int size;               // the shot and size - 1 bubbles in row 0 before it
  int text;               // the feedback text the group shows, -1 for none
};
class ShotTakenByANeighbour : public ResolveBoard, public ::testing::WithParamInterface<ShotTakenCase> {};

TEST_P(ShotTakenByANeighbour, TheGroupStillPopsAndCounts) {
  const ShotTakenCase& c = GetParam();
  std::vector<int> texts;
  ctx->shotSeams.showPraise = [&](int type, eng::Vec3, int) { texts.push_back(type); };
  std::vector<Put> board;
  for (int col = 0; col < c.size - 1; ++col) board.push_back({c.key, 0, col});
  board.push_back({c.neighbour, 0, c.size});
  board.push_back({"C", 0, 10});
  Build(board);
  Land(c.key, 0, c.size - 1);
  EXPECT_EQ(rc->lastGroupSize, c.size);
  Settle();
  Run(1.0);
  for (int col = 0; col < c.size; ++col) EXPECT_FALSE(Occupied(0, col)) << "col " << col;
  if (c.text >= 0) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end()) << "text " << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Resolve, ShotTakenByANeighbour,
                         ::testing::Values(ShotTakenCase{"Spike", "K", "A", 3, -1},
                                           ShotTakenCase{"PopsWithTheShot", "PS", "A", 3, -1},
                                           ShotTakenCase{"Dye", "RS", "A", 3, -1},
                                           ShotTakenCase{"Fill", "FL", "A", 3, -1},
                                           ShotTakenCase{"Fire", "L", "A", 3, -1},
                                           // Seven or more: the group's own score is switched off for the text's.
                                           ShotTakenCase{"SevenBesideASpike", "K", "A", 7, 7},
                                           // Three elves rescued: the rescue text counts the shot too.
                                           ShotTakenCase{"ElvesBesideASpike", "K", "AJ", 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A booster or magic elf shot pops itself before the group is looked for, so the group's first
// cell, the shot's own, is already empty; bubbles of the shot's kind beside it still make a group.
struct SelfPoppingCase {
  const char* name;
  const char* key;
  bool fire;  // armed as the fire booster
};
class SelfPoppingShot : public ResolveBoard, public ::testing::WithParamInterface<SelfPoppingCase> {};

TEST_P(SelfPoppingShot, BesideItsOwnKindMakesAGroup) {
  const SelfPoppingCase& c = GetParam();
  Build({{c.key, 0, 0}, {c.key, 0, 1}, {"C", 0, 8}});
  Bubble* shot = Place(c.key, 0, 2);
  shot->onBossLevel = false;
  shot->carries.Set(ShotKind::Fire, c.fire);
  ResolveLandedShot(shot);
  EXPECT_EQ(rc->lastGroupSize, 3);
  Settle();
  Run(2.0);
  for (int col = 0; col <= 2; ++col) EXPECT_FALSE(Occupied(0, col)) << "col " << col;
}

INSTANTIATE_TEST_SUITE_P(Resolve, SelfPoppingShot,
                         ::testing::Values(SelfPoppingCase{"FireBooster", "L", true},
                                           SelfPoppingCase{"Bomb", "BB", false},
                                           SelfPoppingCase{"MagicElf", "JL", false}),
                         [](const auto& info) { return std::string(info.param.name); });
