// The match resolution: which groups pop, what each pop scores, the combo streak and its
// multiplier, what falls and what a hanging point or the top row keeps.
#include <functional>

#include "board/game_scene.h"
#include "platform/sprite.h"
#include "resolve/resolve_fixture.h"

using namespace hexpop;
using namespace hexpop::test;

namespace {

struct GroupCase {
  const char* name;
  std::vector<Put> board;
  std::vector<Put> sub;
  Put shot;
  int group;  // cells in the popped group, 0 for none
  int left;   // bubbles on the board afterwards
  int score;  // level score afterwards
};

class Groups : public ResolveBoard, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(Groups, PopWhatMatchesAndScoreIt) {
  const GroupCase& c = GetParam();
  Build(c.board, c.sub);
  Land(c.shot.key, c.shot.row, c.shot.col);
  EXPECT_EQ(rc->lastGroupSize, c.group);
  Settle();
  EXPECT_EQ(OnBoard(), c.left);
  EXPECT_EQ(ctx->levelScore, c.score);
  EXPECT_EQ(spawner->Combo, c.group > 0 ? 1 : 0);
  EXPECT_EQ(spawner->shotsWithoutPop, c.group > 0 ? 0 : 1);
  EXPECT_EQ(Played("b_hit_no_match"), c.group > 0 ? 0 : 1);
}

std::vector<Put> RowCells(int row, int from, int to, const char* key = "A") {
  std::vector<Put> v;
  for (int c = from; c <= to; ++c) v.push_back({key, row, c});
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Resolve, Groups,
    ::testing::Values(
        GroupCase{"TwoCellsStay", {{"A", 0, 0}}, {}, {"A", 0, 1}, 0, 2, 0},
        GroupCase{"ThreeInARowPop", {{"A", 0, 0}, {"A", 0, 1}}, {}, {"A", 0, 2}, 3, 0, 30},
        GroupCase{"UpAcrossTheOddRowShift", {{"A", 0, 0}, {"A", 0, 1}}, {}, {"A", 1, 0}, 3, 0, 30},
        // (2,0) reaches (1,0), which reaches (0,1) half a cell to its right.
        GroupCase{"DownAcrossTheOddRowShift", {{"B", 0, 0}, {"A", 0, 1}, {"A", 1, 0}}, {}, {"A", 2, 0}, 3, 1, 30},
        GroupCase{"OtherColourIsNoGroup", {{"A", 0, 0}, {"A", 0, 1}}, {}, {"B", 0, 2}, 0, 3, 0},
        // Seven or more score through the group text (g x 10) and not bubble by bubble.
        GroupCase{"SevenScoreThroughTheText", RowCells(0, 0, 5), {}, {"A", 0, 6}, 7, 0, 70},
        GroupCase{"ManyRows", ResolveBoard::Rows(0, 2), {}, {"A", 3, 0}, 33, 0, 330},
        GroupCase{"ChainStopsTheGroup", {{"A", 0, 0}, {"A", 0, 1}}, {{"L", 0, 1}}, {"A", 0, 2}, 0, 3, 0},
        GroupCase{"ClosedDoorStopsTheGroup", {{"A", 0, 0}, {"A", 0, 1}}, {{"Men", 0, 1}}, {"A", 0, 2}, 0, 3, 0},
        GroupCase{"OpenDoorJoins", {{"A", 0, 0}, {"A", 0, 1}}, {{"Men1", 0, 1}}, {"A", 0, 2}, 3, 0, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// The multiplier is read from the streak when the bubbles pop.
struct ComboCase {
  int comboAfterShot;
  int multiplier;
};
class Multiplier : public ResolveBoard, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(Multiplier, ThreePopsScoreTenTimesM) {
  Build({{"A", 0, 0}, {"A", 0, 1}, {"C", 0, 5}});
  spawner->Combo = GetParam().comboAfterShot - 1;
  Land("A", 0, 2);
  Settle();
  EXPECT_EQ(spawner->Combo, GetParam().comboAfterShot);
  EXPECT_EQ(RemovalMultiplier(spawner->Combo), GetParam().multiplier);
  EXPECT_EQ(ctx->levelScore, 3 * 10 * GetParam().multiplier);
}

INSTANTIATE_TEST_SUITE_P(Resolve, Multiplier,
                         ::testing::Values(ComboCase{4, 1}, ComboCase{5, 2}, ComboCase{9, 2}, ComboCase{10, 3}));

TEST(ResolveArithmetic, ScoresAndCountersSaturate) {
  EXPECT_EQ(SatAdd(2147483000, 1000), 2147483647);
  EXPECT_EQ(SatAdd(-2147483000, -1000), -2147483647 - 1);
  EXPECT_EQ(SatMul(100000, 100000), 2147483647);
  EXPECT_EQ(SatMul(3, 7), 21);
}

TEST_F(ResolveBoard, ComboCountsSuccessiveShotsAndSaturates) {
  Build({{"A", 0, 0}, {"A", 0, 1}, {"B", 0, 5}, {"B", 0, 6}, {"C", 0, 9}});
  spawner->Combo = 2147483647;
  Land("A", 0, 2);
  Settle();
  EXPECT_EQ(spawner->Combo, 2147483647) << "the streak holds at its limit";
  Land("D", 1, 9);
  Settle();
  EXPECT_EQ(spawner->Combo, 0);
  EXPECT_EQ(spawner->shotsWithoutPop, 1);
}

struct FallCase {
  const char* name;
  std::vector<Put> board;
  Put shot;
  int falling;  // bubbles that drop
  int left;     // bubbles still on the board
};
class Falls : public ResolveBoard, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Falls, WhatLosesItsHoldFallsTheRestStays) {
  const FallCase& c = GetParam();
  Build(c.board);
  Land(c.shot.key, c.shot.row, c.shot.col);
  Settle();
  EXPECT_EQ(Falling(), c.falling);
  EXPECT_EQ(OnBoard(), c.left);
  for (eng::GameObject* o : spawner->fallContainer->children()) {
    const auto* rb = o->GetComponent<eng::Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType(), eng::RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(rb->mass(), 0.5f);
    EXPECT_FLOAT_EQ(rb->linearDrag(), 0.3f);
    EXPECT_EQ(o->layer, fall::kLayer);
    EXPECT_LT(rb->velocity().y, -5) << "drops at once";
  }
}

// Giant yellow bubble: centre (2,5) and its ring.
std::vector<Put> Giant(int r = 2, int c = 5) {
  std::vector<Put> v{{"AB", r, c, 0}};
  int i = 1;
  for (const Cell& n : grid::Neighbours(r, c)) v.push_back({"AB", n.row, n.col, i++});
  return v;
}
std::vector<Put> Join(std::vector<Put> a, const std::vector<Put>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Resolve, Falls,
    ::testing::Values(
        FallCase{
            "CutFromTheTopFalls", {{"A", 0, 0}, {"A", 0, 1}, {"C", 1, 0}, {"C", 2, 0}, {"D", 0, 8}}, {"A", 0, 2}, 2, 1},
        FallCase{"LastTopRowBubbleDropsAll", {{"A", 0, 0}, {"A", 0, 1}, {"C", 1, 0}, {"C", 2, 0}}, {"A", 0, 2}, 2, 0},
        FallCase{"HeldByTheTopRowStays",
                 {{"A", 0, 0}, {"A", 0, 1}, {"C", 0, 5}, {"C", 1, 4}, {"C", 2, 4}},
                 {"A", 0, 2},
                 0,
                 3},
        FallCase{"HangingPointHoldsItsChain",
                 {{"A", 0, 0}, {"A", 0, 1}, {"C", 1, 0}, {"C", 2, 0}, {"H", 3, 0}, {"D", 0, 8}},
                 {"A", 0, 2},
                 0,
                 4},
        FallCase{"MultiCellRingFallsWhole", Join({{"A", 0, 4}, {"A", 0, 5}, {"D", 0, 9}}, Giant()), {"A", 0, 6}, 7, 1},
        FallCase{"MultiCellRingStaysHeld", Join({{"A", 0, 4}, {"A", 0, 5}, {"D", 0, 6}}, Giant()), {"A", 0, 3}, 0, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// The group search reads the cells' states: a door opened or closed between shots, or a web
// spun on a bubble, must reach them.
TEST_F(ResolveBoard, DoorsAndWebsChangedBetweenShotsDecideTheNextGroup) {
  struct Change {
    const char* name;
    const char* overlay;  // on (0, 1)
    std::function<void(Bubble*)> change;
    int group;
  };
  const std::vector<Change> changes = {
      {"ClosedDoorOpens", "Men", [](Bubble* b) { b->SetDoor(DoorChange::Open); }, 3},
      {"OpenDoorCloses", "Men1", [](Bubble* b) { b->SetDoor(DoorChange::Toggle); }, 0},
      {"WebSpun", "", [](Bubble* b) { b->CoverWithWeb(); }, 0},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Build({{"A", 0, 0}, {"A", 0, 1}}, c.overlay[0] ? std::vector<Put>{{c.overlay, 0, 1}} : std::vector<Put>{});
    c.change(spawner->BubbleInCell(0, 1));
    ExpectCellStatesAgree();
    Land("A", 0, 2);
    EXPECT_EQ(rc->lastGroupSize, c.group);
    Settle();
    NewScene();
  }
}

TEST_F(ResolveBoard, PoppingTheHangingPointLetsItsChainFallAndLeavesTheComboAlone) {
  Build({{"A", 0, 0}, {"A", 0, 1}, {"C", 1, 0}, {"C", 2, 0}, {"H", 3, 0}, {"D", 0, 8}});
  Land("A", 0, 2);
  Settle();
  ASSERT_EQ(OnBoard(), 4);
  spawner->Combo = 3;
  Land("B", 4, 0);  // beside the hanging point
  Settle();
  EXPECT_EQ(spawner->Combo, 3) << "a hanging-point pop leaves the streak";
  EXPECT_EQ(OnBoard(), 1);
  EXPECT_EQ(Falling(), 3) << "both chained bubbles and the shot";
  EXPECT_EQ(Played("b_guadian"), 1);
}

TEST_F(ResolveBoard, AnElfThatLosesItsHoldIsFreedNotDropped) {
  int freed = 0;
  ctx->shotSeams.elfFreed = [&](Bubble*, int a) { freed += a == attr::kSmallElf; };
  Build({{"A", 0, 0}, {"A", 0, 1}, {"BJ", 1, 0}, {"D", 0, 8}});
  Land("A", 0, 2);
  Settle();
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(Falling(), 0);
  EXPECT_EQ(OnBoard(), 1);
}

TEST_F(ResolveBoard, TheBoardGoesQuietAndHandsBack) {
  Build({{"A", 0, 0}, {"A", 0, 1}, {"C", 1, 0}});
  Land("A", 0, 2);
  EXPECT_TRUE(spawner->resolving) << "no shot while the resolution runs";
  Settle();
  EXPECT_FALSE(spawner->resolving);
  EXPECT_EQ(spawner->popContainer->childCount(), 0);
  EXPECT_EQ(rc->shotsResolved, 1);
}

TEST_F(ResolveBoard, AChainWithoutALockBreaksAfterTheShotAndTheBubbleStays) {
  Build({{"A", 0, 0}, {"A", 0, 1}, {"C", 0, 8}, {"C", 0, 4}, {"C", 0, 5}}, {{"L", 0, 8}, {"Suo", 0, 4}, {"L", 0, 5}});
  Land("A", 0, 2);
  Settle();
  ASSERT_TRUE(Occupied(0, 8));
  EXPECT_EQ(spawner->BubbleInCell(0, 8)->overlay, "") << "freed, not popped";
  EXPECT_EQ(spawner->BubbleInCell(0, 5)->overlay, "L") << "a chain leading to a lock holds";
  EXPECT_EQ(ctx->levelScore, 30);
}

TEST_F(ResolveBoard, MirrorTakesTheGroupsColour) {
  Build({{"A", 0, 0}, {"A", 0, 1}, {"MR", 0, 3}, {"C", 0, 6}});
  Bubble* a = spawner->BubbleInCell(0, 0);
  const int colour = a->kindNumber;
  Land("A", 0, 2);
  Settle();
  ASSERT_TRUE(Occupied(0, 3));
  EXPECT_EQ(spawner->BubbleInCell(0, 3)->kindNumber, colour);
}

TEST_F(ResolveBoard, MagicElfWithoutAColourPopsOnlyItself) {
  Build({{"A", 0, 0}, {"A", 0, 1}, {"C", 0, 5}});
  Land("JL", 1, 5);
  Settle();
  EXPECT_EQ(OnBoard(), 3);
  EXPECT_EQ(Played("skill_super_4"), 1);
}

TEST_F(ResolveBoard, MagicElfWithAColourTakesThatColourInTheLowRows) {
  Build({{"A", 0, 0}, {"A", 0, 1}, {"C", 0, 5}, {"C", 0, 7}});
  const std::string cKey = spawner->BubbleInCell(0, 5)->entry.key;
  Land("JL", 1, 5, cKey);
  Settle();
  EXPECT_FALSE(Occupied(0, 5));
  EXPECT_FALSE(Occupied(0, 7));
  EXPECT_TRUE(Occupied(0, 0));
  EXPECT_EQ(ctx->levelScore, 4 * 250) << "250 through the shot and 250 through each chosen bubble";
}

TEST_F(ResolveBoard, BossRenewalEveryThirdShotRestoresTheLayoutAndClearsLandedShots) {
  std::vector<Put> board = Rows(0, 0);
  board.push_back({"B", 1, 0});
  board.push_back({"B", 1, 1});
  Build(board);
  lm.bossLevel = true;
  lm.bossBubbles = lm.bubbles;
  for (eng::GameObject* o : spawner->bubbleContainer->children()) o->GetComponent<Bubble>()->onBossLevel = true;
  // The play background, as the game scene has it under its camera.
  eng::GameObject* cam = eng::GameObject::Create(game_scene::kCamera, root);
  auto* backdrop = eng::GameObject::Create(game_scene::kBackground, cam)
                       ->AddComponent<eng::SpriteRenderer>("Img/game/bg", eng::Vec2{720, 1280});

  Land("B", 1, 2);  // pops (1,0), (1,1) and itself
  Settle();
  ASSERT_FALSE(Occupied(1, 0));
  Land("C", 1, 5);
  Settle();
  EXPECT_FALSE(rc->bossRenewing);
  Land("D", 1, 7);
  EXPECT_TRUE(rc->bossRenewing) << "no shot while the boss renews";
  Settle();
  EXPECT_LT(backdrop->color.r, 0.5f) << "the backdrop dims while the boss casts";
  Run(1.0);
  EXPECT_FALSE(rc->bossRenewing);
  Run(0.6);
  EXPECT_FLOAT_EQ(backdrop->color.r, 1.0f) << "and comes back after 1.5 s";
  for (const BubbleEntry& e : lm.bossBubbles) EXPECT_TRUE(Occupied(e.row, e.col)) << e.row << "," << e.col;
  EXPECT_FALSE(Occupied(1, 5));
  EXPECT_FALSE(Occupied(1, 7));
  EXPECT_EQ(Played("sfx_snails_shield"), 1);
  EXPECT_EQ(ctx->levelScore, 0) << "boss levels score nothing per bubble";
}

TEST_F(ResolveBoard, NoBossRenewalAfterAWinningShot) {
  Build(Rows(0, 0));
  lm.bossLevel = true;
  lm.bossBubbles = lm.bubbles;
  lm.bossLevelShots = 2;
  ctx->levelWon = true;
  Land("B", 1, 5);
  EXPECT_FALSE(rc->bossRenewing);
}

TEST_F(ResolveBoard, BossFamilyDrawsStayInTheirFamily) {
  Build(Rows(0, 0));
  for (int k = 0; k < 50; ++k) {
    const std::string c = BossFamilyKey("C");
    EXPECT_TRUE(c == "A" || c == "B" || c == "C" || c == "D" || c == "E") << c;
    const std::string six = BossFamilyKey("G");
    EXPECT_NE(std::find(keys::kBossSix.begin(), keys::kBossSix.end(), six), keys::kBossSix.end()) << six;
    const std::string four = BossFamilyKey("O");
    EXPECT_NE(std::find(keys::kBossFour.begin(), keys::kBossFour.end(), four), keys::kBossFour.end()) << four;
  }
  EXPECT_EQ(BossFamilyKey("K9"), "K9");
}

}  // namespace
