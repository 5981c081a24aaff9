/*
 * Sells boosters and bucket charges from three panels. An Open function checks its argument,
 * leaves the request in the one shared NextOnTheSpotPanel and opens the panel, whose InitUI picks
 * the request up, reads the price from the data tables and fills in the widgets. OnBuy pays,
 * delivers and hands a BoosterBuy result to After, which closes the panel after a sale, opens the
 * shop when currency is short, or only refreshes. The builders at the end make the widgets, and
 * RegisterBoosterShopPanels must have tied them to their template paths before a panel can be
 * built from them.
 */
#include "economy/booster_shop.h"

#include <string>
#include <utility>

#include "app/edition.h"
#include "app/host_bridge.h"
#include "app/notice_panel.h"
#include "app/ui_build.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "economy/booster_inventory.h"
#include "economy/reward_dispatcher.h"
#include "economy/shop_panel.h"
#include "economy/shop_services.h"
#include "economy/wallet.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

using namespace panel_parts;

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

// Runs parallel to kCounts: index i names the price column for kCounts[i] boosters and is also the
// shop row and the `entry` given to OnBuy.
constexpr const char* kCountColumns[3] = {"numb1", "numb3", "numb9"};
constexpr int kCounts[3] = {1, 3, 9};
constexpr const char* kGem = "Img/icon/gem";
constexpr const char* kCoin = "Img/icon/coin";

void Sound(std::string_view key) { PlaySoundEffect(key); }

std::string LevelText() { return std::to_string(LevelManager::Get().selectedLevel); }

// A positive whole number of a table cell, or nothing with an error naming the cell.
std::optional<int> PositiveCell(const eng::TextTable& t, const std::string& row, const char* column) {
  // Missing, unreadable, zero and negative cells all come back as nothing, which the panels treat
  // as not on sale. So a table mistake can't give goods away for 0.
  const std::string* cell = t.TryGet(row, column);
  const std::optional<int> v = cell ? eng::TextTable::ParseInt(*cell) : std::nullopt;
  if (!v || *v <= 0) {
    eng::Log::Error(t.name() + ": row \"" + row + "\" column \"" + column + "\" " +
                    (cell ? "is \"" + *cell + "\", not a positive whole number" : "is missing"));
    return std::nullopt;
  }
  return v;
}

std::optional<int> SystemPrice(const std::string& row) {
  return PositiveCell(DataManager::Instance().systemConfigTable, row, "V");
}

// Without a UI no panel can be up, so Exists is asked before Instance is touched.
bool PanelUp(UIPanelType t) { return UI::Exists() && UI::Instance().LivePanel(t) != nullptr; }

// Pays and delivers together: the price and the goods reach the store in one transaction.
BoosterBuy PayDiamondsFor(int price, SpendCategory category, const std::function<void()>& deliver) {
  // A balance equal to the price is enough: at a price of 30, 30 diamonds go on and 29 stop here,
  // before a transaction is opened.
  if (Diamonds() < price) return BoosterBuy::TooFewDiamonds;
  StoreTransaction purchase;
  if (!Wallet::SpendDiamonds(price, category)) return BoosterBuy::TooFewDiamonds;
  // Runs only after the diamonds were taken and while `purchase` is still open. The callers write
  // their usage record after this function has returned, outside the transaction.
  deliver();
  return BoosterBuy::Bought;
}

// The balance plate of a panel: the currency's icon and its number.
eng::Label* BalancePlate(GameObject* parent, Vec2 at, eng::Ref<eng::Image>* icon) {
  // Returns the number's label for Refresh to write to. `icon` may be null: the two panels that
  // sell for diamonds only never change the gem set here, while the booster shop swaps it for a
  // coin.
  eng::Image* plate = Sliced(parent, "Balance", "Img/ui/panel_dark", {240, 64}, at, 30);
  plate->raycastTarget = false;
  eng::Image* i = Picture(plate->gameObject(), "Icon", kGem, {64, 64}, {-96, 2});
  if (icon) *icon = eng::Ref<eng::Image>(i);
  return WhiteText(plate->gameObject(), "Text", "0", {150, 44}, 32, {20, 2});
}

// The panel's frame: the board, the title ribbon with its text, the close button.
GameObject* Frame(GameObject* root, BasePanel* panel, Vec2 size, eng::Ref<eng::Label>* title) {
  // Positions count from the centre of the board, so a board of 640 by 880 puts the close button
  // at (290, 410), near the top right corner. The title stays empty until the panel's InitUI sets
  // its text.
  eng::Image* bg = Sliced(root, "bg", "Img/ui/panel_main", size, {0, 0}, 72);
  eng::Image* ribbon = Sliced(bg->gameObject(), "Title", "Img/ui/panel_title", {460, 96}, {0, size.y / 2 - 8}, 40);
  // Decoration must not take touches, or it would block what lies under it; the same holds for the
  // plates and rows below.
  ribbon->raycastTarget = false;
  eng::Label* t = WhiteText(ribbon->gameObject(), "TitleText", "", {380, 56}, 38, {0, 6});
  t->SetOutline(Color::Hex(0x7A1040), 3);
  *title = eng::Ref<eng::Label>(t);
  eng::Image* close =
      AddImage(bg->gameObject(), "CloseButton", "Img/icon/btn_close", {84, 84}, {size.x / 2 - 30, size.y / 2 - 30});
  panel->BindButton(close->gameObject(), [panel] { panel->OnCloseButton(); });
  return bg->gameObject();
}

eng::Label* Remark(GameObject* parent, Vec2 size, Vec2 at) {
  eng::Label* l = Text(parent, "Remark", "", size, 28, at);
  l->wrap = true;
  return l;
}

// A green buy button with a currency icon and a price.
GameObject* PriceButton(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, eng::Ref<eng::Label>* price) {
  // The names "Currency" and "Btntext" are part of the contract: BoosterShopPanel::InitUI finds
  // these children by name. Pass null for `price` when the label will be looked up that way.
  eng::Image* buy = Sliced(parent, name, "Img/ui/btn_green", size, at, 30);
  // Icon and text follow the button's width: at 210 the icon sits at x = -61 and the text gets
  // 110, at 280 they are -96 and 180.
  Picture(buy->gameObject(), "Currency", kGem, {48, 48}, {-size.x / 2 + 44, 3});
  eng::Label* l = WhiteText(buy->gameObject(), "Btntext", "", {size.x - 100, 44}, 34, {22, 3});
  if (price) *price = eng::Ref<eng::Label>(l);
  return buy->gameObject();
}

}  // namespace

// ---------------------------------------------------------------- prices

std::optional<BoosterPrices> BoosterShopPrices(int kind) {
  if (kind < 0 || kind >= kBoosterKinds) {
    eng::Log::Error("booster shop: no booster kind " + std::to_string(kind));
    return std::nullopt;
  }
  const std::string row = std::to_string(kind);
  DataManager& data = DataManager::Instance();
  // The plain table's rows must be there too; the China edition's prices are the ones shown.
  for (const eng::TextTable* t : {&data.boosterPriceTable, &data.boosterPriceChinaTable})
    for (const char* column : {"numb1", "numb3", "numb9", "buyType"})
      if (!t->TryGet(row, column)) {
        eng::Log::Error(t->name() + ": row \"" + row + "\" column \"" + column + "\" is missing");
        return std::nullopt;
      }
  const eng::TextTable& china = data.boosterPriceChinaTable;
  const std::optional<int> type = eng::TextTable::ParseInt(china.Get(row, "buyType"));
  // A cell that isn't a number is an error, but a whole number other than 1 or 2 is accepted below
  // and means a host product.
  if (!type) {
    eng::Log::Error(china.name() + ": row \"" + row + "\" column \"buyType\" is \"" + china.Get(row, "buyType") +
                    "\", not a whole number");
    return std::nullopt;
  }
  BoosterPrices p;
  p.currency = *type == 1   ? BoosterCurrency::Diamonds
               : *type == 2 ? BoosterCurrency::Coins
                            : BoosterCurrency::HostProduct;
  for (int i = 0; i < 3; ++i) {
    const std::optional<int> price = PositiveCell(china, row, kCountColumns[i]);
    // One bad price withdraws the whole kind, not just its own row. This holds for host products
    // as well, although their table prices are not the ones shown.
    if (!price) return std::nullopt;
    p.offers[i] = {kCounts[i], *price};
  }
  return p;
}

std::optional<int> InPlayBoosterPrice(int kind) {
  if (kind < 4 || kind > 6) {
    eng::Log::Error("booster purchase: kind " + std::to_string(kind) + " is no play-screen booster (4..6)");
    return std::nullopt;
  }
  // Kinds 4 to 6 read rows "GameSkill4" to "GameSkill6" of the system table. BoosterShopPanel
  // builds its host product names by the same pattern, but those go to the store, not to this
  // table.
  return SystemPrice("GameSkill" + std::to_string(kind));
}

std::optional<int> BucketOfferPrice(int offer) {
  if (offer < 1 || offer > 4) {
    eng::Log::Error("bucket offer: no offer " + std::to_string(offer));
    return std::nullopt;
  }
  return SystemPrice("Gang" + std::to_string(offer));
}

int BucketOffer(int bucket) {
  // Offers are numbered without a gap while buckets are not: bucket 4 is offer 3 and bucket 5 is
  // offer 4. 0 means no offer, and OpenBucketPurchase refuses such a bucket.
  switch (bucket) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 5: return 4;
    default: return 0;
  }
}

// ---------------------------------------------------------------- opening

OnTheSpotRequest& NextOnTheSpotPanel() {
  // One request serves all three panels. InitUI moves the callbacks out, so they can't fire for a
  // later opening, while the kind and bucket numbers stay until they are overwritten.
  static OnTheSpotRequest next;
  return next;
}

void OpenBoosterShop(int kind, std::function<void()> onBought) {
  if (kind < 0 || kind >= kBoosterKinds) {
    eng::Log::Error("booster shop: no booster kind " + std::to_string(kind));
    return;
  }
  // Checked before the request is written: a second call while the panel is up changes nothing,
  // and its onBought is dropped.
  if (PanelUp(UIPanelType::BuyPreLevelBooster)) return;
  // The request must be complete before OpenPanel, since InitUI reads it from there and gets no
  // arguments.
  NextOnTheSpotPanel().shopKind = kind;
  NextOnTheSpotPanel().onBought = std::move(onBought);
  UI::Instance().OpenPanel(UIPanelType::BuyPreLevelBooster);
}

void OpenBoosterPurchase(int kind, std::function<void()> onBought) {
  if (kind < 4 || kind > 6) {
    eng::Log::Error("booster purchase: kind " + std::to_string(kind) + " is no play-screen booster (4..6)");
    return;
  }
  if (PanelUp(UIPanelType::BuyPlayBooster)) return;
  NextOnTheSpotPanel().purchaseKind = kind;
  // The same slot that OpenBoosterShop fills, so whichever panel initialises first takes the
  // callback.
  NextOnTheSpotPanel().onBought = std::move(onBought);
  UI::Instance().OpenPanel(UIPanelType::BuyPlayBooster);
}

void OpenBucketPurchase(int bucket, BucketCharge charge) {
  if (BucketOffer(bucket) == 0) {
    eng::Log::Error("bucket offer: bucket " + std::to_string(bucket) + " has no offer (only 1, 2, 4 and 5)");
    return;
  }
  // An offer already on screen keeps its own bucket and charge; the new ones are dropped.
  if (PanelUp(UIPanelType::BuyBucketCharge)) return;
  NextOnTheSpotPanel().bucket = bucket;
  NextOnTheSpotPanel().charge = std::move(charge);
  UI::Instance().OpenPanel(UIPanelType::BuyBucketCharge);
}

// ---------------------------------------------------------------- common

void OnTheSpotPanel::PauseUnderTop() { canvasGroup()->blocksRaycasts = false; }

// Touches were turned off while another panel lay on top. The balance is read again because that
// panel may have been the shop, where it can change.
void OnTheSpotPanel::ResumeOnTop() {
  eng::CanvasGroup* g = canvasGroup();
  g->blocksRaycasts = true;
  g->alpha = 1;
  Refresh();
}

void OnTheSpotPanel::After(BoosterBuy result) {
  switch (result) {
    case BoosterBuy::Bought:
      // Set before the callback and the close, so that a further tap on a buy button finds sold()
      // true and pays nothing.
      sold_ = true;
      Sound("ui_reward");
      // The member is emptied before the call, so the callback runs at most once even if it leads
      // back into this panel.
      if (auto done = std::exchange(onBought_, nullptr)) done();
      UI::Instance().ClosePanel();
      break;
    // The panel isn't closed when currency is short: it waits under the shop, and the player can
    // try again after ResumeOnTop.
    case BoosterBuy::TooFewDiamonds: OpenShop(ShopTab::Diamonds); break;
    // Coins are won and bought in the props tab.
    case BoosterBuy::TooFewCoins: OpenShop(ShopTab::Props); break;
    case BoosterBuy::HostPurchase:
    // Neither result is a sale seen here, so the panel stays open and onBought_ is kept.
    case BoosterBuy::NotOnSale: Refresh(); break;
  }
}

// ---------------------------------------------------------------- "BuySkillUI"

void BoosterShopPanel::InitUI() {
  kind_ = NextOnTheSpotPanel().shopKind;
  // exchange leaves the shared slot empty, where a plain copy would keep the callback alive for
  // the next panel.
  onBought_ = std::exchange(NextOnTheSpotPanel().onBought, nullptr);
  const std::string k = std::to_string(kind_);
  analytics::Event("ClickSkill" + k);
  analytics::Event("NewClickSkill:" + k + ":" + LevelText());
  if (titleLabel) SetLanguageFont(*titleLabel, "BuySkillTitle");
  if (remarkLabel) SetLanguageFont(*remarkLabel, "BuySkillRemark" + k);
  if (picture) picture->SetSprite("Img/skill/skill_main_" + k);
  // When this is empty the three rows are hidden and OnBuy returns at once, but the panel still
  // opens with its title and balance.
  prices_ = BoosterShopPrices(kind_);
  const bool coins = prices_ && prices_->currency == BoosterCurrency::Coins;
  const bool product = prices_ && prices_->currency == BoosterCurrency::HostProduct;
  // A host product is priced by the store, the same for each of the three entries.
  const std::string productPrice = product ? ProductPriceText("GameSkill" + k) : "";
  for (int i = 0; i < 3; ++i) {
    GameObject* e = entries[i].get();
    if (!e) continue;
    e->SetActive(prices_.has_value());
    if (!prices_) continue;
    // The child names here and below must match those BuildBoosterShop and PriceButton give; a
    // renamed child would no longer be found.
    e->FindChild("Icon")->GetComponent<eng::Image>()->SetSprite("Img/icon/booster_" + k);
    e->FindChild("Count")->GetComponent<eng::Label>()->text = "+" + std::to_string(prices_->offers[i].count);
    GameObject* pay = e->FindChild("PayBtn");
    pay->FindChild("Btntext")->GetComponent<eng::Label>()->text =
        product ? productPrice : std::to_string(prices_->offers[i].price);
    eng::Image* currency = pay->FindChild("Currency")->GetComponent<eng::Image>();
    currency->SetSprite(coins ? kCoin : kGem);
    // A host product's text comes from the store, so no game currency icon stands next to it.
    currency->gameObject()->SetActive(!product);
  }
  if (balanceIcon) balanceIcon->SetSprite(coins ? kCoin : kGem);
  Refresh();
}

void BoosterShopPanel::Refresh() {
  // Anything not sold for coins shows the diamond balance, including host products and a kind
  // without prices.
  const bool coins = prices_ && prices_->currency == BoosterCurrency::Coins;
  if (balanceLabel) balanceLabel->text = std::to_string(coins ? Coins() : Diamonds());
}

void BoosterShopPanel::OnBuy(int entry) {
  // `entry` indexes offers, so it is checked along with the sale state before anything is read.
  if (sold() || !prices_ || entry < 0 || entry > 2) return;
  Sound("ButtonClick");
  const BoosterOffer o = prices_->offers[entry];
  const std::string item = "buyskilltype" + std::to_string(kind_);
  // Stays in force if the wallet refuses a purchase the balance check let through: After then only
  // refreshes, and nothing is recorded.
  BoosterBuy result = BoosterBuy::NotOnSale;
  switch (prices_->currency) {
    case BoosterCurrency::Coins:
      // Checked before the wallet is asked, because a shortage has its own result that sends the
      // player to the shop.
      if (Coins() < o.price) {
        result = BoosterBuy::TooFewCoins;
      } else if (Wallet::BuyBooster(kind_, 0, o.price, o.count)) {
        usage::CurrencyPurchaseLog(item, o.price, 0);
        result = BoosterBuy::Bought;
      }
      break;
    case BoosterCurrency::Diamonds:
      if (Diamonds() < o.price) {
        result = BoosterBuy::TooFewDiamonds;
      } else if (Wallet::BuyBooster(kind_, o.price, 0, o.count)) {
        usage::CurrencyPurchaseLog(item, 0, o.price);
        result = BoosterBuy::Bought;
      }
      break;
    case BoosterCurrency::HostProduct: {
      const std::string product = "GameSkill" + std::to_string(kind_);
      // The goods of a paid product must have a way to the player before anything is asked.
      if (!PaidProductsAvailable()) {
        eng::Log::Warning("booster shop: " + product + " cannot be bought: the store sells nothing");
        ShowNotice(ShopText("PayFailed"));
      } else
        HostBridge::Instance().purchases.Buy(product);
      // Given whether the purchase was started or the notice was shown. It says nothing about
      // payment, so the panel isn't marked as sold.
      result = BoosterBuy::HostPurchase;
      break;
    }
  }
  After(result);
}

// ---------------------------------------------------------------- "BuySkillUIChina"

void BoosterPurchasePanel::InitUI() {
  kind_ = NextOnTheSpotPanel().purchaseKind;
  onBought_ = std::exchange(NextOnTheSpotPanel().onBought, nullptr);
  const std::string k = std::to_string(kind_);
  if (titleLabel) SetLanguageFont(*titleLabel, "BuySkillUIChina1");
  if (remarkLabel) SetLanguageFont(*remarkLabel, "BuySkillRemark" + k);
  if (icon) icon->SetSprite("Img/skill/skill_main_" + k);
  // Without a price the label shows "-" and the button is hidden, so the panel can still be read
  // and closed.
  price_ = InPlayBoosterPrice(kind_);
  if (priceLabel) priceLabel->text = price_ ? std::to_string(*price_) : "-";
  if (buyButton) buyButton->SetActive(price_.has_value());
  Refresh();
}

void BoosterPurchasePanel::Refresh() {
  if (balanceLabel) balanceLabel->text = std::to_string(Diamonds());
}

void BoosterPurchasePanel::OnBuy() {
  if (sold()) return;
  // Read again: the table is the price, not what the label said when the panel opened.
  price_ = InPlayBoosterPrice(kind_);
  // The price can be gone even though the button was shown; then nothing is taken and the panel
  // only refreshes.
  if (!price_) {
    After(BoosterBuy::NotOnSale);
    return;
  }
  const int kind = kind_;
  // Booster kinds 4, 5 and 6 are rewards 7, 8 and 9 for GrantReward.
  const int rewardId = kind + 3;
  // The reward is granted inside PayDiamondsFor's transaction, together with the payment. The
  // outcome is acted on only afterwards, in After.
  const BoosterBuy result = PayDiamondsFor(*price_, SpendCategory::Booster, [kind, rewardId, this] {
    GrantReward(rewardId, 1, gameObject(), true, "buyskill", std::to_string(kind));
  });
  if (result == BoosterBuy::Bought) usage::CurrencyPurchaseLog("buyskilltype" + std::to_string(kind), 0, *price_);
  After(result);
}

// ---------------------------------------------------------------- "BuyGangUI"

void BucketPurchasePanel::InitUI() {
  bucket_ = NextOnTheSpotPanel().bucket;
  // Both callbacks of the charge move into the panel, leaving the shared request with none.
  charge_ = std::exchange(NextOnTheSpotPanel().charge, {});
  // The offer number, not the bucket number, names the texts, events and price row: bucket 5 uses
  // "BuyGangRemark4". Only the picture goes by the bucket.
  const int t = offer();
  const std::string o = std::to_string(t);
  analytics::Event("ShowGangPay" + o);
  analytics::Event("ClickBuyGang" + o);
  analytics::Event("NewClickBuyGang:" + o + ":" + LevelText());
  if (titleLabel) SetLanguageFont(*titleLabel, "BuyGangTitle");
  if (remarkLabel) SetLanguageFont(*remarkLabel, "BuyGangRemark" + o);
  if (picture) picture->SetSprite("Img/game/bucket_" + std::to_string(bucket_));
  price_ = BucketOfferPrice(t);
  if (priceLabel) priceLabel->text = price_ ? std::to_string(*price_) : "-";
  if (buyButton) buyButton->SetActive(price_.has_value());
  Refresh();
}

void BucketPurchasePanel::Refresh() {
  if (balanceLabel) balanceLabel->text = std::to_string(Diamonds());
}

void BucketPurchasePanel::OnBuy() {
  if (sold()) return;
  // Read again at the tap, as in BoosterPurchasePanel, so the amount taken is the table's current
  // one.
  price_ = BucketOfferPrice(offer());
  if (!price_) {
    After(BoosterBuy::NotOnSale);
    return;
  }
  // A bucket that filled (or went) while the offer was up is not sold a charge it can't take.
  if (!charge_.wanted || !charge_.wanted()) {
    eng::Log::Info("bucket offer: bucket " + std::to_string(bucket_) + " takes no charge now; nothing is sold");
    // Closes without going through After: nothing was sold, so there is no reward sound and no
    // callback.
    UI::Instance().ClosePanel();
    return;
  }
  // The charge is filled after the diamonds are taken and within the same transaction; with too
  // few diamonds fill is never called.
  const BoosterBuy result = PayDiamondsFor(*price_, SpendCategory::Collector, [this] {
    if (charge_.fill) charge_.fill();
  });
  if (result == BoosterBuy::Bought) usage::CurrencyPurchaseLog("gang" + std::to_string(offer()), 0, *price_);
  After(result);
}

// ---------------------------------------------------------------- templates

namespace {

void BuildBoosterShop(GameObject* root, BoosterShopPanel* panel) {
  GameObject* bg = Frame(root, panel, {640, 880}, &panel->titleLabel);
  panel->balanceLabel = eng::Ref<eng::Label>(BalancePlate(bg, {0, 336}, &panel->balanceIcon));
  eng::Image* plate = Sliced(bg, "Top", "Img/ui/panel_inner", {560, 300}, {0, 150}, 40);
  plate->raycastTarget = false;
  // The sprite is only a starting picture: InitUI replaces it with the one for the requested kind.
  // The "+1" and booster icons in the rows are replaced the same way.
  panel->picture =
      eng::Ref<eng::Image>(Picture(plate->gameObject(), "CenterImg", "Img/skill/skill_main_1", {200, 200}, {0, 40}));
  panel->remarkLabel = eng::Ref<eng::Label>(Remark(plate->gameObject(), {520, 80}, {0, -100}));
  for (int i = 0; i < 3; ++i) {
    // Rows stand at y = -74, -202 and -330: a step of 128 for rows 116 high leaves a gap of 12.
    const float y = -74 - static_cast<float>(i) * 128;
    eng::Image* row = Sliced(bg, "BuySkillSon" + std::to_string(i + 1), "Img/ui/panel_item", {560, 116}, {0, y}, 30);
    row->raycastTarget = false;
    GameObject* r = row->gameObject();
    Picture(r, "Icon", "Img/icon/booster_1", {88, 88}, {-210, 0});
    Text(r, "Count", "+1", {120, 56}, 40, {-90, 0});
    GameObject* pay = PriceButton(r, "PayBtn", {210, 80}, {136, 0}, nullptr);
    // `i` is captured by value, so each button keeps its own index; a reference would dangle once
    // the loop has ended.
    panel->BindButton(pay, [panel, i] { panel->OnBuy(i); });
    panel->entries[i] = eng::Ref<GameObject>(r);
  }
}

void BuildBoosterPurchase(GameObject* root, BoosterPurchasePanel* panel) {
  GameObject* bg = Frame(root, panel, {600, 760}, &panel->titleLabel);
  // No icon reference is kept, because this panel takes diamonds only and the gem never changes.
  panel->balanceLabel = eng::Ref<eng::Label>(BalancePlate(bg, {0, 260}, nullptr));
  eng::Image* plate = Sliced(bg, "Image", "Img/ui/panel_inner", {520, 330}, {0, 30}, 40);
  plate->raycastTarget = false;
  panel->icon =
      eng::Ref<eng::Image>(Picture(plate->gameObject(), "Image1", "Img/skill/skill_main_4", {200, 200}, {0, 50}));
  panel->remarkLabel = eng::Ref<eng::Label>(Remark(plate->gameObject(), {480, 90}, {0, -105}));
  GameObject* buy = PriceButton(bg, "Button", {280, 100}, {0, -250}, &panel->priceLabel);
  // Kept so that InitUI can hide the whole button when there is no price.
  panel->buyButton = eng::Ref<GameObject>(buy);
  panel->BindButton(buy, [panel] { panel->OnBuy(); });
}

void BuildBucketPurchase(GameObject* root, BucketPurchasePanel* panel) {
  GameObject* bg = Frame(root, panel, {600, 760}, &panel->titleLabel);
  panel->balanceLabel = eng::Ref<eng::Label>(BalancePlate(bg, {0, 260}, nullptr));
  eng::Image* plate = Sliced(bg, "GangIcon", "Img/ui/panel_inner", {520, 330}, {0, 30}, 40);
  plate->raycastTarget = false;
  // Starts with bucket 1 and is replaced in InitUI by the picture of the bucket on offer.
  panel->picture =
      eng::Ref<eng::Image>(Picture(plate->gameObject(), "GamgIcon1", "Img/game/bucket_1", {200, 184}, {0, 55}));
  panel->remarkLabel = eng::Ref<eng::Label>(Remark(plate->gameObject(), {480, 90}, {0, -105}));
  GameObject* buy = PriceButton(bg, "PayGangBtn", {280, 100}, {0, -250}, &panel->priceLabel);
  panel->buyButton = eng::Ref<GameObject>(buy);
  panel->BindButton(buy, [panel] { panel->OnBuy(); });
}

}  // namespace

void RegisterBoosterShopPanels() {
  RegisterPanelTemplate<BoosterShopPanel>(BoosterShopPanel::kTemplatePath, BuildBoosterShop);
  RegisterPanelTemplate<BoosterPurchasePanel>(BoosterPurchasePanel::kTemplatePath, BuildBoosterPurchase);
  RegisterPanelTemplate<BucketPurchasePanel>(BucketPurchasePanel::kTemplatePath, BuildBucketPurchase);
}

}  // namespace hexpop
