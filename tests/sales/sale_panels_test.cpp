// The sale panels and the 24-hour gift in the shipped map, opened as the map's buttons open them.
#include <gtest/gtest.h>

#include <set>

#include "board/level_manager.h"
#include "data/lives.h"
#include "economy/booster_inventory.h"
#include "economy/purchase_grant.h"
#include "map/play_panel.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "rewards/rewards_fixture.h"
#include "sales/sale_offers.h"
#include "sales/sale_panels.h"

namespace {

using namespace hexpop;
using rewards_test::kDay;
using rewards_test::kNoon;

// Returns the difference between two readings of the error count, so errors logged earlier in the
// test do not matter and the shared count needs no reset.
int ErrorsDuring(const std::function<void()>& fn) {
  const int before = eng::Log::Count(eng::LogLevel::Error);
  fn();
  return eng::Log::Count(eng::LogLevel::Error) - before;
}

class SalesTest : public rewards_test::RewardsFixture {
 protected:
  // Opens a panel and returns it as T once 20 frames have passed. It gives nullptr if the panel is
  // no longer live by then, so callers check the result before using it.
  template <class T>
  T* Open(UIPanelType type, const std::string& key = {}) {
    // Set before opening because the panel takes its product from here. The empty default also
    // wipes the key left by an earlier call.
    DataManager::Instance().saleAdKey = key;
    UI::Instance().OpenPanel(type);
    Frames(20);
    return Live<T>(type);
  }
  // The daily pack's prefs keys end in this day string, so a tier stored today says nothing about
  // tomorrow.
  std::string Today() { return GameClock::Today(); }
};

TEST_F(SalesTest, TheLoginGiftGrantsItsThreeGoodsOnce) {
  OpenMap(10);
  const int diamonds = Wallet::Diamonds(), boosters = BoosterInventory::OwnedTotal();
  auto* panel = Open<GiftPackPanel>(UIPanelType::SaleAdUI, kLoginGiftKey);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->buyButton->activeSelf()) << "the free gift shows its button without a store";
  panel->OnPayBtn();
  Frames(30);
  EXPECT_EQ(Wallet::Diamonds(), diamonds + 18);
  EXPECT_EQ(BoosterInventory::OwnedTotal(), boosters + 2);
  // The same string serves as the panel's key and as the prefs flag that marks the gift as taken.
  EXPECT_EQ(GetKeyInt(kLoginGiftKey, 0), 1);
  EXPECT_EQ(Live<GiftPackPanel>(UIPanelType::SaleAdUI), nullptr) << "the claim closes the panel";

  CloseAll();
  panel = Open<GiftPackPanel>(UIPanelType::SaleAdUI, kLoginGiftKey);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->buyButton->activeSelf());
  // Calls the handler although the button is hidden, then the claim function directly: neither way
  // may pay again, so the diamonds stay at +18.
  panel->OnPayBtn();
  EXPECT_TRUE(ClaimLoginGift().empty());
  EXPECT_EQ(Wallet::Diamonds(), diamonds + 18);
}

TEST_F(SalesTest, PaidPacksHideTheirBuyButtonWithoutAStore) {
  OpenMap(10);
  struct Case {
    UIPanelType type;
    const char* key;
  };
  for (const Case& c : {Case{UIPanelType::SaleAdUI, "Bubble_LB6"}, Case{UIPanelType::SaleAd2UI, "First_Pay"},
                        Case{UIPanelType::SaleAd3UI, ""}}) {
    SCOPED_TRACE(PanelTypeName(c.type));
    BasePanel* panel = Open<BasePanel>(c.type, c.key);
    ASSERT_NE(panel, nullptr);
    eng::GameObject* buy = panel->gameObject()->FindChild("bg/S_PayBtn");
    // The sale panels keep the buy button under different parents, so the second path is tried
    // when the first finds nothing.
    if (!buy) buy = panel->gameObject()->FindChild("Picture/S_PayBtn");
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->activeSelf());
    CloseAll();
  }
  // With products available the same First_Pay panel must show its button, so the hidden state
  // above comes from the store and not from the layout.
  SetPaidProductsAvailableForTests(true);
  auto* pack = Open<SpecialPackPanel>(UIPanelType::SaleAd2UI, "First_Pay");
  ASSERT_NE(pack, nullptr);
  EXPECT_TRUE(pack->buyButton->activeSelf());
  EXPECT_GT(pack->goods->childCount(), 0);
}

TEST_F(SalesTest, APackPanelWithNoProductClosesAndSaysWhy) {
  OpenMap(10);
  for (UIPanelType type : {UIPanelType::SaleAdUI, UIPanelType::SaleAd2UI}) {
    SCOPED_TRACE(PanelTypeName(type));
    // Exactly one error is expected: none would hide the cause, and more would mean that the panel
    // went on after finding no product.
    EXPECT_EQ(ErrorsDuring([&] { Open<BasePanel>(type, ""); }), 1);
    Frames(10);
    EXPECT_EQ(UI::Instance().GetPanelCount(), 0);
  }
}

TEST_F(SalesTest, TheDailyPackDrawsItsTierAndItemsOnceADay) {
  OpenMap(10);
  struct Case {
    int tier;
    int items;
    int count;
    const char* product;
  };
  // The tier sets both how many items are drawn and how many of each: tier 2 gives 2 items of 2,
  // tier 6 gives 3 items of 10.
  for (const Case& c : {Case{1, 1, 1, "Pack_Pass_Double_6"}, Case{2, 2, 2, "Pack_Pass_Double_12"},
                        Case{5, 3, 4, "Pack_Pass_Double_128"}, Case{6, 3, 10, "Pack_Pass_Double_328"}}) {
    SCOPED_TRACE(c.tier);
    // Storing a tier takes chance out of the choice of pack. The second key is cleared so that one
    // case's draw does not carry over to the next.
    SetKeyInt("DB_iNowDaySaleAd3" + Today(), c.tier);
    SetKeyInt("DB_iNowDaySaleAd3Res" + Today(), 0);
    auto* panel = Open<DailySalePanel>(UIPanelType::SaleAd3UI);
    ASSERT_NE(panel, nullptr);
    // A copy, because the panel is closed and opened again before the two packs are compared.
    const DailySalePack first = panel->pack;
    EXPECT_EQ(first.tier, c.tier);
    EXPECT_EQ(first.items, c.items);
    EXPECT_EQ(first.product, c.product);
    std::set<int> codes;
    for (int n = 0; n < c.items; ++n) {
      EXPECT_EQ(first.drawn[n].count, c.count);
      EXPECT_GE(first.drawn[n].code, 1);
      EXPECT_LE(first.drawn[n].code, kSaleItemCodes);
      codes.insert(first.drawn[n].code);
      EXPECT_TRUE(panel->items[n]->activeSelf());
    }
    // The set drops repeated codes, so its size matches the item count only if all drawn codes
    // differ.
    EXPECT_EQ(static_cast<int>(codes.size()), c.items) << "the items differ";
    // Slots beyond the tier's item count stay hidden; for tier 1 these are items 1 and 2.
    for (int n = c.items; n < 3; ++n) EXPECT_FALSE(panel->items[n]->activeSelf());
    CloseAll();
    // Reopened the same day: the same pack.
    panel = Open<DailySalePanel>(UIPanelType::SaleAd3UI);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pack.tier, first.tier);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(panel->pack.drawn[n].code, first.drawn[n].code);
    CloseAll();
  }
}

TEST_F(SalesTest, ABoughtOrBrokenTierIsDrawnAgain) {
  struct Case {
    int stored;
    int errors;
  };
  // 0 and the bought mark are normal states and lead to a silent new draw. 7 and -3 lie outside
  // 1..kSaleTiers, so each also logs one error.
  for (const Case& c : {Case{0, 0}, Case{kSaleTierBought, 0}, Case{7, 1}, Case{-3, 1}}) {
    SCOPED_TRACE(c.stored);
    SetKeyInt("DB_iNowDaySaleAd3" + Today(), c.stored);
    DailySalePack pack;
    EXPECT_EQ(ErrorsDuring([&] { pack = OpenDailySalePack(eng::Engine::Get().random()); }), c.errors);
    EXPECT_GE(pack.tier, 1);
    EXPECT_LE(pack.tier, kSaleTiers);
    // The new tier is written back under today's key, which is what keeps later openings on the
    // same pack.
    EXPECT_EQ(GetKeyInt("DB_iNowDaySaleAd3" + Today(), 0), pack.tier);
  }
  // A damaged item is drawn again rather than sold as nothing.
  SetKeyInt("DB_iNowDaySaleAd3" + Today(), 3);
  // This first opening stores the drawn items, so that the 42 written next damages a pack that
  // already exists.
  OpenDailySalePack(eng::Engine::Get().random());
  SetKeyInt("DB_SaleAd3_ID2", 42);
  DailySalePack pack;
  EXPECT_EQ(ErrorsDuring([&] { pack = OpenDailySalePack(eng::Engine::Get().random()); }), 1);
  for (int n = 0; n < 3; ++n) EXPECT_NE(pack.drawn[n].code, 42);
}

TEST_F(SalesTest, AfterATiersFirstPurchaseItSellsTheSinglePass) {
  SetKeyInt("DB_iNowDaySaleAd3" + Today(), 3);
  DailySalePack pack = OpenDailySalePack(eng::Engine::Get().random());
  ASSERT_EQ(pack.product, "Pack_Pass_Double_30");
  const int diamonds = Wallet::Diamonds();
  // Granting the product does three things checked below: it pays the diamonds, marks today's tier
  // as bought, and moves tier 3 from the double pass to the single one.
  ASSERT_TRUE(GrantPurchase(pack.product));
  EXPECT_EQ(Wallet::Diamonds(), diamonds + 660) << "the double pass's diamonds";
  EXPECT_EQ(GetKeyInt("DB_iNowDaySaleAd3" + Today(), 0), kSaleTierBought);
  EXPECT_EQ(DailySaleProduct(3), "Pack_Pass_30");
  // The purchase makes the next opening draw again.
  SetKeyInt("DB_iNowDaySaleAd3" + Today(), kSaleTierBought);
  pack = OpenDailySalePack(eng::Engine::Get().random());
  EXPECT_NE(GetKeyInt("DB_iNowDaySaleAd3" + Today(), 0), kSaleTierBought);
  // The new draw may land on any tier, so the single pass is expected only if it happens to be 3
  // again.
  if (pack.tier == 3) EXPECT_EQ(pack.product, "Pack_Pass_30");
}

TEST_F(SalesTest, APurchaseAnsweredWhileItsPanelIsUpClosesIt) {
  SetPaidProductsAvailableForTests(true);
  OpenMap(10);
  struct Case {
    UIPanelType type;
    const char* key;
  };
  for (const Case& c : {Case{UIPanelType::SaleAdUI, "Bubble_LB6"}, Case{UIPanelType::SaleAd2UI, "First_Pay"},
                        Case{UIPanelType::SaleAd3UI, ""}}) {
    SCOPED_TRACE(PanelTypeName(c.type));
    BasePanel* panel = Open<BasePanel>(c.type, c.key);
    ASSERT_NE(panel, nullptr);
    // The panel must first stay open by itself for a while; otherwise its closing after the
    // purchase would prove nothing.
    Frames(30);
    ASSERT_EQ(TopPanel(), c.type) << "open until bought";
    // The daily panel is opened without a key and draws its product, so the name is read from the
    // live panel. For the other two the key is the product.
    const std::string product =
        c.type == UIPanelType::SaleAd3UI ? Live<DailySalePanel>(c.type)->pack.product : std::string(c.key);
    // The grant is made directly, as an answer arriving from the store, without pressing the
    // panel's button.
    ASSERT_TRUE(GrantPurchase(product));
    Frames(40);
    EXPECT_EQ(UI::Instance().LivePanel(c.type), nullptr);
    CloseAll();
  }
}

TEST_F(SalesTest, TheDayGiftOpensOneSecondAfterAWholeDay) {
  SetKeyInt("DB_24hRewardTime", static_cast<int32_t>(kNoon));
  OpenMap(10);
  struct Case {
    int64_t after;
    bool claimable;
  };
  // The limit is strict: at exactly kDay the gift is still closed, and one second later it opens.
  for (const Case& c : {Case{0, false}, Case{kDay - 1, false}, Case{kDay, false}, Case{kDay + 1, true}}) {
    SCOPED_TRACE(c.after);
    clock.SetSeconds(kNoon + c.after);
    auto* panel = Open<DayGiftPanel>(UIPanelType::Gift24Hours);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->claimable(), c.claimable);
    EXPECT_EQ(panel->timeLabel->gameObject()->activeSelf(), !c.claimable);
    if (!c.claimable) {
      // Claiming too early must leave the taken flag at 0, or the later case at kDay + 1 could not
      // be claimable.
      panel->OnClaim();
      EXPECT_EQ(GetKeyInt("DB_24hReward", 0), 0);
    }
    CloseAll();
  }
}

TEST_F(SalesTest, TheDayGiftPaysOnceWhateverTheClockDoes) {
  SetKeyInt("DB_24hRewardTime", static_cast<int32_t>(kNoon));
  clock.SetSeconds(kNoon + kDay + 5);
  OpenMap(10);
  const int diamonds = Wallet::Diamonds();
  auto* panel = Open<DayGiftPanel>(UIPanelType::Gift24Hours);
  ASSERT_NE(panel, nullptr);
  panel->OnClaim();
  // The second call comes before any frame has run, while the panel is still there, so the claim
  // itself has to refuse it.
  panel->OnClaim();
  Frames(120);
  EXPECT_EQ(Wallet::Diamonds(), diamonds + 100);
  EXPECT_EQ(UI::Instance().LivePanel(UIPanelType::Gift24Hours), nullptr) << "the claim closes the panel";
  // The jumps add up: the clock stands 3 days before the claim, then 2 days after it, then 398
  // days before it. None of these may reopen the gift.
  for (double jump : {-3.0 * kDay, 5.0 * kDay, -400.0 * kDay}) {
    clock.JumpSeconds(jump);
    EXPECT_TRUE(ClaimDayGift().empty());
  }
  EXPECT_EQ(Wallet::Diamonds(), diamonds + 100);
}

// JumpSeconds stands for the player changing the clock, AdvanceSeconds for time really passing.
// Only the second may shorten the wait: 1000 seconds, then 10 more, make 1010, whichever way the
// clock was moved in between.
TEST_F(SalesTest, ASetBackClockDoesNotLengthenTheWaitNorPuttingItRightShortenIt) {
  SetKeyInt("DB_24hRewardTime", static_cast<int32_t>(kNoon));
  clock.SetSeconds(kNoon + 1000);
  EXPECT_EQ(DayGiftSecondsLeft(), kDay - 1000);
  clock.JumpSeconds(-2 * kDay);
  // Simply subtracting the stamp from the clock would give 3 * kDay - 1000 here.
  EXPECT_EQ(DayGiftSecondsLeft(), kDay - 1000);
  clock.AdvanceSeconds(10);
  EXPECT_EQ(DayGiftSecondsLeft(), kDay - 1010) << "set back two days, the wait runs on";
  clock.JumpSeconds(2 * kDay);
  EXPECT_EQ(DayGiftSecondsLeft(), kDay - 1010) << "put right, the wait is not shortened";
}

TEST_F(SalesTest, ADamagedStartStampStartsTheWaitNow) {
  // A stamp ten days ahead would mean an eleven-day wait if it were believed. It is logged once as
  // an error and the wait becomes one full day.
  SetKeyInt("DB_24hRewardTime", static_cast<int32_t>(kNoon + 10 * kDay));
  EXPECT_EQ(ErrorsDuring([] { EXPECT_EQ(DayGiftSecondsLeft(), kDay); }), 1);
  EXPECT_FALSE(DayGiftClaimable());
}

TEST_F(SalesTest, TheMapCountsTheDayGiftDownAndATapOpensIt) {
  // The wait began an hour before the test's starting time, which leaves 23 hours.
  SetKeyInt("DB_24hRewardTime", static_cast<int32_t>(kNoon - 3600));
  OpenMap(10);
  Frames(70);
  eng::GameObject* plate = UI::Instance().canvasObject()->FindDeep("Time24Countdown");
  ASSERT_NE(plate, nullptr);
  auto text = [&] { return plate->FindChild("Text")->GetComponent<eng::Label>()->text; };
  EXPECT_EQ(text(), "23:00");
  clock.AdvanceSeconds(61);
  Frames(70);
  // Minutes are rounded up: 61 seconds on, 22:58:59 is left and the plate shows 22:59.
  EXPECT_EQ(text(), "22:59");
  clock.AdvanceSeconds(60);
  Frames(70);
  EXPECT_EQ(text(), "22:58");

  const eng::Vec2 at = plate->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
  engine->input().QueuePointerDown(at);
  // A frame runs between press and release, so the input sees them as two separate events of one
  // tap.
  Frame();
  engine->input().QueuePointerUp(at);
  Frames(40);
  EXPECT_EQ(TopPanel(), UIPanelType::Gift24Hours);
  CloseAll();

  // A further whole day takes the wait well past its end, so the plate changes from a time to the
  // claim text.
  clock.AdvanceSeconds(kDay);
  Frames(70);
  EXPECT_EQ(text(), "Claim");
  ASSERT_FALSE(ClaimDayGift().empty());
  Frames(70);
  EXPECT_FALSE(plate->activeSelf()) << "gone once the gift is taken";
}

TEST_F(SalesTest, ThePrePlayPanelOffersAGiftPackWhenSuppliesRunLow) {
  SetPassed(30);
  struct Case {
    const char* what;
    int level, lives, diamonds, boosters;
    bool store, offered;
  };
  // One low supply is enough while the others are ample, as the first three rows show. The last
  // rows each remove one condition: with 30 levels passed, level 30 gets no offer even with no
  // diamonds or boosters, and level 31 does.
  for (const Case& c : {
           Case{"lives low", 31, 5, 500, 50, true, true},
           Case{"diamonds low", 31, 50, 20, 50, true, true},
           Case{"boosters low", 40, 50, 500, 3, true, true},
           Case{"well supplied", 31, 50, 500, 50, true, false},
           Case{"before level 31", 30, 5, 0, 0, true, false},
           Case{"a passed level", 12, 5, 0, 0, true, false},
           Case{"no store", 31, 5, 0, 0, false, false},
       }) {
    SCOPED_TRACE(c.what);
    SetKeyInt("DB_LoveCount", c.lives);
    SetKeyInt("DB_GOLD", c.diamonds);
    // All boosters go to kind 4 and the other five kinds are emptied, so the total owned is
    // exactly c.boosters.
    for (int k = 1; k < 7; ++k) SetKeyInt("DB_Skill_Count_" + std::to_string(k), k == 4 ? c.boosters : 0);
    SetPaidProductsAvailableForTests(c.store);
    // The pack is picked at random, so each row is drawn 20 times: whether there is an offer must
    // not vary, only which one.
    for (int draw = 0; draw < 20; ++draw) {
      const std::string key = PrePlaySaleKey(c.level, eng::Engine::Get().random());
      EXPECT_EQ(!key.empty(), c.offered);
      // Must come before the parsing below, since substr(9) throws on an empty string.
      if (key.empty()) continue;
      // The prefix is 9 characters long, so "Bubble_LB6" leaves "6" and gives kind 6.
      const int kind = std::stoi(key.substr(9));
      EXPECT_EQ(key.substr(0, 9), "Bubble_LB");
      EXPECT_TRUE(kind >= 2 && kind <= 8) << key;
    }
  }
}

TEST_F(SalesTest, ClosingTheOfferedPackStartsTheLevel) {
  SetPaidProductsAvailableForTests(true);
  // Five lives count as low, so pressing start on level 31 is met with an offer.
  SetKeyInt("DB_LoveCount", 5);
  OpenMap(30);
  LevelManager::Get().selectedLevel = 31;
  UI::Instance().OpenPanel(UIPanelType::PrePlay);
  Frames(20);
  auto* play = Live<PlayPanel>(UIPanelType::PrePlay);
  ASSERT_NE(play, nullptr);
  play->OnStartBtn();
  Frames(20);
  ASSERT_EQ(TopPanel(), UIPanelType::SaleAdUI);
  // rfind with position 0 tests only the start of the string, so this checks the prefix and leaves
  // the random number open.
  EXPECT_EQ(DataManager::Instance().saleAdKey.rfind("Bubble_LB", 0), 0u);
  // Lives are still low at this point, so a start that checked the supplies again would open
  // another pack and never reach the game scene.
  UI::Instance().ClosePanel();
  Frames(200);
  EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::GameScene) << "the level starts, no second offer";
}

TEST_F(SalesTest, ClosingASaleResumesWhatItInterrupted) {
  OpenMap(10);
  int starts = 0;
  SetSaleLevelStart([&] { ++starts; });
  // Marks the sale as having interrupted a level start. Closing the panel must run the start
  // callback once and clear the flag, so that a later sale does not start a level.
  DataManager::Instance().playGameOpenSale = true;
  ASSERT_NE(Open<GiftPackPanel>(UIPanelType::SaleAdUI, "Bubble_LB6"), nullptr);
  CloseAll();
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(DataManager::Instance().playGameOpenSale);
  // The callback holds a reference to the local counter, so it is removed before the test returns.
  SetSaleLevelStart({});
}

}  // namespace
