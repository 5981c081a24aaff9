#pragma once
// A board built from a small level document, a resolution on it, and frames stepped headless
// at the fixed step. Shots are "landed" by placing a bubble in a cell and handing it over, as
// the flight does when it settles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/board.h"
#include "board/board_test_util.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "shot/buckets.h"
#include "shot/falling_bubble.h"
#include "shot/pop_effects.h"
#include "shot/resolution.h"
#include "shot/shared_rules.h"
#include "shot/shot.h"
#include "test_support/layer_context.h"

namespace hexpop::test {

inline constexpr int kResolveLevel = 21;

struct Put {
  std::string key;
  int row, col, i = 0;
};

class ResolveBoard : public ::testing::Test {
 public:
  static std::vector<Put> Rows(int first, int last, const char* key = "A") {
    std::vector<Put> v;
    for (int r = first; r <= last; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c) v.push_back({key, r, c});
    return v;
  }

 protected:
  void SetUp() override {
    engine.resources().SetRoots({dir.path(), HEXPOP_SOURCE_ASSETS});
    BubbleKinds::SetShared(nullptr);
    lm.Reset();
    lm.selectedLevel = kResolveLevel;
    ResetCueGuards();
    eng::Physics2D::ResetSettings();
    root = eng::GameObject::Create("GameScene");
    ctx = &ShotLayerAlone(root);
    BuildBoardContainers(root);
  }
  void TearDown() override {
    lm.Reset();
    BubbleKinds::SetShared(nullptr);
    eng::Physics2D::ResetSettings();
  }

  // A fresh scene for the next case of a table.
  void NewScene() {
    eng::DestroyImmediate(root);
    root = eng::GameObject::Create("GameScene");
    ctx = &ShotLayerAlone(root);
    BuildBoardContainers(root);
    spawner = nullptr;
    rc = nullptr;
  }
  static nlohmann::json Entries(const std::vector<Put>& puts) {
    nlohmann::json v = nlohmann::json::array();
    for (const Put& p : puts) v.push_back(Entry(p.key, p.row, p.col, p.i));
    return v;
  }
  // Builds the board of these bubbles and overlays. bucketBoosters: the bucket flags bucket1Booster..G5.
  void Build(const std::vector<Put>& bubbles, const std::vector<Put>& sub = {},
             std::array<int, 5> bucketBoosters = {0, 0, 0, 0, 0}, nlohmann::json chances = nullptr) {
    nlohmann::json d = ValidLevel();
    d["bubble"] = Entries(bubbles);
    d["sub"] = Entries(sub);
    d["LevelType"] = {{"Type", 1}, {"Number", 0}};
    d["Gang"] = {{"Gang1", bucketBoosters[0]},
                 {"Gang2", bucketBoosters[1]},
                 {"Gang3", bucketBoosters[2]},
                 {"Gang4", bucketBoosters[3]},
                 {"Gang5", bucketBoosters[4]}};
    if (!chances.is_null()) d["ObjChance"] = chances;
    dir.Write("Data/level/Level_" + std::to_string(kResolveLevel) + ".json", d.dump());
    engine.resources().ClearCache();
    spawner = root->AddComponent<Board>();
    ASSERT_TRUE(spawner->Build()) << spawner->loadError;
    InstallResolution(*ctx);
    rc = root->AddComponent<Resolution>();
    Frames(2);
  }
  // Places a shot of `key` (coloured as the board's keys are) in a cell and resolves it.
  Bubble* Land(const std::string& key, int row, int col, const std::string& magicElfColour = "") {
    Bubble* b = Place(key, row, col);
    b->onBossLevel = false;
    ResolveLandedShot(b, magicElfColour);
    ExpectCellStatesAgree();
    return b;
  }
  // The searches read the board's cell states, not the bubbles: every change the resolution
  // made to a bubble must have reached its cell.
  void ExpectCellStatesAgree() const { EXPECT_EQ(spawner->CheckCellStates(), ""); }
  Bubble* Place(const std::string& key, int row, int col) {
    BubbleEntry d;
    d.key = key;
    d.row = row;
    d.col = col;
    spawner->SpawnBubble(d);
    return spawner->BubbleInCell(row, col);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(0.02);
  }
  void Run(double seconds) { Frames(static_cast<int>(seconds / 0.02 + 0.5)); }
  // Runs until the resolution is over: no removal left, no fall phase due.
  void Settle(double limit = 12) {
    for (double t = 0; t < limit; t += 0.02) {
      Frames(1);
      if (spawner->popContainer->childCount() == 0 && !rc->markLooseDue && !rc->fallDue && !spawner->resolving) break;
    }
    Frames(2);
    ExpectCellStatesAgree();
  }
  bool Occupied(int row, int col) const { return spawner->ObjectInCell(row, col) != nullptr; }
  int OnBoard() const {
    int n = 0;
    for (int r = 0; r < grid::kRows; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c) n += Occupied(r, c);
    return n;
  }
  int Falling() const { return spawner->fallContainer->childCount(); }
  int Played(std::string_view key) {
    int n = 0;
    for (const auto& p : engine.audio().played()) n += p.key == key;
    return n;
  }

  eng::Engine engine;
  ScratchDir dir;
  LevelManager& lm = LevelManager::Get();
  eng::GameObject* root = nullptr;
  ShotContext* ctx = nullptr;
  Board* spawner = nullptr;
  Resolution* rc = nullptr;
};

}  // namespace hexpop::test
