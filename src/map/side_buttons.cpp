/*
 * Turns stored counters and clock readings into the state of the map's side buttons, then builds
 * and drives those buttons. The rule functions keep no state of their own: they read the store and
 * the time at the call, and AddSideButtons hands them to the buttons as callbacks.
 * SideButtons::Refresh asks those callbacks about once a second, after a tap and when the drawer
 * opens, and sets visibility, position, dots and captions from the answers. A tap must pass the
 * open-panel, walking and press checks before its action runs. The sale buttons hand the product
 * to the sale panel through DataManager's saleAdKey, so that key is written before the panel
 * opens.
 */
#include "map/side_buttons.h"

#include <algorithm>
#include <cstdio>

#include "app/button_press.h"
#include "app/notice_panel.h"
#include "app/ui_build.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "economy/booster_inventory.h"
#include "economy/reward_dispatcher.h"
#include "economy/shop_panel.h"
#include "economy/shop_services.h"
#include "locale_audio/language.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "map/map_context.h"
#include "map/map_scene.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "rewards/sign_in.h"
#include "rewards/task_board.h"

namespace hexpop {

using namespace panel_parts;
using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

// One second more than 24 hours (86400), compared with >= in Gift24ButtonDot.
constexpr int kGift24WaitSeconds = 86401;
// Must match the size of VideoRewardPanel::entries, which the loops below index with n - 1.
constexpr int kVideoLadderRows = 9;

// The clamp keeps the text at two characters, so it fits the buffer: 7 gives "07", 130 gives "99",
// -3 gives "00".
std::string TwoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", std::clamp(v, 0, 99));
  return b;
}

// 125 gives "02:05". Minutes stop at 99, so a wait of 100 minutes or more shows "99" with its true
// seconds; negative input shows "00:00".
std::string MinutesSeconds(int seconds) {
  seconds = std::max(seconds, 0);
  return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

// Month and day of the local date, without leading zeros, as the online-time keys spell them.
std::string OnlineDay(const eng::LocalTime& t) {
  return std::to_string(t.date.month) + "_" + std::to_string(t.date.day);
}

void OpenPanel(UIPanelType type) { UI::Instance().OpenPanel(type); }

}  // namespace

// ---------------------------------------------------------------- rules

SaleOffer GiftPackOffer(int code, const std::string& previousKey) {
  // Negative codes would also land here and form a key such as "Bubble_LB-1", so the caller has to
  // turn them into 0 first, as OpenGiftPackOffer does.
  if (code < 9) return {UIPanelType::SaleAdUI, code == 0 ? "Bubble_LB3" : "Bubble_LB" + std::to_string(code)};
  static constexpr const char* kSpecial[] = {"First_Pay", "Live_Pack", "Any_Way_Pack_1", "Any_Way_Pack_2",
                                             "Any_Way_Pack_3"};
  // The subtraction maps codes 9 to 13 onto the five array slots: code 11 reads slot 2,
  // "Any_Way_Pack_1". Adding a pack means changing both the array and this bound.
  if (code <= 13) return {UIPanelType::SaleAd2UI, kSpecial[code - 9]};
  eng::Log::Warning("store: \"DB_NextLb1\" holds " + std::to_string(code) +
                    ", past the special packs; the sale keeps \"" + previousKey + "\"");
  return {UIPanelType::SaleAd2UI, previousKey};
}

void OpenGiftPackOffer() {
  DataManager& dm = DataManager::Instance();
  int code = GetKeyInt("DB_NextLb1", 0);
  // GiftPackOffer has no branch for negative codes, so a damaged value is logged and replaced
  // here. The stored value itself is left as it is.
  if (code < 0) {
    eng::Log::Error("store: \"DB_NextLb1\" holds " + std::to_string(code) + "; the offer reads it as 0");
    code = 0;
  }
  dm.boughtFromOffer1 = true;
  dm.boughtFromOffer2 = false;
  // The key now in saleAdKey goes in as the fallback, so an unknown code leaves the sale on the
  // product chosen last.
  const SaleOffer offer = GiftPackOffer(code, dm.saleAdKey);
  dm.saleAdKey = offer.key;
  OpenPanel(offer.panel);
}

SaleOffer NovicePackOffer() {
  // The key is empty while the gift is still to be taken, because the gift panel sells nothing.
  // OpenNovicePack tests for that before it touches saleAdKey.
  if (GetKeyInt("DB_24hReward", 0) != 1) return {UIPanelType::Gift24Hours, ""};
  return {UIPanelType::SaleAdUI, GetKeyInt("PAYBubble_LB6", 0) >= 1 ? "Bubble_LB3" : "Bubble_LB6"};
}

SaleOffer OnePricePackOffer() {
  // Either counter reaching 1 ends the first offer; a missing key reads as 0, so a new player gets
  // "Bubble_LB5".
  const bool first = GetKeyInt("DB_XINSHOULIBAO", 0) < 1 && GetKeyInt("PAYBubble_LB5", 0) < 1;
  return {UIPanelType::SaleAdUI, first ? "Bubble_LB5" : "Bubble_LB8"};
}

// A missing count reads as 1. The 31-day calendar button uses this rule negated, so one of the two
// sign-in buttons gives way to the other and they are not shown together.
bool SevenDayButtonShown() { return GetKeyInt("DB_iqiandao7Count", 1) < 7; }
// Refresh asks for a dot only after the button's own shown rule has passed, so this rule does not
// need to repeat it.
bool SevenDayButtonDot() { return GetKeyInt("DB_iqiandao7Count", 1) <= 7 && !SevenDayTakenToday(); }

bool Gift24ButtonShown() { return GetKeyInt("DB_24hReward", 0) != 1; }
bool Gift24ButtonDot() {
  if (!Gift24ButtonShown()) return false;
  // Widened to 64 bits so that the subtraction below can't overflow, whatever start time is
  // stored. With a start of 1000, the dot appears from second 87401 on.
  const int64_t since = GetKeyInt("DB_24hRewardTime", 0);
  // No start recorded yet: the wait has not begun, so there is nothing to take.
  return since > 0 && int64_t{GameClock::NowSeconds()} - since >= kGift24WaitSeconds;
}

// A missing key reads as 0, which lies in the past, so a player without a stored time can watch at
// once. The result is never negative.
int FreeVideoSecondsLeft() { return std::max(0, GetKeyInt("DB_VideoNextTime", 0) - GameClock::NowSeconds()); }
std::string FreeVideoCaption() {
  const int left = FreeVideoSecondsLeft();
  return left > 0 ? MinutesSeconds(left) : LocalisedText("IconName1");
}

// No channel of this build sells the one-price pack only once.
bool OnePricePackShown() { return PaidProductsAvailable(); }
bool GiftPackShown() { return PaidProductsAvailable() && GetKeyInt("PAYBubble_LB3", 0) < 1; }

// Works out today's gift from the store without changing it. The rung is the lowest one without a
// claim mark: with 1 and 2 claimed it is 3, which needs 30 minutes. Since the keys carry the date,
// a new day starts again at rung 1 with no minutes.
OnlineGift OnlineGiftNow() {
  const eng::LocalTime t = eng::LocalNow();
  const std::string md = OnlineDay(t);
  OnlineGift g;
  for (int k = 1; k <= kOnlineGiftRungs && g.rung == 0; ++k)
    if (GetKeyInt("DB_zaixian_lingqu_" + std::to_string(k) + md, 0) == 0) g.rung = k;
  // With all rungs claimed the result stays at its defaults: not ready and with an empty
  // countdown, which Refresh turns into a blank label and no glow.
  if (g.rung == 0) return g;
  // The start keys default to the current hour and minute, so a day without a recorded start adds
  // nothing to the banked minutes.
  const int banked = std::max(0, GetKeyInt("DB_zaixian_" + md, 0));
  // A clock set back before the start counts nothing since the start, never less than was banked.
  const int since = (t.hour - GetKeyInt("DB_zaixian_start_hour" + md, t.hour)) * 60 +
                    (t.minute - GetKeyInt("DB_zaixian_start_minute" + md, t.minute));
  // A start at 10:50 read at 11:05 gives 60 - 45 = 15 minutes; with 10 banked that makes 25.
  g.minutes = banked + std::max(0, since);
  g.threshold = kOnlineGiftMinutes[g.rung - 1];
  g.ready = g.minutes >= g.threshold;
  // One minute is taken off because the running minute is shown as seconds. With 25 of 30 minutes
  // and the clock at second 20, this gives "04:40".
  if (!g.ready) g.countdown = TwoDigits(g.threshold - 1 - g.minutes) + ":" + TwoDigits((60 - t.second) % 60);
  return g;
}

bool ClaimOnlineGift() {
  // The state is worked out afresh instead of being taken from what the button last showed, so a
  // second tap after a claim meets the next rung, which is not ready yet.
  const OnlineGift g = OnlineGiftNow();
  if (g.rung == 0 || !g.ready) return false;
  const eng::LocalTime t = eng::LocalNow();
  const std::string md = OnlineDay(t);
  const OnlineGiftGoods goods = kOnlineGiftGoods[g.rung - 1];
  analytics::Event("LogOnlineAward");
  {
    // The goods, the mark and the fresh count reach the disk together.
    StoreTransaction claim;
    // The mark moves OnlineGiftNow on to the next rung. It uses the same date text as the lookup,
    // otherwise the claim would not be found again.
    SetKeyInt("DB_zaixian_lingqu_" + std::to_string(g.rung) + md, 1);
    // Clearing the banked minutes and moving the start to now makes the next rung count from zero:
    // after claiming rung 1 at 10:05, rung 2 with its 5 minutes is ready at 10:10.
    SetKeyInt("DB_zaixian_" + md, 0);
    SetKeyInt("DB_zaixian_start_hour" + md, t.hour);
    SetKeyInt("DB_zaixian_start_minute" + md, t.minute);
    SetKeyInt("DB_zaixian_start_Second" + md, t.second);
    GrantReward(goods.rewardId, goods.count, nullptr, true, "free", "zaixian");
  }
  return true;
}

// A kind with a count of 0 still belongs in the list while a timed grant runs. The bag lays out
// its tiles in this order.
std::vector<int> OwnedBoosterKinds() {
  std::vector<int> kinds;
  for (int k = 0; k < kBoosterKinds; ++k)
    if (BoosterInventory::Count(k) > 0 || BoosterInventory::TimedCount(k) > 0) kinds.push_back(k);
  return kinds;
}

// ---------------------------------------------------------------- the column

void SideButtons::Update() {
  eng::Input& in = eng::Engine::Get().input();
  // Looks only at presses made while the drawer is open, so the tap that opens it can't also mark
  // it for folding.
  if (drawerOpen() && in.GetPointerDown()) {
    const Vec2 screen = eng::PointerToScreen(in.pointerPosition(), static_cast<float>(eng::Screen::height()));
    const GameObject* hit = eng::EventSystem::Raycast(screen);
    bool inside = false;
    // The hit may be a child such as a red dot or a caption, so the walk goes up through the
    // parents. The toggle counts as inside because it folds the drawer by its own click; otherwise
    // the release could fold it and the click open it again.
    for (const GameObject* o = hit; o && !inside; o = o->parent()) inside = o == column.get() || o == toggle.get();
    // A press that hits nothing leaves hit null and therefore counts as outside.
    pressedOutside_ = !inside;
  }
  // Folding waits for the release, so the mark is kept across the frames between press and
  // release. If the drawer has been folded meanwhile, SetDrawer finds nothing to change.
  if (pressedOutside_ && in.GetPointerUp()) {
    pressedOutside_ = false;
    SetDrawer(false);
  }
  // Unscaled time keeps the idle count independent of the game's time scale. A press anywhere on
  // the screen sets it back to 0.
  idle_ = in.GetPointerDown() ? 0 : idle_ + eng::Time::unscaledDeltaTime();
  const bool prompt = idle_ >= kAdvertPromptSeconds && !drawerOpen() && UI::Instance().GetPanelCount() == 0 &&
                      FreeVideoSecondsLeft() == 0;
  // Acts on a change alone; otherwise a new endless tween would be started in every frame of the
  // prompt.
  if (prompt != prompting_ && toggle) {
    prompting_ = prompt;
    // The endless tween has to be stopped before the scale is reset, or it would go on writing the
    // scale and leave the button at a random size.
    eng::Tween::KillTweensOf(toggle.get());
    toggle->SetLocalScale(1.0f);
    if (prompt)
      eng::Tween::Scale(toggle.get(), 1.15f, 0.4f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
  }
  timer_ += eng::Time::unscaledDeltaTime();
  if (timer_ < 1) return;
  // Set to 0 rather than reduced by 1, so a long frame causes one refresh and not a burst of them.
  timer_ = 0;
  Refresh();
}

// Finds hidden buttons too, and returns null when no live button has the name.
GameObject* SideButtons::Find(const std::string& name) const {
  for (const Entry& e : entries)
    if (e.button && e.button->name == name) return e.button.get();
  return nullptr;
}

// A destroyed column counts as a folded drawer.
bool SideButtons::drawerOpen() const { return column && column->activeSelf(); }

void SideButtons::SetDrawer(bool open) {
  if (!column || drawerOpen() == open) return;
  column->SetActive(open);
  // Opening refreshes at once, which takes the dot off the toggle and brings the countdowns up to
  // date without waiting for the timer.
  if (open) Refresh();
}

void SideButtons::ToggleDrawer() {
  SoundPlayer::Get().Play("ui_button_pinwheel");
  analytics::Event("clickbtn:other");
  SetDrawer(!drawerOpen());
}

void SideButtons::Refresh() {
  // The shown buttons close up from the top of each side, so a removed one leaves no gap.
  constexpr float kTop = -280, kStep = 124;
  // Buttons already placed on the left (0) and on the right (1); hidden ones are skipped before
  // they could take a row.
  int row[2] = {0, 0};
  bool anyDot = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (!e.button) continue;
    // An empty rule means that the button is always shown.
    const bool on = !e.shown || e.shown();
    e.button->SetActive(on);
    if (!on) continue;
    auto* rt = e.button->GetComponent<eng::RectTransform>();
    // The side is read back from the anchor AddSideButtons set: x 0 for the left edge, 1 for the
    // right. The offset of 62 then points inward from either edge.
    const int side = rt->anchorMin.x < 0.5f ? 0 : 1;
    const float x = side == 0 ? 62 : -62;
    // The third button shown on a side lands at -280 - 2 * 124 = -528.
    rt->SetAnchoredPosition({x, kTop - kStep * static_cast<float>(row[side]++)});
    const bool dot = e.dotShown && e.dotShown();
    anyDot = anyDot || dot;
    if (e.dot) e.dot->SetActive(dot);
    if (e.caption && e.captionText) e.caption->text = e.captionText();
  }
  // The toggle sums up the dots of the shown buttons while they are folded away; once the drawer
  // is open the buttons carry their own.
  if (toggleDot) toggleDot->SetActive(anyDot && !drawerOpen());
  if (onlineLabel) {
    const OnlineGift g = OnlineGiftNow();
    onlineLabel->text = g.countdown;
    if (onlineGlow) {
      // The glow's active state doubles as the memory of the last refresh, so the pulse starts
      // once when the gift becomes ready instead of being stacked every second.
      const bool was = onlineGlow->activeSelf();
      onlineGlow->SetActive(g.ready);
      // The glow is built as a direct child of its button, so its parent is the object to pulse.
      // Putting the glow under another object would make the wrong thing pulse.
      GameObject* button = onlineGlow->parent();
      if (g.ready && !was)
        eng::Tween::Scale(button, 1.08f, 0.5f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
      // After a claim the next rung is not ready, so the pulse is stopped first and the size put
      // back second.
      if (!g.ready && was) {
        eng::Tween::KillTweensOf(button);
        button->SetLocalScale(1.0f);
      }
    }
  }
}

namespace {

// One row of the table in AddSideButtons. An empty shown rule keeps the button always visible, and
// an empty dot rule means no dot object is built at all.
struct ColumnButton {
  const char* name;
  const char* icon;
  const char* caption;  // text id, or null
  bool right;           // the right-hand column
  bool gated;           // ignored while the avatar walks
  std::function<void()> tap;
  std::function<bool()> shown, dot;
};

// The task board counts from the first start; before it is recorded there is no board to show.
bool TaskBoardStarted() { return GetKeyInt("DB_InitFistLoginGameDay", 0) > 0 && TaskBoard::Live(); }
// Asks for the start first, so the board is not searched for claims before it is live.
bool TaskBoardDot() { return TaskBoardStarted() && TaskBoard::AnyClaimable(); }

void OpenSevenDay() {
  analytics::Event("clickbtn:SignRewardUI");
  OpenPanel(UIPanelType::SevenDaySignIn);
}

void OpenNovicePack() {
  const SaleOffer offer = NovicePackOffer();
  // The 24-hour gift comes with an empty key, which must not wipe the product key set by an
  // earlier offer.
  if (!offer.key.empty()) DataManager::Instance().saleAdKey = offer.key;
  if (offer.panel == UIPanelType::Gift24Hours) analytics::Event("clickbtn:Reward24UI");
  OpenPanel(offer.panel);
}

void OpenOnePricePack() {
  const SaleOffer offer = OnePricePackOffer();
  DataManager::Instance().saleAdKey = offer.key;
  OpenPanel(offer.panel);
}

}  // namespace

// Builds the toggle on the canvas, the buttons under a root that folds as a whole, and the
// handlers of both. A null map is accepted: the avatar then counts as standing still and the
// challenge button stays hidden.
void AddSideButtons(GameObject* canvas, MapContext* map) {
  GameObject* root = eng::CreateUiObject("SideButtons", canvas);
  root->GetComponent<eng::RectTransform>()->Stretch();
  // The component sits on an object of its own and not on the column, so folding the column does
  // not switch off the Update that runs the timer and the toggle's dot.
  auto* side = GameObject::Create("SideButtonsDrawer")->AddComponent<SideButtons>();
  side->column = eng::Ref<GameObject>(root);
  // The drawer's button sits beside the map's name, above the path.
  eng::Image* toggle = AddImage(canvas, "SideToggle", "Img/icon/menu", {90, 90});
  toggle->gameObject()->GetComponent<eng::RectTransform>()->SetAnchor({0, 1});
  toggle->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({70, -172});
  side->toggle = eng::Ref<GameObject>(toggle->gameObject());
  side->toggleDot = eng::Ref<GameObject>(
      Picture(toggle->gameObject(), "RedDot", "Img/icon/red_dot", {30, 30}, {36, 36})->gameObject());
  ButtonPress::MakePulsingButton(toggle->gameObject());
  // The click handlers hold Refs instead of bare pointers, so they can test whether the drawer and
  // the map still exist when a tap arrives.
  const eng::Ref<SideButtons> drawer(side);
  const eng::Ref<MapContext> mapRef(map);
  eng::EventTriggerListener::Get(toggle->gameObject())->onClick = [drawer, mapRef](GameObject* o) {
    // TryPress comes after these checks, so a tap refused here never reaches it.
    if (!drawer || UI::Instance().GetPanelCount() > 0 || (mapRef && mapRef->avatarWalking)) return;
    if (!ButtonPress::TryPress(o)) return;
    drawer->ToggleDrawer();
  };
  // Row order is the order from top to bottom on each side, since Refresh places the entries in
  // the order they were added.
  const std::vector<ColumnButton> buttons = {
      {"qiandao", "Img/icon/sign", nullptr, false, true, OpenSevenDay, SevenDayButtonShown, SevenDayButtonDot},
      {"qiandao31", "Img/icon/sign", "IconName5", false, false, [] { OpenPanel(UIPanelType::SignInCalendar); },
       [] { return !SevenDayButtonShown(); }, CalendarClaimable},
      {"zhuanpan", "Img/wheel/wheel_button", nullptr, false, true, [] { OpenPanel(UIPanelType::PrizeWheel); }, {}, {}},
      {"renwu", "Img/icon/gift", nullptr, false, true,
       [] {
         analytics::Event("clickbtn:ClickNewTask1");
         OpenPanel(UIPanelType::NewTask1UI);
       },
       TaskBoardStarted, TaskBoardDot},
      {"zaixian", "Img/icon/clock", nullptr, false, true,
       [] {
         // Claims in place without opening a panel. A tap before the gift is ready changes nothing
         // and plays no reward sound.
         if (ClaimOnlineGift()) SoundPlayer::Get().Play("ui_reward");
       },
       [] { return OnlineGiftNow().rung != 0; }, [] { return OnlineGiftNow().ready; }},
      {"beibao",
       "Img/icon/bag",
       "IconName4",
       true,
       true,
       [] {
         analytics::Event("Clickbeibao");
         OpenPanel(UIPanelType::BoosterBag);
       },
       {},
       {}},
      {"shipingjiangli",
       "Img/icon/video",
       "IconName1",
       true,
       false,
       [] { OpenPanel(UIPanelType::VideoRewardPanel); },
       {},
       [] { return FreeVideoSecondsLeft() == 0; }},
      // The daily challenge, once level 20 is passed; gone for the day after its two. In the
      // drawer: at the map's edge it sat over level buttons at some drags.
      {"ttdaypk",
       "Img/icon/rank",
       "tiaozhan1",
       true,
       true,
       [mapRef] {
         // The map's interface is looked up at the tap and not when the column is built, so it may
         // be set later or be gone by then.
         if (mapRef && mapRef->ui) mapRef->ui->OpenChallenge();
       },
       [mapRef] { return mapRef && mapRef->ui && mapRef->ui->challengeShown(); },
       {}},
      {"Time24libao", "Img/icon/gift", nullptr, true, true,
       [] {
         analytics::Event("clickbtn:Reward24UI");
         OpenPanel(UIPanelType::Gift24Hours);
       },
       Gift24ButtonShown, Gift24ButtonDot},
      {"haohualibao", "Img/sale_ad/Bubble_LB3", nullptr, true, true, OpenGiftPackOffer, GiftPackShown, {}},
      {"xinshou", "Img/sale_ad/Bubble_LB6", nullptr, true, true, OpenNovicePack,
       [] { return PaidProductsAvailable() || Gift24ButtonShown(); },
       [] { return GetKeyInt("DB_24hReward", 0) != 1 ? Gift24ButtonDot() : GetKeyInt("PAYBubble_LB6", 0) < 1; }},
      {"yiyuanlibao", "Img/sale_ad/Bubble_LB5", nullptr, true, true, OpenOnePricePack, OnePricePackShown,
       [] { return GetKeyInt("PAYBubble_LB5", 0) < 1; }},
      {"shouchong",
       "Img/icon/coins",
       nullptr,
       true,
       true,
       [] { OpenShop(ShopTab::Diamonds); },
       PaidProductsAvailable,
       {}},
  };
  for (const ColumnButton& b : buttons) {
    eng::Image* img = AddImage(root, b.name, b.icon, {96, 96});
    GameObject* obj = img->gameObject();
    auto* rt = obj->GetComponent<eng::RectTransform>();
    // This anchor also tells Refresh which side the button belongs to.
    rt->SetAnchor({b.right ? 1.0f : 0.0f, 1.0f});
    SideButtons::Entry e;
    e.button = eng::Ref<GameObject>(obj);
    e.shown = b.shown;
    e.dotShown = b.dot;
    if (b.dot)
      e.dot = eng::Ref<GameObject>(Picture(obj, "RedDot", "Img/icon/red_dot", {30, 30}, {36, 36})->gameObject());
    if (b.caption) {
      eng::Label* l = AddLabel(obj, "Text", "", {120, 30}, 20, {0, -48});
      l->wrap = false;
      l->bestFit = true;
      l->minFontSize = 12;
      l->SetOutline(Color::Hex(0x1A2A48), 2);
      SetLanguageFont(*l, b.caption);
      e.caption = eng::Ref<eng::Label>(l);
      // The other captions keep the text set here; this one is replaced at each refresh by either
      // the name or the remaining wait.
      if (std::string(b.name) == "shipingjiangli") e.captionText = FreeVideoCaption;
    }
    if (std::string(b.name) == "zaixian") {
      eng::Image* glow = Picture(obj, "Glow", "Img/icon/star", {120, 120}, {0, 0});
      // As the first child, the glow is drawn behind the button's other children, so it does not
      // cover the dot or the countdown.
      glow->gameObject()->SetAsFirstSibling();
      // Must start inactive: Refresh takes an active glow to mean that the pulse is already
      // running, and would not start it for a gift that is ready from the beginning.
      glow->gameObject()->SetActive(false);
      side->onlineGlow = eng::Ref<GameObject>(glow->gameObject());
      eng::Label* l = AddLabel(obj, "Text", "", {120, 30}, 22, {0, -48});
      l->wrap = false;
      l->SetOutline(Color::Hex(0x1A2A48), 2);
      side->onlineLabel = eng::Ref<eng::Label>(l);
    }
    ButtonPress::MakePulsingButton(obj);
    const eng::Ref<MapContext> context(map);
    // The action and the gate are captured by copy, because the table they come from is gone once
    // AddSideButtons returns.
    eng::EventTriggerListener::Get(obj)->onClick = [tap = b.tap, gated = b.gated, context, drawer](GameObject* o) {
      // The cheap refusals come first, and TryPress is asked last, right before the sound and the
      // action.
      if (UI::Instance().GetPanelCount() > 0) return;
      if (gated && context && context->avatarWalking) return;
      if (!ButtonPress::TryPress(o)) return;
      SoundPlayer::Get().Play("ButtonClick");
      tap();
      // Shows the outcome of the tap at once, such as the next rung after a claim. The drawer is
      // tested again because the action has run in between.
      if (drawer) drawer->Refresh();
    };
    side->entries.push_back(std::move(e));
  }
  // Folded before the refresh: with the root still active, drawerOpen() would be true and the
  // toggle's dot would stay off until the next timed refresh.
  root->SetActive(false);
  side->Refresh();
}

// ---------------------------------------------------------------- the panels

namespace {

// The reward of a ladder row: id and count, or none (logged with the row and column).
std::optional<std::pair<int, int>> VideoRow(int row) {
  // A cell holds "id|count", so "2|100" gives id 2 and count 100. A missing cell, a missing bar, a
  // part that is no number and a count below 1 all end at the log line, and the caller draws an
  // empty tile.
  const std::string key = std::to_string(row);
  const std::string* cell = DataManager::Instance().videoRewardTable.TryGet(key, "sReward");
  if (cell) {
    const size_t bar = cell->find('|');
    if (bar != std::string::npos) {
      const auto id = eng::TextTable::ParseInt(cell->substr(0, bar));
      const auto count = eng::TextTable::ParseInt(cell->substr(bar + 1));
      if (id && count && *count > 0) return std::pair{*id, *count};
    }
  }
  eng::Log::Error("videoReward row \"" + key + "\": column \"sReward\" is broken; the ladder shows it empty");
  return std::nullopt;
}

void BuildVideoLadder(GameObject* root, VideoRewardPanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {660, 940}, "IconName1");
  eng::Label* head = Text(bg, "Head", "", {580, 44}, 32, {0, 350});
  head->wrap = true;
  head->bestFit = true;
  head->minFontSize = 20;
  SetLanguageFont(*head, "videoText1");
  eng::Label* note = Text(bg, "Note", "", {580, 60}, 24, {0, 300});
  note->wrap = true;
  note->bestFit = true;
  note->minFontSize = 16;
  SetLanguageFont(*note, "videoText2");
  for (int n = 1; n <= kVideoLadderRows; ++n) {
    const Vec2 at{-190.0f + 190.0f * static_cast<float>((n - 1) % 3),
                  180.0f - 190.0f * static_cast<float>((n - 1) / 3)};
    eng::Image* tile = Sliced(bg, "Item" + std::to_string(n), "Img/ui/panel_inner", {170, 170}, at, 30);
    // The tiles are display only; with this off they take no pointer hits.
    tile->raycastTarget = false;
    Text(tile->gameObject(), "Number", std::to_string(n), {60, 30}, 24, {-58, 60});
    const auto reward = VideoRow(n);
    Picture(tile->gameObject(), "Icon",
            reward ? "Img/SigninUI/signin_icon_" + std::to_string(reward->first) : std::string{}, {110, 91}, {0, 6});
    Text(tile->gameObject(), "Count", reward ? CountText(reward->second) : "", {150, 30}, 24, {0, -62});
    panel->entries[n - 1] = eng::Ref<GameObject>(tile->gameObject());
  }
  eng::Image* watch = Sliced(bg, "OkBtn", "Img/ui/btn_green", {320, 96}, {0, -370}, 40);
  eng::Label* text = WhiteText(watch->gameObject(), "Text", "", {280, 70}, 32, {0, 2});
  panel->watchButton = eng::Ref<GameObject>(watch->gameObject());
  panel->watchText = eng::Ref<eng::Label>(text);
  panel->BindButton(watch->gameObject(), [panel] { panel->OnConfirm(); });
}

// Builds the empty list and the note. The tiles depend on what the player owns, so
// BoosterBagPanel::InitUI makes them.
void BuildBag(GameObject* root, BoosterBagPanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {660, 820}, "BeibaoTitleUi");
  GameObject* list = eng::CreateUiObject("List", bg, {600, 640});
  list->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -40});
  panel->list = eng::Ref<GameObject>(list);
  eng::Image* empty = Picture(bg, "Empty", "Img/icon/bag", {160, 160}, {0, 0});
  panel->emptyNote = eng::Ref<GameObject>(empty->gameObject());
}

}  // namespace

void VideoRewardPanel::InitUI() { Refresh(); }

void VideoRewardPanel::OnUpdate() {
  timer_ += eng::Time::unscaledDeltaTime();
  if (timer_ < 1) return;
  timer_ = 0;
  Refresh();
}

void VideoRewardPanel::Refresh() {
  int current = GetKeyInt("DB_VideoIndex", 1);
  // An index outside the ladder marks the first tile instead; the stored value is not changed.
  if (current < 1 || current > kVideoLadderRows) current = 1;
  for (int n = 1; n <= kVideoLadderRows; ++n)
    if (GameObject* e = entries[n - 1].get())
      e->GetComponent<eng::Image>()->SetSprite(n == current ? "Img/ui/panel_item" : "Img/ui/panel_inner");
  const int left = FreeVideoSecondsLeft();
  // The same bound as in OnConfirm: with more than one second left the button is grey and a tap on
  // it does nothing.
  const bool free = left <= 1;
  if (watchButton) watchButton->GetComponent<eng::Image>()->SetSprite(free ? "Img/ui/btn_green" : "Img/ui/btn_grey");
  if (watchText) {
    if (free)
      SetLanguageFont(*watchText, "videoText3");
    else
      watchText->text = std::to_string(left) + "s";
  }
}

void VideoRewardPanel::OnConfirm() {
  // Past this point a tap leads either to a video or to the notice panel.
  if (FreeVideoSecondsLeft() > 1) return;
  if (GameClock::NowSeconds() > GetKeyInt("DB_VideoNextTime", 0) && RewardedVideosAvailable()) {
    // The video ends some time after this call, and the panel may be gone by then. The callback
    // tests the Ref before it uses the panel, and refreshes whether or not the video was
    // completed.
    eng::Ref<GameObject> self(gameObject());
    PlayRewardedVideo(VideoUse::FreeVideo, [self, this](bool) {
      if (self) Refresh();
    });
    return;
  }
  // Set before the panel is opened, so the kind of notice is in place when the panel is built.
  DataManager::Instance().noticePanelType = 3;
  OpenPanel(UIPanelType::NoticePanel);
}

void BoosterBagPanel::InitUI() {
  // Cleared first because its Refs point at tips of the old tiles, which are destroyed just below.
  descriptions.clear();
  GameObject* l = list.get();
  // The loop that follows runs until the child count is 0, so it needs immediate destruction; a
  // deferred one would leave the count unchanged and the loop endless.
  if (!l) return;
  while (l->childCount() > 0) eng::DestroyImmediate(l->GetChild(0));
  const std::vector<int> kinds = OwnedBoosterKinds();
  if (emptyNote) emptyNote->SetActive(kinds.empty());
  const bool chinese = GetLanguageType() == LanguageType::SimplifiedChinese;
  const eng::TextTable& remarks = DataManager::Instance().boosterRemarkTable;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const int k = kinds[i];
    // The remark table's rows are offset by 3 from the booster kinds: kind 0 reads row "3".
    const std::string row = std::to_string(k + 3);
    // Three tiles per line: the fifth tile, i = 4, sits in the middle column of the second line,
    // at 0, 0.
    const Vec2 at{-200.0f + 200.0f * static_cast<float>(i % 3), 220.0f - 220.0f * static_cast<float>(i / 3)};
    eng::Image* tile = Sliced(l, "Skill" + std::to_string(k), "Img/ui/panel_inner", {180, 210}, at, 30);
    Picture(tile->gameObject(), "Icon", "Img/icon/booster_" + std::to_string(k), {90, 90}, {0, 30});
    // A missing name is logged and leaves the label blank; the tile is still built, so the booster
    // stays visible.
    const std::string* name = remarks.TryGet(row, chinese ? "name" : "nameen");
    if (!name)
      eng::Log::Error("BuyDaojuRemark row \"" + row + "\": column \"" + (chinese ? "name" : "nameen") +
                      "\" is missing");
    Text(tile->gameObject(), "Name", name ? *name : "", {170, 30}, 22, {0, -30});
    const int count = BoosterInventory::Count(k);
    Text(tile->gameObject(), "Count", CountText(count), {170, 30}, 24, {0, -66});
    // A timed grant shows how long it still runs.
    const int64_t left = BoosterInventory::TimedSecondsLeft(k);
    eng::Label* time = Text(tile->gameObject(), "Time", "", {170, 28}, 22, {0, -92}, Color::Hex(0x1A7A30));
    // 3725 seconds left read as "01:02:05". Taking the hours off first keeps the minutes below 60.
    // Without a running grant the label stays empty.
    if (left > 0)
      time->text = "\xE2\x88\x9E " + TwoDigits(static_cast<int>(left / 3600)) + ":" +
                   MinutesSeconds(static_cast<int>(left % 3600));
    // A kind owned through a timed grant alone would otherwise show a count of zero next to its
    // remaining time.
    if (count <= 0) tile->gameObject()->FindChild("Count")->SetActive(false);
    eng::Image* tip = Sliced(tile->gameObject(), "Remark", "Img/ui/panel_tip", {240, 110}, {0, 140}, 30);
    const std::string* remark = remarks.TryGet(row, chinese ? "remark" : "remarken");
    eng::Label* t = Text(tip->gameObject(), "Text", remark ? *remark : "", {220, 90}, 22, {0, 0});
    t->wrap = true;
    t->bestFit = true;
    t->minFontSize = 14;
    // Tips start hidden; ShowSkill turns one on when its tile is tapped.
    tip->gameObject()->SetActive(false);
    descriptions.emplace_back(k, eng::Ref<GameObject>(tip->gameObject()));
    BindButton(tile->gameObject(), [this, k] { ShowSkill(k); });
  }
}

// At most one tip is visible afterwards, since each kind has one tile. A second tap on the same
// tile leaves its tip open, and a kind without a tile hides them all.
void BoosterBagPanel::ShowSkill(int kind) {
  for (auto& [k, tip] : descriptions)
    if (tip) tip->SetActive(k == kind);
}

// Ties each panel's template path to its builder. The builders fill the Refs that InitUI, Refresh
// and OnConfirm later read.
void RegisterSidePanels() {
  RegisterPanelTemplate<VideoRewardPanel>(VideoRewardPanel::kTemplatePath, BuildVideoLadder);
  RegisterPanelTemplate<BoosterBagPanel>(BoosterBagPanel::kTemplatePath, BuildBag);
}

}  // namespace hexpop
