// The booster purchase panels as a player meets them in the shipped game: the pre-play tile with
// none left, the play-screen booster without stock and the uncharged bucket each sell what is
// missing for the balance the table asks, send a player short of it to the shop, and sell once.
#include <gtest/gtest.h>

#include <string>

#include "app/edition.h"
#include "app/notice_panel.h"
#include "board/board_scroll.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "economy/booster_inventory.h"
#include "economy/booster_shop.h"
#include "economy/shop_panel.h"
#include "map/map_context.h"
#include "map/play_panel.h"
#include "platform/log.h"
#include "results/game_context.h"
#include "shop_fixture.h"
#include "shot/buckets.h"

using namespace hexpop;
using shop_test::ShopFixture;

namespace {

// A purchase is played through as taps in a live map or game scene: a panel is opened, its pay
// button pressed, and the currency, the stock and the panel on top are compared. Balance sets the
// player's money relative to the price read from the tables, so the tests hold when prices change.
// A player who is short must land in the shop with nothing taken, and on closing it find the same
// offer with the new balance. Frames are run after panels open or close, since neither is finished
// within the call.
enum class Balance { Enough, Exactly, TooLittle };

const char* Name(Balance b) {
  switch (b) {
    case Balance::Enough: return "enough";
    case Balance::Exactly: return "exactly enough";
    case Balance::TooLittle: return "too little";
  }
  return "?";
}

// The amounts are chosen for what they leave: for a price of 30 the balances are 37, 30 and 29, so
// a sale ends at 7 or 0, and 29 is short by the smallest possible step.
int BalanceFor(Balance b, int price) {
  return b == Balance::Enough ? price + 7 : b == Balance::Exactly ? price : price - 1;
}

class BoosterShopWiring : public ShopFixture {
 protected:
  // Gives null both when no such panel is live and when the live one is of another class, so
  // callers must check before using it.
  template <class T>
  static T* Live(UIPanelType t) {
    return dynamic_cast<T*>(UI::Instance().LivePanel(t));
  }
  ShopPanel* Shop() { return Live<ShopPanel>(UIPanelType::Shop); }
  // A missing object or label gives a marker text, so the comparison fails with a readable message
  // instead of a crash.
  static std::string LabelOf(eng::GameObject* o) {
    auto* l = o ? o->GetComponent<eng::Label>() : nullptr;
    return l ? l->text : "<no label>";
  }
  // The shop closes; the panel under it answers again.
  void CloseShop() {
    // A failed ASSERT leaves only this helper and the calling test runs on, so callers that depend
    // on the panel below check it again afterwards.
    ASSERT_EQ(TopPanel(), UIPanelType::Shop);
    Tap(Shop()->gameObject()->FindChild("bg/CloseButton"));
    Frames(30);
  }
  static int Currency(bool coins) { return coins ? Coins() : Diamonds(); }
  // Mind the key names: "DB_GB" holds the coins and "DB_GOLD" the diamonds.
  static void SetCurrency(bool coins, int n) { SetKeyInt(coins ? "DB_GB" : "DB_GOLD", n); }

  // The shipped game scene of a level, after its ready banner.
  GameContext* OpenLevel(int level) {
    SetLives(5);
    SetKeyInt("DB_iNowPassLevelID", level);
    // The key was written directly, so the progress has to be loaded again or UserManager would go
    // on with its old fields.
    UserManager::Instance().LoadProgress();
    SetGameSceneLevel(level);
    engine->LoadSceneNow(kGameScene);
    // Loading takes a varying number of frames, so the scene is polled, for at most 900. It counts
    // as ready once the game has started, a bubble sits in the front slot and the scroll has come
    // to rest.
    for (int i = 0; i < 900; ++i) {
      Frame();
      auto* ctx = dynamic_cast<GameContext*>(GameSceneContext());
      if (ctx && ctx->gameStarted && ctx->launcher && ctx->launcher->frontSlot && ctx->scroll &&
          ctx->scroll->scrollDone)
        return ctx;
    }
    // Null reports the timeout, because a gtest ASSERT can't be used in a function that returns a
    // value; the callers assert on the result.
    return nullptr;
  }
};

// ---------------------------------------------------------------- "BuySkillUI"

TEST_F(BoosterShopWiring, APrePlayTileWithNoneLeftSellsOneThreeOrNineForItsCurrency) {
  // The entry is the index into the offers: 0, 1 and 2 sell one, three and nine pieces. The rows
  // between them cover the kinds 0 to 3 and meet each entry with two different balances.
  struct Case {
    int kind;
    int entry;
    Balance balance;
  } cases[] = {{1, 0, Balance::Enough},  {2, 1, Balance::Exactly}, {3, 2, Balance::TooLittle},
               {0, 0, Balance::Exactly}, {0, 2, Balance::Enough},  {1, 1, Balance::TooLittle}};
  OpenMap();
  SetKeyInt("DB_iNowPassLevelID", 90);
  UserManager::Instance().LoadProgress();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " entry " + std::to_string(c.entry) + ", " + Name(c.balance));
    const std::string countKey = "DB_Skill_Count_" + std::to_string(c.kind);
    // The stock must be empty, since it is the empty tile that leads to the purchase panel when
    // tapped.
    SetKeyInt(countKey, 0);
    const std::optional<BoosterPrices> prices = BoosterShopPrices(c.kind);
    ASSERT_TRUE(prices);
    ASSERT_EQ(prices->currency, BoosterCurrency::Diamonds) << "the pre-level kinds are priced in diamonds";
    const BoosterOffer o = prices->offers[c.entry];
    SetCurrency(false, BalanceFor(c.balance, o.price));
    LevelManager::Get().selectedLevel = 90;
    UI::Instance().OpenPanel(UIPanelType::PrePlay);
    Frames(30);
    PlayPanel* pre = MapContext::Now()->playPanel;
    ASSERT_NE(pre, nullptr);
    BoosterTile* tile = nullptr;
    // The list can hold null entries, and the tile is found by its kind and not by its position.
    for (auto& t : pre->tiles)
      if (t && t->kind == c.kind) tile = t.get();
    ASSERT_NE(tile, nullptr);
    Tap(tile->gameObject());
    ASSERT_EQ(TopPanel(), UIPanelType::BuyPreLevelBooster);
    auto* shop = Live<BoosterShopPanel>(UIPanelType::BuyPreLevelBooster);
    EXPECT_EQ(shop->kind(), c.kind);
    EXPECT_EQ(shop->remarkLabel->text, ShopText("BuySkillRemark" + std::to_string(c.kind)));
    EXPECT_EQ(LabelOf(shop->entries[c.entry]->FindChild("Count")), std::string("+").append(std::to_string(o.count)));
    EXPECT_EQ(LabelOf(shop->entries[c.entry]->FindChild("PayBtn/Btntext")), std::to_string(o.price));
    eng::GameObject* pay = shop->entries[c.entry]->FindChild("PayBtn");
    Tap(pay);
    if (c.balance == Balance::TooLittle) {
      ASSERT_EQ(TopPanel(), UIPanelType::Shop);
      EXPECT_EQ(Shop()->tab(), ShopTab::Diamonds);
      EXPECT_EQ(Diamonds(), o.price - 1) << "nothing was taken";
      EXPECT_EQ(GetKeyInt(countKey), 0);
      EXPECT_TRUE(shop->gameObject()->activeInHierarchy()) << "the offer waits under the shop";
      // Stands in for a purchase in the shop. With the price plus 50 on hand, the second press
      // must leave exactly 50.
      SetCurrency(false, o.price + 50);  // bought in the shop
      CloseShop();
      ASSERT_EQ(TopPanel(), UIPanelType::BuyPreLevelBooster);
      EXPECT_EQ(shop->balanceLabel->text, std::to_string(o.price + 50)) << "the new balance on return";
      // The same pay button is pressed again, which shows that the waiting panel still works and
      // was not rebuilt.
      Tap(pay);
      EXPECT_EQ(Diamonds(), 50);
    } else {
      EXPECT_EQ(Diamonds(), c.balance == Balance::Exactly ? 0 : 7);
    }
    EXPECT_EQ(GetKeyInt(countKey), o.count);
    EXPECT_EQ(TopPanel(), UIPanelType::PrePlay) << "the shop closed after the purchase";
    EXPECT_EQ(LabelOf(tile->countLabel->gameObject()), std::to_string(o.count)) << "the tile shows its new count";
    EXPECT_FALSE(tile->selected) << "bought, not yet chosen";
    // The purchase panel has closed itself, so this closes the pre-play panel and the next case
    // can open it anew with its own stock.
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    Frames(30);
  }
}

TEST_F(BoosterShopWiring, ACoinPricedKindIsPaidInCoinsAndAShortPlayerIsSentToThePropsTab) {
  OpenMap();
  for (Balance b : {Balance::Enough, Balance::Exactly, Balance::TooLittle}) {
    SCOPED_TRACE(Name(b));
    SetKeyInt("DB_Skill_Count_5", 0);
    const BoosterOffer o = BoosterShopPrices(5)->offers[1];
    SetCurrency(true, BalanceFor(b, o.price));
    // Plenty of diamonds are given in every round, so a sale that wrongly used them would go
    // through and show up as less than 10000.
    SetCurrency(false, 10000);
    OpenBoosterShop(5);
    Frames(30);
    auto* shop = Live<BoosterShopPanel>(UIPanelType::BuyPreLevelBooster);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->balanceLabel->text, std::to_string(Coins())) << "the balance is in the kind's currency";
    Tap(shop->entries[1]->FindChild("PayBtn"));
    EXPECT_EQ(Diamonds(), 10000) << "never the other currency";
    if (b == Balance::TooLittle) {
      ASSERT_EQ(TopPanel(), UIPanelType::Shop);
      EXPECT_EQ(Shop()->tab(), ShopTab::Props);
      EXPECT_EQ(GetKeyInt("DB_Skill_Count_5"), 0);
      CloseShop();
      // After a refused sale the purchase panel is still open under the shop and has to be closed
      // here; after a sale it has closed itself. Both ways must end with no panel open.
      UI::Instance().ClosePanel(PanelExit::AtOnce);
    } else {
      EXPECT_EQ(Coins(), b == Balance::Exactly ? 0 : 7);
      EXPECT_EQ(GetKeyInt("DB_Skill_Count_5"), 3);
    }
    Frames(30);
    ASSERT_EQ(UI::Instance().GetPanelCount(), 0);
  }
}

TEST_F(BoosterShopWiring, AKindSoldAsAHostProductAsksTheHostAndStaysOpen) {
  // The price table is replaced by a single row for kind 2 whose buyType of 3 makes it a product
  // sold by the host, so the 1000 diamonds must stay untouched.
  DataManager::Instance().boosterPriceChinaTable =
      eng::TextTable::Parse("SkillPriceChina", "prices\nid,numb1,numb3,numb9,buyType,\n2,30,80,210,3,\n");
  std::vector<std::string> lines;
  const int hook =
      eng::Log::AddHook([&](eng::LogLevel, const std::string& m, const std::string&) { lines.push_back(m); });
  OpenMap();
  SetCurrency(false, 1000);
  for (bool paid : {false, true}) {
    SCOPED_TRACE(paid ? "the store sells" : "nothing is sold");
    SetPaidProductsAvailableForTests(paid);
    OpenBoosterShop(2);
    Frames(30);
    auto* shop = Live<BoosterShopPanel>(UIPanelType::BuyPreLevelBooster);
    ASSERT_NE(shop, nullptr);
    // Messages from opening the panel are dropped, so only what the press itself logs is searched.
    lines.clear();
    Tap(shop->entries[0]->FindChild("PayBtn"));
    EXPECT_EQ(Diamonds(), 1000);
    EXPECT_EQ(GetKeyInt("DB_Skill_Count_2"), 0);
    EXPECT_NE(UI::Instance().LivePanel(UIPanelType::BuyPreLevelBooster), nullptr) << "the panel stays open";
    bool asked = false;
    for (const std::string& l : lines) asked |= l.find("purchase of GameSkill2") != std::string::npos;
    EXPECT_EQ(asked, paid) << "the host is asked for \"GameSkill2\" only when it sells";
    if (!paid) {
      EXPECT_EQ(TopPanel(), UIPanelType::NoticePanel);
    }
    // Neither outcome closes the purchase panel, so the panels are cleared and the map is loaded
    // again before the second round.
    UI::Instance().ClearUI();
    engine->LoadSceneNow(kMapSceneName);
    Frames(5);
  }
  eng::Log::RemoveHook(hook);
}

TEST_F(BoosterShopWiring, ABrokenPriceRowSellsNothingAndNamesTheCell) {
  // Kind 1 has one unreadable price, and kind 3 has no row at all, which gives the two errors
  // expected below.
  DataManager::Instance().boosterPriceChinaTable =
      eng::TextTable::Parse("SkillPriceChina", "prices\nid,numb1,numb3,numb9,buyType,\n1,30,x,210,1,\n");
  std::vector<std::string> errors;
  const int hook = eng::Log::AddHook([&](eng::LogLevel level, const std::string& m, const std::string&) {
    if (level >= eng::LogLevel::Error) errors.push_back(m);
  });
  // One bad cell withdraws the whole kind, although the prices for one and nine pieces can be
  // read.
  EXPECT_FALSE(BoosterShopPrices(1));
  EXPECT_FALSE(BoosterShopPrices(3)) << "a row missing from the China prices";
  // Removed before the first ASSERT, so that an early return can't leave the hook writing to a
  // vector that is gone.
  eng::Log::RemoveHook(hook);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("SkillPriceChina: row \"1\" column \"numb3\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("SkillPriceChina: row \"3\""), std::string::npos) << errors[1];
  OpenMap();
  // Enough for any price in the row, so the hidden entries can't be put down to a lack of
  // diamonds.
  SetCurrency(false, 1000);
  OpenBoosterShop(1);
  Frames(30);
  auto* shop = Live<BoosterShopPanel>(UIPanelType::BuyPreLevelBooster);
  ASSERT_NE(shop, nullptr);
  for (auto& e : shop->entries) EXPECT_FALSE(e->activeSelf()) << "no offer to press";
}

// ---------------------------------------------------------------- "BuySkillUIChina"

TEST_F(BoosterShopWiring, APlayScreenBoosterIsSoldOneForItsDiamondsInAGameScene) {
  ASSERT_NE(OpenLevel(12), nullptr);
  // These kinds are sold during play, one piece at a time, so a case needs a balance but no entry.
  struct Case {
    int kind;
    Balance balance;
  } cases[] = {{4, Balance::Enough}, {5, Balance::Exactly}, {6, Balance::TooLittle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ", " + Name(c.balance));
    const int price = *InPlayBoosterPrice(c.kind);
    const std::string countKey = "DB_Skill_Count_" + std::to_string(c.kind);
    SetKeyInt(countKey, 0);
    SetCurrency(false, BalanceFor(c.balance, price));
    int bought = 0;
    // The callback counts completed sales: it must stay at 0 while the player is sent to the shop
    // and reach 1 only after payment.
    OpenBoosterPurchase(c.kind, [&] { ++bought; });
    Frames(30);
    auto* offer = Live<BoosterPurchasePanel>(UIPanelType::BuyPlayBooster);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->priceLabel->text, std::to_string(price));
    EXPECT_EQ(offer->balanceLabel->text, std::to_string(Diamonds()));
    Tap(offer->buyButton.get());
    if (c.balance == Balance::TooLittle) {
      ASSERT_EQ(TopPanel(), UIPanelType::Shop);
      EXPECT_EQ(Shop()->tab(), ShopTab::Diamonds);
      EXPECT_EQ(GetKeyInt(countKey), 0);
      EXPECT_EQ(bought, 0);
      // Three above the price, so the balance of 3 after the second press shows that the price was
      // taken once.
      SetCurrency(false, price + 3);
      CloseShop();
      ASSERT_EQ(TopPanel(), UIPanelType::BuyPlayBooster);
      EXPECT_EQ(offer->balanceLabel->text, std::to_string(price + 3));
      Tap(offer->buyButton.get());
      EXPECT_EQ(Diamonds(), 3);
    } else {
      EXPECT_EQ(Diamonds(), c.balance == Balance::Exactly ? 0 : 7);
    }
    EXPECT_EQ(GetKeyInt(countKey), 1) << "one booster, to the stock";
    // Checked in the refused case too, where the buy button was pressed twice but only one press
    // could pay.
    EXPECT_EQ(bought, 1);
    Frames(30);
    EXPECT_EQ(UI::Instance().LivePanel(UIPanelType::BuyPlayBooster), nullptr) << "the offer closed";
    UI::Instance().ClearUI();
    Frames(2);
  }
}

TEST_F(BoosterShopWiring, ADoublePressSellsOnce) {
  ASSERT_NE(OpenLevel(12), nullptr);
  const int price = *InPlayBoosterPrice(4);
  // Money for three sales, so a second one would succeed if only the balance stood in its way.
  SetCurrency(false, price * 3);
  OpenBoosterPurchase(4);
  Frames(30);
  auto* offer = Live<BoosterPurchasePanel>(UIPanelType::BuyPlayBooster);
  ASSERT_NE(offer, nullptr);
  // Two taps inside the press lock, then the handler called again as a second finger would.
  eng::Ref<BoosterPurchasePanel> kept(offer);
  // The position is worked out once and the pointer events are queued directly, which puts the
  // second press just three frames after the first.
  const eng::Vec2 at = Centre(offer->buyButton.get());
  for (int i = 0; i < 2; ++i) {
    engine->input().QueuePointerDown(at);
    Frame();
    engine->input().QueuePointerUp(at);
    Frames(3);
  }
  // Waits until the first sale has been paid, for at most 60 frames. The handler is then called
  // while the panel is still there, the moment when a second sale could slip in.
  for (int i = 0; i < 60 && Diamonds() == price * 3; ++i) Frame();
  ASSERT_TRUE(kept) << "the panel is still going";
  kept->OnBuy();
  Frames(30);
  EXPECT_EQ(Diamonds(), price * 2);
  EXPECT_EQ(GetKeyInt("DB_Skill_Count_4"), 1);
}

// ---------------------------------------------------------------- "BuyGangUI"

TEST_F(BoosterShopWiring, AnUnchargedBucketSellsItsChargeForItsOffersDiamonds) {
  GameContext* ctx = OpenLevel(12);
  ASSERT_NE(ctx, nullptr);
  // The charged bucket's booster stands in for the loading that another part of the game gives.
  ctx->shotSeams.bucketBoosterUsable = [](int) { return true; };
  // Bucket 4 comes twice so that the offer whose number differs from its bucket is seen both when
  // paid at once and when paid after the shop.
  struct Case {
    int bucket;
    Balance balance;
  } cases[] = {{2, Balance::Enough}, {4, Balance::Exactly}, {4, Balance::TooLittle}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bucket " + std::to_string(c.bucket) + ", " + Name(c.balance));
    Bucket* bucket = BucketAt(*ctx, c.bucket);
    ASSERT_NE(bucket, nullptr);
    ASSERT_TRUE(bucket->hasBooster);
    // Emptied in each round, since the sale before has filled bucket 4 again and a charged bucket
    // would not open the offer.
    bucket->charge = 0;
    // The offers are numbered apart from the buckets: bucket 2 uses offer 2, but bucket 4 uses
    // offer 3, and both the price and the remark text go by the offer.
    const int offerNumber = c.bucket == 4 ? 3 : c.bucket;
    const int price = *BucketOfferPrice(offerNumber);
    SetCurrency(false, BalanceFor(c.balance, price));
    bucket->tapArea->GetComponent<BucketTap>()->Tap();
    Frames(30);
    ASSERT_EQ(TopPanel(), UIPanelType::BuyBucketCharge);
    auto* offer = Live<BucketPurchasePanel>(UIPanelType::BuyBucketCharge);
    EXPECT_EQ(offer->offer(), offerNumber) << "bucket 4 shows offer 3";
    EXPECT_EQ(offer->remarkLabel->text, ShopText("BuyGangRemark" + std::to_string(offerNumber)));
    EXPECT_EQ(offer->priceLabel->text, std::to_string(price));
    EXPECT_TRUE(ctx->shotSeams.panelOpen()) << "no shot leaves while the offer is up";
    Tap(offer->buyButton.get());
    if (c.balance == Balance::TooLittle) {
      ASSERT_EQ(TopPanel(), UIPanelType::Shop);
      EXPECT_EQ(Shop()->tab(), ShopTab::Diamonds);
      EXPECT_FALSE(bucket->charged());
      // One above the price, so a single diamond is left once the second press has paid.
      SetCurrency(false, price + 1);
      CloseShop();
      ASSERT_EQ(TopPanel(), UIPanelType::BuyBucketCharge);
      EXPECT_EQ(offer->balanceLabel->text, std::to_string(price + 1));
      Tap(offer->buyButton.get());
      EXPECT_EQ(Diamonds(), 1);
    } else {
      EXPECT_EQ(Diamonds(), c.balance == Balance::Exactly ? 0 : 7);
    }
    // Looked at before any further frames are run by the test, so the charge can't depend on the
    // panel having finished closing.
    EXPECT_TRUE(bucket->charged()) << "charged at once";
    Frames(30);
    EXPECT_EQ(UI::Instance().GetPanelCount(), 0);
  }
}

TEST_F(BoosterShopWiring, ABucketThatFilledWhileTheOfferWasUpIsSoldNothing) {
  GameContext* ctx = OpenLevel(12);
  ASSERT_NE(ctx, nullptr);
  ctx->shotSeams.bucketBoosterUsable = [](int) { return true; };
  SetCurrency(false, 500);
  Bucket* bucket = BucketAt(*ctx, 2);
  bucket->tapArea->GetComponent<BucketTap>()->Tap();
  Frames(30);
  auto* offer = Live<BucketPurchasePanel>(UIPanelType::BuyBucketCharge);
  ASSERT_NE(offer, nullptr);
  // The bucket is filled behind the open offer. The press that follows must notice this, take none
  // of the 500 diamonds and still close the panel.
  bucket->FillCharge();
  Tap(offer->buyButton.get());
  EXPECT_EQ(Diamonds(), 500);
  EXPECT_EQ(UI::Instance().GetPanelCount(), 0);
}

// Once the level is won no booster can be used, so an empty bucket offers no charge to buy.
TEST_F(BoosterShopWiring, AfterTheWinAnEmptyBucketSellsNothing) {
  GameContext* ctx = OpenLevel(12);
  ASSERT_NE(ctx, nullptr);
  SetCurrency(false, 500);
  // The win is set directly on the context instead of being played. bucketBoosterUsable is left as
  // the scene set it, unlike in the two tests above, where it is made to answer true.
  ctx->levelWon = true;
  BucketAt(*ctx, 2)->tapArea->GetComponent<BucketTap>()->Tap();
  Frames(30);
  // With 500 diamonds on hand and the bucket tapped, only the win is left as the reason for no
  // offer.
  EXPECT_EQ(Live<BucketPurchasePanel>(UIPanelType::BuyBucketCharge), nullptr);
  EXPECT_EQ(Diamonds(), 500);
}

}  // namespace
