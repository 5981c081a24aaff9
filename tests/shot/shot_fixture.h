#pragma once
// A game scene with a board, the launcher, the shot, the guide and the scroll, stepped frame
// by frame headless, played through the engine's scripted pointer.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/board_test_util.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "shot/aim_guide.h"
#include "shot/resolution.h"
#include "shot/shot.h"
#include "shot/shot_scene.h"
#include "test_support/layer_context.h"

namespace hexpop::test {

inline constexpr int kLevel = 20;

class ShotScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.resources().SetRoots({dir.path(), HEXPOP_SOURCE_ASSETS});
    BubbleKinds::SetShared(nullptr);
    lm.Reset();
    lm.selectedLevel = kLevel;
    root = eng::GameObject::Create("GameScene");
    ctx = &MakeContext(root);
  }
  // The scene's context: the shot layer's alone; a fixture of a layer above makes its own.
  virtual ShotContext& MakeContext(eng::GameObject* sceneRoot) { return ShotLayerAlone(sceneRoot); }
  // A fresh scene for the next case of a table.
  void NewScene() {
    eng::DestroyImmediate(root);
    lm.Reset();
    lm.selectedLevel = kLevel;
    root = eng::GameObject::Create("GameScene");
    ctx = &MakeContext(root);
    spawner = nullptr;
  }
  void TearDown() override {
    lm.Reset();
    BubbleKinds::SetShared(nullptr);
  }

  // A level whose board is the given entries.
  void Level(const nlohmann::json& bubbles, int shots = 20, nlohmann::json ready = nullptr,
             nlohmann::json flyingElves = nlohmann::json::array()) {
    nlohmann::json d = ValidLevel();
    d["BallNumber"] = shots;
    d["bubble"] = bubbles;
    d["kvsub"] = flyingElves;
    if (!ready.is_null()) d["ReadyBubble"] = ready;
    d["LevelType"] = {{"Type", 1}, {"Number", 0}};
    dir.Write("Data/level/Level_" + std::to_string(kLevel) + ".json", d.dump());
    engine.resources().ClearCache();
  }
  static nlohmann::json Rows(int first, int last, const char* key = "A") {
    nlohmann::json v = nlohmann::json::array();
    for (int r = first; r <= last; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c) v.push_back(Entry(key, r, c));
    return v;
  }

  // Builds the board and runs the opening until the launcher area is in place.
  void Begin(bool runOpening = true) {
    guide = AddShotAndLauncher(root, *ctx);
    spawner = root->AddComponent<Board>();
    ASSERT_TRUE(spawner->Build()) << spawner->loadError;
    if (!runOpening) return;
    for (int i = 0; i < 3000 && spawner->openingRunning; ++i) Frames(1);
    ASSERT_FALSE(spawner->openingRunning) << "the opening finished";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(0.02);
  }
  eng::Vec2 Screen(eng::Vec3 world) const { return eng::Camera::main()->WorldToScreenPoint({world.x, world.y}); }
  Launcher& launcher() const { return *ctx->launcher; }
  BoardScroll& scroll() const { return *ctx->scroll; }
  eng::GameObject* Front() const { return launcher().frontSlot.get(); }
  Shot* FrontShot() const { return Front() ? Front()->GetComponent<Shot>() : nullptr; }
  // The screen point 250 px from the front bubble in this direction.
  eng::Vec2 AimPoint(eng::Vec2 dir) const { return Screen(Front()->position()) + dir.Normalized() * 250.0f; }
  void Press(eng::Vec2 at) {
    engine.input().QueuePointerDown(at);
    Frames(1);
  }
  void Release(eng::Vec2 at) {
    engine.input().QueuePointerUp(at);
    Frames(1);
  }
  void Tap(eng::Vec2 at) {
    Press(at);
    Release(at);
  }
  // Frames until the front shot has landed (its component switched off, or gone with an arrow
  // that leaves the board), at most n.
  bool FlyUntilLanded(Shot* shot, int n = 400) {
    const eng::Ref<Shot> ref(shot);
    for (int i = 0; i < n; ++i) {
      if (!ref || !ref->enabled()) return true;
      Frames(1);
    }
    return !ref || !ref->enabled();
  }
  int shotsLeft() const { return lm.shotsLeft; }

  eng::Engine engine;
  ScratchDir dir;
  LevelManager& lm = LevelManager::Get();
  eng::GameObject* root = nullptr;
  ShotContext* ctx = nullptr;
  Board* spawner = nullptr;
  AimGuide* guide = nullptr;
};

}  // namespace hexpop::test
