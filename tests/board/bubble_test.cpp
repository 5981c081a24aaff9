// A bubble's state changes: key changes and the element flags they add up, the boss re-roll,
// dye, doors, fill bubbles and the boss next door.
#include <gtest/gtest.h>

#include <set>

#include "board/board.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "board_test_util.h"
#include "platform/engine.h"
#include "platform/resources.h"

using namespace hexpop;
using hexpop::test::Entry;
using nlohmann::json;

namespace {

class BubbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.resources().SetRoots({dir.path(), HEXPOP_SOURCE_ASSETS});
    BubbleKinds::SetShared(nullptr);
    lm.Reset();
    lm.selectedLevel = 7;
  }
  void TearDown() override { lm.Reset(); }
  // Rows 0..6 of plain "B", with the given entries on top; returns the board owner.
  Board* BuildBoard(const std::vector<json>& extra, json bucketBoosters = nullptr) {
    json d = test::ValidLevel();
    d["bubble"] = json::array({Entry("AJ", 0, 0)});
    std::map<std::pair<int, int>, json> cells;
    for (int r = 0; r <= 6; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c)
        if (r || c) cells[{r, c}] = Entry("B", r, c);
    for (const json& e : extra) cells[{std::stoi(e["x"].get<std::string>()), std::stoi(e["y"].get<std::string>())}] = e;
    for (auto& [cell, e] : cells) d["bubble"].push_back(e);
    if (!bucketBoosters.is_null()) d["Gang"] = bucketBoosters;
    dir.Write("Data/level/Level_7.json", d.dump());
    engine.resources().ClearCache();
    eng::GameObject* root = eng::GameObject::Create("GameScene");
    test::BoardLayerAlone(root);
    BuildBoardContainers(root);
    auto* s = root->AddComponent<Board>();
    EXPECT_TRUE(s->Build()) << s->loadError;
    return s;
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.01) engine.Tick(0.01);
  }

  eng::Engine engine;
  test::ScratchDir dir;
  LevelManager& lm = LevelManager::Get();
};

TEST_F(BubbleTest, ElementFlagsAddUpAndCombine) {
  Board* s = BuildBoard({});
  Bubble* b = s->BubbleInCell(3, 3);
  using Change = Bubble::KeyChange;
  struct Step {
    const char* key;
    Change change;
    bool fire, ice, lightning, wood;
  };
  const Step steps[] = {
      {"L", Change::Plain, true, false, false, false},      // fire
      {"N", Change::Plain, true, true, false, false},       // and ice: both flags
      {"M", Change::Plain, true, true, true, false},        // a third element
      {"O", Change::Plain, true, true, true, true},         // the fourth
      {"A", Change::BossTurn, false, false, false, false},  // the boss's turn clears them
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.key);
    b->ChangeTo(st.key, st.change);
    EXPECT_EQ(b->entry.key, st.key);
    EXPECT_EQ(b->kindNumber, BubbleKinds::Shared().Type(st.key));
    EXPECT_EQ(b->carries.Has(ShotKind::Fire), st.fire);
    EXPECT_EQ(b->carries.Has(ShotKind::Ice), st.ice);
    EXPECT_EQ(b->carries.Has(ShotKind::Lightning), st.lightning);
    EXPECT_EQ(b->carries.Has(ShotKind::Wood), st.wood);
  }
  EXPECT_EQ(s->iceShotStage, 1) << "an ice shot arms the ice booster state";

  b->ChangeTo("L");
  b->changedThisTurn = false;
  b->ChangeTo("L");
  EXPECT_FALSE(b->changedThisTurn) << "the current key changes nothing";

  struct KeyArms {
    const char* key;
    ShotKind kind;
  };
  for (const KeyArms& sh : {KeyArms{"BB", ShotKind::Bomb}, KeyArms{"JZ", ShotKind::Arrow},
                            KeyArms{"JL", ShotKind::MagicElf}, KeyArms{"LS", ShotKind::Laser}}) {
    Bubble* o = s->BubbleInCell(5, 5);
    o->ChangeTo(sh.key);
    EXPECT_TRUE(o->carries.Has(sh.kind)) << sh.key;
    o->ChangeTo("B", Bubble::KeyChange::BossTurn);
  }
}

TEST_F(BubbleTest, BoardShotKindsOnlyGlowButBoosterKeysArm) {
  Board* s = BuildBoard({Entry("L", 2, 2), Entry("BB", 2, 3)});
  EXPECT_TRUE(s->BubbleInCell(2, 2)->carries.None()) << "a fire bubble on the board doesn't arm anything";
  EXPECT_EQ(s->BubbleInCell(2, 3)->carries, ShotKinds{ShotKind::Bomb});
}

TEST_F(BubbleTest, BossRerollKeepsFamilies) {
  Board* s = BuildBoard({Entry("F", 2, 2), Entry("O", 2, 3), Entry("C", 2, 4), Entry("K", 2, 5)});
  Bubble* six = s->BubbleInCell(2, 2);
  six->ChangeTo("L");  // give it a flag to lose
  six->ChangeTo("F");
  ASSERT_TRUE(six->carries.Has(ShotKind::Fire));
  six->RerollOnBossTurn();
  EXPECT_NE(six->entry.key, "F");
  EXPECT_FALSE(six->carries.Has(ShotKind::Fire)) << "a boss-family change clears the flags";
  std::set<std::string> colours;
  for (int n = 0; n < 100; ++n) {
    Bubble* c = s->BubbleInCell(2, 4);
    c->RerollOnBossTurn();
    colours.insert(c->entry.key);
    Bubble* four = s->BubbleInCell(2, 3);
    const std::string before = four->entry.key;
    four->RerollOnBossTurn();
    ASSERT_NE(four->entry.key, before);
  }
  EXPECT_EQ(colours, (std::set<std::string>{"A", "B", "C", "D", "E"}));
  Bubble* elf = s->BubbleInCell(0, 0);
  const std::string elfKey = elf->entry.key;
  Bubble* stone = s->BubbleInCell(1, 1);
  stone->ChangeTo("GR", Bubble::KeyChange::BossTurn);
  stone->RerollOnBossTurn();
  EXPECT_EQ(stone->entry.key, "GR") << "other kinds stay";
  EXPECT_EQ(elf->entry.key, elfKey);
}

TEST_F(BubbleTest, DyeReachesTheRingAndTheStraightCellsBeyond) {
  // (4, 4) on an even row; a stone and a colour-changing bubble in its ring stay as they are.
  Board* s = BuildBoard({Entry("RS", 4, 4), Entry("F", 4, 3), Entry("A1", 3, 4)});
  const std::string before = s->BubbleInCell(4, 5)->entry.key;
  DyeAround(*s->BubbleInCell(4, 4), "C");
  EXPECT_EQ(s->BubbleInCell(4, 4)->entry.key, "C") << "the dye bubble itself at once";
  Run(0.69);
  EXPECT_EQ(s->BubbleInCell(4, 5)->entry.key, before);
  Run(0.02);
  for (Cell c : {Cell{4, 5}, Cell{3, 3}, Cell{5, 4}, Cell{5, 3}})
    EXPECT_EQ(s->BubbleInCell(c.row, c.col)->entry.key, "C") << c.row << "," << c.col;
  EXPECT_EQ(s->BubbleInCell(4, 6)->entry.key, before) << "the straight cells a little later";
  Run(0.02);
  for (Cell c : {Cell{4, 6}, Cell{4, 2}, Cell{2, 3}, Cell{2, 5}, Cell{6, 3}, Cell{6, 5}})
    EXPECT_EQ(s->BubbleInCell(c.row, c.col)->entry.key, "C") << c.row << "," << c.col;
  for (Cell c : {Cell{2, 4}, Cell{6, 4}, Cell{3, 2}, Cell{5, 2}, Cell{3, 5}, Cell{5, 5}})
    EXPECT_EQ(s->BubbleInCell(c.row, c.col)->entry.key, before)
        << "between the straight cells: " << c.row << "," << c.col;
  EXPECT_EQ(s->BubbleInCell(4, 3)->entry.key, "F");
  EXPECT_NE(s->BubbleInCell(3, 4)->entry.key, "C") << "only plain colour bubbles are dyed";
}

TEST_F(BubbleTest, DyeWithAColourChangingKeyTakesALauncherColour) {
  Board* s = BuildBoard({Entry("RS", 4, 4)});
  // The launcher draws a colour of the board: all one colour but the dyed bubble.
  s->gameObject()->AddComponent<Launcher>();
  const std::string plain = s->BubbleInCell(6, 0)->entry.key;
  DyeAround(*s->BubbleInCell(4, 4), "A1");
  Run(0.75);
  EXPECT_EQ(s->BubbleInCell(4, 4)->entry.key, plain);
  EXPECT_EQ(s->BubbleInCell(4, 5)->entry.key, plain);
}

TEST_F(BubbleTest, DoorsStartClosedOrOpenAndToggle) {
  Board* s = BuildBoard({});
  Bubble* b = s->BubbleInCell(2, 2);
  b->SetDoor(DoorChange::Toggle);
  EXPECT_FALSE(b->door) << "no door, nothing to do";
  EXPECT_FALSE(b->DoorOpen());
  b->InitOverlay(BubbleEntry{"Men", 2, 2, 0, 0});
  ASSERT_TRUE(b->door);
  EXPECT_FALSE(b->DoorOpen());
  EXPECT_EQ(b->door->pose, "open_static");
  struct Step {
    DoorChange change;
    const char* pose;
    bool doorOpen;
  };
  for (const Step& st : {Step{DoorChange::Toggle, "open", true}, Step{DoorChange::Toggle, "close", false},
                         Step{DoorChange::Open, "open", true}, Step{DoorChange::Open, "open", true}}) {
    b->SetDoor(st.change);
    EXPECT_EQ(b->door->pose, st.pose);
    EXPECT_EQ(b->DoorOpen(), st.doorOpen);
  }
  Bubble* open = s->BubbleInCell(2, 3);
  open->InitOverlay(BubbleEntry{"Men1", 2, 3, 0, 0});
  EXPECT_TRUE(open->DoorOpen());
  EXPECT_EQ(open->door->pose, "close_static");
}

TEST_F(BubbleTest, FillBubbleShowsAnActiveBucketOrNone) {
  Board* none = BuildBoard({Entry("FL", 3, 3)}, {{"Gang1", 0}, {"Gang2", 0}, {"Gang3", 0}, {"Gang4", 0}, {"Gang5", 0}});
  Bubble* f = none->BubbleInCell(3, 3);
  ASSERT_TRUE(f->fill);
  EXPECT_TRUE(f->fill->activeBuckets.empty());
  EXPECT_EQ(f->fill->shownBucket, 0);

  std::set<int> shown;
  for (int n = 0; n < 40; ++n) {
    Board* some =
        BuildBoard({Entry("FL", 3, 3)}, {{"Gang1", 0}, {"Gang2", 1}, {"Gang3", 0}, {"Gang4", 0}, {"Gang5", 1}});
    Bubble* g = some->BubbleInCell(3, 3);
    ASSERT_TRUE(g->fill);
    EXPECT_EQ(g->fill->activeBuckets, (std::vector<int>{2, 4}));
    shown.insert(g->fill->shownBucket);
    eng::DestroyImmediate(some->gameObject());
  }
  EXPECT_EQ(shown, (std::set<int>{2, 4}));
}

TEST_F(BubbleTest, GridEntryPositionAndTheBossNextDoor) {
  Board* s = BuildBoard({});
  Bubble* b = s->BubbleInCell(5, 5);
  EXPECT_EQ(b->AdjacentBoss(), nullptr);
  eng::GameObject* bossObj = s->NewBubbleObject({0, 0, 0});
  auto* boss = bossObj->AddComponent<Bubble>();
  boss->InitOnBoard(BubbleEntry{"HBoss", 6, 5, 0, 0}, true);
  boss->PlaceInCell(6, 5);
  EXPECT_EQ(s->ObjectInCell(6, 5), bossObj);
  EXPECT_EQ(b->AdjacentBoss(), boss);
  boss->SnapToCell();
  const eng::Vec2 cell = grid::CellPosition(6, 5);
  EXPECT_NEAR(bossObj->position().x, cell.x, 1e-5f);
  EXPECT_NEAR(bossObj->position().y, cell.y, 1e-5f);
}

}  // namespace
