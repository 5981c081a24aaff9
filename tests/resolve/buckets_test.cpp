// Falling bubbles entering the buckets, bucket charge and points, bucket taps, the win drop and
// the bonus throw.
#include <algorithm>
#include <cmath>

#include "board/launcher.h"
#include "resolve/resolve_fixture.h"

using namespace hexpop;
using namespace hexpop::test;

namespace {

class Buckets : public ResolveBoard {
 protected:
  void WithBuckets(const std::vector<Put>& board, std::array<int, 5> bucketBoosters = {1, 1, 0, 1, 1}) {
    Build(board, {}, bucketBoosters);
    ctx->shotSeams.boosterUsable = [] { return true; };
    ctx->shotSeams.bucketBoosterUsable = [](int) { return true; };
    holder = eng::GameObject::Create("BucketHolder", root);
    BuildBuckets(*ctx, holder, -9.0f);
    Frames(10);  // the buckets read their level flags after 0.1 s
  }
  int Entries() const {
    int n = 0;
    for (int i = 1; i <= 5; ++i) n += BucketAt(*ctx, i)->entries;
    return n;
  }
  eng::GameObject* holder = nullptr;
};

TEST_F(Buckets, TheLevelFlagsDecideWhichBucketsCarryABooster) {
  WithBuckets({{"C", 0, 0}}, {1, 0, 1, 0, 1});
  EXPECT_TRUE(BucketAt(*ctx, 1)->hasBooster);
  EXPECT_FALSE(BucketAt(*ctx, 2)->hasBooster);
  EXPECT_TRUE(BucketAt(*ctx, 3)->hasBooster);
  EXPECT_FALSE(BucketAt(*ctx, 2)->gauge->activeSelf()) << "no gauge without a booster";
}

TEST_F(Buckets, FallenBubblesEnterABucketAndScoreThere) {
  WithBuckets({{"A", 0, 0}, {"A", 0, 1}, {"C", 1, 0}, {"C", 2, 0}, {"C", 3, 0}, {"D", 0, 8}});
  Land("A", 0, 2);
  Settle();
  ASSERT_EQ(Falling(), 3);
  const int before = ctx->levelScore;
  Run(4.0);
  EXPECT_EQ(Falling(), 0) << "every falling bubble ends in a bucket";
  EXPECT_EQ(Entries(), 3);
  EXPECT_EQ(ctx->levelScore - before, 3 * 100);
  EXPECT_GE(Played("b_enter_buchet"), 1) << "entries close together share one sound";
}

TEST_F(Buckets, TenEntriesAtComboSevenChargeTheGaugeByTheFourth) {
  WithBuckets({{"C", 0, 0}});
  spawner->Combo = 7;
  Bucket* mt = BucketAt(*ctx, 1);
  for (int k = 1; k <= 10; ++k) {
    mt->CatchBubble(mt->gameObject()->position());
    EXPECT_EQ(mt->lastPoints, 200);
    EXPECT_EQ(mt->charged(), k >= 4) << k;
    EXPECT_EQ(static_cast<bool>(mt->readyGlow), k >= 4) << k;
  }
  EXPECT_EQ(mt->charge, 2000);
  EXPECT_EQ(ctx->levelScore, 2000);
  EXPECT_FLOAT_EQ(mt->fillY(), Bucket::kGaugeTop);
}

TEST_F(Buckets, GaugeRisesWithTheCharge) {
  WithBuckets({{"C", 0, 0}});
  Bucket* mt = BucketAt(*ctx, 2);
  mt->ScoreEntry();
  EXPECT_FLOAT_EQ(mt->fillY(), 100.0f / 800 * Bucket::kGaugeTop);
  EXPECT_EQ(Played("b_enter_buchet_1"), 0);
}

TEST_F(Buckets, AfterTheWinEachBucketCountsItsOwnGrowingPoints) {
  WithBuckets({{"C", 0, 0}});
  ctx->levelWon = true;
  std::vector<int> got;
  for (int k = 0; k < 3; ++k) {
    BucketAt(*ctx, 1)->ScoreEntry();
    got.push_back(BucketAt(*ctx, 1)->lastPoints);
  }
  BucketAt(*ctx, 5)->ScoreEntry();
  got.push_back(BucketAt(*ctx, 5)->lastPoints);
  EXPECT_EQ(got, (std::vector<int>{1000, 2000, 3000, 1000}));
  EXPECT_FLOAT_EQ(BucketAt(*ctx, 1)->fillY(), 0) << "after the win the gauge no longer moves";
  EXPECT_FALSE(BucketAt(*ctx, 1)->readyGlow);
}

TEST_F(Buckets, TappingAChargedBucketLoadsItsBooster) {
  WithBuckets({{"C", 0, 0}});
  Launcher* launcher = root->AddComponent<Launcher>();
  launcher->frontSlot = eng::GameObject::Create("front", root);
  int loaded = 0;
  ctx->shotSeams.loadBucketBooster = [&](int i) { loaded = i; };
  Bucket* mt = BucketAt(*ctx, 4);
  auto* area = mt->tapArea->GetComponent<BucketTap>();
  area->Tap();
  EXPECT_EQ(loaded, 0) << "not charged";
  mt->FillCharge();
  ASSERT_TRUE(mt->charged());
  area->Tap();
  EXPECT_EQ(loaded, 4);
  EXPECT_EQ(mt->charge, 0);
  EXPECT_FALSE(mt->readyGlow);
  EXPECT_EQ(Played("skill_use"), 1);
}

TEST_F(Buckets, TapsAreRefusedWhileBusyOrWithoutABooster) {
  WithBuckets({{"C", 0, 0}}, {1, 0, 0, 0, 0});
  Launcher* launcher = root->AddComponent<Launcher>();
  launcher->frontSlot = eng::GameObject::Create("front", root);
  int asked = 0, loaded = 0;
  ctx->shotSeams.openBucketPurchase = [&](int) { ++asked; };
  ctx->shotSeams.loadBucketBooster = [&](int) { ++loaded; };
  BucketAt(*ctx, 2)->tapArea->GetComponent<BucketTap>()->Tap();
  EXPECT_EQ(asked + loaded, 0) << "a bucket whose level flag is 0 does nothing";
  ctx->shotSeams.screenDialogOpen = [] { return true; };
  BucketAt(*ctx, 1)->tapArea->GetComponent<BucketTap>()->Tap();
  EXPECT_EQ(asked, 0) << "uncharged with a panel open";
  ctx->shotSeams.screenDialogOpen = [] { return false; };
  BucketAt(*ctx, 1)->tapArea->GetComponent<BucketTap>()->Tap();
  EXPECT_EQ(asked, 1) << "uncharged: the purchase panel";
  BucketAt(*ctx, 1)->FillCharge();
  eng::GameObject::Create("popping", spawner->popContainer.get());
  BucketAt(*ctx, 1)->tapArea->GetComponent<BucketTap>()->Tap();
  EXPECT_EQ(loaded, 0) << "not while a resolution runs";
}

TEST_F(Buckets, WinDropPopsEveryBubbleForAHundred) {
  WithBuckets({{"C", 0, 0}, {"C", 0, 3}, {"D", 0, 5}, {"E", 1, 5}}, {0, 0, 0, 0, 0});
  ctx->levelWon = true;
  lm.shotsLeft = 0;
  int checked = 0;
  ctx->shotSeams.winCheck = [&] { ++checked; };
  StartWinDrop(*ctx);
  Run(3.0);
  EXPECT_EQ(OnBoard(), 0);
  EXPECT_EQ(ctx->levelScore, 400);
  EXPECT_EQ(Played("b_boom"), 0) << "the win drop pops silently";
  EXPECT_EQ(checked, 1);
}

TEST_F(Buckets, BonusPopsGrowAndHoldAtTheCap) {
  WithBuckets({{"C", 0, 0}});
  lm.endBonusScore = 9000;
  Bubble* a = Place("C", 3, 3);
  Bubble* b = Place("C", 3, 7);
  ThrowBonusBubble(a, 1, 10);
  ThrowBonusBubble(b, 3, 10);
  Run(0.2);
  EXPECT_GT(a->gameObject()->GetComponent<eng::Rigidbody2D>()->velocity().y, 5) << "thrown upwards";
  Run(1.5);
  EXPECT_EQ(ctx->levelScore, 9000 + 9999);
  EXPECT_EQ(lm.endBonusScore, 9999);
}

TEST_F(Buckets, BonusDrawsFallBackWhenTheLevelHasNoObjectChances) {
  WithBuckets({{"D", 0, 0}});
  lm.palette.clear();
  const int colour = spawner->BubbleInCell(0, 0)->kindNumber;
  EXPECT_EQ(TypeOf(DrawObjectChanceKey(ctx)), colour) << "a colour on the board";
  lm.shotsLeft = 1;
  ThrowNextBonusBubble(*ctx);
  Run(0.2);
  EXPECT_EQ(lm.shotsLeft, 0);
  EXPECT_TRUE(ctx->bonus.nextReady);
  RemoveBubble(spawner->BubbleInCell(0, 0));
  Settle();
  EXPECT_EQ(DrawObjectChanceKey(ctx), "A") << "nothing on the board either";
}

TEST_F(Buckets, NoBonusThrowOnChallengeAndBossStages) {
  WithBuckets({{"C", 0, 0}});
  lm.selectedLevel = 10001;
  lm.shotsLeft = 5;
  int checked = 0;
  ctx->shotSeams.winCheck = [&] { ++checked; };
  StartBonusThrow(*ctx);
  Run(1.0);
  EXPECT_EQ(lm.shotsLeft, 5);
  EXPECT_EQ(checked, 1);
}

TEST_F(Buckets, BonusThrowUsesEveryShotLeft) {
  WithBuckets({{"C", 0, 0}});
  lm.shotsLeft = 4;
  int panel = 0;
  ctx->shotSeams.bonusOver = [&] { ++panel; };
  StartBonusThrow(*ctx);
  Run(3.0);
  EXPECT_EQ(lm.shotsLeft, 0);
  EXPECT_EQ(lm.shotsLeftAtWin, 4);
  EXPECT_EQ(panel, 1);
  EXPECT_GE(ctx->levelScore, 1000 + 2000 + 3000 + 4000) << "each bonus pop worth 1000 more";
}

TEST_F(Buckets, BonusBubblesSweepSideways) {
  WithBuckets({{"C", 0, 0}});
  lm.shotsLeft = 10;
  StartBonusThrow(*ctx);
  std::vector<int> xs;
  std::vector<eng::GameObject*> seen;
  for (int f = 0; f < 200 && xs.size() < 10; ++f) {
    Frames(1);
    for (eng::GameObject* o : spawner->fallContainer->children()) {
      if (std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
      seen.push_back(o);
      // Read in the frame of the throw, before a physics step has slowed it.
      xs.push_back(static_cast<int>(std::lround(o->GetComponent<eng::Rigidbody2D>()->velocity().x)));
    }
  }
  EXPECT_EQ(xs, (std::vector<int>{-5, -3, -1, 1, 3, 5, 3, 1, -1, -3}));
}

}  // namespace
