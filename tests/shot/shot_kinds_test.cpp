// Shot kinds and the launcher's refresh: the magic arrow pops what it flies through and takes no
// cell, the magic elf hands the colour it found to the resolution, launcher colours that left
// the board are replaced (shot kinds keep theirs), and the guide's dots follow the shot's kind.
#include <algorithm>

#include "platform/sprite.h"
#include "shot_fixture.h"

using namespace hexpop;
using hexpop::test::Entry;
using nlohmann::json;

namespace {

class Kinds : public test::ShotScene {
 protected:
  void Make(eng::GameObject* o, const std::string& key) {
    o->GetComponent<Bubble>()->ChangeTo(key);
    ShowBubblePicture(o, key);
  }
  std::string KeyOf(eng::GameObject* o) const { return o->GetComponent<Bubble>()->entry.key; }
};

}  // namespace

TEST_F(Kinds, TheMagicArrowPopsWhatItFliesThroughAndTakesNoCell) {
  Level(Rows(0, 3));
  Begin();
  eng::GameObject* arrow = Front();
  Make(arrow, "JZ");
  InstallResolution(*ctx);
  std::vector<int> scores;
  ctx->shotSeams.showScore = [&](int s, eng::Vec3, bool) { scores.push_back(s); };
  const eng::Ref<eng::GameObject> ref(arrow);
  Shot* rb = FrontShot();
  Tap(AimPoint({0.0f, 1}));
  ASSERT_TRUE(rb->fired);
  EXPECT_TRUE(eng::GameObject::Find("addfx_mofajian_remove")) << "its launch burst";
  EXPECT_TRUE(rb->landing.arrowStop);
  EXPECT_EQ(rb->hitRow, 0) << "it flies on to the top of the view";
  ASSERT_TRUE(FlyUntilLanded(rb));
  Frames(2);
  EXPECT_FALSE(ref) << "the arrow is gone";
  for (int r = 0; r <= 3; ++r)
    EXPECT_EQ(spawner->ObjectInCell(r, 5 - (r % 2)), nullptr) << "row " << r << " on the path";
  // Each bubble the arrow meets is worth 250 (its pop then scores as any pop does).
  EXPECT_GE(std::count(scores.begin(), scores.end(), 250), 4);
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (eng::GameObject* o = spawner->ObjectInCell(r, c)) {
        EXPECT_NE(KeyOf(o), "JZ");
      }
}

TEST_F(Kinds, TheMagicElfHandsTheColourItTouchedToTheResolution) {
  Level(Rows(0, 1, "B"));
  Begin();
  eng::GameObject* elf = Front();
  Make(elf, "JL");
  InstallResolution(*ctx);
  Shot* rb = FrontShot();
  Tap(AimPoint({0.1f, 1}));
  ASSERT_TRUE(FlyUntilLanded(rb));
  ASSERT_GE(rb->hitRow, 0);
  int left = 0;
  for (int r = 0; r <= 1; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (const Bubble* b = spawner->BubbleInCell(r, c)) left += b->entry.key == "B" && !b->isRemoving;
  EXPECT_EQ(left, 0) << "every bubble of the colour it touched goes";
  EXPECT_TRUE(elf->GetComponent<Bubble>()->isRemoving);
}

TEST_F(Kinds, LauncherColoursThatLeftTheBoardAreReplacedButShotKindsStay) {
  json board = Rows(0, 1, "A");
  board.push_back(Entry("C1", 2, 3));  // colour-changing
  Level(board);
  Begin();
  eng::GameObject* front = Front();
  eng::GameObject* second = launcher().secondSlot.get();
  Make(front, "JZ");
  const std::string onBoard = KeyOf(spawner->ObjectInCell(0, 0));
  // A plain colour that no board bubble shows.
  std::string gone;
  for (const char* k : {"A", "B", "C", "D", "E"})
    if (BubbleKinds::Shared().Type(k) != BubbleKinds::Shared().Type(onBoard) &&
        BubbleKinds::Shared().Type(k) != spawner->BubbleInCell(2, 3)->kindNumber)
      gone = k;
  Make(second, gone);
  Bubble* changing = spawner->BubbleInCell(2, 3);
  changing->changedThisTurn = false;
  launcher().AfterResolution(false);
  EXPECT_EQ(KeyOf(front), "JZ");
  const int t = BubbleKinds::Shared().Type(KeyOf(second));
  EXPECT_TRUE(t == BubbleKinds::Shared().Type(onBoard) || t == changing->kindNumber) << KeyOf(second);
  EXPECT_TRUE(changing->changedThisTurn);
  EXPECT_EQ(changing->entry.key.back(), '1') << "stays in the colour-changing family";
  launcher().ClearChangedMarks();
  EXPECT_FALSE(changing->changedThisTurn);
}

TEST_F(Kinds, TheGuideShowsTheShotsColourOrTheNeutralDot) {
  Level(Rows(0, 2));
  Begin();
  const int t = BubbleKinds::Shared().Type(KeyOf(Front()));
  ASSERT_TRUE(HoldAim(80));
  Frames(3);
  auto picture = [&] { return guide->dotObjects[0]->GetComponent<eng::SpriteRenderer>()->picture(); };
  EXPECT_EQ(picture(), "Img/pointer/pointer" + std::to_string(t));
  EXPECT_GT(guide->trace.visibleDots, 0) << "the scripted aim is drawn";
  Make(Front(), "JZ");
  Frames(3);
  EXPECT_EQ(picture(), "Img/pointer/pointer0");
  Shot* rb = FrontShot();
  ASSERT_TRUE(ReleaseAim(80));
  Frames(1);
  EXPECT_TRUE(rb->fired) << "a scripted release fires";
}

TEST_F(Kinds, AnIceBoosterShotIsCountedOnlyWithItsStoreUsedUp) {
  Level(Rows(0, 1));
  Begin();
  struct Case {
    int stored;
    bool counted, nextComesForward;
  } cases[] = {{1, false, false}, {3, true, false}, {0, false, true}};
  for (const Case& c : cases) {
    for (int i = 0; i < 30 && spawner->launcherMoving; ++i) Frames(1);
    if (!Front()) {
      launcher().FillSlots();
      Frames(1);
    }
    ASSERT_NE(Front(), nullptr);
    Front()->GetComponent<Bubble>()->carries.Set(ShotKind::Ice);
    spawner->iceShotStage = c.stored;
    eng::GameObject* second = launcher().secondSlot.get();
    const int before = shotsLeft();
    Shot* rb = FrontShot();
    Tap(AimPoint({0.1f, 1}));
    ASSERT_TRUE(rb->fired) << c.stored;
    EXPECT_EQ(shotsLeft(), c.counted ? before - 1 : before) << c.stored;
    ASSERT_TRUE(FlyUntilLanded(rb));
    Frames(15);
    EXPECT_EQ(Front() == second, c.nextComesForward) << c.stored;
    if (!c.nextComesForward) launcher().frontSlot = nullptr;  // the booster would supply the next one
  }
}
