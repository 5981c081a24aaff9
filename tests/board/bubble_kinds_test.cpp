// Key decoding through the Bubble table: families, colour shifts, creatures, the boss re-roll.
#include <gtest/gtest.h>

#include <set>

#include "board/bubble_kinds.h"
#include "platform/random.h"

using namespace hexpop;

namespace {

// The five families as shipped, plus the odd rows the edge cases need.
const char* kTable =
    "test kinds\n"
    "key,type,img,attributes,shape,belf,down,\n"
    "A,1,1,0,0,0,0,\nB,2,2,0,0,0,0,\nC,3,3,0,0,0,0,\nD,4,4,0,0,0,0,\nE,5,5,0,0,0,0,\n"
    "A1,1,6,1,0,0,0,\nB1,2,7,1,0,0,0,\nC1,3,8,1,0,0,0,\nD1,4,9,1,0,0,0,\nE1,5,10,1,0,0,0,\n"
    "AJ,1,21,100,0,1,1,\nBJ,2,22,100,0,1,1,\nCJ,3,23,100,0,1,1,\nDJ,4,24,100,0,1,1,\nEJ,5,25,100,0,1,1,\n"
    "AA,1,30,0,2,0,0,\nAB,2,31,0,2,0,0,\nAC,3,32,0,2,0,0,\nAD,4,33,0,2,0,0,\nAE,5,34,0,2,0,0,\n"
    "JA,1,35,101,2,2,1,\nJB,2,36,101,2,2,1,\nJC,3,37,101,2,2,1,\nJD,4,38,101,2,2,1,\nJE,5,39,101,2,2,1,\n"
    "AIR,7,3,0,0,0,0,\n"   // a non-colour kind that borrows a colour's picture
    "ODD,2,12,0,0,0,0,\n"  // a colour without a family
    "HBoss,22,20,0,2,3,0,\n"
    "F,8,26,0,0,0,0,\nG,23,27,3,0,0,0,\nH,10,28,5,0,0,0,\nI,11,29,0,0,0,0,\nJ,7,40,0,0,0,0,\nK,9,41,4,0,0,0,\n"
    "O,18,18,13,0,0,0,\nL,14,15,10,0,0,0,\nM,15,16,11,0,0,0,\nN,16,17,12,0,0,0,\n";

class Kinds : public ::testing::Test {
 protected:
  BubbleKinds kinds = BubbleKinds::Parse(kTable, "Bubble");
};

TEST_F(Kinds, DecodesEachFamily) {
  struct Case {
    const char* key;
    int type, family, picture;
    Creature belf;
    bool multi, down;
  };
  const Case cases[] = {
      {"C", 3, 0, 2, Creature::None, false, false},      {"D1", 4, 1, 8, Creature::None, false, false},
      {"BJ", 2, 2, 21, Creature::SmallElf, false, true}, {"AE", 5, 3, 33, Creature::None, true, false},
      {"JA", 1, 4, 34, Creature::BigElf, true, true},    {"HBoss", 22, -1, 19, Creature::Boss, true, false},
      {"ODD", 2, -1, 11, Creature::None, false, false},  {"AIR", 7, -1, 2, Creature::None, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(kinds.Type(c.key), c.type);
    EXPECT_EQ(kinds.Family(c.key).value_or(-1), c.family);
    EXPECT_EQ(kinds.Picture(c.key), c.picture);
    EXPECT_EQ(kinds.CreatureOf(c.key), c.belf);
    EXPECT_EQ(kinds.IsMultiCell(c.key), c.multi);
    EXPECT_EQ(kinds.Down(c.key), c.down);
    EXPECT_EQ(kinds.IsPlainColour(c.key), c.type < 6);
  }
  for (int f = 0; f < 5; ++f)
    for (int c = 1; c <= 5; ++c) {
      std::string key = BubbleKinds::KeyOfColour(f, c);
      EXPECT_EQ(kinds.Type(key), c) << key;
      EXPECT_EQ(kinds.Family(key).value_or(-1), f) << key;
    }
  EXPECT_EQ(BubbleKinds::KeyOfColour(0, 0), "");
  EXPECT_EQ(BubbleKinds::KeyOfColour(0, 6), "");
}

TEST_F(Kinds, ColourShiftStaysInTheFamily) {
  struct Case {
    const char* key;
    int k;
    const char* shifted;
  };
  const Case cases[] = {
      {"A1", 2, "C1"},
      {"E", 1, "A"},
      {"JD", 4, "JC"},
      {"C1", 2, "E1"},
      {"E", 0, "E"},
      {"AB", 3, "AE"},
      {"AA", 0, "AA"},
      {"BJ", 4, "AJ"},
      {"C", 3, "A"},
      {"F", 1, "F"},
      {"HBoss", 4, "HBoss"},
      // not a colour, whatever its picture
      {"AIR", 3, "AIR"},
      // a colour outside every family keeps its key
      {"ODD", 2, "ODD"},
  };
  for (const Case& c : cases) EXPECT_EQ(kinds.ShiftColour(c.key, c.k), c.shifted) << c.key << " + " << c.k;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(kinds.ShiftColour("ODD", k), "ODD");
}

TEST_F(Kinds, BossRerollKeepsTheFamilyAndNeverRepeatsTheSixOrFour) {
  eng::Random rng(5);
  std::set<std::string> fromF, fromColour;
  for (int n = 0; n < 300; ++n) {
    std::string f = kinds.BossReroll("F", rng);
    ASSERT_NE(f, "F");
    ASSERT_TRUE(f == "G" || f == "H" || f == "I" || f == "J" || f == "K") << f;
    fromF.insert(f);
    std::string o = kinds.BossReroll("O", rng);
    ASSERT_TRUE(o == "L" || o == "M" || o == "N") << o;
    fromColour.insert(kinds.BossReroll("JC", rng));
  }
  EXPECT_EQ(fromF.size(), 5u);
  EXPECT_EQ(fromColour, (std::set<std::string>{"A", "B", "C", "D", "E"})) << "any colour key becomes a plain colour";
  EXPECT_EQ(kinds.BossReroll("HBoss", rng), "HBoss");
}

TEST_F(Kinds, UnknownKeyNamesItself) {
  try {
    kinds.Type("ZZ");
    FAIL() << "an unknown key was decoded";
  } catch (const eng::TableError& e) {
    EXPECT_NE(std::string(e.what()).find("ZZ"), std::string::npos) << e.what();
  }
}

TEST(NamedKeys, OverlaysEnergyAndShots) {
  EXPECT_EQ(keys::EnergyBucket("MF1"), 1);
  EXPECT_EQ(keys::EnergyBucket("MF3"), 4);
  EXPECT_EQ(keys::EnergyBucket("MF4"), 5);
  EXPECT_EQ(keys::EnergyBucket("MF5"), 0);
  EXPECT_TRUE(keys::IsOverlay("Men1"));
  EXPECT_FALSE(keys::IsOverlay("A"));
  for (int a : {10, 11, 12, 13, 14, 15, 20}) EXPECT_TRUE(attr::IsShotKind(a)) << a;
  for (int a : {0, 1, 9, 16, 30, 100}) EXPECT_FALSE(attr::IsShotKind(a)) << a;
  EXPECT_TRUE(keys::IsBoosterShot("JL"));
  EXPECT_FALSE(keys::IsBoosterShot("M"));
}

}  // namespace
