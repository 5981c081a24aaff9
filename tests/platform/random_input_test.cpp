// The random source's contracts and the pointer's frame semantics.
#include <gtest/gtest.h>

#include <set>

#include "platform/input.h"
#include "platform/random.h"

using namespace eng;

namespace {

TEST(Random, RangeExcludesHiAndCoversEveryValue) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(r.Range(4, 4), 4) << "an empty range answers lo";
  EXPECT_EQ(r.Range(4, 1), 4);
  for (int i = 0; i < 1000; ++i) {
    float f = r.Range(0.5f, 0.75f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LT(f, 0.75f);
  }
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
  a.Seed(42);
  b.Seed(42);
  EXPECT_EQ(a.NextU64(), b.NextU64());
}

TEST(Random, WeightedDrawsRefuseBadListsByName) {
  Random r(1);
  struct Bad {
    std::vector<int> w;
    const char* contains;
  };
  for (const Bad& b : {Bad{{}, "empty"}, Bad{{0, 0}, "zero"}, Bad{{3, -1}, "negative"}}) {
    try {
      r.Weighted(b.w, "ObjChance of Level_7");
      ADD_FAILURE() << "accepted " << b.contains;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("ObjChance of Level_7"), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(b.contains), std::string::npos) << e.what();
    }
  }
}

TEST(Random, WeightedDrawsFollowTheWeights) {
  Random r(3);
  std::vector<int> w = {0, 1, 0, 3};
  int counts[4] = {};
  for (int i = 0; i < 4000; ++i) counts[r.Weighted(w)]++;
  EXPECT_EQ(counts[0], 0) << "a zero weight is never drawn";
  EXPECT_EQ(counts[2], 0);
  EXPECT_NEAR(counts[3] / 4000.0, 0.75, 0.04);
  EXPECT_EQ(r.Weighted(std::vector<int>{5}), 0u);
}

TEST(Random, DistinctDrawsNoValueTwice) {
  Random r(9);
  auto v = r.Distinct(1, 15, 4);
  EXPECT_EQ(v.size(), 4u);
  EXPECT_EQ(std::set<int>(v.begin(), v.end()).size(), 4u);
  EXPECT_EQ(r.Distinct(0, 3, 10).size(), 3u);
}

TEST(Input, PressAndReleaseInOneFrameAreSeenInTwo) {
  Input in;
  in.QueuePointerDown({10, 20});
  in.QueuePointerUp({12, 22});
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointer());
  EXPECT_FALSE(in.GetPointerUp());
  in.BeginFrame();
  EXPECT_FALSE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointerUp());
  EXPECT_FALSE(in.GetPointer());
  EXPECT_EQ(in.pointerPosition(), Vec2(12, 22));
  in.BeginFrame();
  EXPECT_FALSE(in.GetPointerUp());
}

TEST(Input, KeysAndMoves) {
  Input in;
  in.QueueKey(Key::Back, true);
  in.QueuePointerMove({5, 5});
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(Key::Back));
  EXPECT_TRUE(in.GetKey(Key::Back));
  EXPECT_FALSE(in.GetPointer());
  EXPECT_EQ(in.pointerDelta(), Vec2(5, 5));
  in.QueueKey(Key::Back, false);
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyDown(Key::Back));
  EXPECT_TRUE(in.GetKeyUp(Key::Back));
  EXPECT_EQ(in.pointerDelta(), Vec2(0, 0));
}

}  // namespace
