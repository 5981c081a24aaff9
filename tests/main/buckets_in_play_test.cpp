// The buckets, the energy and fill bubbles, the fly level's bottom line and the aim guide, each
// in the game scene the executable builds (its registration and wiring), on small level
// documents written for the case.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/board_test_util.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "main/game_wiring.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "results/game_context.h"
#include "shot/aim_guide.h"
#include "shot/bucket_view.h"
#include "shot/buckets.h"
#include "shot/elf_flight.h"
#include "shot/fly_line.h"
#include "shot/landing.h"
#include "shot/resolution.h"
#include "shot/shot.h"

namespace hexpop::test {
namespace {

constexpr int kLevel = 7;

class ShippedPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    // In front of the game's own folders, the generated pictures and tables among them.
    engine.resources().AddRootFirst(dir.path());
    BubbleKinds::SetShared(nullptr);
    lm.Reset();
    RegisterScenes(engine);
  }
  void TearDown() override {
    SetGameSceneLevel(0);
    lm.Reset();
    BubbleKinds::SetShared(nullptr);
  }

  static nlohmann::json Level(const nlohmann::json& bubbles, std::array<int, 5> gang = {0, 0, 0, 0, 0}) {
    nlohmann::json d = ValidLevel();
    d["BallNumber"] = 30;
    d["bubble"] = bubbles;
    d["LevelType"] = {{"Type", 1}, {"Number", 0}};
    d["Gang"] = {{"Gang1", gang[0]}, {"Gang2", gang[1]}, {"Gang3", gang[2]}, {"Gang4", gang[3]}, {"Gang5", gang[4]}};
    return d;
  }
  static nlohmann::json Rows(int first, int last, const char* key = "A") {
    nlohmann::json v = nlohmann::json::array();
    for (int r = first; r <= last; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c) v.push_back(Entry(key, r, c));
    return v;
  }
  // Opens the document as a level of the shipped game scene and runs it until a shot may leave.
  void Play(const nlohmann::json& doc) {
    dir.Write("Data/level/Level_" + std::to_string(kLevel) + ".json", doc.dump());
    engine.resources().ClearCache();
    SetGameSceneLevel(kLevel);
    engine.LoadSceneNow(kGameScene);
    Frames(2);
    ctx = dynamic_cast<GameContext*>(GameSceneContext());
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->board, nullptr);
    for (int i = 0; i < 3000 && !Ready(); ++i) Frames(1);
    ASSERT_TRUE(Ready()) << "the level started";
  }
  bool Ready() const {
    const Board* b = ctx->board;
    const Shot* s = Front() ? Front()->GetComponent<Shot>() : nullptr;
    return s && s->enabled() && !b->openingRunning && ctx->gameStarted && !ctx->shotSeams.panelOpen() &&
           (!ctx->scroll || ctx->scroll->scrollDone) && !b->launcherMoving &&
           !(ctx->elfFlight && ctx->elfFlight->Busy());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(0.02);
  }
  void Seconds(double s) { Frames(static_cast<int>(s / 0.02 + 0.5)); }
  eng::GameObject* Front() const { return ctx->launcher ? ctx->launcher->frontSlot.get() : nullptr; }
  eng::Vec2 Screen(eng::Vec3 w) const { return eng::Camera::main()->WorldToScreenPoint({w.x, w.y}); }
  // A bubble of `key` landed in a cell and resolved, as a shot's flight hands it over.
  Bubble* Land(const std::string& key, int row, int col) {
    BubbleEntry e;
    e.key = key;
    e.row = row;
    e.col = col;
    ctx->board->SpawnBubble(e);
    Bubble* b = ctx->board->BubbleInCell(row, col);
    ResolveLandedShot(b, "");
    return b;
  }
  int Played(std::string_view key) {
    int n = 0;
    for (const auto& p : engine.audio().played()) n += p.key == key;
    return n;
  }
  static std::string Picture(eng::GameObject* o) {
    auto* s = o ? o->GetComponent<eng::SpriteRenderer>() : nullptr;
    return s ? s->picture() : "";
  }

  eng::Engine engine;
  ScratchDir dir;
  LevelManager& lm = LevelManager::Get();
  GameContext* ctx = nullptr;
};

TEST_F(ShippedPlay, OnlyTheBucketsTheLevelEnablesLookLiveAndShowAGauge) {
  Play(Level(Rows(0, 2), {1, 0, 0, 1, 0}));
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    Bucket* mt = BucketAt(*ctx, k);
    ASSERT_NE(mt, nullptr);
    auto* view = mt->gameObject()->GetComponent<BucketView>();
    ASSERT_NE(view, nullptr);
    const bool live = k == 1 || k == 4;
    EXPECT_EQ(mt->hasBooster, live);
    EXPECT_EQ(Picture(view->picture.get()), "Img/game/bucket_" + std::to_string(live ? k : 3))
        << "an idle bucket shows no booster mark";
    EXPECT_EQ(view->picture->GetComponent<eng::SpriteRenderer>()->color == eng::Color::White(), live);
    EXPECT_EQ(view->bar->activeInHierarchy(), live);
  }
}

TEST_F(ShippedPlay, TheGaugeFillsAsBubblesEnterAndAFullBucketGlowsAndPoints) {
  Play(Level(Rows(0, 2), {1, 0, 0, 0, 0}));
  Bucket* mt = BucketAt(*ctx, 1);
  auto* view = mt->gameObject()->GetComponent<BucketView>();
  mt->CatchBubble(mt->gameObject()->position());
  mt->CatchBubble(mt->gameObject()->position());
  Frames(1);
  EXPECT_FLOAT_EQ(view->gaugeShown(), 200.0f / Bucket::kFullCharge);
  EXPECT_FALSE(mt->readyGlow);
  EXPECT_FALSE(mt->fingerHint->activeSelf());
  for (int i = 0; i < 6; ++i) mt->CatchBubble(mt->gameObject()->position());
  Frames(1);
  EXPECT_FLOAT_EQ(view->gaugeShown(), 1.0f);
  ASSERT_TRUE(mt->readyGlow);
  EXPECT_EQ(Picture(mt->readyGlow.get()), "Img/game/bucket_glow");
  EXPECT_TRUE(mt->tapArea->GetComponent<BucketTap>()->sparkle->activeSelf());
  EXPECT_TRUE(mt->fingerHint->activeSelf()) << "the first charge points at the bucket";

  mt->SpendCharge();
  Frames(1);
  EXPECT_FALSE(mt->readyGlow);
  EXPECT_FALSE(mt->fingerHint->activeSelf());
  EXPECT_FALSE(mt->tapArea->GetComponent<BucketTap>()->sparkle->activeSelf());
  EXPECT_GT(view->gaugeShown(), 0.0f) << "the gauge empties over a second";
  Seconds(1.1);
  EXPECT_FLOAT_EQ(view->gaugeShown(), 0.0f);
  // A bucket the level gives no booster scores but never fills.
  Bucket* idle = BucketAt(*ctx, 2);
  for (int i = 0; i < 9; ++i) idle->CatchBubble(idle->gameObject()->position());
  EXPECT_FALSE(idle->readyGlow);
}

// An energy bubble popped by a group sends its charge to the bucket of its booster (MF2: bucket
// 2); one that falls sends nothing. A fill bubble popped beside a group fills the bucket it shows.
TEST_F(ShippedPlay, EnergyAndFillBubblesChargeTheirBuckets) {
  struct Case {
    const char* what;
    nlohmann::json bubbles, energy;
    std::array<int, 5> gang;
    int bucket, charge;
  };
  nlohmann::json energyRow = Rows(0, 0, "B");
  energyRow.push_back(Entry("A", 1, 4));
  energyRow.push_back(Entry("A", 1, 5));
  nlohmann::json fillRow = Rows(0, 0, "B");
  fillRow.push_back(Entry("A", 1, 4));
  fillRow.push_back(Entry("A", 1, 5));
  fillRow.push_back(Entry("FL", 2, 5));  // beside the shot
  const Case cases[] = {
      {"energy", energyRow, nlohmann::json::array({Entry("MF2", 1, 4)}), {0, 1, 0, 0, 0}, 2, 100},
      {"fill", fillRow, nlohmann::json::array(), {0, 0, 0, 1, 0}, 4, Bucket::kFullCharge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json doc = Level(c.bubbles, c.gang);
    doc["down"] = c.energy;
    Play(doc);
    Bucket* mt = BucketAt(*ctx, c.bucket);
    ASSERT_TRUE(mt->hasBooster);
    Land("A", 2, 4);
    EXPECT_EQ(mt->charge, 0) << "the charge is on its way";
    Seconds(2.5);
    EXPECT_EQ(mt->charge, c.charge);
    for (int k = 1; k <= 5; ++k)
      if (k != c.bucket) {
        EXPECT_EQ(BucketAt(*ctx, k)->charge, 0) << k;
      }
  }
}

// The camera follows the flying elf up a fly level; after the first shot every board bubble that
// reaches the line above the launcher falls, and the elf by the line winces.
TEST_F(ShippedPlay, TheFlyLevelsBottomLineTakesTheBubblesTheCameraLeavesBehind) {
  nlohmann::json bubbles = Rows(0, 1);
  for (int r = 2; r <= 30; ++r) bubbles.push_back(Entry("B", r, 9));
  nlohmann::json doc = Level(bubbles);
  doc["kvsub"] = nlohmann::json::array({Entry("KV", 3, 3)});
  Play(doc);
  eng::GameObject* lineObj = eng::GameObject::Find("flybg");
  ASSERT_NE(lineObj, nullptr);
  EXPECT_EQ(lineObj->tag, "flybg");
  auto* line = lineObj->GetComponent<FlyBottomLine>();
  EXPECT_TRUE(ctx->scroll->followsFlyingElf);
  EXPECT_TRUE(ctx->elfLineActive);
  ASSERT_TRUE(ctx->board->BubbleInCell(30, 9)) << "nothing falls before the first shot";

  Land("A", 2, 1);  // no group: the board stays, the line starts watching
  lm.firstShotFired = true;
  for (int i = 0; i < 600 && ctx->board->BubbleInCell(30, 9); ++i) Frames(1);
  EXPECT_FALSE(ctx->board->BubbleInCell(30, 9)) << "the lowest bubble reached the line and fell";
  EXPECT_GT(line->caught, 0);
  EXPECT_GE(Played("sfx_bubbles_deadlline"), 1);
  EXPECT_EQ(line->watcher->GetComponent<eng::SkeletonAnimation>()->CurrentName(), "elfin_gezhao_hit");
  const float lineY = lineObj->position().y + FlyBottomLine::kTouch;
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (ctx->board->BubbleInCell(r, c)) {
        EXPECT_GT(ctx->board->CellMarker(r, c)->position().y, lineY) << r << "," << c;
      }
  EXPECT_EQ(ctx->board->CheckCellStates(), "");
}

TEST_F(ShippedPlay, NoBubbleLeavesByTheLineOnOtherLevels) {
  Play(Level(Rows(0, 2)));
  EXPECT_EQ(eng::GameObject::Find("flybg"), nullptr);
  EXPECT_FALSE(ctx->scroll->followsFlyingElf);
}

// Regression: the guide listed only the rows from the lowest one minus 13 down, so with the elf
// high up and a long column below it a straight line ran through the top rows the shot hits.
TEST_F(ShippedPlay, TheGuideAndTheShotAgreeWithTheElfFarAboveTheLowestRow) {
  nlohmann::json bubbles = Rows(0, 2);
  for (int r = 3; r <= 30; ++r) bubbles.push_back(Entry("B", r, 9));
  nlohmann::json doc = Level(bubbles);
  doc["kvsub"] = nlohmann::json::array({Entry("KV", 3, 0)});
  Play(doc);
  ASSERT_EQ(ctx->scroll->lowestRow, 30);
  const eng::Vec3 s = Front()->position();
  const eng::Vec2 at = Screen(s) + eng::Vec2{0, 250};
  engine.input().QueuePointerDown(at);
  Frames(3);
  shot::BoardSnapshot board;
  SnapshotBoard(*ctx->board, board);
  const shot::Landing want = shot::PredictLanding(board, {s.x, s.y}, {0, 1});
  ASSERT_FALSE(want.top) << "straight up, the shot touches the top rows";
  const shot::GuideTrace& t = ctx->guide->trace;
  EXPECT_TRUE(t.atBubble);
  EXPECT_EQ(t.stopStep + 1, want.steps) << "the line ends where the shot first touches";
  engine.input().QueuePointerUp(at);
  Frames(1);
}

// Regression: every third shot of a boss level the boss renews the board; a release during the
// renewal fires nothing, so no renewed bubble takes a cell a shot was already heading for.
TEST_F(ShippedPlay, NoShotLeavesWhileTheBossRenews) {
  Play(Level(Rows(0, 2)));
  lm.bossLevel = true;
  lm.bossBubbles = lm.bubbles;
  lm.bossLevelShots = 2;
  for (eng::GameObject* o : ctx->board->bubbleContainer->children())
    if (Bubble* b = o->GetComponent<Bubble>()) b->onBossLevel = true;
  Land("C", 3, 5);
  ASSERT_TRUE(BossRenewing(*ctx));
  const int left = lm.shotsLeft;
  bool triedDuringRenewal = false;
  for (int i = 0; i < 400 && BossRenewing(*ctx); ++i) {
    const eng::Vec2 at = Screen(Front()->position()) + eng::Vec2{0, 250};
    engine.input().QueuePointerDown(at);
    Frames(1);
    engine.input().QueuePointerUp(at);
    Frames(1);
    triedDuringRenewal = true;
  }
  EXPECT_TRUE(triedDuringRenewal);
  EXPECT_FALSE(BossRenewing(*ctx));
  EXPECT_EQ(lm.shotsLeft, left) << "no shot left during the renewal";
  Seconds(1);
  EXPECT_EQ(ctx->board->CheckCellStates(), "");
}

}  // namespace
}  // namespace hexpop::test
