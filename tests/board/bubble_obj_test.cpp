// A bubble's state changes: key changes and the element flags they add up, the boss re-roll,
// dye, doors, fill bubbles and the boss next door.
#include <gtest/gtest.h>

#include <set>

#include "board/bubble_kinds.h"
#include "board/bubble_obj.h"
#include "board/bubble_spawner.h"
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
    lm.iNowSelectLevelIndex = 7;
  }
  void TearDown() override {
    BubbleObj::randomLauncherKey = nullptr;
    lm.Reset();
  }
  // Rows 0..6 of plain "B", with the given entries on top; returns the board owner.
  BubbleSpawner* BuildBoard(const std::vector<json>& extra, json gang = nullptr) {
    json d = test::ValidLevel();
    d["bubble"] = json::array({Entry("AJ", 0, 0)});
    std::map<std::pair<int, int>, json> cells;
    for (int r = 0; r <= 6; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c)
        if (r || c) cells[{r, c}] = Entry("B", r, c);
    for (const json& e : extra) cells[{std::stoi(e["x"].get<std::string>()), std::stoi(e["y"].get<std::string>())}] = e;
    for (auto& [cell, e] : cells) d["bubble"].push_back(e);
    if (!gang.is_null()) d["Gang"] = gang;
    dir.Write("Data/level/Level_7.json", d.dump());
    engine.resources().ClearCache();
    eng::GameObject* root = eng::GameObject::Create("GameScene");
    BuildBoardContainers(root);
    auto* s = root->AddComponent<BubbleSpawner>();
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
  BubbleSpawner* s = BuildBoard({});
  BubbleObj* b = s->BubbleObjAt(3, 3);
  struct Step {
    const char* key;
    bool boss;
    bool huo, bing, dian, wood;
    int glow;
  };
  const Step steps[] = {
      {"L", false, true, false, false, false, 0},  // fire
      {"N", false, true, true, false, false, 0},   // and ice: both flags, both single glows
      {"M", false, true, true, true, false, 3},    // a third element: the triple glow
      {"O", false, true, true, true, true, 4},     // the fourth: the quadruple glow
      {"A", true, false, false, false, false, 0},  // a boss change clears them
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.key);
    b->ChangeTo(st.key, st.boss);
    EXPECT_EQ(b->mBubbleData.key, st.key);
    EXPECT_EQ(b->mType, BubbleKinds::Shared().Type(st.key));
    EXPECT_EQ(b->skillhuo, st.huo);
    EXPECT_EQ(b->skillbing, st.bing);
    EXPECT_EQ(b->skilldian, st.dian);
    EXPECT_EQ(b->skillmu, st.wood);
    EXPECT_EQ(b->elementGlow, st.glow);
  }
  EXPECT_EQ(s->skillBingCount, 1) << "an ice shot arms the ice booster state";

  b->ChangeTo("L", false);
  b->isCheck = false;
  b->ChangeTo("L", false);
  EXPECT_FALSE(b->isCheck) << "the current key changes nothing";

  struct ShotKindFlag {
    const char* key;
    bool BubbleObj::*flag;
  };
  for (const ShotKindFlag& sh :
       {ShotKindFlag{"BB", &BubbleObj::skillzhadan}, ShotKindFlag{"JZ", &BubbleObj::skilljiang},
        ShotKindFlag{"JL", &BubbleObj::skilljingling}, ShotKindFlag{"LS", &BubbleObj::skillbbb}}) {
    BubbleObj* o = s->BubbleObjAt(5, 5);
    o->ChangeTo(sh.key, false);
    EXPECT_TRUE(o->*sh.flag) << sh.key;
    o->ChangeTo("B", true);
  }
}

TEST_F(BubbleTest, BoardShotKindsOnlyGlowButBoosterKeysArm) {
  BubbleSpawner* s = BuildBoard({Entry("L", 2, 2), Entry("BB", 2, 3)});
  EXPECT_FALSE(s->BubbleObjAt(2, 2)->skillhuo) << "a fire bubble on the board doesn't arm anything";
  EXPECT_TRUE(s->BubbleObjAt(2, 3)->skillzhadan);
}

TEST_F(BubbleTest, BossRerollKeepsFamilies) {
  BubbleSpawner* s = BuildBoard({Entry("F", 2, 2), Entry("O", 2, 3), Entry("C", 2, 4), Entry("K", 2, 5)});
  BubbleObj* six = s->BubbleObjAt(2, 2);
  six->ChangeTo("L", false);  // give it a flag to lose
  six->ChangeTo("F", false);
  ASSERT_TRUE(six->skillhuo);
  six->Boss3Change();
  EXPECT_NE(six->mBubbleData.key, "F");
  EXPECT_FALSE(six->skillhuo) << "a boss-family change clears the flags";
  std::set<std::string> colours;
  for (int n = 0; n < 100; ++n) {
    BubbleObj* c = s->BubbleObjAt(2, 4);
    c->Boss3Change();
    colours.insert(c->mBubbleData.key);
    BubbleObj* four = s->BubbleObjAt(2, 3);
    const std::string before = four->mBubbleData.key;
    four->Boss3Change();
    ASSERT_NE(four->mBubbleData.key, before);
  }
  EXPECT_EQ(colours, (std::set<std::string>{"A", "B", "C", "D", "E"}));
  BubbleObj* elf = s->BubbleObjAt(0, 0);
  const std::string elfKey = elf->mBubbleData.key;
  BubbleObj* stone = s->BubbleObjAt(1, 1);
  stone->ChangeTo("GR", true);
  stone->Boss3Change();
  EXPECT_EQ(stone->mBubbleData.key, "GR") << "other kinds stay";
  EXPECT_EQ(elf->mBubbleData.key, elfKey);
}

TEST_F(BubbleTest, DyeReachesTheRingAndTheStraightCellsBeyond) {
  // (4, 4) on an even row; a stone and a colour-changing bubble in its ring stay as they are.
  BubbleSpawner* s = BuildBoard({Entry("RS", 4, 4), Entry("F", 4, 3), Entry("A1", 3, 4)});
  const std::string before = s->BubbleObjAt(4, 5)->mBubbleData.key;
  s->BubbleObjAt(4, 4)->Ranse("C");
  EXPECT_EQ(s->BubbleObjAt(4, 4)->mBubbleData.key, "C") << "the dye bubble itself at once";
  Run(0.69);
  EXPECT_EQ(s->BubbleObjAt(4, 5)->mBubbleData.key, before);
  Run(0.02);
  for (Cell c : {Cell{4, 5}, Cell{3, 3}, Cell{5, 4}, Cell{5, 3}})
    EXPECT_EQ(s->BubbleObjAt(c.row, c.col)->mBubbleData.key, "C") << c.row << "," << c.col;
  EXPECT_EQ(s->BubbleObjAt(4, 6)->mBubbleData.key, before) << "the straight cells a little later";
  Run(0.02);
  for (Cell c : {Cell{4, 6}, Cell{4, 2}, Cell{2, 3}, Cell{2, 5}, Cell{6, 3}, Cell{6, 5}})
    EXPECT_EQ(s->BubbleObjAt(c.row, c.col)->mBubbleData.key, "C") << c.row << "," << c.col;
  for (Cell c : {Cell{2, 4}, Cell{6, 4}, Cell{3, 2}, Cell{5, 2}, Cell{3, 5}, Cell{5, 5}})
    EXPECT_EQ(s->BubbleObjAt(c.row, c.col)->mBubbleData.key, before)
        << "between the straight cells: " << c.row << "," << c.col;
  EXPECT_EQ(s->BubbleObjAt(4, 3)->mBubbleData.key, "F");
  EXPECT_NE(s->BubbleObjAt(3, 4)->mBubbleData.key, "C") << "only plain colour bubbles are dyed";
}

TEST_F(BubbleTest, DyeWithAColourChangingKeyTakesALauncherColour) {
  BubbleSpawner* s = BuildBoard({Entry("RS", 4, 4)});
  BubbleObj::randomLauncherKey = [] { return std::string("D"); };
  s->BubbleObjAt(4, 4)->Ranse("A1");
  Run(0.75);
  EXPECT_EQ(s->BubbleObjAt(4, 4)->mBubbleData.key, "D");
  EXPECT_EQ(s->BubbleObjAt(4, 5)->mBubbleData.key, "D");
}

TEST_F(BubbleTest, DoorsStartClosedOrOpenAndToggle) {
  BubbleSpawner* s = BuildBoard({});
  BubbleObj* b = s->BubbleObjAt(2, 2);
  b->SubDoor(false, false);
  EXPECT_EQ(b->doorPose, "") << "no door, nothing to do";
  b->InitTop(BUBBLEDATA{"Men", 2, 2, 0, 0});
  EXPECT_FALSE(b->bMenOpen);
  EXPECT_EQ(b->doorPose, "open_static");
  struct Step {
    bool open;
    const char* pose;
    bool menOpen;
  };
  for (const Step& st :
       {Step{false, "open", true}, Step{false, "close", false}, Step{true, "open", true}, Step{true, "open", true}}) {
    b->SubDoor(st.open, false);
    EXPECT_EQ(b->doorPose, st.pose);
    EXPECT_EQ(b->bMenOpen, st.menOpen);
  }
  BubbleObj* open = s->BubbleObjAt(2, 3);
  open->InitTop(BUBBLEDATA{"Men1", 2, 3, 0, 0});
  EXPECT_TRUE(open->bMenOpen);
  EXPECT_EQ(open->doorPose, "close_static");
}

TEST_F(BubbleTest, FillBubbleShowsAnActiveBucketOrNone) {
  BubbleSpawner* none =
      BuildBoard({Entry("FL", 3, 3)}, {{"Gang1", 0}, {"Gang2", 0}, {"Gang3", 0}, {"Gang4", 0}, {"Gang5", 0}});
  BubbleObj* f = none->BubbleObjAt(3, 3);
  EXPECT_TRUE(f->isTianChong);
  EXPECT_TRUE(f->ganList.empty());
  EXPECT_EQ(f->iTianChongIndex, 0);

  std::set<int> shown;
  for (int n = 0; n < 40; ++n) {
    BubbleSpawner* some =
        BuildBoard({Entry("FL", 3, 3)}, {{"Gang1", 0}, {"Gang2", 1}, {"Gang3", 0}, {"Gang4", 0}, {"Gang5", 1}});
    BubbleObj* g = some->BubbleObjAt(3, 3);
    EXPECT_EQ(g->ganList, (std::vector<int>{2, 4}));
    shown.insert(g->iTianChongIndex);
    eng::DestroyImmediate(some->gameObject());
  }
  EXPECT_EQ(shown, (std::set<int>{2, 4}));
}

TEST_F(BubbleTest, GridEntryPositionAndTheBossNextDoor) {
  BubbleSpawner* s = BuildBoard({});
  BubbleObj* b = s->BubbleObjAt(5, 5);
  EXPECT_EQ(b->bGetBoss(), nullptr);
  eng::GameObject* bossObj = s->createBall({0, 0, 0});
  auto* boss = bossObj->AddComponent<BubbleObj>();
  boss->InitData(BUBBLEDATA{"HBoss", 6, 5, 0, 0}, false, true);
  boss->SetBubble(6, 5);
  EXPECT_EQ(s->BubbleAt(6, 5), bossObj);
  EXPECT_EQ(b->bGetBoss(), boss);
  boss->ResetPos();
  const eng::Vec2 cell = grid::GetPosByRowAndCol(6, 5);
  EXPECT_NEAR(bossObj->position().x, cell.x, 1e-5f);
  EXPECT_NEAR(bossObj->position().y, cell.y, 1e-5f);
}

}  // namespace
