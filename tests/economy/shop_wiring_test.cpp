// The shop and the lives shop as a player meets them in the shipped game: the map's plates open
// them, and the lives shop sells lives for diamonds or sends the player to the diamond packs.
#include <gtest/gtest.h>

#include "app/notice_panel.h"
#include "economy/lives_shop.h"
#include "economy/shop_panel.h"
#include "map/play_panel.h"
#include "shop_fixture.h"

using namespace hexpop;
using shop_test::ShopFixture;

namespace {

class ShopWiring : public ShopFixture {
 protected:
  eng::GameObject* Plate(const char* name) {
    // Looked up anew on each call, since loading a scene replaces its objects; null until the map
    // is open.
    eng::GameObject* canvas = eng::GameObject::Find("Canvas");
    return canvas ? canvas->FindChild(std::string("TopBar/") + name) : nullptr;
  }
  // Null when the shop is not open, so tests assert the top panel or this pointer before using it.
  ShopPanel* Shop() { return dynamic_cast<ShopPanel*>(UI::Instance().LivePanel(UIPanelType::Shop)); }
  LivesShopPanel* LivesShop() {
    return dynamic_cast<LivesShopPanel*>(UI::Instance().LivePanel(UIPanelType::BuyLivesChinaUI));
  }
};

TEST_F(ShopWiring, TheCoinAndDiamondPlatesOpenTheDiamondTab) {
  OpenMap();
  for (const char* plate : {"TopCenter", "TopRight"}) {
    SCOPED_TRACE(plate);
    ASSERT_NE(Plate(plate), nullptr);
    Tap(Plate(plate));
    // Must stop the test on failure, because the next line reads through Shop(), which would be
    // null.
    ASSERT_EQ(TopPanel(), UIPanelType::Shop);
    EXPECT_EQ(Shop()->tab(), ShopTab::Diamonds);
    // Without paid products the gift tab is hidden and the diamond tab says there are no packs.
    EXPECT_FALSE(Shop()->tabButtons[0]->activeSelf());
    EXPECT_TRUE(Shop()->noPacksLabel->gameObject()->activeSelf());
    EXPECT_EQ(Shop()->propsItems.size(), 11u) << "the props tab is built too";
    // Both plates are tapped in the same map scene, so the shop has to be gone and the frames run
    // before the next plate can take a tap.
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    Frames(30);
  }
}

TEST_F(ShopWiring, WithPaidProductsTheShopOpensOnTheGiftTabWithPacks) {
  // Set before the shop is built, which decides its tabs and packs from it. The fixture switches
  // it off again afterwards.
  SetPaidProductsAvailableForTests(true);
  OpenMap();
  OpenShop(ShopTab::Gifts);
  Frames(5);
  ASSERT_NE(Shop(), nullptr);
  EXPECT_EQ(Shop()->tab(), ShopTab::Gifts);
  EXPECT_TRUE(Shop()->tabButtons[0]->activeSelf());
  // Pages are indexed like the tab buttons: 0 holds the gift packs and 2 the diamond packs.
  EXPECT_NE(Shop()->tabPages[2]->FindChild("Bubble_GOLD5"), nullptr);
  EXPECT_NE(Shop()->tabPages[0]->FindChild("Bubble_LB3/Reward4"), nullptr) << "pack 3 shows its four goods";
}

TEST_F(ShopWiring, TheHeartPlateOpensTheLivesShopOrSaysLivesAreFull) {
  SetLives(5);
  OpenMap();
  Tap(Plate("TopLeft"));
  EXPECT_EQ(TopPanel(), UIPanelType::NoticePanel);
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  Frames(30);
  // Changed while the map is already open: the plate goes by the count at the time of the tap.
  // Full lives now lie 3600 seconds ahead, and the clock stands still, so none comes back
  // meanwhile.
  SetLives(3);
  Tap(Plate("TopLeft"));
  EXPECT_EQ(TopPanel(), UIPanelType::BuyLivesChinaUI);
}

TEST_F(ShopWiring, StartingALevelWithoutLivesOpensTheLivesShop) {
  SetLives(0);
  OpenMap();
  // Opened directly rather than through a level button; the frames let it finish opening before
  // its start button is looked up and tapped.
  UI::Instance().OpenPanel(UIPanelType::PrePlay);
  Frames(30);
  eng::GameObject* start = eng::GameObject::Find("PlayPanel")->FindChild("bg/StartBtn");
  ASSERT_NE(start, nullptr);
  Tap(start);
  EXPECT_EQ(TopPanel(), UIPanelType::BuyLivesChinaUI);
}

TEST_F(ShopWiring, TheLivesShopRefillsToFiveForItsPriceAndSendsThePoorToTheDiamondTab) {
  struct Case {
    int lives;
    bool refillShown;
    int livesAfter;
  };
  OpenMap();
  // The price is flat: the same diamonds buy five lives from 0 and two from 3. At 5 the button is
  // hidden.
  for (const Case c : {Case{0, true, 5}, Case{3, true, 5}, Case{5, false, 5}}) {
    SCOPED_TRACE(c.lives);
    SetLives(c.lives);
    // One diamond short, so the first tap on the refill must fail and leave the lives unchanged.
    SetKeyInt("DB_GOLD", kRefillDiamonds - 1);
    UI::Instance().OpenPanel(UIPanelType::BuyLivesChinaUI);
    Frames(5);
    ASSERT_NE(LivesShop(), nullptr);
    EXPECT_EQ(LivesShop()->refillButton->activeSelf(), c.refillShown);
    EXPECT_EQ(LivesShop()->offerList->childCount(), 3) << "one row per \"ChinaBuyLive\" offer";
    if (c.refillShown) {
      Tap(LivesShop()->refillButton->FindChild("Buy"));
      EXPECT_EQ(TopPanel(), UIPanelType::Shop) << "too few diamonds";
      EXPECT_EQ(Shop()->tab(), ShopTab::Diamonds);
      EXPECT_EQ(Lives::Count(), c.lives);
      // Closes the shop that opened on top; the lives shop is still live beneath it and is used
      // again for the second tap.
      UI::Instance().ClosePanel(PanelExit::AtOnce);
      Frames(30);
      // Exactly the price, so a balance of 0 afterwards shows that it was taken once and in full.
      SetKeyInt("DB_GOLD", kRefillDiamonds);
      Tap(LivesShop()->refillButton->FindChild("Buy"));
      EXPECT_EQ(Diamonds(), 0);
    } else {
      // With the button hidden, the purchase is called directly: it must refuse by itself and
      // charge nothing.
      EXPECT_EQ(BuyRefill(), LivesBuy::NothingToBuy);
      EXPECT_EQ(Diamonds(), kRefillDiamonds - 1);
    }
    EXPECT_EQ(Lives::Count(), c.livesAfter);
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    Frames(30);
  }
}

TEST_F(ShopWiring, ALivesOfferAddsItsLivesForItsDiamonds) {
  SetLives(1);
  SetKeyInt("DB_GOLD", 100);
  // Offer "2" gives three lives for 90 diamonds: 1 becomes 4 and 100 becomes 10. The 10 left are
  // too few for a second.
  EXPECT_EQ(BuyLivesOffer("2"), LivesBuy::Bought);
  EXPECT_EQ(Lives::Count(), 4);
  EXPECT_EQ(Diamonds(), 10);
  EXPECT_EQ(BuyLivesOffer("2"), LivesBuy::TooFewDiamonds);
  EXPECT_EQ(BuyLivesOffer("9"), LivesBuy::NothingToBuy) << "no such row";
  EXPECT_EQ(Lives::Count(), 4);
}

TEST_F(ShopWiring, APropsPurchaseWithTooFewDiamondsSwitchesTheShopToTheDiamondTab) {
  OpenMap();
  OpenShop(ShopTab::Props);
  Frames(5);
  ASSERT_NE(Shop(), nullptr);
  // Emptied after the shop has opened, so the purchase has to go by the balance at the time of the
  // tap.
  SetKeyInt("DB_GOLD", 0);
  for (ShopPanel::PropsItem& item : Shop()->propsItems) {
    // The price icon tells the currency; offers priced in coins are passed over.
    if (item.item->FindChild("Buy/Currency")->GetComponent<eng::Image>()->sprite != "Img/icon/gem") continue;
    Tap(item.item.get());
    // Tapping an offer opens its purchase panel first; the buy button below is found inside that
    // panel, so the test stops here if it did not open.
    ASSERT_EQ(TopPanel(), UIPanelType::BuyBooster);
    Tap(eng::GameObject::Find("BuyDaojuPanel")->FindChild("bg/BuyBtn"));
    EXPECT_EQ(TopPanel(), UIPanelType::Shop);
    EXPECT_EQ(Shop()->tab(), ShopTab::Diamonds);
    // One diamond offer is enough, and the shop has now left the props tab. Reaching the end of
    // the loop means that none was found.
    return;
  }
  FAIL() << "no offer priced in diamonds";
}

}  // namespace
