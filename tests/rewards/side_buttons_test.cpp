// The map's side buttons in the shipped game: which show, their red dots, what a tap opens, the
// online-time gift against the clock, the free-video ladder and the booster bag.
#include "map/side_buttons.h"

#include <gtest/gtest.h>

#include "app/panel_stack.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "economy/booster_inventory.h"
#include "economy/shop_services.h"
#include "map/map_context.h"
#include "platform/ui/ui.h"
#include "rewards_fixture.h"

namespace {

using namespace hexpop;
using rewards_test::kNoon;

class SideButtonsTest : public rewards_test::RewardsFixture {
 protected:
  // The map with level 5 passed (nothing opens by itself then), the online count started at noon.
  void Open() {
    // Hour 12 and minute 0 match kNoon, so the online gift starts at zero minutes and each test
    // adds its own.
    SetKeyInt("DB_zaixian_start_hour3_10", 12);
    SetKeyInt("DB_zaixian_start_minute3_10", 0);
    OpenMap(5);
    // Whatever panel the map may have opened is closed here, so later taps reach the map itself.
    CloseAll();
  }
  eng::GameObject* Side(const char* name) {
    eng::GameObject* column = UI::Instance().canvasObject()->FindDeep("SideButtons");
    return column ? column->FindChild(name) : nullptr;
  }
  static MapContext* Map() { return MapContext::Now(); }
  bool Shown(const char* name) {
    eng::GameObject* b = Side(name);
    return b && b->activeSelf();
  }
  // A missing button, a button without a dot and a hidden dot all read as false, so a false result
  // alone does not prove that the button exists.
  bool Dot(const char* name) {
    eng::GameObject* b = Side(name);
    eng::GameObject* dot = b ? b->FindChild("RedDot") : nullptr;
    return dot && dot->activeSelf();
  }
  // Presses the object through the pointer queue, as a player would. Down and up go into separate
  // frames so that the engine sees a press and then a release, and the 30 frames after them (half
  // a second) let the action run and a panel open.
  void TapObject(eng::GameObject* b) {
    const eng::Vec2 at = b->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
    Frames(40);  // the shared press lock
    engine->input().QueuePointerDown(at);
    Frame();
    engine->input().QueuePointerUp(at);
    Frames(30);
  }
  eng::GameObject* Toggle() { return UI::Instance().canvasObject()->FindDeep("SideToggle"); }
  // Nothing is checked for null here, so the map must be open before this is asked.
  bool DrawerOpen() { return UI::Instance().canvasObject()->FindDeep("SideButtons")->activeSelf(); }
  // Opens the drawer when it is folded, then taps the button.
  void Tap(const char* name) {
    if (!DrawerOpen()) TapObject(Toggle());
    ASSERT_TRUE(DrawerOpen());
    eng::GameObject* b = Side(name);
    ASSERT_NE(b, nullptr) << name;
    TapObject(b);
  }
  // The clock jump alone changes nothing on screen. The 61 frames after it are just over one
  // second of engine time, enough for the buttons to pick up the new time, and they do not move
  // the clock any further.
  void Minutes(int m) {
    clock.AdvanceSeconds(60.0 * m);
    Frames(61);
  }
};

// Codes 0, 1 and 8 lead to the first sale panel and codes from 9 up to the second. A code past the
// known ones keeps the key passed in: 14 and 99 both give back "previous".
TEST(GiftPackOffer, CodesPickTheKeyAndThePanel) {
  struct Case {
    int code;
    UIPanelType panel;
    const char* key;
  } cases[] = {
      {0, UIPanelType::SaleAdUI, "Bubble_LB3"},  {1, UIPanelType::SaleAdUI, "Bubble_LB1"},
      {8, UIPanelType::SaleAdUI, "Bubble_LB8"},  {9, UIPanelType::SaleAd2UI, "First_Pay"},
      {10, UIPanelType::SaleAd2UI, "Live_Pack"}, {13, UIPanelType::SaleAd2UI, "Any_Way_Pack_3"},
      {14, UIPanelType::SaleAd2UI, "previous"},  {99, UIPanelType::SaleAd2UI, "previous"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const SaleOffer o = GiftPackOffer(c.code, "previous");
    EXPECT_EQ(o.panel, c.panel);
    EXPECT_EQ(o.key, c.key);
  }
}

// Each case changes one thing against the same starting state and looks at one button. The change
// is made before the map opens, so the button's first state is what gets tested.
TEST_F(SideButtonsTest, EachButtonShowsByItsRule) {
  struct Case {
    const char* what;
    std::function<void()> set;
    bool paid;
    const char* button;
    bool shown;
  } cases[] = {
      {"seven-day sign-in on day 3", [] { SetKeyInt("DB_iqiandao7Count", 3); }, false, "qiandao", true},
      {"seven-day sign-in gone at count 7", [] { SetKeyInt("DB_iqiandao7Count", 7); }, false, "qiandao", false},
      {"the calendar takes its place", [] { SetKeyInt("DB_iqiandao7Count", 7); }, false, "qiandao31", true},
      {"no calendar during the week", [] {}, false, "qiandao31", false},
      {"24-hour gift until taken", [] {}, false, "Time24libao", true},
      {"24-hour gift gone once taken", [] { SetKeyInt("DB_24hReward", 1); }, false, "Time24libao", false},
      {"gift pack where the store sells", [] {}, true, "haohualibao", true},
      {"gift pack gone once bought", [] { SetKeyInt("PAYBubble_LB3", 1); }, true, "haohualibao", false},
      {"no paid pack without a store", [] {}, false, "haohualibao", false},
      {"no one-price pack without a store", [] {}, false, "yiyuanlibao", false},
      {"novice pack leads to the free gift without a store", [] {}, false, "xinshou", true},
      {"novice pack gone without a store once the gift is taken", [] { SetKeyInt("DB_24hReward", 1); }, false,
       "xinshou", false},
      {"online gift while a rung is left", [] {}, false, "zaixian", true},
      {"online gift gone with all four taken",
       [] {
         // The rung number is joined straight to the suffix, so rung 1 is stored as
         // DB_zaixian_lingqu_13_10 and rung 4 as DB_zaixian_lingqu_43_10.
         for (int k = 1; k <= 4; ++k) SetKeyInt("DB_zaixian_lingqu_" + std::to_string(k) + "3_10", 1);
       },
       false, "zaixian", false},
      {"the bag always", [] {}, false, "beibao", true},
      {"task board in its ten days", [] {}, false, "renwu", true},
      {"task board gone after them",
       [] { SetKeyInt("DB_InitFistLoginGameDay", static_cast<int32_t>(kNoon - 11 * rewards_test::kDay)); }, false,
       "renwu", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one store, so every key that some case changes is put back first. Without
    // this the count of 7 from an earlier case would still hide the seven-day button in a later
    // one. A new case that touches another key needs that key added here.
    SetKeyInt("DB_iqiandao7Count", 1);
    SetKeyInt("DB_24hReward", 0);
    SetKeyInt("PAYBubble_LB3", 0);
    SetKeyInt("DB_InitFistLoginGameDay", static_cast<int32_t>(kNoon));
    for (int k = 1; k <= 4; ++k) SetKeyInt("DB_zaixian_lingqu_" + std::to_string(k) + "3_10", 0);
    SetPaidProductsAvailableForTests(c.paid);
    c.set();
    Open();
    EXPECT_EQ(Shown(c.button), c.shown);
  }
}

// The toggle and the column of buttons are separate objects: the toggle carries the summary dot
// while the column is hidden, and gives it up once the buttons show their own dots.
TEST_F(SideButtonsTest, TheDrawerOpensOnItsButtonAndFoldsAtATapElsewhere) {
  Open();
  EXPECT_FALSE(DrawerOpen());
  // Today's sign-in is due: the folded drawer says so on its button.
  EXPECT_TRUE(Toggle()->FindChild("RedDot")->activeSelf());
  TapObject(Toggle());
  EXPECT_TRUE(DrawerOpen());
  EXPECT_FALSE(Toggle()->FindChild("RedDot")->activeSelf());
  // The map's name stands for any place outside the drawer.
  TapObject(UI::Instance().canvasObject()->FindDeep("MapName"));
  EXPECT_FALSE(DrawerOpen());
  // The avatar's walk keeps it folded.
  Map()->avatarWalking = true;
  TapObject(Toggle());
  EXPECT_FALSE(DrawerOpen());
  Map()->avatarWalking = false;
}

TEST_F(SideButtonsTest, ThirtyIdleSecondsPointAtTheFreeVideo) {
  Open();
  auto* side = eng::GameObject::Find("SideButtonsDrawer")->GetComponent<SideButtons>();
  // 29 seconds are 1740 frames and the 61 that follow make 1801, just past the 1800 of thirty
  // seconds. The fake clock stands still throughout, so idle time is counted in frames and not by
  // the clock.
  Frames(60 * 29);
  EXPECT_FALSE(side->advertPrompting());
  Frames(61);
  EXPECT_TRUE(side->advertPrompting());
  // A tap counts as activity even when it lands on nothing that opens a panel.
  TapObject(UI::Instance().canvasObject()->FindDeep("MapName"));
  EXPECT_FALSE(side->advertPrompting());
  // While the next video waits, there is nothing to point at.
  SetKeyInt("DB_VideoNextTime", static_cast<int32_t>(kNoon + 3600));
  // 31 seconds of frames would be enough to prompt, but the clock has not moved, so the next video
  // is still an hour away.
  Frames(60 * 31);
  EXPECT_FALSE(side->advertPrompting());
}

TEST_F(SideButtonsTest, TheGiftPackButtonSetsTheSaleKey) {
  SetPaidProductsAvailableForTests(true);
  // The order of the rounds matters. Code 20 has no key of its own, so it keeps the one left in
  // saleAdKey by the round before it, First_Pay from code 9.
  for (auto [code, key] : {std::pair{0, "Bubble_LB3"}, {9, "First_Pay"}, {20, "First_Pay"}}) {
    SCOPED_TRACE(code);
    SetKeyInt("DB_NextLb1", code);
    Open();
    Tap("haohualibao");
    EXPECT_EQ(DataManager::Instance().saleAdKey, key);
    EXPECT_TRUE(DataManager::Instance().boughtFromOffer1);
    CloseAll();
  }
}

TEST_F(SideButtonsTest, TheTwentyFourHourDotWaitsMoreThanADay) {
  // The limit is strict: after exactly 86400 seconds the gift is still not due, and one second
  // later it is.
  for (auto [waited, dot] : {std::pair{86400, false}, {86401, true}}) {
    SCOPED_TRACE(waited);
    SetKeyInt("DB_24hReward", 0);
    SetKeyInt("DB_24hRewardTime", static_cast<int32_t>(kNoon - waited));
    Open();
    EXPECT_EQ(Dot("Time24libao"), dot);
  }
  // A clock set back behind the start shows nothing to take.
  SetKeyInt("DB_24hRewardTime", static_cast<int32_t>(kNoon + 1000));
  Open();
  EXPECT_FALSE(Dot("Time24libao"));
}

TEST_F(SideButtonsTest, TheSevenDayDotGoesWithTodaysDay) {
  Open();
  EXPECT_TRUE(Dot("qiandao"));
  Tap("qiandao");
  EXPECT_EQ(TopPanel(), UIPanelType::SevenDaySignIn);
  CloseAll();
  // The day's mark is written straight to the store instead of claiming through the panel, so the
  // dot is shown to follow the stored mark and not an event sent by the claim.
  SetKeyInt("DB_SignOK7" + GameClock::Today(), 1);
  Frames(61);
  EXPECT_FALSE(Dot("qiandao"));
}

// Walks the first two rungs. Each rung's wait runs from the claim before it: rung 1 is due at
// 12:01 and taken then, so rung 2, which needs five minutes, is due at 12:06.
TEST_F(SideButtonsTest, OnlineGiftsCountFromTheLastClaim) {
  Open();
  const int coins = GetKeyInt("DB_GB", 0);
  EXPECT_FALSE(OnlineGiftNow().ready);
  Tap("zaixian");  // not ready: nothing
  EXPECT_EQ(GetKeyInt("DB_GB", 0), coins);
  Minutes(1);
  EXPECT_TRUE(Dot("zaixian"));
  EXPECT_TRUE(Side("zaixian")->FindChild("Glow")->activeSelf());
  Tap("zaixian");
  EXPECT_EQ(GetKeyInt("DB_zaixian_lingqu_13_10", 0), 1);
  // Rung 1 pays coins, and its goods stand at index 0 because rungs count from 1.
  EXPECT_EQ(GetKeyInt("DB_GB", 0), coins + kOnlineGiftGoods[0].count);
  // Minute 5 of the day is only 4 minutes after the claim.
  Minutes(4);
  EXPECT_EQ(OnlineGiftNow().rung, 2);
  EXPECT_FALSE(OnlineGiftNow().ready);
  // A claim made too early is refused and leaves the rung as it was, which the successful claim a
  // minute later depends on.
  EXPECT_FALSE(ClaimOnlineGift());
  Minutes(1);
  EXPECT_TRUE(OnlineGiftNow().ready);
  const int boosters = BoosterInventory::Count(1);
  EXPECT_TRUE(ClaimOnlineGift());
  // Rung 2 pays one booster of kind 1 and no coins. The next test relies on that.
  EXPECT_EQ(BoosterInventory::Count(1), boosters + 1);
  EXPECT_EQ(OnlineGiftNow().rung, 3);
}

// The claim is made at 12:01. Taking an hour off gives 11:01, before the claim, and adding 65
// minutes gives 12:06, five minutes after it, when rung 2 is due.
TEST_F(SideButtonsTest, AClockMovedNeverClaimsAGiftTwice) {
  Open();
  Minutes(1);
  ASSERT_TRUE(ClaimOnlineGift());
  const int coins = GetKeyInt("DB_GB", 0);
  // Back an hour: the count since the claim is no less than nothing, and rung 1 stays taken.
  clock.AdvanceSeconds(-3600);
  EXPECT_EQ(OnlineGiftNow().rung, 2);
  // The time since the claim would be minus sixty minutes and is held at zero.
  EXPECT_EQ(OnlineGiftNow().minutes, 0);
  EXPECT_FALSE(ClaimOnlineGift());
  // Put right again: rung 2 is the one on offer, rung 1 is never granted again.
  clock.AdvanceSeconds(3600 + 300);
  ASSERT_TRUE(ClaimOnlineGift());
  // The coins are unchanged although a claim has just succeeded: rung 2 gives a booster, so more
  // coins here would mean that rung 1 had been paid again.
  EXPECT_EQ(GetKeyInt("DB_GB", 0), coins);
  EXPECT_EQ(OnlineGiftNow().rung, 3);
}

TEST_F(SideButtonsTest, TheBagShowsOnlyOwnedBoosters) {
  Open();
  Tap("beibao");
  ASSERT_EQ(TopPanel(), UIPanelType::BoosterBag);
  auto* bag = Live<BoosterBagPanel>(UIPanelType::BoosterBag);
  ASSERT_NE(bag, nullptr);
  // With nothing owned the list stays empty and the note takes its place.
  EXPECT_EQ(bag->list->childCount(), 0);
  EXPECT_TRUE(bag->emptyNote->activeSelf());
  CloseAll();

  BoosterInventory::Add(5, 2);
  // This count is a special value that grants two hours of use instead of a number of pieces.
  BoosterInventory::Add(2, kTwoHourGrantCount);
  Tap("beibao");
  // The bag is looked up again because the earlier pointer belongs to the panel that CloseAll
  // closed.
  bag = Live<BoosterBagPanel>(UIPanelType::BoosterBag);
  ASSERT_NE(bag, nullptr);
  ASSERT_EQ(bag->list->childCount(), 2);
  // The boosters were added as 5 and then 2 but are listed as 2 and then 5, so the rows follow the
  // booster's number and not the order of adding.
  EXPECT_EQ(bag->list->GetChild(0)->name, "Skill2");
  EXPECT_EQ(bag->list->GetChild(1)->name, "Skill5");
  EXPECT_FALSE(bag->emptyNote->activeSelf());
  // The two-hour grant shows its time left and no count; the counted kind no time.
  EXPECT_EQ(bag->list->GetChild(0)->FindChild("Time")->GetComponent<eng::Label>()->text, "\xE2\x88\x9E 02:00:00");
  EXPECT_FALSE(bag->list->GetChild(0)->FindChild("Count")->activeSelf());
  EXPECT_EQ(bag->list->GetChild(1)->FindChild("Time")->GetComponent<eng::Label>()->text, "");
  // Showing one booster's remark leaves the other row's remark hidden.
  bag->ShowSkill(5);
  EXPECT_FALSE(bag->list->GetChild(0)->FindChild("Remark")->activeSelf());
  EXPECT_TRUE(bag->list->GetChild(1)->FindChild("Remark")->activeSelf());
}

// The clock is frozen while the taps run their frames, so the countdown still reads thirty seconds
// when the panel opens.
TEST_F(SideButtonsTest, TheVideoLadderWaitsOutItsCooldown) {
  SetKeyInt("DB_VideoIndex", 4);
  SetKeyInt("DB_VideoNextTime", static_cast<int32_t>(kNoon + 30));
  Open();
  EXPECT_EQ(Side("shipingjiangli")->FindChild("Text")->GetComponent<eng::Label>()->text, "00:30");
  EXPECT_FALSE(Dot("shipingjiangli"));
  Tap("shipingjiangli");
  ASSERT_EQ(TopPanel(), UIPanelType::VideoRewardPanel);
  auto* ladder = Live<VideoRewardPanel>(UIPanelType::VideoRewardPanel);
  ASSERT_NE(ladder, nullptr);
  // The stored index counts from 1, so index 4 is entry 3 of the array, and that entry carries the
  // sprite of the current step.
  EXPECT_EQ(ladder->entries[3]->GetComponent<eng::Image>()->sprite, "Img/ui/panel_item");
  EXPECT_EQ(ladder->watchText->text, "30s");
  ladder->OnConfirm();  // still waiting: nothing opens
  EXPECT_EQ(TopPanel(), UIPanelType::VideoRewardPanel);
  // 31 seconds pass the end of the wait by one, and the 61 frames then let the open panel notice
  // it.
  clock.AdvanceSeconds(31);
  Frames(61);
  // Free, but no video is loaded on the desktop: the notice says so.
  ladder->OnConfirm();
  Frames(30);
  EXPECT_EQ(TopPanel(), UIPanelType::NoticePanel);
  EXPECT_EQ(DataManager::Instance().noticePanelType, 3);
}

}  // namespace
