#pragma once
// The shop ("ChinaShop"): the balances, three tabs (gift packs, props, diamond packs), the
// ad-free button and the free video. The props tab sells the eleven offers of props_offers.h
// through the purchase panel ("BuyDaoju") and refreshes them for diamonds after the
// confirmation panel ("okbuyPanel"). Without paid products the gift tab is hidden and the
// diamond tab says there are no packs.
#include <string>
#include <vector>

#include "app/panel_stack.h"
#include "locale_audio/texts.h"
#include "platform/object.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

enum class ShopTab { Gifts, Props, Diamonds };

// Opens the shop on a tab over whatever is on screen; with the shop already up it switches tabs.
// The gift tab falls back to the props tab when there are no paid products.
void OpenShop(ShopTab tab);
// Registers the shop, its purchase panel and its refresh confirmation.
void RegisterShopPanels();

// Texts of a product row: the price as the store shows it ("ChinaShopUI4" with its price): the
// entry of the store's price list for the row's "googlekey" when it sent one, else the row's.
std::string ProductPriceText(const std::string& product);

class ShopPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/ChinaShopPanel";
  void InitUI() override;
  // Stays in view, without presses, under its purchase panels.
  void PauseUnderTop() override;
  void OnResume() override { Refresh(); }

  void ShowTab(ShopTab tab);
  ShopTab tab() const { return tab_; }
  // Balances, the props list with its sold marks, the video button.
  void Refresh();
  // The props tab's items, rebuilt from the current list.
  void BuildPropsItems();

  eng::Ref<eng::Label> diamondsLabel, coinsLabel, noPacksLabel;
  eng::Ref<eng::GameObject> tabButtons[3], tabPages[3], propsGrid, adFreeButton, videoButton;
  // The items of the props tab, slot by slot (row shown, sold mask).
  struct PropsItem {
    int row = 0;
    eng::Ref<eng::GameObject> item, soldMask;
  };
  std::vector<PropsItem> propsItems;

 private:
  void BuildGiftPage();
  void BuildDiamondPage();
  // The texts built from several ids: the prices and the offers.
  void RefillComposedTexts();
  ShopTab tab_ = ShopTab::Props;
  LanguageRefresh languageRefresh_;
};

// "BuyDaoju": one offer of the props tab, bought with the currency it is priced in.
class BuyOfferPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/BuyDaojuPanel";
  static constexpr float kToastSeconds = 1.0f;
  // The offer row the next panel shows.
  static int& Selected();
  void InitUI() override;
  void OnBuy();

  eng::Ref<eng::Label> titleLabel, nameLabel, infoLabel, balanceLabel, priceLabel, countLabel, buyLabel;
  eng::Ref<eng::Image> icon, balanceIcon, priceIcon;
  eng::Ref<eng::GameObject> toast;

 private:
  int row_ = 0;
};

// "okbuyPanel": the paid refresh of the props tab.
class RefreshConfirmPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/okbuyPanel";
  void InitUI() override;
  void OnConfirm();
  eng::Ref<eng::Label> titleLabel, questionLabel, balanceLabel;
};

}  // namespace hexpop
