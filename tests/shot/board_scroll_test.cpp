// The board scroll: camera targets for boards of different depth, move times, the hurried move,
// the flying object's line, an empty fly level, and the spider turn.
#include <cfloat>
#include <map>

#include "platform/physics.h"
#include "platform/skeleton.h"

#include "shot_fixture.h"

using namespace hexpop;
using hexpop::test::Entry;
using nlohmann::json;

namespace {

class Scroll : public test::ShotScene {
 protected:
  eng::GameObject* Cam() const { return eng::Camera::main()->gameObject(); }
  static float RowY(int row) { return grid::CellPosition(row, 0).y; }
  // A column of bubbles hanging from the top down to `low`.
  static json Column(int low) {
    json v = json::array();
    for (int r = 0; r <= low; ++r) v.push_back(Entry("A", r, 0));
    return v;
  }
};

}  // namespace

TEST_F(Scroll, TheCameraFollowsTheLowestBubble) {
  struct Case {
    int lowest;
    float target;
    double seconds;  // short moves take half their distance, long ones a third
  } cases[] = {
      {5, BoardScroll::kRestY, 0},
      {10, BoardScroll::kRestY, 0},
      // About 0.88 below the rest height: already a long move.
      {11, RowY(11) - 0.227f, (0.64 - (RowY(11) - 0.227)) / 3},
      {20, RowY(20) - 0.227f, (0.64 - (RowY(20) - 0.227)) / 3},
      {140, RowY(140) - 0.227f, (0.64 - (RowY(140) - 0.227)) / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lowest);
    if (spawner) NewScene();
    Level(Column(c.lowest));
    Begin(false);
    Frames(2);  // the opening asks for the move
    EXPECT_EQ(scroll().lowestRow, c.lowest);
    EXPECT_FLOAT_EQ(scroll().targetY, c.target);
    if (c.seconds == 0) {
      EXPECT_TRUE(scroll().scrollDone) << "already there: no move";
      EXPECT_FLOAT_EQ(Cam()->position().y, BoardScroll::kRestY);
      continue;
    }
    EXPECT_FALSE(scroll().scrollDone);
    Frames(static_cast<int>(c.seconds / 0.02) - 3);
    EXPECT_FALSE(scroll().scrollDone) << "still moving just before its time";
    Frames(6);
    EXPECT_TRUE(scroll().scrollDone);
    EXPECT_FLOAT_EQ(Cam()->position().y, c.target);
    // The launcher area came along with the camera.
    Frames(20);
    ASSERT_NE(Front(), nullptr);
    EXPECT_NEAR(Front()->position().y, c.target - 0.4f + kReadySlot1.y, 1e-3f);
  }
}

TEST_F(Scroll, AHeldFingerHurriesTheMove) {
  Level(Column(140));
  Begin(false);
  Frames(2);
  ASSERT_FALSE(scroll().scrollDone);
  engine.input().QueuePointerDown({360, 640});
  const float d = 0.64f - scroll().targetY;
  Frames(static_cast<int>(d / 10 / 0.02) + 5);
  EXPECT_TRUE(scroll().scrollDone) << "10 units a second instead of 24 s";
  EXPECT_TRUE(scroll().hurried);
  EXPECT_FLOAT_EQ(Cam()->position().y, scroll().targetY);
}

TEST_F(Scroll, HoldingThePauseButtonDoesNotHurryIt) {
  Level(Column(140));
  Begin(false);
  eng::GameObject* pause = eng::GameObject::Create("PauseBtn", Cam());
  pause->SetLocalPosition({3, 5.5f, 0});
  pause->AddComponent<eng::CircleCollider2D>()->SetRadius(0.4f);
  Frames(2);
  engine.input().QueuePointerDown(Screen(pause->position()));
  Frames(5);
  EXPECT_FALSE(scroll().hurried);
}

TEST_F(Scroll, TheFlyingObjectsLineAndAnEmptyFlyLevel) {
  Level(Column(20), 20, nullptr, json::array({Entry("KV", 8, 4)}));
  Begin(false);
  ctx->elfLineActive = true;
  scroll().followsFlyingElf = true;
  scroll().flyingElfRow = 8;
  scroll().flyingElfCol = 4;
  scroll().ScrollToLowestRow(false);
  EXPECT_FLOAT_EQ(scroll().targetY, spawner->CellMarker(14, 4)->position().y - 0.227f)
      << "six rows below the flying object";

  // No bubble left and the flying object below row 6: the board's top, never the largest float.
  for (eng::GameObject* o : spawner->bubbleContainer->children()) eng::DestroyImmediate(o);
  scroll().flyingElfRow = 10;
  scroll().ScrollToLowestRow(false);
  EXPECT_NE(scroll().targetY, FLT_MAX);
  EXPECT_LE(scroll().targetY, BoardScroll::kRestY);
  Frames(300);
  EXPECT_LE(Cam()->position().y, BoardScroll::kRestY + 1e-5f);
  EXPECT_GT(Cam()->position().y, -1.0f);
}

TEST_F(Scroll, AnEffectFarAboveIsShownAndTheCameraComesBack) {
  Level(Column(30));
  Begin();
  const float target = scroll().targetY;
  int armed = 0;
  ctx->boardSeams.panReturned = [&] { ++armed; };
  scroll().PanToEffect(target + 8);  // t = target + 4 < 0.64
  EXPECT_FALSE(scroll().scrollDone);
  Frames(static_cast<int>(4 / 10.0 / 0.02) + 3);
  EXPECT_NEAR(Cam()->position().y, target + 4, 1e-4f);
  Frames(60);  // 0.5 s wait, then 0.5 s back
  EXPECT_TRUE(scroll().scrollDone);
  EXPECT_NEAR(Cam()->position().y, target, 1e-4f);
  EXPECT_EQ(armed, 1);

  scroll().PanToEffect(5 + 4);  // t = 5 >= 0.64: no pan, armed at once
  EXPECT_TRUE(scroll().scrollDone);
  EXPECT_EQ(armed, 2);
}

TEST_F(Scroll, SpidersWebTheLowestPlainBubblesOnEveryThirdShot) {
  json board = json::array({Entry("GR", 0, 0), Entry("GR", 0, 1), Entry("A", 0, 2), Entry("B", 0, 3), Entry("C", 0, 4),
                            Entry("A", 0, 5), Entry("F", 0, 6)});
  Level(board);
  Begin(false);
  auto webbed = [&] {
    int n = 0;
    for (int c = 2; c <= 5; ++c) n += spawner->BubbleInCell(0, c)->HasWeb();
    return n;
  };
  int shots = 2;
  ctx->boardSeams.shotsResolved = [&] { return shots; };
  ctx->spiderTurnDue = true;
  scroll().SpiderTurn();
  EXPECT_EQ(webbed(), 0) << "not on the second shot";
  shots = 3;
  scroll().SpiderTurn();
  EXPECT_EQ(webbed(), 0) << "the threads are on their way";
  for (Bubble* spider : {spawner->BubbleInCell(0, 0), spawner->BubbleInCell(0, 1)})
    EXPECT_EQ(spider->spider->skeleton()->GetComponent<eng::SkeletonAnimation>()->CurrentName(0), "attack");
  Frames(150);
  EXPECT_EQ(webbed(), 4) << "the first spider webs three, the second the one left";
  for (int c = 2; c <= 5; ++c) EXPECT_TRUE(spawner->BubbleInCell(0, c)->web->picture) << "the web shows";
  EXPECT_FALSE(spawner->BubbleInCell(0, 6)->HasWeb()) << "F is no plain bubble";
  EXPECT_FALSE(ctx->spiderTurnDue);
  for (int c = 2; c <= 5; ++c) spawner->BubbleInCell(0, c)->CutWeb();
  scroll().SpiderTurn();
  Frames(150);
  EXPECT_EQ(webbed(), 0) << "once per shot";
}

TEST_F(Scroll, AShotLandingBelowTheLowestRowMovesTheCamera) {
  Level(Rows(0, 10));
  Begin();
  EXPECT_FLOAT_EQ(Cam()->position().y, BoardScroll::kRestY);
  Shot* rb = FrontShot();
  Tap(AimPoint({0.05f, 1}));
  ASSERT_TRUE(FlyUntilLanded(rb));
  ASSERT_EQ(rb->row, 11);
  Frames(40);
  EXPECT_TRUE(scroll().scrollDone);
  EXPECT_EQ(scroll().lowestRow, 11);
  EXPECT_FLOAT_EQ(Cam()->position().y, RowY(11) - 0.227f);
}
