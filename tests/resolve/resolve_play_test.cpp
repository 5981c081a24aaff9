// A real shot in the game scene: fired, flown, landed and resolved by the scene's resolution,
// then the board goes quiet and the next shot may go.
#include "shot/buckets.h"
#include "shot/pop_effects.h"
#include "shot/resolution.h"
#include "shot/shared_rules.h"
#include "shot/shot_fixture.h"

using namespace hexpop;
using namespace hexpop::test;

namespace {

using PlayedShot = ShotScene;

TEST_F(PlayedShot, AFiredShotPopsItsGroupDropsTheRestAndHandsBack) {
  nlohmann::json bubbles = Rows(0, 1, "A");
  for (int c = 0; c < 3; ++c) bubbles.push_back(Entry("B", 2, c));
  Level(bubbles, 20, {{"R1", 1}, {"R2", 1}, {"R3", 1}, {"R4", 1}});
  Begin();
  InstallResolution(*ctx);
  BuildBuckets(*ctx);
  const int before = spawner->bubbleContainer->childCount();
  Shot* rb = FrontShot();
  ASSERT_NE(rb, nullptr);
  Tap(AimPoint({0.05f, 1}));
  ASSERT_TRUE(FlyUntilLanded(rb));
  ASSERT_NE(ctx->resolution, nullptr);
  EXPECT_GE(ctx->resolution->shotsResolved, 1);
  for (int i = 0; i < 600 && (spawner->resolving || spawner->fallContainer->childCount() > 0); ++i) Frames(1);
  EXPECT_FALSE(spawner->resolving) << "the board went quiet";
  EXPECT_LT(spawner->bubbleContainer->childCount(), before);
  EXPECT_GT(ctx->levelScore, 0);
  EXPECT_EQ(spawner->fallContainer->childCount(), 0) << "whatever fell ended in a bucket";
  for (int i = 0; i < 100 && spawner->launcherMoving; ++i) Frames(1);
  ASSERT_NE(FrontShot(), nullptr) << "the next shot is ready";
}

}  // namespace
