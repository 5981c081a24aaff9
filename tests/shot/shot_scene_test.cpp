// Playing the launcher through the scripted pointer: the flight ends in the predicted cell,
// shots refused while something is still moving or open, refused aims, the swap, the queue's
// advance and trim, and the guide drawn on the same path.
#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "shot/buckets.h"
#include "shot/elf_flight.h"
#include "shot_fixture.h"

using namespace hexpop;
using hexpop::test::Entry;
using nlohmann::json;

namespace {

class ShotFlight : public test::ShotScene {
 protected:
  // What the shot will predict for an aim at this screen point, from the board as it is now.
  shot::Landing Expect(eng::Vec2 at) {
    const eng::Vec3 p = Front()->position();
    const eng::Vec2 d = (at - Screen(p)).Normalized();
    shot::BoardSnapshot snap;
    SnapshotBoard(*spawner, snap);
    return shot::PredictLanding(snap, {p.x, p.y}, d);
  }
  bool Fired() const { return FrontShot() && FrontShot()->fired; }
};

int Bounces(double unfoldedX) {
  const double w = 3.6 - static_cast<double>(0.32f), x = std::fabs(unfoldedX);
  int n = 0;
  for (double t = w; x > t; t += 2 * w) ++n;
  return n;
}

TEST_F(ShotFlight, TheFlightEndsInThePredictedCell) {
  Level(Rows(0, 2));
  Begin();
  struct Case {
    const char* what;
    eng::Vec2 dir;
    int bounces;
  } cases[] = {
      {"straight up", {0.05f, 1}, 0},
      {"one bounce", {1, 2}, 1},
      {"two bounces", {-1.4f, 1}, 2},
      {"one bounce left", {-1, 1.6f}, 1},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 30 && spawner->launcherMoving; ++i) Frames(1);
    ASSERT_FALSE(spawner->launcherMoving) << c.what;
    eng::GameObject* shotObj = Front();
    Shot* rb = FrontShot();
    ASSERT_NE(rb, nullptr);
    const eng::Vec2 at = AimPoint(c.dir);
    const shot::Landing want = Expect(at);
    const eng::Vec3 from = shotObj->position();
    EXPECT_EQ(Bounces(from.x + want.direction.x * want.steps * 0.1), c.bounces) << c.what;
    Tap(at);
    ASSERT_TRUE(rb->fired) << c.what;
    EXPECT_EQ(rb->row, want.row) << c.what;
    EXPECT_EQ(rb->col, want.col) << c.what;
    ASSERT_TRUE(FlyUntilLanded(rb)) << c.what;
    EXPECT_GT(rb->flightSteps, want.steps / 4 - 3) << c.what << ": flown at the physics step, 0.4 a step";
    Frames(20);  // the snap and the ripple
    EXPECT_EQ(spawner->ObjectInCell(want.row, want.col), shotObj) << c.what;
    EXPECT_EQ(shotObj->parent(), spawner->bubbleContainer.get()) << c.what;
    const eng::Vec3 cell = spawner->CellMarker(want.row, want.col)->position();
    EXPECT_NEAR(shotObj->position().x, cell.x, 1e-4f) << c.what;
    EXPECT_NEAR(shotObj->position().y, cell.y, 1e-4f) << c.what;
    const Bubble* b = shotObj->GetComponent<Bubble>();
    EXPECT_EQ(b->entry.row, want.row);
    EXPECT_EQ(b->entry.col, want.col);
  }
  EXPECT_EQ(shotsLeft(), 20 - 4);
}

TEST_F(ShotFlight, TheFlightEndsInThePredictedCellAtTheTopAndInTheEdgeGap) {
  struct Case {
    const char* what;
    json board;
    eng::Vec2 towards;  // a world point the aim passes through
    int hitRow, hitCol;
  } cases[] = {
      {"top row, no contact",
       json::array({Entry("A", 0, 0), Entry("A", 0, 1), Entry("A", 0, 2)}),
       {0.3f, 6.0f},
       -1,
       -1},
      {"caught by the odd row's edge bubble", Rows(0, 1), {3.25f, 5.0f}, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (spawner) NewScene();
    Level(c.board);
    Begin();
    eng::GameObject* shotObj = Front();
    Shot* rb = FrontShot();
    const eng::Vec3 p = shotObj->position();
    const eng::Vec2 at = AimPoint(c.towards - eng::Vec2{p.x, p.y});
    const shot::Landing want = Expect(at);
    EXPECT_EQ(want.hitRow, c.hitRow);
    EXPECT_EQ(want.hitCol, c.hitCol);
    Tap(at);
    ASSERT_TRUE(FlyUntilLanded(rb));
    Frames(20);
    EXPECT_EQ(spawner->ObjectInCell(want.row, want.col), shotObj);
    const eng::Vec3 cell = spawner->CellMarker(want.row, want.col)->position();
    EXPECT_NEAR(shotObj->position().x, cell.x, 1e-4f);
    EXPECT_NEAR(shotObj->position().y, cell.y, 1e-4f);
  }
}

TEST_F(ShotFlight, TheResolutionIsHandedTheLandedShot) {
  Level(Rows(0, 1));
  Begin();
  InstallResolution(*ctx);
  eng::GameObject* shotObj = Front();
  Tap(AimPoint({0.1f, 1}));
  ASSERT_TRUE(FlyUntilLanded(shotObj->GetComponent<Shot>()));
  ASSERT_NE(ctx->resolution, nullptr) << "made for the first landing";
  EXPECT_EQ(ctx->resolution->shotsResolved, 1);
  const auto& played = engine.audio().played();
  EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const eng::PlayedSound& p) { return p.key == "b_shoot"; }));
}

TEST_F(ShotFlight, PassThroughBubblesOnTheWayArePopped) {
  json board = Rows(0, 0);
  board.push_back(Entry("G", 3, 5));
  Level(board);
  Begin();
  ASSERT_NE(spawner->ObjectInCell(3, 5), nullptr);
  Shot* rb = FrontShot();
  Tap(AimPoint({0.0f, 1}));
  ASSERT_TRUE(FlyUntilLanded(rb));
  Frames(2);
  EXPECT_EQ(spawner->ObjectInCell(3, 5), nullptr) << "popped as the shot passed";
  EXPECT_EQ(rb->hitRow, 0);
}

TEST_F(ShotFlight, NoShotWhileSomethingIsBusyOrOpen) {
  Level(Rows(0, 1));
  Begin();
  ElfFlight* flight = root->AddComponent<ElfFlight>();
  Resolution* renewal = root->AddComponent<Resolution>();
  eng::GameObject* blocker = nullptr;
  struct Case {
    const char* what;
    std::function<void()> set, undo;
  } cases[] = {
      {"pop effects still under the removal container",
       [&] { blocker = eng::GameObject::Create("pop", spawner->popContainer.get()); },
       [&] { eng::DestroyImmediate(blocker); }},
      {"the resolution is running", [&] { spawner->resolving = true; }, [&] { spawner->resolving = false; }},
      {"the launcher is moving", [&] { spawner->launcherMoving = true; }, [&] { spawner->launcherMoving = false; }},
      // (already hurried, so the held finger doesn't end the move at once)
      {"the camera is moving",
       [&] {
         scroll().scrollDone = false;
         scroll().hurried = true;
       },
       [&] {
         scroll().scrollDone = true;
         scroll().hurried = false;
       }},
      {"the pointer is over the UI", [&] { engine.input().SetPointerOverUI(true); },
       [&] { engine.input().SetPointerOverUI(false); }},
      {"a panel is open", [&] { ctx->shotSeams.panelOpen = [] { return true; }; },
       [&] { ctx->shotSeams.panelOpen = [] { return false; }; }},
      {"the game is paused", [&] { ctx->shotSeams.paused = [] { return true; }; },
       [&] { ctx->shotSeams.paused = [] { return false; }; }},
      // A shot landing while the elf flies could close the cells it is flying through.
      {"the flying elf has a path pending", [&] { flight->pathPending = true; }, [&] { flight->pathPending = false; }},
      {"the flying elf is in the air", [&] { flight->elfFlying = true; }, [&] { flight->elfFlying = false; }},
      {"a booster is being applied", [&] { ctx->shotSeams.boosterBeingApplied = [] { return true; }; },
       [&] { ctx->shotSeams.boosterBeingApplied = [] { return false; }; }},
      {"the tutorial forbids shooting", [&] { ctx->shotSeams.tutorialAllowsShot = [] { return false; }; },
       [&] { ctx->shotSeams.tutorialAllowsShot = [] { return true; }; }},
      {"the boss is renewing the board", [&] { renewal->bossRenewing = true; }, [&] { renewal->bossRenewing = false; }},
      {"no shots left", [&] { lm.shotsLeft = 0; }, [&] { lm.shotsLeft = 20; }},
      {"the game is paused", [] { eng::Time::SetTimeScale(0); }, [] { eng::Time::SetTimeScale(1); }},
  };
  for (const Case& c : cases) {
    c.set();
    Tap(AimPoint({0.2f, 1}));
    EXPECT_FALSE(Fired()) << c.what;
    c.undo();
    Frames(1);
  }
  EXPECT_EQ(shotsLeft(), 20);
  Tap(AimPoint({0.2f, 1}));
  EXPECT_TRUE(Fired()) << "fires once nothing is in the way";
  EXPECT_EQ(shotsLeft(), 19);
}

TEST_F(ShotFlight, FlatDownwardAndTopOfScreenAimsAreRefused) {
  Level(Rows(0, 1));
  Begin();
  const eng::Vec2 from = Screen(Front()->position());
  struct Case {
    const char* what;
    eng::Vec2 at;
  } cases[] = {
      {"exactly horizontal", from + eng::Vec2{250, 0}},
      {"straight down", from + eng::Vec2{0, -100}},
      {"just under 17.5 degrees", from + eng::Vec2{0.954f, 0.29f} * 250.0f},
      {"in the top 5 % of the screen", {from.x, 0.96f * eng::Screen::height()}},
  };
  for (const Case& c : cases) {
    Tap(c.at);
    EXPECT_FALSE(Fired()) << c.what;
  }
  Tap(from + eng::Vec2{0.95f, 0.31f} * 250.0f);
  EXPECT_TRUE(Fired()) << "a little over 17.5 degrees fires";
}

TEST_F(ShotFlight, ATapWhileAShotFliesDoesNothing) {
  Level(Rows(0, 1));
  Begin();
  Shot* first = FrontShot();
  eng::GameObject* second = launcher().secondSlot.get();
  Tap(AimPoint({0.1f, 1}));
  ASSERT_TRUE(first->fired);
  Tap(AimPoint({-0.3f, 1}));
  Tap(AimPoint({0.3f, 1}));
  EXPECT_EQ(shotsLeft(), 19) << "one shot counted";
  ASSERT_TRUE(FlyUntilLanded(first));
  Frames(15);
  EXPECT_EQ(Front(), second) << "the next bubble came forward";
  EXPECT_FALSE(FrontShot()->fired);
  EXPECT_TRUE(FrontShot()->enabled());
}

TEST_F(ShotFlight, TappingTheSwapButtonSwapsAndNeverFires) {
  Level(Rows(0, 1));
  Begin();
  eng::GameObject* a = Front();
  eng::GameObject* b = launcher().secondSlot.get();
  eng::GameObject* button = eng::GameObject::Find("ChangeBtn");
  ASSERT_NE(button, nullptr);
  // The button sits below the launcher: a tap there is also an aim no shot accepts.
  Tap(Screen(button->position()));
  EXPECT_FALSE(a->GetComponent<Shot>()->fired);
  EXPECT_EQ(Front(), b);
  EXPECT_EQ(launcher().secondSlot.get(), a);
  EXPECT_TRUE(spawner->launcherMoving);
  EXPECT_TRUE(b->GetComponent<Shot>()->enabled());
  EXPECT_FALSE(a->GetComponent<Shot>()->enabled());
  Tap(AimPoint({0.1f, 1}));
  EXPECT_FALSE(b->GetComponent<Shot>()->fired) << "no shot while the swap moves";
  Frames(15);
  EXPECT_FALSE(spawner->launcherMoving);
  EXPECT_NEAR(a->localScale().x, 0.8f, 1e-6f);
  EXPECT_NEAR(b->localScale().x, 1.0f, 1e-6f);
  const eng::Vec3 slot1 = eng::GameObject::Find("ready1")->localPosition();
  EXPECT_NEAR(b->localPosition().x, slot1.x, 1e-4f);
  EXPECT_NEAR(b->localPosition().y, slot1.y, 1e-4f);
  EXPECT_EQ(shotsLeft(), 20);
  const auto& played = engine.audio().played();
  EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const eng::PlayedSound& p) { return p.key == "b_change"; }));
}

TEST_F(ShotFlight, ATapOnTheLauncherItselfSwapsToo) {
  Level(Rows(0, 1));
  Begin();
  eng::GameObject* a = Front();
  eng::GameObject* b = launcher().secondSlot.get();
  Tap(Screen(a->position()));
  EXPECT_EQ(Front(), b);
  EXPECT_EQ(launcher().secondSlot.get(), a);
  EXPECT_EQ(shotsLeft(), 20);
}

TEST_F(ShotFlight, ABoosterShotInFrontIsNotSwappedAway) {
  Level(Rows(0, 1));
  Begin();
  eng::GameObject* a = Front();
  a->GetComponent<Bubble>()->carries.Set(ShotKind::Fire);
  int told = 0;
  ctx->boardSeams.swapped = [&] { ++told; };
  launcher().SwapFront();
  EXPECT_EQ(told, 1) << "the character still reacts";
  EXPECT_EQ(Front(), a);
  EXPECT_FALSE(spawner->launcherMoving);
}

TEST_F(ShotFlight, TheGuideWaitsWhileTheFlyingElfPlansOrFlies) {
  Level(Rows(0, 3));
  Begin();
  auto shown = [&] {
    int n = 0;
    for (auto& p : guide->dotObjects) n += p->GetComponent<eng::SpriteRenderer>()->enabled() ? 1 : 0;
    return n;
  };
  ElfFlight* flight = root->AddComponent<ElfFlight>();
  for (bool* flag : {&flight->pathPending, &flight->elfFlying}) {
    *flag = true;
    const eng::Vec2 at = AimPoint({0.3f, 1});
    Press(at);
    Frames(3);
    EXPECT_EQ(shown(), 0) << (flag == &flight->pathPending ? "planned" : "flying");
    *flag = false;
    Frames(3);
    EXPECT_GT(shown(), 0) << "drawn once the elf is done, the finger still down";
    // Let go along a refused flat aim, so that no shot leaves.
    const eng::Vec2 flat = Screen(Front()->position()) + eng::Vec2{250, 10};
    engine.input().QueuePointerMove(flat);
    Frames(2);
    Release(flat);
    ASSERT_FALSE(FrontShot()->fired);
  }
}

TEST_F(ShotFlight, TheGuideFollowsTheShotsPathAndStopsAtTheFirstBubble) {
  Level(Rows(0, 3));
  Begin();
  int ready = 0, cancel = 0;
  ctx->shotSeams.aimReady = [&] { ++ready; };
  ctx->shotSeams.aimCancelled = [&] { ++cancel; };
  const eng::Vec2 at = AimPoint({0.3f, 1});
  const shot::Landing want = Expect(at);
  Press(at);
  Frames(3);
  const shot::GuideTrace& t = guide->trace;
  EXPECT_EQ(t.stopStep + 1, want.steps) << "cut where the shot first touches";
  EXPECT_TRUE(t.atBubble);
  ASSERT_GT(t.visibleDots, 0);
  int shown = 0;
  for (auto& p : guide->dotObjects) shown += p->GetComponent<eng::SpriteRenderer>()->enabled() ? 1 : 0;
  EXPECT_EQ(shown, t.visibleDots);
  // Every dot lies on the folded path.
  const eng::Vec3 s = eng::GameObject::Find("ready1")->position();
  for (int i = 0; i < t.visibleDots; ++i) {
    const eng::Vec3 dp = guide->dotObjects[static_cast<size_t>(i)]->position();
    const double along = (dp.y - s.y) / want.direction.y;
    EXPECT_NEAR(dp.x, shot::FoldX(s.x + along * want.direction.x), 1e-3) << "dot " << i;
  }
  EXPECT_EQ(ready, 1);
  // Aiming flat hides the line and cues the cancel once.
  engine.input().QueuePointerMove(Screen(Front()->position()) + eng::Vec2{250, 10});
  Frames(2);
  shown = 0;
  for (auto& p : guide->dotObjects) shown += p->GetComponent<eng::SpriteRenderer>()->enabled() ? 1 : 0;
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(cancel, 1);
  Release(Screen(Front()->position()) + eng::Vec2{250, 10});
  EXPECT_EQ(cancel, 1) << "once";
  EXPECT_FALSE(guide->collected);
}

TEST_F(ShotFlight, TheAimExtensionShowsTheLandingCell) {
  Level(Rows(0, 3));
  Begin();
  spawner->longAimLine = true;
  const eng::Vec2 at = AimPoint({-0.5f, 1});
  const shot::Landing want = Expect(at);
  Press(at);
  Frames(3);
  ASSERT_TRUE(guide->landingMarker->activeSelf());
  const eng::Vec3 cell = spawner->CellMarker(want.row, want.col)->position();
  EXPECT_NEAR(guide->landingMarker->position().x, cell.x, 1e-4f);
  EXPECT_NEAR(guide->landingMarker->position().y, cell.y, 1e-4f);
  Release(at);
  Frames(1);
  EXPECT_FALSE(guide->landingMarker->activeSelf());
}

}  // namespace

namespace {

// The buckets lie under the launcher: a finger that aims and lets go over one fires the shot and
// leaves the bucket alone, and a tap on the swap button, which stands over a bucket, swaps.
TEST_F(ShotFlight, ABucketIsTappedOnlyByAFingerThatCameDownOnIt) {
  Level(Rows(0, 1));  // bucket 2 carries a booster
  Begin();
  BuildBuckets(*ctx);
  Frames(10);
  int asked = 0, swaps = 0;
  ctx->shotSeams.boosterUsable = [] { return true; };
  ctx->shotSeams.openBucketPurchase = [&](int) { ++asked; };
  ctx->boardSeams.swapped = [&] { ++swaps; };
  Bucket* bucket = BucketAt(*ctx, 2);
  ASSERT_TRUE(bucket && bucket->hasBooster);
  const eng::Vec2 on = Screen(bucket->tapArea->position());

  Press(AimPoint({0.2f, 1}));
  engine.input().QueuePointerMove(on);
  Frames(1);
  Release(on);
  EXPECT_EQ(asked, 0) << "an aim that ends over the bucket";
  for (int i = 0; i < 300 && (spawner->launcherMoving || !spawner->IsQuiet()); ++i) Frames(1);
  Tap(on);
  EXPECT_EQ(asked, 1) << "a tap on the bucket";

  eng::GameObject* swap = eng::GameObject::Find("ChangeBtn");
  ASSERT_NE(swap, nullptr);
  const eng::Vec3 at = swap->position();
  bool overBucket = false;
  for (eng::Collider2D* c : eng::Physics2D::OverlapPointAll({at.x, at.y}))
    overBucket = overBucket || c->gameObject()->GetComponent<BucketTap>();
  ASSERT_TRUE(overBucket) << "the swap button stands over a bucket's area";
  Frames(30);
  Tap(Screen(at));
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(asked, 1) << "the swap button's tap is the swap's";
}

}  // namespace
