/*
 * Sells lives for diamonds, through a refill at a fixed price or the rows of an offer table, and
 * lists host products and a rewarded video beside them. BuildLivesShop lays out the fixed parts
 * and stores references to them in the panel; InitUI then fills the offer list, and Refresh brings
 * the counts and the visible buttons up to date, about once a second while the panel updates. The
 * diamond buttons go through Buy, and After turns its result into sounds, a refresh or the diamond
 * shop.
 */
#include "economy/lives_shop.h"

#include "app/host_bridge.h"

#include <algorithm>

#include "app/dialog_manager.h"
#include "app/host_bridge.h"
#include "app/notice_panel.h"
#include "app/ui_build.h"
#include "data/data_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "economy/shop_panel.h"
#include "economy/shop_services.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

using namespace panel_parts;

namespace {
// The offers' list under the refill row, one row every kRowStep px.
constexpr float kOffersY = 94;
// Also the distance the list moves up when the refill row is hidden.
constexpr float kRowStep = 116;
}  // namespace

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

void Sound(std::string_view key) { PlaySoundEffect(key); }

// Running unlimited time counts as full whatever the number of lives.
bool LivesFull() { return Lives::UnlimitedSecondsLeft() > 0 || Lives::Refresh().lives >= kMaxLives; }

// Shared by the refill and the table offers. A count of zero or less is turned down before any
// diamonds are spent, and the lives are added only once the spending has succeeded. Both steps
// happen while the transaction object is in scope, so payment and goods belong together.
LivesBuy Buy(int lives, int diamonds) {
  if (lives <= 0) return LivesBuy::NothingToBuy;
  StoreTransaction buy;
  if (!SpendDiamonds(diamonds, SpendCategory::Lives)) return LivesBuy::TooFewDiamonds;
  Lives::AddLives(lives);
  return LivesBuy::Bought;
}

// A row of the shop: a heart picture, what it gives, and a button with its price.
GameObject* OfferRowView(GameObject* parent, const std::string& name, float y, const std::string& icon,
                         const std::string& what, const std::string& price, const std::string& priceIcon) {
  // Returns the button, not the row. Callers that need the whole row, to hide it or add to it,
  // take the button's parent.
  eng::Image* row = Sliced(parent, name, "Img/ui/panel_item", {540, 104}, {0, y}, 30);
  GameObject* r = row->gameObject();
  row->raycastTarget = false;
  Picture(r, "Icon", icon, {80, 80}, {-210, 0});
  Text(r, "What", what, {220, 50}, 34, {-60, 0});
  eng::Image* buy = Sliced(r, "Buy", "Img/ui/btn_green", {190, 76}, {160, 0}, 24);
  if (!priceIcon.empty()) Picture(buy->gameObject(), "Currency", priceIcon, {44, 44}, {-56, 2});
  // Without a currency icon the price sits in the middle of the button; with one it moves 18 px
  // right to make room.
  WhiteText(buy->gameObject(), "Price", price, {120, 44}, 30, {priceIcon.empty() ? 0.0f : 18.0f, 2});
  return buy->gameObject();
}

}  // namespace

LivesBuy BuyRefill() { return Buy(Lives::RefillCount(), kRefillDiamonds); }

// Reads the row afresh at the press, so count and price come from the table and not from the texts
// on the button. A missing, zero or negative value is logged and costs nothing.
LivesBuy BuyLivesOffer(const std::string& row) {
  const eng::TextTable& t = DataManager::Instance().livesOfferTable;
  const auto lives = t.TryGetInt(row, "ilove");
  const auto price = t.TryGetInt(row, "iGold");
  if (!lives || !price || *lives <= 0 || *price <= 0) {
    eng::Log::Error("ChinaBuyLive: row \"" + row + "\" needs positive \"ilove\" and \"iGold\"");
    return LivesBuy::NothingToBuy;
  }
  return Buy(*lives, *price);
}

void OpenLivesShop() {
  // A player who can't use more lives gets a notice instead of the panel.
  if (LivesFull()) {
    ShowNotice(ShopText("LivesFullNotice"));
    return;
  }
  UI::Instance().OpenPanel(UIPanelType::BuyLivesChinaUI);
}

namespace {
std::string OldPriceText(int old) { return ShopText("BuyLoveMoney1") + " " + std::to_string(old); }
}  // namespace

void LivesShopPanel::InitUI() {
  // After a language change Refresh redoes its own texts, but the old prices are written once when
  // the rows are built, so they are looked up by row name and rewritten here.
  languageRefresh_.Set([this] {
    Refresh();
    if (!offerList) return;
    const eng::TextTable& t = DataManager::Instance().livesOfferTable;
    for (const std::string& row : t.rows())
      if (GameObject* old = offerList->FindChild("Offer" + row + "/Old"))
        if (auto price = t.TryGetInt(row, "iOldMoney")) old->GetComponent<eng::Label>()->text = OldPriceText(*price);
  });
  // The rows are built only into an empty list, so a second InitUI doesn't double them.
  if (offerList && offerList->childCount() == 0) {
    const eng::TextTable& t = DataManager::Instance().livesOfferTable;
    float y = 0;
    for (const std::string& row : t.rows()) {
      const auto lives = t.TryGetInt(row, "ilove");
      const auto price = t.TryGetInt(row, "iGold");
      if (!lives || !price) {
        eng::Log::Error("ChinaBuyLive: row \"" + row + "\" needs \"ilove\" and \"iGold\"");
        // Skipped before y moves, so a bad row leaves no gap in the list.
        continue;
      }
      GameObject* buy = OfferRowView(offerList.get(), "Offer" + row, y, "Img/icon/heart", CountText(*lives),
                                     std::to_string(*price), "Img/icon/gem");
      // The old price is shown only when it is higher than the present one: 60 against 50 gets the
      // extra line, 50 against 50 doesn't.
      if (auto old = t.TryGetInt(row, "iOldMoney"); old && *old > *price)
        Text(buy->parent(), "Old", OldPriceText(*old), {140, 30}, 22, {-60, -34}, Color::Hex(0x8A6A50));
      // The press handler holds a reference it can test, so a press after the panel has gone does
      // nothing.
      eng::Ref<LivesShopPanel> self(this);
      BindButton(buy, [self, row] {
        if (self) self->After(BuyLivesOffer(row));
      });
      y -= kRowStep;
    }
    // Host products follow the table rows in the same column, since y carries on from the last
    // row. Their price text comes from the host product, and they start a purchase without passing
    // through Buy or After.
    if (PaidProductsAvailable()) {
      for (const char* product : {"Fivelives", "TwoHourUnlimitedLives"}) {
        const bool unlimited = std::string(product) == "TwoHourUnlimitedLives";
        GameObject* buy =
            OfferRowView(offerList.get(), product, y, unlimited ? "Img/icon/heart_infinite" : "Img/icon/heart",
                         unlimited ? "2h" : "x5", ProductPriceText(product), "");
        BindButton(buy, [p = std::string(product)] { StartPurchase(p); });
        paidButtons.emplace_back(buy->parent());
        y -= kRowStep;
      }
    }
  }
  Refresh();
}

// Reads the lives, the unlimited time and the diamonds anew on each call, so it can be run at any
// moment. The label checks let it work with a layout that lacks some of the parts.
void LivesShopPanel::Refresh() {
  const LivesClock c = Lives::Refresh();
  const int unlimited = Lives::UnlimitedSecondsLeft();
  if (livesLabel) livesLabel->text = unlimited > 0 ? "-" : std::to_string(c.lives);
  // Unlimited time comes first, then the countdown to the next life; with neither running the text
  // says the lives are full.
  if (timeLabel)
    timeLabel->text = unlimited > 0         ? Lives::UnlimitedText(unlimited)
                      : c.secondsToNext > 0 ? Lives::ClockText(c.secondsToNext)
                                            : ShopText("LoveFull");
  if (diamondsLabel) diamondsLabel->text = std::to_string(Diamonds());
  const bool refill = unlimited <= 0 && c.lives < kMaxLives;
  if (refillButton) refillButton->SetActive(refill);
  // The offers move up into the refill's place when it is hidden, so no gap is left.
  if (offerList)
    offerList->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, refill ? kOffersY : kOffersY + kRowStep});
  if (videoButton)
    videoButton->SetActive(c.lives < kMaxLives && RewardedVideosAvailable() &&
                           HostBridge::Instance().adverts.LoveAwardAvailable());
}

void LivesShopPanel::OnUpdate() {
  // Unscaled time keeps the countdown going when the game's time scale is changed or zero.
  sinceTick_ += eng::Time::unscaledDeltaTime();
  if (sinceTick_ < 1) return;
  sinceTick_ = 0;
  Refresh();
}

void LivesShopPanel::OnExit() { DialogManager::Instance().RunCloseChain(DialogType::BuyLivesChinaUI); }

// Too few diamonds opens the shop on its diamond tab and leaves this panel's texts to the next
// tick. The other results end in Refresh, and only a real purchase plays the sounds.
void LivesShopPanel::After(LivesBuy result) {
  if (result == LivesBuy::TooFewDiamonds) {
    OpenShop(ShopTab::Diamonds);
    return;
  }
  if (result == LivesBuy::Bought) {
    Sound("ui_coin");
    Sound("ui_reward");
  }
  Refresh();
}

namespace {

void BuildLivesShop(GameObject* root, LivesShopPanel* panel) {
  eng::Image* bg = Sliced(root, "bg", "Img/ui/panel_main", {620, 900}, {0, 0}, 72);
  GameObject* b = bg->gameObject();
  eng::Image* ribbon = Sliced(b, "Title", "Img/ui/panel_title", {420, 96}, {0, 442}, 40);
  // Decoration only, so it must not catch presses.
  ribbon->raycastTarget = false;
  Picture(ribbon->gameObject(), "Heart", "Img/icon/heart", {110, 110}, {0, 10});
  eng::Image* close = AddImage(b, "CloseButton", "Img/icon/btn_close", {84, 84}, {280, 420});
  panel->BindButton(close->gameObject(), [panel] { panel->OnCloseButton(); });

  eng::Image* plate = Sliced(b, "Lives", "Img/ui/panel_dark", {300, 76}, {-120, 330}, 30);
  Picture(plate->gameObject(), "Icon", "Img/icon/heart", {70, 70}, {-112, 2});
  panel->livesLabel = eng::Ref<eng::Label>(WhiteText(plate->gameObject(), "Count", "5", {50, 44}, 34, {-52, 2}));
  panel->timeLabel = eng::Ref<eng::Label>(WhiteText(plate->gameObject(), "Time", "", {150, 40}, 28, {60, 2}));
  eng::Image* gems = Sliced(b, "Diamonds", "Img/ui/panel_dark", {200, 76}, {170, 330}, 30);
  Picture(gems->gameObject(), "Icon", "Img/icon/gem", {60, 60}, {-70, 2});
  panel->diamondsLabel = eng::Ref<eng::Label>(WhiteText(gems->gameObject(), "Text", "0", {110, 44}, 32, {20, 2}));

  GameObject* refill =
      OfferRowView(b, "Refill", 210, "Img/icon/heart", "", std::to_string(kRefillDiamonds), "Img/icon/gem");
  // The row is made with an empty text, which is then filled by language key instead of a fixed
  // string.
  if (GameObject* what = refill->parent()->FindChild("What"))
    SetLanguageFont(*what->GetComponent<eng::Label>(), "LivesShopRefill");
  // The row is kept, not the button, so that Refresh hides the picture, text and price together.
  panel->refillButton = eng::Ref<GameObject>(refill->parent());
  eng::Ref<LivesShopPanel> self(panel);
  panel->BindButton(refill, [self] {
    if (self) self->After(BuyRefill());
  });

  GameObject* list = eng::CreateUiObject("Offers", b, {540, 500});
  list->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, kOffersY});
  // Left empty here, as InitUI takes an empty list as the sign to build the offers.
  panel->offerList = eng::Ref<GameObject>(list);

  eng::Image* video = Sliced(b, "VideoBtn", "Img/ui/btn_orange", {420, 90}, {0, -380}, 30);
  Picture(video->gameObject(), "Icon", "Img/icon/video", {60, 60}, {-160, 2});
  SetLanguageFont(*WhiteText(video->gameObject(), "Text", "", {300, 44}, 28, {30, 2}), "LivesShopVideo");
  panel->videoButton = eng::Ref<GameObject>(video->gameObject());
  panel->BindButton(video->gameObject(), [self] {
    PlayRewardedVideo(VideoUse::Life, [self](bool watched) {
      // The life is granted before the panel is tested, so a player who watched to the end gets it
      // even if the panel closed meanwhile. Only the redraw needs the panel.
      if (watched) HostBridge::Instance().adverts.LoveAward();
      if (self) self->Refresh();
    });
  });
}

}  // namespace

void RegisterLivesShop() { RegisterPanelTemplate<LivesShopPanel>(LivesShopPanel::kTemplatePath, BuildLivesShop); }

}  // namespace hexpop
