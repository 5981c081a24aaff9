// The launcher: its colour choice from the lowest rows and the palette weights (with the empty
// and all-zero lists that must not stall a level), the fixed first colours, the queue's fill,
// advance and trim, three slots.
#include <map>
#include <set>

#include "platform/random.h"
#include "shot_fixture.h"

using namespace hexpop;
using hexpop::test::Entry;
using nlohmann::json;

namespace {

struct Draws {
  std::vector<std::string> band;
  std::vector<ColourOnBoard> show;
  std::vector<PaletteEntry> palette;
  std::string lastLauncherKey;
  int lastLauncherKeyRepeats = 0;
  std::vector<std::string> warnings;
  eng::Random rng{7};
  std::string Next() {
    return ChooseLauncherKey({band, show, palette}, lastLauncherKey, lastLauncherKeyRepeats, rng,
                             [this](const std::string& w) { warnings.push_back(w); });
  }
};

}  // namespace

TEST(LauncherColours, NeverTheSameColourTwiceWhileTheBoardShowsTwo) {
  Draws d;
  d.band = {"A", "A", "A", "B"};  // the last entry, B, is never drawn from the band
  d.show = {{"A", 10}, {"B", 10}};
  const std::vector<std::string> want = {"A", "B", "A", "B", "A", "B"};
  for (const std::string& w : want) EXPECT_EQ(d.Next(), w);
  EXPECT_TRUE(d.warnings.empty());
}

TEST(LauncherColours, OneColourOnTheBoardMayRepeat) {
  Draws d;
  d.band = {"C", "C"};
  d.show = {{"C", 5}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.Next(), "C");
}

TEST(LauncherColours, RepeatsAreReplacedByWeight) {
  Draws d;
  d.band = {"A", "A", "x"};
  d.show = {{"A", 50}, {"B", 0}, {"C", 30}, {"D", 0}};
  std::map<std::string, int> seen;
  for (int i = 0; i < 200; ++i) seen[d.Next()]++;
  EXPECT_EQ(seen["B"], 0) << "a weight of 0 is never drawn";
  EXPECT_EQ(seen["D"], 0);
  EXPECT_EQ(seen["A"], 100);
  EXPECT_EQ(seen["C"], 100);
}

TEST(LauncherColours, EmptyAndZeroListsFallBackInsteadOfStalling) {
  struct Case {
    const char* what;
    std::vector<std::string> band;
    std::vector<ColourOnBoard> show;
    std::vector<PaletteEntry> palette;
    std::set<std::string> allowed;
    bool warns;
  } cases[] = {
      {"empty band: palette entries but the last", {}, {}, {{"A", 1}, {"B", 1}, {"C", 1}}, {"A", "B"}, false},
      {"empty band, one palette entry", {}, {}, {{"D", 0}}, {"D"}, false},
      {"nothing at all: colour A", {}, {}, {}, {"A"}, true},
      {"empty palette: the colours on the board", {}, {{"E", 0}, {"C", 0}}, {}, {"E", "C"}, true},
      {"repeat with every other weight 0: the first other",
       {"B", "B", "q"},
       {{"B", 0}, {"E", 0}, {"A", 0}},
       {},
       {"B", "E"},
       false},
  };
  for (const Case& c : cases) {
    Draws d;
    d.band = c.band;
    d.show = c.show;
    d.palette = c.palette;
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) seen.insert(d.Next());
    for (const std::string& k : seen) EXPECT_TRUE(c.allowed.count(k)) << c.what << ": " << k;
    EXPECT_EQ(!d.warnings.empty(), c.warns) << c.what;
  }
}

TEST(LauncherColours, ColourChangingBubblesTakeAWeightedColourOfTheOneFamily) {
  eng::Random rng(3);
  const std::vector<std::string> band;
  const std::vector<ColourOnBoard> show = {{"A", 0}, {"D", 4}};
  const std::vector<PaletteEntry> palette = {{"B", 1}};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ChooseChangingKey({band, show, palette}, rng), "D1");
  const std::vector<ColourOnBoard> none;
  EXPECT_EQ(ChooseChangingKey({band, none, palette}, rng), "B1") << "palette entry 0 when nothing is drawn";
  const std::vector<PaletteEntry> empty;
  int warned = 0;
  EXPECT_EQ(ChooseChangingKey({band, none, empty}, rng, [&](const std::string&) { ++warned; }), "A1");
  EXPECT_EQ(warned, 1);
}

namespace {
class Queue : public test::ShotScene {
 protected:
  std::string KeyOf(eng::GameObject* o) const { return o->GetComponent<Bubble>()->entry.key; }
};
}  // namespace

TEST_F(Queue, TheFirstLauncherColourComesFromTheLevelAndIsSpentOnce) {
  Level(Rows(0, 1), 20, json{{"R1", 2}, {"R2", 0}, {"R3", 0}, {"R4", 0}});
  Begin(false);
  spawner->colourRotation = 4;  // 4 + 2 = 6 wraps to colour 1
  for (int i = 0; i < 100 && spawner->openingRunning; ++i) Frames(1);
  ASSERT_NE(Front(), nullptr);
  EXPECT_EQ(KeyOf(Front()), "A");
  EXPECT_EQ(lm.presetShot1, 0);
  EXPECT_EQ(lm.presetShot2, 0);
  ASSERT_NE(launcher().secondSlot.get(), nullptr);
  EXPECT_TRUE(FrontShot()->enabled());
  EXPECT_FALSE(launcher().secondSlot->GetComponent<Shot>()->enabled());
  EXPECT_FLOAT_EQ(launcher().secondSlot->localScale().x, 0.8f);
}

TEST_F(Queue, LauncherColoursFollowTheLowestRows) {
  // Rows 0..18 one colour, rows 19..30 (the lowest twelve) another.
  json board = Rows(0, 18, "A");
  for (auto& e : Rows(19, 30, "B")) board.push_back(e);
  Level(board);
  Begin();
  EXPECT_EQ(scroll().lowestRow, 30);
  EXPECT_EQ(KeyOf(Front()), spawner->BubbleInCell(30, 0)->entry.key) << "the band's colour";
  EXPECT_EQ(KeyOf(launcher().secondSlot.get()), spawner->BubbleInCell(0, 0)->entry.key)
      << "a repeat is replaced by the board's other colour";
}

TEST_F(Queue, TrimmingKeepsAsManyBubblesAsShotsLeft) {
  struct Case {
    int slots, shotsLeft;
    bool front, second, third;
  } cases[] = {
      {2, 2, true, true, false}, {2, 1, true, false, false}, {2, 0, false, false, false}, {3, 3, true, true, true},
      {3, 2, true, true, false}, {3, 1, true, false, false}, {3, 0, false, false, false},
  };
  Level(Rows(0, 1));
  Begin();
  for (const Case& c : cases) {
    lm.shotsLeft = 20;
    if (c.slots == 3 && spawner->launcherSlots != 3) {
      launcher().SwitchToThreeSlots();
      Frames(10);
      ASSERT_EQ(spawner->launcherSlots, 3);
    }
    launcher().FillSlots();
    Frames(1);
    ASSERT_TRUE(launcher().frontSlot && launcher().secondSlot) << c.slots;
    if (c.slots == 3) {
      ASSERT_TRUE(launcher().thirdSlot);
    }
    const eng::Ref<eng::GameObject> kept2 = launcher().secondSlot;
    lm.shotsLeft = c.shotsLeft;
    launcher().TrimSlotsToShotsLeft();
    Frames(1);
    EXPECT_EQ(static_cast<bool>(launcher().frontSlot), c.front) << c.slots << " slots, " << c.shotsLeft << " left";
    EXPECT_EQ(static_cast<bool>(launcher().secondSlot), c.second) << c.slots << " slots, " << c.shotsLeft << " left";
    EXPECT_EQ(static_cast<bool>(launcher().thirdSlot), c.third) << c.slots << " slots, " << c.shotsLeft << " left";
    if (!c.second) {
      EXPECT_FALSE(kept2) << "the trimmed bubble is destroyed";
    }
  }
}

TEST_F(Queue, TheLastShotsEmptyTheQueueAndKeepTheLauncherBusy) {
  Level(Rows(0, 1));
  Begin();
  lm.shotsLeft = 2;
  Shot* first = FrontShot();
  eng::GameObject* second = launcher().secondSlot.get();
  Tap(AimPoint({0.1f, 1}));
  ASSERT_TRUE(FlyUntilLanded(first));
  Frames(15);
  EXPECT_EQ(Front(), second) << "one shot left: the second comes forward";
  EXPECT_EQ(launcher().secondSlot.get(), nullptr) << "and nothing refills behind it";
  EXPECT_FALSE(spawner->launcherMoving);

  Shot* last = FrontShot();
  Tap(AimPoint({-0.2f, 1}));
  ASSERT_TRUE(FlyUntilLanded(last));
  Frames(15);
  EXPECT_EQ(shotsLeft(), 0);
  EXPECT_TRUE(spawner->launcherMoving) << "nothing to bring forward: shots and swaps stay refused";
  // Bought shots refill the queue and free the launcher.
  lm.shotsLeft = 5;
  launcher().frontSlot = nullptr;
  launcher().FillSlots();
  EXPECT_FALSE(spawner->launcherMoving);
  EXPECT_TRUE(launcher().frontSlot && launcher().secondSlot);
}

TEST_F(Queue, ThreeSlotsRotateOnASwap) {
  Level(Rows(0, 1));
  Begin();
  launcher().SwitchToThreeSlots();
  Frames(10);
  ASSERT_TRUE(launcher().thirdSlot);
  eng::GameObject* a = Front();
  eng::GameObject* b = launcher().secondSlot.get();
  eng::GameObject* c = launcher().thirdSlot.get();
  EXPECT_FLOAT_EQ(c->localScale().x, 0.6f);
  launcher().SwapFront();
  Frames(15);
  EXPECT_EQ(Front(), b);
  EXPECT_EQ(launcher().secondSlot.get(), c);
  EXPECT_EQ(launcher().thirdSlot.get(), a);
  EXPECT_NEAR(a->localScale().x, 0.6f, 1e-5f);
  EXPECT_FALSE(spawner->launcherMoving);
  EXPECT_TRUE(b->GetComponent<Shot>()->enabled());
  EXPECT_FALSE(a->GetComponent<Shot>()->enabled());
}
