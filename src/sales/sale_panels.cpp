/*
 * Builds the sale panels and the map's countdown plate in code and connects them to the sale
 * rules. RegisterSalePanels ties each template path to a builder that creates widgets with sample
 * or empty content and stores references on the panel; InitUI or Refresh then fills them in.
 * Button presses go back to the panel, which claims a free gift, starts a purchase or opens the
 * shop. A purchase's result is not returned to the button handler: the panels poll stored values
 * in OnUpdate and close themselves when those change. DataManager carries the product key into the
 * gift and special packs, and flags telling the gift pack what to resume on closing.
 */
#include "sales/sale_panels.h"

#include <algorithm>

#include "app/button_press.h"
#include "app/scene_flow.h"
#include "app/ui_build.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "economy/purchase_grant.h"
#include "economy/reward_dispatcher.h"
#include "economy/shop_panel.h"
#include "economy/shop_services.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/events.h"
#include "platform/ui/ui.h"
#include "rewards/reward_panels.h"

namespace hexpop {

using namespace panel_parts;
using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

// One callback shared by SetSaleLevelStart, which writes through the returned reference, and
// GiftPackPanel::OnExit, which runs it. It stays empty until it is set, so it has to be tested
// before the call.
std::function<void()>& LevelStart() {
  static std::function<void()> start;
  return start;
}

std::string SelectedLevel() { return std::to_string(LevelManager::Get().selectedLevel); }

GameObject* CloseButton(GameObject* parent, BasePanel* panel, Vec2 at) {
  eng::Image* close = AddImage(parent, "CloseButton", "Img/icon/btn_close", {84, 84}, at);
  // As last sibling the button lies above the children added before it; children added later come
  // after it again.
  close->gameObject()->SetAsLastSibling();
  panel->BindButton(close->gameObject(), [panel] { panel->OnCloseButton(); });
  return close->gameObject();
}

// The label is created empty because SetLanguageFont sets its caption from `key`. The child must
// keep the name "Text", since SetCaption finds it by that name when a panel changes the caption.
GameObject* Button(GameObject* parent, BasePanel* panel, const std::string& name, const char* sprite, const char* key,
                   Vec2 size, Vec2 at, std::function<void()> fn) {
  eng::Image* b = Sliced(parent, name, sprite, size, at, 40);
  eng::Label* l = WhiteText(b->gameObject(), "Text", "", {size.x - 30, size.y - 24}, 32, {0, 2});
  SetLanguageFont(*l, key);
  panel->BindButton(b->gameObject(), std::move(fn));
  return b->gameObject();
}

// Does nothing when the button, its "Text" child or the label is missing, so callers can pass a
// reference that may be empty.
void SetCaption(GameObject* button, const char* key) {
  if (!button) return;
  if (GameObject* t = button->FindChild("Text"))
    if (auto* l = t->GetComponent<eng::Label>()) SetLanguageFont(*l, key);
}

// Sizes follow the tile: a 150 x 170 tile gets a 90 x 75 icon and its count at y = -63.
// DailySalePanel::InitUI looks up the children by the names "icon" and "text" to refill a tile, so
// those names must not change here alone.
GameObject* GoodTile(GameObject* parent, const std::string& name, int rewardId, int count, Vec2 size, Vec2 at) {
  eng::Image* plate = Sliced(parent, name, "Img/ui/panel_item", size, at, 24);
  plate->raycastTarget = false;
  Picture(plate->gameObject(), "icon", RewardIcon(rewardId), {size.x * 0.6f, size.x * 0.5f}, {0, 10});
  Text(plate->gameObject(), "text", CountText(count), {size.x - 8, 32}, 26, {0, -size.y / 2 + 22});
  return plate->gameObject();
}

// A row of goods tiles centred in `parent`.
void GoodsRow(GameObject* parent, const std::vector<PurchaseGood>& goods, float tile) {
  // The first tile sits half the row's span left of the centre: three goods at tile 140 give a
  // step of 152 and x = -152, 0 and 152. The size becomes a float before 1 is taken off, so an
  // empty list does not wrap around; it simply adds no tiles.
  const float step = tile + 12;
  float x = -(static_cast<float>(goods.size()) - 1) * step / 2;
  int n = 1;
  for (const PurchaseGood& g : goods) {
    GoodTile(parent, "Good" + std::to_string(n++), g.rewardId, g.count, {tile, tile + 20}, {x, 0});
    x += step;
  }
}

// Buying needs the host's store: without one the panel shows the goods and no buy button.
void ShowBuyButton(GameObject* button) {
  if (button) button->SetActive(PaidProductsAvailable());
}

// Both buttons are children of the picture, so they are placed relative to its centre. The sprite
// given here only stands until InitUI swaps in the one named after the product key.
void BuildGiftPack(GameObject* root, GiftPackPanel* panel) {
  eng::Image* pic = AddImage(root, "Picture", "Img/sale_ad/Bubble_LB1", {684, 836}, {0, 20});
  panel->picture = eng::Ref<GameObject>(pic->gameObject());
  CloseButton(pic->gameObject(), panel, {310, 390});
  panel->buyButton = eng::Ref<GameObject>(Button(pic->gameObject(), panel, "S_PayBtn", "Img/ui/btn_green",
                                                 "BuyDaojuUI2", {320, 96}, {0, -350}, [panel] { panel->OnPayBtn(); }));
}

void BuildSpecialPack(GameObject* root, SpecialPackPanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {640, 640}, "ChinaShopUI1");
  panel->nameLabel = eng::Ref<eng::Label>(Text(bg, "Name", "", {560, 44}, 30, {0, 200}));
  // An empty holder: the goods differ by product, so InitUI fills it at each opening.
  GameObject* goods = eng::CreateUiObject("Goods", bg, {600, 200});
  goods->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 40});
  panel->goods = eng::Ref<GameObject>(goods);
  panel->buyButton = eng::Ref<GameObject>(Button(bg, panel, "S_PayBtn", "Img/ui/btn_green", "BuyDaojuUI2", {320, 96},
                                                 {0, -220}, [panel] { panel->OnPayBtn(); }));
}

void BuildDailySale(GameObject* root, DailySalePanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {660, 760}, "ChinaShopUI1");
  panel->timeLabel = eng::Ref<eng::Label>(Text(bg, "TimeText", "00:00:00", {300, 44}, 32, {0, 270}));
  eng::Image* gem = Picture(bg, "GoldIcon", "Img/icon/gem", {90, 80}, {-60, 170});
  gem->raycastTarget = false;
  panel->goldLabel = eng::Ref<eng::Label>(Text(bg, "GoldText", "", {160, 50}, 36, {60, 170}));
  // All three tiles are made once at x = -180, 0 and 180 with sample contents. InitUI later hides
  // the unused ones, moves the rest and sets their icon and count, so opening the panel creates no
  // tiles.
  for (int n = 0; n < 3; ++n) {
    GameObject* tile =
        GoodTile(bg, "Item" + std::to_string(n + 1), 1, 1, {150, 170}, {-180.0f + 180.0f * static_cast<float>(n), -20});
    panel->items[n] = eng::Ref<GameObject>(tile);
  }
  panel->buyButton = eng::Ref<GameObject>(Button(bg, panel, "S_PayBtn", "Img/ui/btn_green", "BuyDaojuUI2", {340, 96},
                                                 {0, -250}, [panel] { panel->OnPayBtn(); }));
  panel->priceLabel = eng::Ref<eng::Label>(Text(bg, "PriceText", "", {300, 44}, 32, {0, -170}));
}

void BuildDayGift(GameObject* root, DayGiftPanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {640, 720}, "Reward24UITitle");
  eng::Label* l1 = Text(bg, "Text1", "", {560, 70}, 28, {0, 220});
  l1->wrap = true;
  SetLanguageFont(*l1, "Reward24UI1");
  eng::Label* l2 = Text(bg, "Text2", "", {560, 50}, 26, {0, 150});
  SetLanguageFont(*l2, "Reward24UI2");
  GameObject* goods = eng::CreateUiObject("Goods", bg, {600, 200});
  goods->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 10});
  // This list only draws the tiles; the goods paid out come from ClaimDayGift. A change to the
  // gift has to keep both in step.
  std::vector<PurchaseGood> gift;
  for (const auto& [id, count] : std::vector<RewardPair>{{5, 3}, {3, 100}, {4, 3}}) gift.push_back({id, count});
  GoodsRow(goods, gift, 140);
  // The time starts empty and the button grey; Refresh sets both from the state of the gift.
  panel->timeLabel = eng::Ref<eng::Label>(Text(bg, "TimeText", "", {300, 44}, 34, {0, -130}));
  panel->claimButton = eng::Ref<GameObject>(Button(bg, panel, "S_LingquBtn", "Img/ui/btn_grey", "Reward24UIBtn",
                                                   {300, 96}, {0, -240}, [panel] { panel->OnClaim(); }));
}

void CloseAfter(BasePanel* panel, float seconds) {
  // The callback holds a bare panel pointer, so the delayed call is linked to the panel's object.
  // ClosePanel takes no panel argument, hence the test that this one is still on top: otherwise
  // another panel opened in the meantime would be closed.
  eng::Tween::DelayedCall(seconds, [panel] {
    if (UI::Instance().TopPanel() == panel) UI::Instance().ClosePanel();
  }).SetLink(panel->gameObject());
}

}  // namespace

void SetSaleLevelStart(std::function<void()> start) { LevelStart() = std::move(start); }

// ---------------------------------------------------------------- countdown on the map

void DayGiftCountdown::Update() {
  // Without an engine the timer stands still instead of failing. It starts at 1, so the first
  // Update already refreshes; after that the label is renewed about once a second.
  timer_ += eng::Engine::Exists() ? eng::Engine::Get().time().deltaTime : 0;
  if (timer_ < 1) return;
  timer_ = 0;
  Refresh();
}

void DayGiftCountdown::Refresh() {
  // Once taken, the plate is switched off, and nothing in this class switches it on again.
  if (DayGiftTaken()) {
    gameObject()->SetActive(false);
    return;
  }
  if (!label) return;
  const int64_t left = DayGiftSecondsLeft();
  if (left < 0) {
    SetLanguageFont(*label, "Reward24UIBtn");
  } else {
    // Hours and minutes, rounded up: the bar changes once a minute, and "00:00" never shows
    // while the gift still waits.
    const int64_t minutes = (left + 59) / 60;
    // Pads to two digits. With 3601 seconds left, `minutes` is 3660 / 60 = 61 and the label reads
    // "01:01"; a full 86400 seconds gives 1440 minutes and "24:00", since hours are not wrapped
    // into days.
    auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    label->text = two(minutes / 60) + ":" + two(minutes % 60);
  }
}

GameObject* AddDayGiftCountdown(GameObject* canvas, std::function<bool()> blocked) {
  eng::Image* plate = AddImage(canvas, "Time24Countdown", "Img/ui/panel_dark", {150, 48});
  plate->type = eng::Image::Type::Sliced;
  plate->border = {20, 20, 20, 20};
  auto* rt = plate->gameObject()->GetComponent<eng::RectTransform>();
  // Under the top bar's right end: the left end holds the side buttons' drawer.
  rt->SetAnchor({1, 1});
  rt->SetAnchoredPosition({-82, -150});
  eng::Label* text = WhiteText(plate->gameObject(), "Text", "", {130, 36}, 26, {0, 0});
  auto* countdown = plate->gameObject()->AddComponent<DayGiftCountdown>();
  countdown->label = eng::Ref<eng::Label>(text);
  ButtonPress::MakePulsingButton(plate->gameObject());
  // `blocked` may be an empty function, which counts as not blocked. It is asked before TryPress,
  // so a tap the map refuses does not register as a press.
  eng::EventTriggerListener::Get(plate->gameObject())->onClick = [blocked = std::move(blocked)](GameObject* b) {
    if ((blocked && blocked()) || !ButtonPress::TryPress(b)) return;
    analytics::Event("clickbtn:Reward24UI");
    UI::Instance().OpenPanel(UIPanelType::Gift24Hours);
  };
  // The label must be assigned before this call. It shows the right text, or hides the plate for a
  // gift already taken, without waiting for the first Update.
  countdown->Refresh();
  return plate->gameObject();
}

// ---------------------------------------------------------------- gift pack

// Purchases of the product today: a purchase answered while its panel is up closes the panel, so
// it never offers again what the purchase changed (a one-time pack, the day's tier).
int BoughtToday(const std::string& product) { return GetKeyInt("PAY" + product + GameClock::Today(), 0); }

// Compares today's purchase count with the one noted at opening, so a product bought earlier today
// can still be shown and only a further purchase closes the panel. The top-panel test keeps
// ClosePanel from hitting another panel lying above this one.
void CloseWhenBought(BasePanel* panel, const std::string& product, int atOpen) {
  if (!product.empty() && BoughtToday(product) != atOpen && UI::Instance().TopPanel() == panel)
    UI::Instance().ClosePanel();
}

// A sale panel opened with no product to sell closes at once rather than sell nothing.
bool ClosedForNoKey(const std::string& key, const char* panel) {
  // On true the panel is already closing, so InitUI must return at once and leave the rest of its
  // setup undone.
  if (!key.empty()) return false;
  eng::Log::Error(std::string("sale panel \"") + panel + "\" opened with no product key (sale_adKey); it closes");
  UI::Instance().ClosePanel(PanelExit::AtOnce);
  return true;
}

void GiftPackPanel::InitUI() {
  key = DataManager::Instance().saleAdKey;
  if (ClosedForNoKey(key, "SaleAdUI")) return;
  // Noted before anything can be bought; OnUpdate measures later purchases against this count.
  boughtAtOpen = BoughtToday(key);
  analytics::Event("ShowSale" + key);
  analytics::Event("showlb" + key);
  analytics::Event("Newshowlb:" + key + ":" + SelectedLevel());
  if (auto* img = picture ? picture->GetComponent<eng::Image>() : nullptr) img->SetSprite("Img/sale_ad/" + key);
  // One panel serves both the free login gift and paid packs. The free one hides its button once
  // taken and does not depend on the store, while a paid pack's button depends on whether products
  // can be bought.
  const bool free = key == kLoginGiftKey;
  SetCaption(buyButton.get(), free ? "ClaimFreeBtn" : "BuyDaojuUI2");
  if (free) {
    if (buyButton) buyButton->SetActive(!LoginGiftTaken());
  } else {
    ShowBuyButton(buyButton.get());
  }
}

// Three outcomes by key: the login gift is claimed on the spot, the shop key opens the shop's gift
// tab instead of buying, and any other key starts a purchase. For a purchase the panel stays open
// here; OnUpdate closes it once the count changes.
void GiftPackPanel::OnPayBtn() {
  analytics::Event("ClickSale" + key);
  if (key == kLoginGiftKey) {
    // With show off, the claim leaves the display to this panel. An empty list means the gift was
    // already taken, so neither sound nor rewards follow.
    const RewardList rewards = ClaimLoginGift(/*show=*/false);
    if (rewards.empty()) return;
    SoundPlayer::Get().Play("ui_reward");
    ShowRewards(rewards);
    UI::Instance().ClosePanel();
  } else if (key == kShopSaleKey) {
    OpenShop(ShopTab::Gifts);
  } else if (!key.empty()) {
    StartPurchase(key);
  }
}

void GiftPackPanel::OnUpdate() {
  // The login gift is not a purchase and closes from OnPayBtn, so there is no count to watch.
  if (key != kLoginGiftKey) CloseWhenBought(this, key, boughtAtOpen);
}

void GiftPackPanel::OnExit() {
  DataManager& dm = DataManager::Instance();
  // The flags say who opened the panel. A level start waiting behind the offer comes first;
  // otherwise a sale shown after a win or loss leads on to the map. Each flag is cleared before
  // its action, so a later ordinary close does not repeat it.
  if (dm.playGameOpenSale) {
    dm.playGameOpenSale = false;
    if (LevelStart()) LevelStart()();
  } else if (dm.saleChangeMapWin || dm.saleChangeMapLose) {
    dm.saleChangeMapWin = dm.saleChangeMapLose = false;
    SceneManager::Instance().ChangeScene(SceneKind::MapScene);
  }
}

// ---------------------------------------------------------------- special packs

void SpecialPackPanel::InitUI() {
  key = DataManager::Instance().saleAdKey;
  if (ClosedForNoKey(key, "SaleAd2UI")) return;
  boughtAtOpen = BoughtToday(key);
  analytics::Event("showlb" + key);
  analytics::Event("Newshowlb:" + key + ":" + SelectedLevel());
  // The key serves as a fallback name and is replaced when the product row has a description.
  if (nameLabel) nameLabel->text = key;
  if (const std::string* desc = DataManager::Instance().productTable.TryGet(key, "desc"))
    if (nameLabel) nameLabel->text = *desc;
  // The tiles of an earlier opening go first. They must be destroyed immediately, because the loop
  // runs until the child count reaches zero and a deferred removal would keep it spinning.
  if (GameObject* g = goods.get()) {
    while (g->childCount() > 0) eng::DestroyImmediate(g->GetChild(0));
    // The diamonds are stored in their own column, not among the row's pack goods, so they are put
    // in front as reward id 3 when the amount is above zero.
    std::vector<PurchaseGood> list = PackGoodsOfRow(key);
    if (auto diamonds = DataManager::Instance().productTable.TryGetInt(key, "igold"); diamonds && *diamonds > 0)
      list.insert(list.begin(), PurchaseGood{3, *diamonds});
    GoodsRow(g, list, 120);
  }
  ShowBuyButton(buyButton.get());
}

void SpecialPackPanel::OnUpdate() { CloseWhenBought(this, key, boughtAtOpen); }

void SpecialPackPanel::OnPayBtn() {
  if (!key.empty()) StartPurchase(key);
}

// ---------------------------------------------------------------- daily sale pack

void DailySalePanel::InitUI() {
  // The drawn pack is kept in the panel, so OnPayBtn sells the same product whose price and goods
  // are on show.
  pack = OpenDailySalePack(eng::Engine::Get().random());
  analytics::Event("Newshowlbchuangguan:" + std::to_string(pack.tier) + ":" + SelectedLevel());
  if (priceLabel) priceLabel->text = pack.priceText + " 元";
  const auto gold = DataManager::Instance().productTable.TryGetInt(pack.product, "igold");
  // A missing amount is logged and shown as "x0"; the panel still opens.
  if (!gold) eng::Log::Error("table \"ChinaPay\" row \"" + pack.product + "\" column \"igold\" is missing");
  if (goldLabel) goldLabel->text = "x" + std::to_string(gold.value_or(0));
  for (int n = 0; n < 3; ++n) {
    GameObject* tile = items[n].get();
    if (!tile) continue;
    const DailySaleItem& item = pack.drawn[static_cast<size_t>(n)];
    // Asks for the goods of a single unit, which the count below multiplies: a good of 2 drawn 3
    // times shows "x6". Places beyond the drawn items, and codes that yield no good, leave the
    // tile hidden.
    const std::optional<PurchaseGood> good = n < pack.items ? SalePackGood(item.code, 1) : std::nullopt;
    tile->SetActive(good.has_value());
    if (!good) continue;
    // Three places, or the drawn ones centred.
    const float x = (static_cast<float>(n) - static_cast<float>(pack.items - 1) / 2) * 180;
    // With two items x becomes -90 and 90, with one it is 0, and with three it is -180, 0 and 180.
    // The tile is moved every time because an earlier opening may have placed it for another item
    // count.
    tile->GetComponent<eng::RectTransform>()->SetAnchoredPosition({x, -20});
    if (GameObject* icon = tile->FindChild("icon"))
      if (auto* img = icon->GetComponent<eng::Image>()) img->SetSprite(RewardIcon(good->rewardId));
    if (GameObject* text = tile->FindChild("text"))
      if (auto* l = text->GetComponent<eng::Label>()) l->text = "x" + std::to_string(item.count * good->count);
  }
  ShowBuyButton(buyButton.get());
  // A full timer makes the OnUpdate call below write the clock now instead of a second later.
  clockTimer_ = 1;
  OnUpdate();
}

void DailySalePanel::OnUpdate() {
  // Watches the stored tier code rather than a purchase count, since a purchase replaces today's
  // tier with the bought mark. This runs every frame, ahead of the once-a-second clock.
  if (GetKeyInt("DB_iNowDaySaleAd3" + GameClock::Today(), 0) == kSaleTierBought && UI::Instance().TopPanel() == this) {
    UI::Instance().ClosePanel();
    return;
  }
  clockTimer_ += eng::Engine::Exists() ? eng::Engine::Get().time().deltaTime : 0;
  if (clockTimer_ < 1 || !timeLabel) return;
  clockTimer_ = 0;
  timeLabel->text = ClockText(GameClock::SecondsToMidnight());
}

void DailySalePanel::OnPayBtn() { StartPurchase(pack.product); }

// ---------------------------------------------------------------- 24-hour gift

void DayGiftPanel::Refresh() {
  const bool taken = DayGiftTaken();
  // A taken gift has no wait to read, so 0 stands in. Exactly 0 seconds still counts as waiting;
  // the button turns green only below it.
  const int64_t left = taken ? 0 : DayGiftSecondsLeft();
  claimable_ = !taken && left < 0;
  if (timeLabel) {
    timeLabel->gameObject()->SetActive(!taken && !claimable_);
    // Once claimable this may be given a negative time, but the label is hidden by then.
    timeLabel->text = ClockText(left);
  }
  if (auto* img = claimButton ? claimButton->GetComponent<eng::Image>() : nullptr)
    img->SetSprite(claimable_ ? "Img/ui/btn_green" : "Img/ui/btn_grey");
}

void DayGiftPanel::OnUpdate() {
  clockTimer_ += eng::Engine::Exists() ? eng::Engine::Get().time().deltaTime : 0;
  if (clockTimer_ < 1) return;
  clockTimer_ = 0;
  Refresh();
}

void DayGiftPanel::OnClaim() {
  // The state on screen can be up to a second old, so it is worked out again before deciding.
  Refresh();
  if (!claimable_) return;
  const RewardList rewards = ClaimDayGift(/*show=*/false);
  if (rewards.empty()) return;
  SoundPlayer::Get().Play("ui_reward");
  ShowRewards(rewards);
  // After the claim this turns the button grey and clears `claimable_`, so further presses during
  // the 1.2 seconds before closing do nothing.
  Refresh();
  CloseAfter(this, 1.2f);
}

// ---------------------------------------------------------------- registration

void RegisterSalePanels() {
  // The path is the link between opening a panel and building it, so each class must be paired
  // with the builder that fills its own references.
  RegisterPanelTemplate<GiftPackPanel>(GiftPackPanel::kTemplatePath, BuildGiftPack);
  RegisterPanelTemplate<SpecialPackPanel>(SpecialPackPanel::kTemplatePath, BuildSpecialPack);
  RegisterPanelTemplate<DailySalePanel>(DailySalePanel::kTemplatePath, BuildDailySale);
  RegisterPanelTemplate<DayGiftPanel>(DayGiftPanel::kTemplatePath, BuildDayGift);
}

}  // namespace hexpop
