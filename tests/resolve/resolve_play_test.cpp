// A real shot in the game scene: fired, flown, landed and resolved through the shot's hook,
// then the board goes quiet and the next shot may go.
#include "shot/buckets.h"
#include "shot/pop_effects.h"
#include "shot/resolution.h"
#include "shot/resolve_hooks.h"
#include "shot/shot_fixture.h"

using namespace hexpop;
using namespace hexpop::test;

namespace {

class PlayedShot : public ShotScene {
 protected:
  void SetUp() override {
    ShotScene::SetUp();
    ResolveHooks::Reset();
    ResetLevelScore();
  }
  void TearDown() override {
    ResolveHooks::Reset();
    ShotScene::TearDown();
  }
};

TEST_F(PlayedShot, AFiredShotPopsItsGroupDropsTheRestAndHandsBack) {
  nlohmann::json bubbles = Rows(0, 1, "A");
  for (int c = 0; c < 3; ++c) bubbles.push_back(Entry("B", 2, c));
  Level(bubbles, 20, {{"R1", 1}, {"R2", 1}, {"R3", 1}, {"R4", 1}});
  Begin();
  InstallResolveHooks();
  BuildBuckets(nullptr);
  const int before = spawner->bubbleContainer->childCount();
  Shot* rb = FrontShot();
  ASSERT_NE(rb, nullptr);
  Tap(AimPoint({0.05f, 1}));
  ASSERT_TRUE(FlyUntilLanded(rb));
  ASSERT_NE(Resolution::Instance, nullptr);
  EXPECT_GE(Resolution::Instance->shotsResolved, 1);
  for (int i = 0; i < 600 && (spawner->resolving || spawner->fallContainer->childCount() > 0); ++i) Frames(1);
  EXPECT_FALSE(spawner->resolving) << "the board went quiet";
  EXPECT_LT(spawner->bubbleContainer->childCount(), before);
  EXPECT_GT(LevelScore(), 0);
  EXPECT_EQ(spawner->fallContainer->childCount(), 0) << "whatever fell ended in a bucket";
  for (int i = 0; i < 100 && spawner->launcherMoving; ++i) Frames(1);
  ASSERT_NE(FrontShot(), nullptr) << "the next shot is ready";
}

}  // namespace
