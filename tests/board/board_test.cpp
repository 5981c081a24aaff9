// The board owner: cell markers, placing a level's bubbles, overlays, flying object and
// energy, a failed load, and the wait for a quiet board.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/board.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level_manager.h"
#include "board_test_util.h"
#include "platform/engine.h"
#include "platform/resources.h"

using namespace hexpop;
using hexpop::test::Entry;
using nlohmann::json;

namespace {

class Spawner : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.resources().SetRoots({dir.path(), HEXPOP_SOURCE_ASSETS});
    BubbleKinds::SetShared(nullptr);
    lm.Reset();
    lm.selectedLevel = 7;
    root = eng::GameObject::Create("GameScene");
    ctx = &test::BoardLayerAlone(root);
    BuildBoardContainers(root);
  }
  void TearDown() override {
    lm.Reset();
    BubbleKinds::SetShared(nullptr);
  }
  void Put(const json& d) {
    dir.Write("Data/level/Level_7.json", d.dump());
    engine.resources().ClearCache();
  }
  int Children(const char* container) { return eng::GameObject::Find(container)->childCount(); }

  eng::Engine engine;
  test::ScratchDir dir;
  LevelManager& lm = LevelManager::Get();
  eng::GameObject* root = nullptr;
  BoardContext* ctx = nullptr;
};

TEST_F(Spawner, BuildsMarkersBubblesOverlaysFlyingObjectAndEnergy) {
  json d = test::ValidLevel();
  d["sub"].push_back(Entry("Men1", 0, 1));
  d["sub"].push_back(Entry("YunDian", 1, 1));
  d["kvsub"].push_back(Entry("whatever", 3, 4));
  d["down"].push_back(Entry("MF3", 0, 2));
  Put(d);
  auto* spawner = root->AddComponent<Board>();
  engine.Tick(1.0 / 60);  // Start builds the board
  ASSERT_EQ(spawner->loadError, "");
  EXPECT_EQ(ctx->board, spawner);

  EXPECT_EQ(Children("-Box"), 150 * 11) << "a marker for every column of every row";
  eng::GameObject* marker = spawner->CellMarker(1, 10);
  EXPECT_NEAR(marker->localPosition().x, 3.52f, 1e-5f);

  EXPECT_EQ(Children("-Ball"), 5);
  Bubble* elf = spawner->BubbleInCell(0, 0);
  ASSERT_NE(elf, nullptr);
  const int k = spawner->colourRotation;
  const int c = 1 + k > 5 ? 1 + k - 5 : 1 + k;
  EXPECT_EQ(elf->entry.key, BubbleKinds::KeyOfColour(2, c)) << "the elf keeps its family under the rotation";
  EXPECT_EQ(elf->gameObject()->position(), (eng::Vec3{-3.2f, 6.08f, -10}));
  EXPECT_EQ(lm.bubbles[0].key, elf->entry.key) << "the entry itself carries the placed key";
  const std::string filled = spawner->BubbleInCell(1, 0)->entry.key;
  EXPECT_TRUE(filled == lm.palette[0].key || filled == lm.palette[1].key) << filled;

  EXPECT_EQ(spawner->BubbleInCell(0, 1)->overlay, "Men1");
  EXPECT_TRUE(spawner->BubbleInCell(0, 1)->DoorOpen());
  EXPECT_EQ(spawner->BubbleInCell(1, 1)->overlay, "YunDian");
  ASSERT_TRUE(spawner->BubbleInCell(0, 2)->energy);
  EXPECT_EQ(spawner->BubbleInCell(0, 2)->energy->booster, 3);

  EXPECT_EQ(Children("-BallFly"), 1);
  ASSERT_TRUE(spawner->flyingElf);
  Bubble* fly = spawner->flyingElf->GetComponent<Bubble>();
  EXPECT_EQ(fly->entry.key, "KV");
  EXPECT_TRUE(fly->flyingElf) << "it shows the flying elf";
  EXPECT_EQ(spawner->ObjectInCell(3, 4), nullptr) << "the flying object belongs to no cell";

  EXPECT_FALSE(spawner->buildSettled);
  engine.Tick(1.0 / 60);
  EXPECT_TRUE(spawner->buildSettled) << "one frame after the build";
  EXPECT_TRUE(spawner->longAimLine) << "levels below 13 draw the long aim line";
}

TEST_F(Spawner, AFailedLoadLeavesTheBoardEmptyAndSaysWhy) {
  json d = test::ValidLevel();
  d["bubble"][2]["y"] = "11";
  Put(d);
  auto* spawner = root->AddComponent<Board>();
  engine.Tick(1.0 / 60);
  EXPECT_NE(spawner->loadError.find("Data/level/Level_7: \"bubble\"[2] \"y\"=11: column outside even row 0"),
            std::string::npos)
      << spawner->loadError;
  EXPECT_EQ(Children("-Ball"), 0);
  EXPECT_EQ(spawner->ObjectInCell(0, 2), nullptr);
}

TEST_F(Spawner, TheShotCounterIsToldOnceAndNotchedScreensLowerTheBoard) {
  Put(test::ValidLevel());
  auto* spawner = root->AddComponent<Board>();
  int counter = 0;
  ctx->boardSeams.shotsLeftChanged = [&] { ++counter; };
  ctx->notchedScreen = true;
  ASSERT_TRUE(spawner->Build());
  engine.Tick(1.0 / 60);
  EXPECT_EQ(counter, 1) << "once, also after Start";
  for (const char* c : {"-Ball", "-Box", "-Fall", "-Remove", "-BallFly"})
    EXPECT_EQ(eng::GameObject::Find(c)->localPosition(), (eng::Vec3{0, -0.65f, 0})) << c;
  EXPECT_EQ(eng::GameObject::Find("-ReadyBubble")->localPosition(), (eng::Vec3{0, 0, 0}));
  // The markers move with their container, and bubbles sit on their markers.
  EXPECT_NEAR(spawner->ObjectInCell(0, 0)->position().y, 6.08f - 0.65f, 1e-5f);
}

TEST_F(Spawner, WaitsForAQuietBoard) {
  json d = test::ValidLevel();
  Put(d);
  auto* spawner = root->AddComponent<Board>();
  engine.Tick(1.0 / 60);
  int offers = 0, changing = 0;
  ctx->boardSeams.outOfShots = [&] { ++offers; };
  ctx->boardSeams.shotChangeAnimations = [&] { return changing; };

  eng::GameObject* popping = eng::GameObject::Create("pop", eng::GameObject::Find("-Remove"));
  changing = 1;
  EXPECT_FALSE(spawner->IsQuiet());
  spawner->resolving = true;
  eng::StartRoutine(spawner, spawner->WaitUntilQuiet());
  for (int f = 0; f < 60; ++f) engine.Tick(1.0 / 60);
  EXPECT_TRUE(spawner->resolving) << "still popping";
  eng::Destroy(popping);
  for (int f = 0; f < 60; ++f) engine.Tick(1.0 / 60);
  EXPECT_TRUE(spawner->resolving) << "a shot-change animation still runs";
  changing = 0;
  for (int f = 0; f < 30; ++f) engine.Tick(1.0 / 60);
  EXPECT_FALSE(spawner->resolving);
  EXPECT_EQ(offers, 0) << "shots are left";

  lm.shotsLeft = 0;
  spawner->resolving = true;
  eng::StartRoutine(spawner, spawner->WaitUntilQuiet());
  for (int f = 0; f < 30; ++f) engine.Tick(1.0 / 60);
  EXPECT_EQ(offers, 1);
}

}  // namespace
