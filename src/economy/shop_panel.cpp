/*
 * Builds the shop, its purchase panel and its refresh confirmation in code, and runs what their
 * buttons do. The Build functions at the end lay out each panel and store references to the parts
 * that change; InitUI fills those parts from the tables and balances. A press on a props item
 * stores its row in BuyOfferPanel::Selected and opens the purchase panel, which spends through
 * BuyOffer and then has the live shop refresh. The wanted tab travels the same way, through
 * RequestedTab, because a panel is opened by type alone. Gift and diamond packs go straight to
 * StartPurchase.
 */
#include "economy/shop_panel.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "app/button_press.h"
#include "app/host_bridge.h"
#include "app/notice_panel.h"
#include "app/ui_build.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "economy/props_offers.h"
#include "economy/shop_services.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/ui/ui.h"

namespace hexpop {

using namespace panel_parts;

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

constexpr Color kBrown = Color::Hex(0x5A2A00);
// Both arrays are indexed by ShopTab: gifts, props, diamonds. That is why the text ids are out of
// numeric order, the props tab taking ChinaShopUI3 and the diamond tab ChinaShopUI2.
constexpr const char* kTabTexts[3] = {"ChinaShopUI1", "ChinaShopUI3", "ChinaShopUI2"};
constexpr const char* kTabNames[3] = {"GiftTab", "PropsTab", "DiamondTab"};

// Holds the tab from OpenShop until the shop's InitUI takes it and resets it, so one request
// affects one opening. Empty means that no tab was asked for, and InitUI then starts from the gift
// tab.
std::optional<ShopTab>& RequestedTab() {
  static std::optional<ShopTab> tab;
  return tab;
}

void Sound(std::string_view key) { PlaySoundEffect(key); }

// Ids outside 1..17 are clamped so that the path stays within the numbered pictures: 0 gives
// signin_icon_1 and 20 gives signin_icon_17.
std::string RewardIcon(int id) { return "Img/SigninUI/signin_icon_" + std::to_string(std::clamp(id, 1, 17)); }

// Replaces the first match only and returns the text unchanged when the mark is missing, so a
// translation without "A1" shows without its figure.
std::string Replace(std::string text, std::string_view from, const std::string& to) {
  if (const size_t p = text.find(from); p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

// The badge's saving: from the struck-out price when the row has one, else the row's own figure.
std::string SaleText(const OfferRow& o) {
  const int price = o.paidInCoins ? o.coins : o.diamonds;
  const int old = o.paidInCoins ? o.oldCoins : o.oldDiamonds;
  // Whole percent, rounded down: 200 struck out and 150 asked gives 5000 / 200 = 25, while 30 and
  // 20 give 33. With prices of 0 or more, this test also keeps an old price of 0 from being
  // divided by.
  if (old > price) return std::to_string((old - price) * 100 / old);
  return o.sale;
}

// Null without a UI or a live shop, so callers must test the result.
ShopPanel* LiveShop() {
  return UI::Exists() ? dynamic_cast<ShopPanel*>(UI::Instance().LivePanel(UIPanelType::Shop)) : nullptr;
}

// The reward items of a "shoplb" row: "id|count" joined by "F".
std::vector<std::pair<int, int>> PackItems(int pack) {
  std::vector<std::pair<int, int>> items;
  const std::string key = std::to_string(pack);
  const std::string* data = DataManager::Instance().shopPackTable.TryGet(key, "sdata");
  if (!data) {
    eng::Log::Error("shoplb: no row " + key + " with \"sdata\"");
    return items;
  }
  std::stringstream in(*data);
  std::string item;
  // "1|5F2|300" gives (1, 5) and (2, 300). A trailing F adds no item, but a doubled one yields an
  // empty item. That is logged and skipped, like any item without a bar or with a number that does
  // not parse, and the rest of the pack is kept.
  while (std::getline(in, item, 'F')) {
    const size_t bar = item.find('|');
    const auto id = bar == std::string::npos ? std::nullopt : ParseInt32Strict(item.substr(0, bar));
    const auto count = bar == std::string::npos ? std::nullopt : ParseInt32Strict(item.substr(bar + 1));
    if (!id || !count) {
      eng::Log::Error("shoplb: row " + key + " \"sdata\" item \"" + item + "\" is not id|count");
      continue;
    }
    items.emplace_back(*id, *count);
  }
  return items;
}

}  // namespace

std::string ProductPriceText(const std::string& product) {
  // The store's own price, in the player's currency, wins over the table's.
  if (const std::string* storeId = DataManager::Instance().productTable.TryGet(product, "googlekey");
      storeId && !storeId->empty() && HostBridge::Exists())
    if (const auto listed = HostBridge::Instance().prices.PriceOf(*storeId))
      return Replace(ShopText("ChinaShopUI4"), "A1", *listed);
  // Reached when the row has no store id, the host bridge is absent or the store listed no price
  // for the id. The table's figure gets its dollar sign here: 0.99 goes into the text as $0.99 in
  // place of A1.
  const std::string* price = DataManager::Instance().productTable.TryGet(product, "iMoneyiosen");
  if (!price || price->empty()) {
    eng::Log::Error("ChinaPay: product \"" + product + "\" has no \"iMoneyiosen\"");
    return "";
  }
  return Replace(ShopText("ChinaShopUI4"), "A1", "$" + *price);
}

void OpenShop(ShopTab tab) {
  // Done before both paths below, so that neither a live shop nor a new one is asked for the
  // hidden gift tab.
  if (tab == ShopTab::Gifts && !PaidProductsAvailable()) tab = ShopTab::Props;
  // A shop that has already exited is not reused; switching its tab would show the player nothing.
  if (ShopPanel* shop = LiveShop(); shop && !shop->exited()) {
    shop->ShowTab(tab);
    return;
  }
  // Stored before OpenPanel, because the new shop reads it in InitUI.
  RequestedTab() = tab;
  UI::Instance().OpenPanel(UIPanelType::Shop);
}

// ---------------------------------------------------------------- the shop

void ShopPanel::InitUI() {
  languageRefresh_.Set([this] { RefillComposedTexts(); });
  BuildGiftPage();
  BuildDiamondPage();
  BuildPropsItems();
  ShopTab tab = RequestedTab().value_or(ShopTab::Gifts);
  RequestedTab().reset();
  // Repeats the fallback of OpenShop, because a shop opened by another way has no request and
  // starts from the gift default.
  if (tab == ShopTab::Gifts && !PaidProductsAvailable()) tab = ShopTab::Props;
  // Without the gift tab the other two sit in the middle.
  const bool paid = PaidProductsAvailable();
  if (tabButtons[0]) tabButtons[0]->SetActive(paid);
  // With paid products tabs 1 and 2 sit at x 0 and 212, without them at -106 and 106. The spacing
  // stays 212 in both cases.
  for (int i = 1; i < 3; ++i)
    if (tabButtons[i])
      tabButtons[i]->GetComponent<eng::RectTransform>()->SetAnchoredPosition(
          {paid ? static_cast<float>(i - 1) * 212 : (i == 1 ? -106.0f : 106.0f), 396});
  // The ad-free offer needs paid products and an IsClearAd value other than 1. When its button is
  // hidden, the video button moves from x 160 to the middle.
  const bool adFree = paid && RawStore::Instance().GetInt("IsClearAd", 0) != 1;
  if (adFreeButton) adFreeButton->SetActive(adFree);
  if (videoButton) videoButton->GetComponent<eng::RectTransform>()->SetAnchoredPosition({adFree ? 160.0f : 0.0f, -520});
  ShowTab(tab);
  Refresh();
}

void ShopPanel::RefillComposedTexts() {
  // Pages 0 and 2 hold the gift and diamond cards. The build methods name each card with its
  // product id, and that name is the key for the price here, so renaming a card breaks the lookup.
  // Children without a Buy/Price label, such as NoPacks, are skipped.
  for (int page : {0, 2})
    if (GameObject* p = tabPages[page].get())
      for (int i = 0; i < p->childCount(); ++i)
        if (GameObject* price = p->GetChild(i)->FindChild("Buy/Price"))
          price->GetComponent<eng::Label>()->text = ProductPriceText(p->GetChild(i)->name);
  BuildPropsItems();
  for (PropsItem& p : propsItems)
    if (p.soldMask) p.soldMask->SetActive(OfferSold(p.row));
}

void ShopPanel::PauseUnderTop() { canvasGroup()->blocksRaycasts = false; }

void ShopPanel::ShowTab(ShopTab tab) {
  tab_ = tab;
  // The pages stay alive and are only shown or hidden, so switching tabs rebuilds nothing. The
  // index is compared with the enum value, which ties the order of ShopTab to the two arrays.
  for (int i = 0; i < 3; ++i) {
    const bool on = i == static_cast<int>(tab);
    if (tabPages[i]) tabPages[i]->SetActive(on);
    if (tabButtons[i]) tabButtons[i]->GetComponent<eng::Image>()->SetSprite(on ? "Img/ui/tab_on" : "Img/ui/tab_off");
  }
}

void ShopPanel::Refresh() {
  if (diamondsLabel) diamondsLabel->text = std::to_string(Diamonds());
  if (coinsLabel) coinsLabel->text = std::to_string(Coins());
  const OfferList list = CurrentOffers(eng::Engine::Get().random());
  // The items are rebuilt only when the rows differ in number, value or order. A purchase that
  // leaves the rows as they were needs just the sold masks below.
  bool same = propsItems.size() == list.rows.size();
  for (size_t i = 0; same && i < propsItems.size(); ++i) same = propsItems[i].row == list.rows[i];
  if (!same) BuildPropsItems();
  for (PropsItem& p : propsItems)
    if (p.soldMask) p.soldMask->SetActive(OfferSold(p.row));
  if (videoButton) {
    // The stored time must have passed, so the button is still hidden in that very second. Without
    // a stored time the default of 0 makes the video due at once.
    const bool due = GameClock::NowSeconds() > GetKeyInt("DB_VideoNextTime", 0);
    videoButton->SetActive(due);
  }
}

void ShopPanel::BuildPropsItems() {
  if (!propsGrid) return;
  // Walking from the last child down keeps the remaining indices valid whether or not a destroyed
  // child leaves its parent at once.
  for (int i = propsGrid->childCount() - 1; i >= 0; --i) eng::Destroy(propsGrid->GetChild(i));
  // The old entries refer to the objects just destroyed. The new ones are added in slot order,
  // which Refresh relies on when it compares them with the list by index.
  propsItems.clear();
  const OfferList list = CurrentOffers(eng::Engine::Get().random());
  for (int slot = 0; slot < kOfferSlots; ++slot) {
    const int row = list.rows[static_cast<size_t>(slot)];
    // Three columns 212 apart, rows 186 apart: slot 0 lands at (-212, 200), slot 4 at (0, 14) and
    // slot 10 at (0, -358).
    const Vec2 at{static_cast<float>(slot % 3 - 1) * 212, 200 - static_cast<float>(slot / 3) * 186};
    eng::Image* item =
        Sliced(propsGrid.get(), "Item" + std::to_string(slot + 1), "Img/ui/panel_item", {200, 176}, at, 30);
    GameObject* it = item->gameObject();
    PropsItem entry;
    entry.row = row;
    entry.item = eng::Ref<GameObject>(it);
    const std::optional<OfferRow> o = ReadOfferRow(row, list.coinRow);
    // A row that cannot be read still takes its slot, drawn with a dash and deaf to presses, so
    // slots and list indices stay in step.
    if (o) {
      Picture(it, "Icon", RewardIcon(o->rewardId), {84, 84}, {-36, 40});
      // A day-long offer shows a count of one whatever its count field holds. The DayLong tag is
      // added for booster ids 4..9 only.
      Text(it, "Count", CountText(o->dayLong() ? 1 : o->count), {80, 36}, 28, {50, 40});
      if (o->dayLong() && o->rewardId >= 4 && o->rewardId <= 9)
        SetLanguageFont(*WhiteText(it, "DayLong", "", {100, 30}, 20, {-36, -10}), "ChinaShopUI10");
      // A sale field of "0" switches the badge off even when the row has an old price; otherwise
      // SaleText picks the figure.
      if (o->sale != "0")
        Text(Sliced(it, "Sale", "Img/ui/btn_red", {110, 36}, {-46, 70}, 14)->gameObject(), "Text",
             Replace(ShopText("ChinaShopUI9"), "A1", SaleText(*o)), {96, 28}, 20, {}, Color::White());
      eng::Image* buy =
          Sliced(it, "Buy", o->paidInCoins ? "Img/ui/btn_orange" : "Img/ui/btn_green", {176, 58}, {0, -50}, 24);
      // The price plate lets presses through to the item behind it, since the whole item is the
      // button bound below.
      buy->raycastTarget = false;
      Picture(buy->gameObject(), "Currency", o->paidInCoins ? "Img/icon/coin" : "Img/icon/gem", {40, 40}, {-58, 2});
      WhiteText(buy->gameObject(), "Price", std::to_string(o->paidInCoins ? o->coins : o->diamonds), {100, 40}, 28,
                {16, 2});
      const int old = o->paidInCoins ? o->oldCoins : o->oldDiamonds;
      if (old > (o->paidInCoins ? o->coins : o->diamonds))
        Text(it, "OldPrice", std::to_string(old), {80, 26}, 20, {54, 6}, Color::Hex(0x8A6A50));
    } else {
      Text(it, "Broken", "-", {60, 60}, 40);
    }
    eng::Image* mask = Sliced(it, "SoldMask", "Img/ui/mask_dim", {200, 176}, {}, 30);
    mask->raycastTarget = false;
    Picture(mask->gameObject(), "Check", "Img/icon/check", {80, 80}, {});
    mask->gameObject()->SetActive(!o || OfferSold(row));
    entry.soldMask = eng::Ref<GameObject>(mask->gameObject());
    // The closure keeps the row by value and asks OfferSold at press time, because the sale may
    // have happened after this item was built. Selected is set before OpenPanel, as the purchase
    // panel reads it in InitUI.
    BindButton(it, [row, broken = !o] {
      if (broken || OfferSold(row)) return;
      BuyOfferPanel::Selected() = row;
      UI::Instance().OpenPanel(UIPanelType::BuyBooster);
    });
    propsItems.push_back(entry);
  }
}

void ShopPanel::BuildGiftPage() {
  GameObject* page = tabPages[0].get();
  // A page that already has children is left alone, so a second call does not double the cards.
  if (!page || page->childCount() > 0) return;
  for (int n = 1; n <= 3; ++n) {
    // The id serves as the card's name, the key of its price and the product to purchase. The same
    // n picks the "shoplb" row, so Bubble_LB2 shows the rewards of row 2.
    const std::string product = "Bubble_LB" + std::to_string(n);
    eng::Image* item =
        Sliced(page, product, "Img/ui/panel_item", {600, 200}, {0, 230 - static_cast<float>(n - 1) * 220}, 30);
    GameObject* it = item->gameObject();
    Picture(it, "Gift", "Img/icon/gift", {110, 110}, {-230, 10});
    const auto items = PackItems(n);
    // At most four rewards are drawn, at x -130, -35, 60 and 155.
    for (size_t k = 0; k < items.size() && k < 4; ++k) {
      // The items above the price button's row, so a fourth count stays clear of it.
      const float x = -130 + static_cast<float>(k) * 95;
      Picture(it, "Reward" + std::to_string(k + 1), RewardIcon(items[k].first), {70, 70}, {x, 40});
      std::string count = CountText(items[k].second);
      count[0] = 'X';  // the gift tab writes its counts with a capital
      Text(it, "Count" + std::to_string(k + 1), count, {96, 30}, 24, {x, -12});
    }
    eng::Image* buy = Sliced(it, "Buy", "Img/ui/btn_green", {150, 64}, {220, -60}, 24);
    WhiteText(buy->gameObject(), "Price", ProductPriceText(product), {130, 44}, 30, {0, 2});
    BindButton(buy->gameObject(), [product] { StartPurchase(product); });
  }
}

void ShopPanel::BuildDiamondPage() {
  GameObject* page = tabPages[2].get();
  if (!page || page->childCount() > 0) return;
  // The label is made in both cases but shown only without paid products, when the page holds
  // nothing else. Being a child of the page, it also marks the page as built.
  noPacksLabel = eng::Ref<eng::Label>(Text(page, "NoPacks", "", {560, 160}, 32, {0, 60}));
  SetLanguageFont(*noPacksLabel, "ShopNoPacks");
  noPacksLabel->wrap = true;
  noPacksLabel->gameObject()->SetActive(!PaidProductsAvailable());
  if (!PaidProductsAvailable()) return;
  const eng::TextTable& products = DataManager::Instance().productTable;
  for (int n = 1; n <= 5; ++n) {
    const std::string product = "Bubble_GOLD" + std::to_string(n);
    eng::Image* item =
        Sliced(page, product, "Img/ui/panel_item", {600, 116}, {0, 290 - static_cast<float>(n - 1) * 130}, 30);
    GameObject* it = item->gameObject();
    Picture(it, "Gem", "Img/payiconcn/buygem_gem_" + std::to_string(n), {100, 100}, {-230, 0});
    const std::string* count = products.TryGet(product, "zhuanshi1");
    // A missing count shows as "?" instead of leaving the card out. The bonus is a percentage and
    // is drawn only from 1 up.
    Text(it, "Count", count ? *count : "?", {160, 50}, 40, {-80, 8});
    if (auto bonus = products.TryGetInt(product, "zhuanshi2"); bonus && *bonus >= 1)
      Text(it, "Bonus", "+" + std::to_string(*bonus) + "%", {100, 32}, 26, {-80, -32}, Color::Hex(0xC0301A));
    eng::Image* buy = Sliced(it, "Buy", "Img/ui/btn_green", {170, 70}, {200, 0}, 24);
    WhiteText(buy->gameObject(), "Price", ProductPriceText(product), {150, 46}, 30, {0, 2});
    BindButton(buy->gameObject(), [product] { StartPurchase(product); });
  }
}

// ---------------------------------------------------------------- purchase of an offer

int& BuyOfferPanel::Selected() {
  static int row = 0;
  return row;
}

void BuyOfferPanel::InitUI() {
  const OfferList list = CurrentOffers(eng::Engine::Get().random());
  row_ = Selected();
  // Opened without a choice (a screenshot), it shows the first offer.
  if (std::find(list.rows.begin(), list.rows.end(), row_) == list.rows.end()) row_ = list.rows[0];
  const std::optional<OfferRow> o = ReadOfferRow(row_, list.coinRow);
  // Without a readable row there is no good or price to show, so the panel closes before any part
  // is filled.
  if (!o) {
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    return;
  }
  const std::string kind = std::to_string(o->kind);
  if (titleLabel) SetLanguageFont(*titleLabel, "BuyDaojuUI1");
  if (buyLabel) SetLanguageFont(*buyLabel, "BuyDaojuUI2");
  // The offer's kind picks both texts: kind 3 takes ShopDaojuInfo3 as the name and
  // ShopDaojuInfo3_1 as the description.
  if (nameLabel) SetLanguageFont(*nameLabel, "ShopDaojuInfo" + kind);
  if (infoLabel) SetLanguageFont(*infoLabel, "ShopDaojuInfo" + kind + "_1");
  if (icon) icon->SetSprite(RewardIcon(o->rewardId));
  if (countLabel) countLabel->text = o->dayLong() ? ShopText("ChinaShopUI10") : "x" + std::to_string(o->count);
  const char* currency = o->paidInCoins ? "Img/icon/coin" : "Img/icon/gem";
  if (balanceIcon) balanceIcon->SetSprite(currency);
  if (priceIcon) priceIcon->SetSprite(currency);
  // Balance and price are both in the offer's own currency. They are read once for display;
  // whether the player can pay is decided by BuyOffer.
  if (balanceLabel) balanceLabel->text = std::to_string(o->paidInCoins ? Coins() : Diamonds());
  if (priceLabel) priceLabel->text = std::to_string(o->paidInCoins ? o->coins : o->diamonds);
  if (toast) toast->SetActive(false);
}

void BuyOfferPanel::OnBuy() {
  // BuyOffer decides the outcome and this method answers it on screen. Too few coins is the one
  // case that keeps the panel open; too few diamonds leads to the diamond packs, and the last
  // three cases just close.
  switch (BuyOffer(row_, eng::Engine::Get().random())) {
    case BuyOutcome::Bought:
      Sound("ui_coin");
      Sound("ui_reward");
      UI::Instance().ClosePanel();
      break;
    case BuyOutcome::TooFewCoins:
      if (toast) {
        toast->SetActive(true);
        // The panel may close before the second is over, so the timer is linked to its object and
        // the captured reference is tested before use.
        eng::Tween::DelayedCall(kToastSeconds, [t = toast] {
          if (t) t->SetActive(false);
        }).SetLink(gameObject());
      }
      break;
    case BuyOutcome::TooFewDiamonds:
      // Closed first, so that the purchase panel is out of the way when OpenShop switches the live
      // shop to the diamond tab or opens a new one.
      UI::Instance().ClosePanel(PanelExit::AtOnce);
      OpenShop(ShopTab::Diamonds);
      break;
    case BuyOutcome::AlreadySold:
    case BuyOutcome::NotOnSale:
    case BuyOutcome::BrokenRow: UI::Instance().ClosePanel(); break;
  }
  // Runs after every outcome, since a refusal can also mean that the shop shows an outdated list.
  // The shop is looked up again because this panel can be open without one.
  if (ShopPanel* shop = LiveShop()) shop->Refresh();
}

// ---------------------------------------------------------------- refresh confirmation

void RefreshConfirmPanel::InitUI() {
  if (titleLabel) SetLanguageFont(*titleLabel, "shoprefresh1");
  if (questionLabel) SetLanguageFont(*questionLabel, "shoprefresh2");
  if (balanceLabel) balanceLabel->text = std::to_string(Diamonds());
}

void RefreshConfirmPanel::OnConfirm() {
  // The outcome picks what follows: too few diamonds leads to the diamond tab, anything else plays
  // the coin sound and refreshes the shop, which rebuilds its items if the rows changed.
  const RefreshOutcome r = PaidRefresh(eng::Engine::Get().random());
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  if (r == RefreshOutcome::TooFewDiamonds) {
    OpenShop(ShopTab::Diamonds);
    return;
  }
  Sound("ui_coin");
  if (ShopPanel* shop = LiveShop()) shop->Refresh();
}

// ---------------------------------------------------------------- templates

namespace {

// The frame shared by the three panels, placed from its size: for {600, 640} the ribbon sits at y
// 312 and the close button at (270, 290). It returns the background, to which callers add their
// parts. Two of them find the title label again by the names Title and TitleText, so those names
// must stay.
GameObject* Frame(GameObject* root, BasePanel* panel, Vec2 size, Vec2 at, std::string_view titleKey) {
  eng::Image* bg = Sliced(root, "bg", "Img/ui/panel_main", size, at, 72);
  eng::Image* ribbon = Sliced(bg->gameObject(), "Title", "Img/ui/panel_title", {420, 96}, {0, size.y / 2 - 8}, 40);
  ribbon->raycastTarget = false;
  eng::Label* t = WhiteText(ribbon->gameObject(), "TitleText", "", {340, 56}, 40, {0, 6});
  t->SetOutline(Color::Hex(0x7A1040), 3);
  SetLanguageFont(*t, titleKey, {}, true);
  eng::Image* close =
      AddImage(bg->gameObject(), "CloseButton", "Img/icon/btn_close", {84, 84}, {size.x / 2 - 30, size.y / 2 - 30});
  panel->BindButton(close->gameObject(), [panel] { panel->OnCloseButton(); });
  return bg->gameObject();
}

// Returns the label of the number, not the plate; a caller that also needs the icon goes through
// the label's parent, as BuildBuyOffer does.
eng::Label* Balance(GameObject* parent, const std::string& name, const std::string& icon, Vec2 at) {
  eng::Image* plate = Sliced(parent, name, "Img/ui/panel_dark", {240, 64}, at, 30);
  plate->raycastTarget = false;
  Picture(plate->gameObject(), "Icon", icon, {64, 64}, {-96, 2});
  return WhiteText(plate->gameObject(), "Text", "0", {150, 44}, 32, {20, 2});
}

void PlayShopVideo(ShopPanel* panel) {
  // The video can outlast the shop, so the callback holds a reference it can test instead of the
  // raw pointer. A video that was not watched through changes nothing here.
  eng::Ref<ShopPanel> self(panel);
  // The ladder's row is granted by the adverts as the video pays.
  PlayRewardedVideo(VideoUse::FreeVideo, [self](bool watched) {
    if (!watched) return;
    if (self) self->Refresh();
  });
}

void BuildShop(GameObject* root, ShopPanel* panel) {
  GameObject* bg = Frame(root, panel, {680, 1180}, {0, -10}, "ChinaShopUITitle1");
  panel->coinsLabel = eng::Ref<eng::Label>(Balance(bg, "Coins", "Img/icon/coin", {-150, 480}));
  panel->diamondsLabel = eng::Ref<eng::Label>(Balance(bg, "Diamonds", "Img/icon/gem", {150, 480}));
  for (int i = 0; i < 3; ++i) {
    eng::Image* tab = Sliced(bg, kTabNames[i], "Img/ui/tab_off", {204, 76}, {static_cast<float>(i - 1) * 212, 396}, 30);
    SetLanguageFont(*WhiteText(tab->gameObject(), "Text", "", {180, 46}, 30, {0, 2}), kTabTexts[i]);
    panel->tabButtons[i] = eng::Ref<GameObject>(tab->gameObject());
    // Each closure needs its own copy of the tab, as the loop has moved on by the time of a press.
    // The cast relies on ShopTab being in the order of the arrays.
    const ShopTab t = static_cast<ShopTab>(i);
    panel->BindButton(tab->gameObject(), [panel, t] {
      Sound("ButtonClick");
      panel->ShowTab(t);
    });
    // The pages are made empty: the gift and diamond cards come from InitUI, and the props page
    // gets its header and grid below.
    GameObject* page = eng::CreateUiObject(std::string(kTabNames[i]) + "Page", bg, {640, 900});
    panel->tabPages[i] = eng::Ref<GameObject>(page);
  }
  GameObject* props = panel->tabPages[1].get();
  eng::Label* every = Text(props, "ChinaShopUI8", "", {380, 44}, 28, {-120, 322});
  SetLanguageFont(*every, "ChinaShopUI8");
  every->wrap = true;
  eng::Image* refresh = Sliced(props, "RefreshBtn", "Img/ui/btn_blue", {220, 70}, {200, 322}, 24);
  SetLanguageFont(*WhiteText(refresh->gameObject(), "Text", "", {120, 40}, 28, {-36, 2}), "ChinaShopUI7");
  Picture(refresh->gameObject(), "Gem", "Img/icon/gem", {36, 36}, {50, 2});
  WhiteText(refresh->gameObject(), "Price", std::to_string(kRefreshDiamonds), {50, 36}, 26, {86, 2});
  // This button spends nothing; it opens the confirmation, and PaidRefresh runs from there. Both
  // show kRefreshDiamonds, so their prices agree.
  panel->BindButton(refresh->gameObject(), [] { UI::Instance().OpenPanel(UIPanelType::ConfirmPurchase); });
  // The offers have a grid of their own because BuildPropsItems destroys every child of propsGrid;
  // the header would go with them if it sat in there.
  GameObject* grid = eng::CreateUiObject("Items", props, {640, 760});
  panel->propsGrid = eng::Ref<GameObject>(grid);

  eng::Image* adFree = Sliced(bg, "AdFreeBtn", "Img/ui/btn_orange", {280, 90}, {-160, -520}, 30);
  Picture(adFree->gameObject(), "Icon", "Img/icon/ad_free", {60, 60}, {-100, 2});
  SetLanguageFont(*WhiteText(adFree->gameObject(), "Text", "", {130, 36}, 24, {20, 16}), "ADS_FREE");
  WhiteText(adFree->gameObject(), "Price", ProductPriceText("Adsfree"), {130, 30}, 22, {20, -18});
  panel->BindButton(adFree->gameObject(), [] { StartPurchase("Adsfree"); });
  panel->adFreeButton = eng::Ref<GameObject>(adFree->gameObject());

  eng::Image* video = Sliced(bg, "VideoBtn", "Img/ui/btn_green", {280, 90}, {160, -520}, 30);
  Picture(video->gameObject(), "Icon", "Img/icon/video", {60, 60}, {-100, 2});
  // The texts take the whole button right of the icon; the remark may take two lines, as
  // "watch a video to claim" does in most languages.
  SetLanguageFont(*WhiteText(video->gameObject(), "Text", "", {196, 34}, 24, {32, 20}), "AdRewardText1");
  eng::Label* remark = WhiteText(video->gameObject(), "Remark", "", {196, 44}, 17, {32, -18});
  remark->wrap = true;
  remark->lineSpacing = 0.85f;
  SetLanguageFont(*remark, "AdRewardText2");
  panel->BindButton(video->gameObject(), [panel] { PlayShopVideo(panel); });
  panel->videoButton = eng::Ref<GameObject>(video->gameObject());
}

void BuildBuyOffer(GameObject* root, BuyOfferPanel* panel) {
  eng::Label* title = nullptr;
  GameObject* bg = Frame(root, panel, {600, 640}, {0, 0}, "");
  // Frame was given an empty title key, so the label is fetched here for InitUI to set its text.
  title = bg->FindChild("Title")->FindChild("TitleText")->GetComponent<eng::Label>();
  panel->titleLabel = eng::Ref<eng::Label>(title);
  eng::Label* balance = Balance(bg, "Balance", "Img/icon/gem", {0, 220});
  panel->balanceLabel = eng::Ref<eng::Label>(balance);
  panel->balanceIcon =
      eng::Ref<eng::Image>(balance->gameObject()->parent()->FindChild("Icon")->GetComponent<eng::Image>());
  eng::Image* plate = Sliced(bg, "Item", "Img/ui/panel_inner", {520, 250}, {0, 40}, 40);
  GameObject* p = plate->gameObject();
  // This icon and the "x1" and "0" texts are placeholders, which InitUI replaces from the chosen
  // row.
  panel->icon = eng::Ref<eng::Image>(Picture(p, "Icon", RewardIcon(4), {120, 120}, {-170, 20}));
  panel->countLabel = eng::Ref<eng::Label>(Text(p, "Count", "x1", {140, 40}, 30, {-170, -70}));
  panel->nameLabel = eng::Ref<eng::Label>(Text(p, "Name", "", {320, 48}, 34, {80, 70}));
  eng::Label* info = Text(p, "Info", "", {320, 130}, 24, {80, -30});
  info->wrap = true;
  panel->infoLabel = eng::Ref<eng::Label>(info);
  eng::Image* buy = Sliced(bg, "BuyBtn", "Img/ui/btn_green", {300, 100}, {0, -190}, 40);
  panel->priceIcon = eng::Ref<eng::Image>(Picture(buy->gameObject(), "Currency", "Img/icon/gem", {50, 50}, {-100, 4}));
  panel->priceLabel = eng::Ref<eng::Label>(WhiteText(buy->gameObject(), "Price", "0", {90, 44}, 34, {-30, 4}));
  panel->buyLabel = eng::Ref<eng::Label>(WhiteText(buy->gameObject(), "Text", "", {110, 44}, 32, {70, 4}));
  panel->BindButton(buy->gameObject(), [panel] { panel->OnBuy(); });
  eng::Image* toast = Sliced(bg, "Toast", "Img/ui/panel_tip", {480, 90}, {0, -60}, 40);
  toast->raycastTarget = false;
  SetLanguageFont(*Text(toast->gameObject(), "Text", "", {440, 60}, 28), "ShopFewCoins");
  // Starts hidden; OnBuy shows it when the coins do not suffice.
  toast->gameObject()->SetActive(false);
  panel->toast = eng::Ref<GameObject>(toast->gameObject());
}

void BuildRefreshConfirm(GameObject* root, RefreshConfirmPanel* panel) {
  GameObject* bg = Frame(root, panel, {560, 480}, {0, 0}, "");
  panel->titleLabel = eng::Ref<eng::Label>(bg->FindChild("Title")->FindChild("TitleText")->GetComponent<eng::Label>());
  panel->balanceLabel = eng::Ref<eng::Label>(Balance(bg, "Balance", "Img/icon/gem", {0, 130}));
  eng::Label* q = Text(bg, "Question", "", {460, 120}, 30, {0, 10});
  q->wrap = true;
  panel->questionLabel = eng::Ref<eng::Label>(q);
  eng::Image* ok = Sliced(bg, "OkBtn", "Img/ui/btn_green", {260, 96}, {0, -140}, 40);
  Picture(ok->gameObject(), "Gem", "Img/icon/gem", {50, 50}, {-50, 4});
  WhiteText(ok->gameObject(), "Price", std::to_string(kRefreshDiamonds), {70, 44}, 36, {20, 4});
  panel->BindButton(ok->gameObject(), [panel] { panel->OnConfirm(); });
}

}  // namespace

// Ties each template path to its builder, which fills the panel's public references. InitUI tests
// such a reference before using it, so a label or button left out of a builder costs only that
// part.
void RegisterShopPanels() {
  RegisterPanelTemplate<ShopPanel>(ShopPanel::kTemplatePath, BuildShop);
  RegisterPanelTemplate<BuyOfferPanel>(BuyOfferPanel::kTemplatePath, BuildBuyOffer);
  RegisterPanelTemplate<RefreshConfirmPanel>(RefreshConfirmPanel::kTemplatePath, BuildRefreshConfirm);
}

}  // namespace hexpop
