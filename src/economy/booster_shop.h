#pragma once
// Boosters sold on the spot, where the player wants one and has none left:
//   "BuySkillUI"      a pre-level booster (kinds 0..3, or any kind): 1, 3 or 9 of it, priced by
//                     "SkillPriceChina" (its rows checked against "SkillPrice") in diamonds
//                     ("buyType" 1), gold coins (2) or as the host product "GameSkill" + kind;
//   "BuySkillUIChina" one play-screen booster (kinds 4..6) for the diamonds of "SystemConfig"
//                     row "GameSkill" + kind;
//   "BuyGangUI"       a booster bucket's full charge for the diamonds of "SystemConfig" row
//                     "Gang" + offer (buckets 1, 2, 4, 5 show the offers 1..4).
// A balance too small opens the shop over the panel, on the diamond tab (or the props tab for
// coins); the panel waits in view under it and shows the new balance when the shop closes.
// Payment and goods are one store transaction, and a panel sells once: a second press before it
// has gone buys nothing.
#include <functional>
#include <optional>

#include "app/panel_stack.h"
#include "platform/object.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

// ---- opening (what the game's screens call) ----

// "BuySkillUI" for a booster kind 0..6; `onBought` runs after a purchase (to redraw counts).
void OpenBoosterShop(int kind, std::function<void()> onBought = nullptr);
// "BuySkillUIChina" for a play-screen booster kind 4..6; `onBought` runs after the purchase.
// The booster goes to the stock: the player presses the booster button again to use it.
void OpenBoosterPurchase(int kind, std::function<void()> onBought = nullptr);
// What the bucket offer does to the bucket it sells a charge for.
struct BucketCharge {
  // Whether the bucket can still take a charge (it is there, carries a booster, isn't full).
  std::function<bool()> wanted;
  // Fills it; runs in the frame the diamonds are taken.
  std::function<void()> fill;
};
// "BuyGangUI" for bucket 1, 2, 4 or 5 (another number is logged and opens nothing).
void OpenBucketPurchase(int bucket, BucketCharge charge);
void RegisterBoosterShopPanels();

// ---- prices ----

enum class BoosterCurrency { Diamonds, Coins, HostProduct };

struct BoosterOffer {
  int count = 0;  // 1, 3 or 9
  int price = 0;
};
struct BoosterPrices {
  BoosterCurrency currency = BoosterCurrency::Diamonds;
  BoosterOffer offers[3];
};
// The three offers of a kind; nothing (logged, naming the table, row and column) when a row of
// "SkillPrice" or "SkillPriceChina" is missing or a price is not a positive whole number.
std::optional<BoosterPrices> BoosterShopPrices(int kind);
// The in-play price of kind 4..6 and the bucket offer's price of offer 1..4 ("SystemConfig" "V");
// nothing (logged) when the row is missing or not positive.
std::optional<int> InPlayBoosterPrice(int kind);
std::optional<int> BucketOfferPrice(int offer);
// The offer a bucket shows: 1, 2, 4, 5 -> 1, 2, 3, 4; 0 for a bucket without an offer.
int BucketOffer(int bucket);

enum class BoosterBuy { Bought, TooFewDiamonds, TooFewCoins, HostPurchase, NotOnSale };

// ---- the panels ----

// The three panels wait in view, without presses, under the shop opened over them.
class OnTheSpotPanel : public BasePanel {
 public:
  void PauseUnderTop() override;
  void ResumeOnTop() override;
  virtual void Refresh() = 0;
  // A purchase went through: the panel is going and sells nothing more.
  bool sold() const { return sold_; }

 protected:
  // What a purchase attempt led to: close, the shop on the missing currency's tab, or stay.
  void After(BoosterBuy result);
  std::function<void()> onBought_;

 private:
  bool sold_ = false;
};

// "BuySkillUI".
class BoosterShopPanel : public OnTheSpotPanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/BuySkillUIPanel";
  void InitUI() override;
  void Refresh() override;
  // The entry n (0..2) was pressed.
  void OnBuy(int entry);
  int kind() const { return kind_; }
  const std::optional<BoosterPrices>& prices() const { return prices_; }

  eng::Ref<eng::Label> titleLabel, remarkLabel, balanceLabel;
  eng::Ref<eng::Image> picture, balanceIcon;
  eng::Ref<eng::GameObject> entries[3];

 private:
  int kind_ = 1;
  std::optional<BoosterPrices> prices_;
};

// "BuySkillUIChina".
class BoosterPurchasePanel : public OnTheSpotPanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/BuySkillUIChinaPanel";
  void InitUI() override;
  void Refresh() override;
  void OnBuy();
  int kind() const { return kind_; }

  eng::Ref<eng::Label> titleLabel, remarkLabel, balanceLabel, priceLabel;
  eng::Ref<eng::Image> icon;
  eng::Ref<eng::GameObject> buyButton;

 private:
  int kind_ = 4;
  std::optional<int> price_;
};

// "BuyGangUI".
class BucketPurchasePanel : public OnTheSpotPanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/BuyGangUIPanel";
  void InitUI() override;
  void Refresh() override;
  void OnBuy();
  int bucket() const { return bucket_; }
  int offer() const { return BucketOffer(bucket_); }

  eng::Ref<eng::Label> titleLabel, remarkLabel, balanceLabel, priceLabel;
  eng::Ref<eng::Image> picture;
  eng::Ref<eng::GameObject> buyButton;

 private:
  int bucket_ = 1;
  std::optional<int> price_;
  BucketCharge charge_;
};

// What the next panel of each kind shows (a panel is made from a template and takes no
// arguments); --panel and tests set these too.
struct OnTheSpotRequest {
  int shopKind = 1;      // "BuySkillUI"
  int purchaseKind = 4;  // "BuySkillUIChina"
  int bucket = 1;        // "BuyGangUI"
  std::function<void()> onBought;
  BucketCharge charge;
};
OnTheSpotRequest& NextOnTheSpotPanel();

}  // namespace hexpop
