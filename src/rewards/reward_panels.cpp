/*
 * Builds the sign-in, calendar, login tree, wheel and task board panels in code and runs them.
 * Each builder creates the objects once and leaves references to them in its panel; the panel's
 * methods then only update what those references point to, and check most of them for null first.
 * A claim or spin goes to the reward logic, which grants without pop-ups and hands back what was
 * won; the panel then shows it through ShowRewards and redraws from the stored state. The panels
 * decide nothing about what is due: an empty list or an unpaid result ends the action.
 */
#include "rewards/reward_panels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/notice_panel.h"
#include "app/ui_build.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/reward_dispatcher.h"
#include "economy/reward_popup.h"
#include "economy/shop_panel.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "rewards/sign_in.h"
#include "rewards/task_board.h"

namespace hexpop {

using namespace panel_parts;
using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

void Sound(const char* key) { SoundPlayer::Get().Play(key); }

// Hands the label back so that a label can be created and given its text key in one expression;
// the builders create such labels with empty text.
eng::Label* Translated(eng::Label* label, const char* key) {
  SetLanguageFont(*label, key);
  return label;
}

// The name is what FindChild looks up later, and the label is always called "Text": the task board
// finds it by that name to change the caption after a claim.
GameObject* Button(GameObject* parent, BasePanel* panel, const std::string& name, const char* sprite, const char* key,
                   Vec2 size, Vec2 at, std::function<void()> fn) {
  eng::Image* b = Sliced(parent, name, sprite, size, at, 40);
  Translated(WhiteText(b->gameObject(), "Text", "", {size.x - 30, size.y - 24}, 32, {0, 2}), key);
  panel->BindButton(b->gameObject(), std::move(fn));
  return b->gameObject();
}

// A reward's icon with its count under it.
GameObject* RewardTile(GameObject* parent, const std::string& name, const RewardPair& reward, Vec2 size, Vec2 at) {
  // The sizes inside follow the tile: a tile 96 wide and 104 high gets an icon box of 57.6 by 48
  // and its count 32 below the centre.
  eng::Image* plate = Sliced(parent, name, "Img/ui/panel_item", size, at, 24);
  plate->raycastTarget = false;
  Picture(plate->gameObject(), "icon", RewardIcon(reward.first), {size.x * 0.6f, size.x * 0.5f}, {0, 8});
  Text(plate->gameObject(), "text", CountText(reward.second), {size.x - 8, 30}, 24, {0, -size.y / 2 + 20});
  return plate->gameObject();
}

// Only the sprite changes. A grey button stays bound and still calls its handler, so each handler
// must cope with a tap when nothing can be claimed.
void SetButtonLive(GameObject* button, bool live, const char* liveSprite) {
  if (!button) return;
  if (auto* img = button->GetComponent<eng::Image>()) img->SetSprite(live ? liveSprite : "Img/ui/btn_grey");
}

// The panel closes only if it is on top when the delay ends; if another panel has opened over it
// by then, neither is closed. The link ties the call to the panel's object, because the lambda
// keeps a bare pointer to the panel.
void CloseAfter(BasePanel* panel, float seconds) {
  eng::Tween::DelayedCall(seconds, [panel] {
    if (UI::Instance().TopPanel() == panel) UI::Instance().ClosePanel();
  }).SetLink(panel->gameObject());
}

// ---------------------------------------------------------------- builders

void BuildSevenDay(GameObject* root, SevenDaySignInPanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {640, 820}, "Sign7Title1");
  Translated(Text(bg, "Subtitle", "", {560, 40}, 26, {0, 320}), "Sign7Title2");
  for (int n = 1; n <= 7; ++n) {
    const RewardList rewards = SevenDayRewards(n);
    // Days 1 to 6 fill two rows of three and day 7 gets a wide tile below them. Day 5 has column 4
    // % 3 = 1 and row 4 / 3 = 1, so it sits at x 0, y -30.
    const Vec2 at = n < 7 ? Vec2{-190.0f + 190.0f * static_cast<float>((n - 1) % 3),
                                 170.0f - 200.0f * static_cast<float>((n - 1) / 3)}
                          : Vec2{0, -230};
    const Vec2 size = n < 7 ? Vec2{170, 180} : Vec2{530, 150};
    eng::Image* tile = Sliced(bg, "Day" + std::to_string(n), "Img/ui/panel_inner", size, at, 30);
    tile->raycastTarget = false;
    Translated(Text(tile->gameObject(), "DayText", "", {160, 32}, 24, {0, size.y / 2 - 22}),
               ("NewTaskDay" + std::to_string(n)).c_str());
    for (size_t k = 0; k < rewards.size(); ++k) {
      const float w = n < 7 ? 52.0f : 120.0f;
      // Centres the row of rewards on the tile. Three rewards of width 52 are 56 apart and land at
      // -56, 0 and 56.
      const float x = (static_cast<float>(k) - static_cast<float>(rewards.size() - 1) / 2) * (w + 4);
      RewardTile(tile->gameObject(), "Reward" + std::to_string(k + 1), rewards[k], {w, n < 7 ? 90.0f : 100.0f},
                 {x, -14});
    }
    eng::Image* mark = Picture(tile->gameObject(), "Taken", "Img/icon/check", {80, 80}, {0, 0});
    panel->tiles[n - 1] = eng::Ref<GameObject>(tile->gameObject());
    panel->takenMarks[n - 1] = eng::Ref<GameObject>(mark->gameObject());
  }
  panel->claimButton = eng::Ref<GameObject>(
      Button(bg, panel, "S_Btn1", "Img/ui/btn_green", "ClaimBtn", {300, 90}, {0, -355}, [panel] { panel->OnClaim(); }));
}

void BuildCalendar(GameObject* root, SignInCalendarPanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {680, 980}, "SignRewardUI0");
  eng::Label* note = Translated(Text(bg, "Note", "", {600, 70}, 24, {0, 390}), "SignRewardUI1");
  note->wrap = true;
  // The page stays empty here. Which days it shows depends on the current date, so Refresh fills
  // it with tiles and clears it again each time.
  GameObject* page = eng::CreateUiObject("Page", bg, {620, 700});
  page->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 0});
  panel->page = eng::Ref<GameObject>(page);
  panel->dayLabel = eng::Ref<eng::Label>(Text(bg, "DayText", "", {400, 40}, 28, {0, 340}));
  panel->claimButton = eng::Ref<GameObject>(Button(bg, panel, "S_SigninButton", "Img/ui/btn_green", "ClaimBtn",
                                                   {300, 90}, {0, -420}, [panel] { panel->OnClaim(); }));
}

void BuildLoginTree(GameObject* root, LoginTreePanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {640, 760}, "Sign7Title1");
  Translated(Text(bg, "Subtitle", "", {560, 40}, 26, {0, 290}), "Sign7Title2");
  for (int s = 1; s <= 7; ++s) {
    // Four boxes in the upper row and three in the lower. Box 6 has column 5 % 4 = 1 and row 5 / 4
    // = 1, which gives x -75, y -80.
    const Vec2 at{-225.0f + 150.0f * static_cast<float>((s - 1) % 4),
                  150.0f - 230.0f * static_cast<float>((s - 1) / 4)};
    eng::Image* box = Sliced(bg, "Box" + std::to_string(s), "Img/ui/panel_inner", {140, 210}, at, 30);
    box->raycastTarget = false;
    Translated(Text(box->gameObject(), "DayText", "", {130, 30}, 22, {0, 85}),
               ("NewTaskDay" + std::to_string(s)).c_str());
    const RewardList rewards = LoginTreeRewards(s);
    // The box has room for two rows of two, so rewards after the fourth get no tile. Even k goes
    // left and odd k right; k = 3 lands at 33, -60.
    for (size_t k = 0; k < rewards.size() && k < 4; ++k)
      RewardTile(box->gameObject(), "Reward" + std::to_string(k + 1), rewards[k], {62, 74},
                 {k % 2 ? 33.0f : -33.0f, k < 2 ? 20.0f : -60.0f});
    Picture(box->gameObject(), "Taken", "Img/icon/check", {70, 70}, {0, 0});
    // Only the box is kept. Refresh finds the check mark through the child name "Taken", so the
    // two names must stay the same.
    panel->boxes[s - 1] = eng::Ref<GameObject>(box->gameObject());
  }
  panel->claimButton = eng::Ref<GameObject>(Button(bg, panel, "S_Sign7", "Img/ui/btn_green", "ClaimBtn", {300, 90},
                                                   {0, -310}, [panel] { panel->OnClaim(); }));
}

void BuildWheel(GameObject* root, PrizeWheelPanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {680, 980}, "Zhuanpanwenben");
  Translated(Text(bg, "Text1", "", {600, 40}, 26, {0, 400}), "zhuanpantext1");
  Translated(Text(bg, "Text3", "", {600, 36}, 22, {0, 360}), "zhuanpantext3");
  eng::Image* board = Picture(bg, "Wheel", "Img/wheel/wheel_board", {560, 560}, {0, 20});
  // Only the board turns. The pointer and the spin button are children of the background, so they
  // stay still while the slots move past them.
  panel->wheel = eng::Ref<GameObject>(board->gameObject());
  Picture(bg, "Pointer", "Img/wheel/wheel_pointer", {66, 90}, {0, 305});
  for (int s = 0; s < kWheelSlots; ++s) {
    GameObject* arm = eng::CreateUiObject("Slot" + std::to_string(s), board->gameObject(), {120, 120});
    // Each slot hangs on an arm turned by -45 degrees per slot, with its icon 190 from the centre.
    // Turning the board by +45 times the slot number cancels the arm's angle and brings that slot
    // to the top, under the pointer; OnSpin relies on this sign and step.
    arm->SetLocalRotation(-45.0f * static_cast<float>(s));
    GameObject* icon = eng::CreateUiObject("Icon", arm, {110, 110});
    icon->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 190});
    panel->slotIcons[s] = eng::Ref<GameObject>(icon);
    eng::Image* mark = Picture(icon, "Won", "Img/icon/check", {70, 70}, {0, 0});
    panel->wonMarks[s] = eng::Ref<GameObject>(mark->gameObject());
  }
  eng::Image* spin = AddImage(bg, "S_Button", "Img/wheel/wheel_button", {150, 150}, {0, 20});
  panel->BindButton(spin->gameObject(), [panel] { panel->OnSpin(); });
  panel->spinButton = eng::Ref<GameObject>(spin->gameObject());
  panel->priceLabel = eng::Ref<eng::Label>(Text(bg, "PriceText", "", {400, 40}, 30, {0, -295}));
  panel->ticketLabel = eng::Ref<eng::Label>(Text(bg, "TicketText", "", {400, 36}, 24, {0, -345}));
  panel->reshuffleButton = eng::Ref<GameObject>(Button(bg, panel, "S_ResBtn", "Img/ui/btn_blue", "ChinaShopUI7",
                                                       {260, 84}, {0, -410}, [panel] { panel->OnReshuffle(); }));
}

void BuildTaskBoard(GameObject* root, TaskBoardPanel* panel) {
  GameObject* bg = PanelFrame(root, panel, {680, 960}, "NewTaskDay1");
  // The day's name takes the place of the frame's title, so no label of its own is made. Without
  // that child the reference is null, which GoTaskFor allows for.
  panel->dayLabel = eng::Ref<eng::Label>(
      bg->FindChild("Title/TitleText") ? bg->FindChild("Title/TitleText")->GetComponent<eng::Label>() : nullptr);
  panel->timeLabel = eng::Ref<eng::Label>(Text(bg, "TimeText", "", {600, 40}, 26, {0, 380}));
  for (int d = 1; d <= 7; ++d) {
    const Vec2 at{-270.0f + 90.0f * static_cast<float>(d - 1), 300};
    eng::Image* tab = Sliced(bg, "S_Image" + std::to_string(d), "Img/ui/tab_off", {84, 70}, at, 20);
    WhiteText(tab->gameObject(), "Text", std::to_string(d), {60, 44}, 30, {0, 0});
    eng::Image* lock = Picture(tab->gameObject(), "Lock", "Img/icon/lock", {44, 44}, {0, 0});
    // Locked days are bound too. GoTaskFor refuses a day above unlockedDays, so a tap on a locked
    // tab does nothing.
    panel->BindButton(tab->gameObject(), [panel, d] { panel->GoTaskFor(d); });
    panel->tabs[d - 1] = eng::Ref<GameObject>(tab->gameObject());
    panel->lockMasks[d - 1] = eng::Ref<GameObject>(lock->gameObject());
  }
  GameObject* list = eng::CreateUiObject("Board", bg, {620, 600});
  list->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -80});
  panel->board = eng::Ref<GameObject>(list);
  for (int w = 0; w < 2; ++w) {
    eng::Image* row = Sliced(list, "Task" + std::to_string(w + 1), "Img/ui/panel_inner", {600, 260},
                             {0, 140.0f - 290.0f * static_cast<float>(w)}, 30);
    row->raycastTarget = false;
    eng::Label* remark = Text(row->gameObject(), "Remark", "", {540, 40}, 26, {0, 90});
    eng::Image* frame = Sliced(row->gameObject(), "Bar", "Img/ui/progress_frame", {360, 34}, {-90, 30}, 12);
    eng::Image* fill = Sliced(frame->gameObject(), "Fill", "Img/ui/progress_fill", {356, 30}, {0, 0}, 12);
    // The bar is drawn by fillAmount, which GoTaskFor sets; that needs the Filled type.
    fill->type = eng::Image::Type::Filled;
    eng::Label* progress = Text(row->gameObject(), "Progress", "", {160, 36}, 24, {190, 30});
    // The arrays count the two tasks from 0, while TaskBoard counts them from 1, hence w + 1 in
    // the handler.
    panel->claimButtons[w] =
        eng::Ref<GameObject>(Button(row->gameObject(), panel, w == 0 ? "S_Button" : "S_Button1", "Img/ui/btn_green",
                                    "ClaimBtn", {220, 80}, {170, -70}, [panel, w] { panel->OnClaim(w + 1); }));
    panel->rows[w] = eng::Ref<GameObject>(row->gameObject());
    panel->remarks[w] = eng::Ref<eng::Label>(remark);
    panel->progressTexts[w] = eng::Ref<eng::Label>(progress);
    panel->progressFills[w] = eng::Ref<eng::Image>(fill);
  }
  eng::Label* empty = Translated(Text(bg, "EmptyNote", "", {560, 60}, 28, {0, -80}), "NewTask1Over");
  panel->emptyNote = eng::Ref<GameObject>(empty->gameObject());
}

}  // namespace

// Only shows pop-ups and grants nothing: the callers pass rewards that were already granted with
// show off. The pop-ups stand in a centred row 140 apart, so three rewards are shifted by -140, 0
// and 140.
void ShowRewards(const RewardList& rewards) {
  float x = -(static_cast<float>(rewards.size()) - 1) * 70;
  for (const auto& [id, count] : rewards) {
    if (RewardPopup* p = RewardPopup::Show(RewardIcon(id), count, nullptr))
      if (auto* rt = p->gameObject()->GetComponent<eng::RectTransform>())
        rt->SetAnchoredPosition(rt->anchoredPosition() + Vec2{x, 0});
    // The step is taken even when no pop-up came back, so the others keep their places.
    x += 140;
  }
}

// ---------------------------------------------------------------- seven-day sign-in

void SevenDaySignInPanel::Refresh() {
  for (int n = 1; n <= 7; ++n)
    if (takenMarks[n - 1]) takenMarks[n - 1]->SetActive(GetKeyInt("DB_iqiandao7" + std::to_string(n), 0) == 1);
  // The claiming flag keeps the button grey between a claim and the delayed close.
  SetButtonLive(claimButton.get(), SevenDayClaimable() && !claiming, "Img/ui/btn_green");
}

// The claim comes first and its result decides the rest: an empty list leaves the panel open and
// claiming unset, so the player can try again. The flag is set before Refresh, which reads it to
// draw the button, and it blocks further taps until the panel closes.
void SevenDaySignInPanel::OnClaim() {
  if (claiming) return;
  const RewardList rewards = ClaimSevenDay(/*show=*/false);
  if (rewards.empty()) return;
  claiming = true;
  ShowRewards(rewards);
  Refresh();
  CloseAfter(this, kCloseSeconds);
}

void SevenDaySignInPanel::OnExit() {
  // The first close with exactly the first levels passed leads on to the next level.
  if (GetKeyInt("DB_qiandaoone", 0) != 0 || UserManager::Instance().highestLevelPassed != kSignInFirstLevels) return;
  // Stored before the next panel is opened, so later closes return at the check above and the
  // lead-on happens once.
  SetKeyInt("DB_qiandaoone", 1);
  LevelManager::Get().selectedLevel = kSignInFirstLevels + 1;
  // The call captures nothing and is not linked to this panel, which is on its way out. If another
  // panel is open after the 0.3 seconds, the level panel is not forced on top of it.
  eng::Tween::DelayedCall(0.3f, [] {
    if (UI::Instance().GetPanelCount() == 0) UI::Instance().OpenPanel(UIPanelType::PrePlay);
  });
}

// ---------------------------------------------------------------- calendar

void SignInCalendarPanel::InitUI() {
  // While daily rewards are not open, a read of the day is started and the panel closes without
  // drawing; nothing here waits for the answer, so the player has to open it again.
  if (!GameClock::DailyRewardsOpen()) {
    NetDay::Instance().ReadDay();
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    return;
  }
  Refresh();
}

void SignInCalendarPanel::Refresh() {
  const int days = CalendarDaysSinceFirstStart();
  shownPageDay = CalendarPageDayOf(days);
  // Steps back from today to the first day of the page. With a remainder of 12 and page day 3 this
  // is 12 - 2 + 1 = 11, so tile 3 stands for calendar day 13, which is the remainder plus one.
  const int pageFirst = days % kCalendarDays - (shownPageDay - 1) + 1;  // calendar day of the page's day 1
  if (dayLabel) dayLabel->text = std::to_string(CalendarDayOf(days)) + " / " + std::to_string(kCalendarDays);
  // The old tiles are removed before new ones are made. They must go at once: the loop runs until
  // childCount is 0, so a delayed destroy would keep it from ending.
  GameObject* p = page.get();
  if (!p) return;
  while (p->childCount() > 0) eng::DestroyImmediate(p->GetChild(0));
  const eng::TextTable& places = DataManager::Instance().calendarPageTable;
  // The second condition cuts the last page short when the calendar ends before the page is full.
  for (int k = 1; k <= kCalendarPageDays && pageFirst + k - 1 <= kCalendarDays; ++k) {
    const std::string row = std::to_string(k);
    // A bad place costs only its own tile. When both columns are unreadable the log names x.
    auto x = places.TryGetInt(row, "x"), y = places.TryGetInt(row, "y");
    if (!x || !y) {
      eng::Log::Error("table \"Signmap31\" row \"" + row + "\" column \"" + (x ? "y" : "x") +
                      "\" is missing or not a number; the tile is not shown");
      continue;
    }
    // The tile shows only the first reward of the day; a claim shows the whole list it was given.
    const RewardList rewards = CalendarRewards(pageFirst + k - 1);
    if (rewards.empty()) continue;
    // The table places the tiles from the page's top-left corner.
    GameObject* tile = RewardTile(p, "Day" + row, rewards.front(), {80, 92},
                                  {static_cast<float>(*x) - 350, static_cast<float>(*y) + 360});
    if (CalendarBigDay(pageFirst + k - 1))
      if (auto* img = tile->GetComponent<eng::Image>()) img->SetSprite("Img/ui/panel_tip");
    // The tint is separate from the big-day sprite, so a big day that is also today gets both.
    if (k == shownPageDay)
      if (auto* img = tile->GetComponent<eng::Image>()) img->color = Color::Hex(0xFFE070);
    // Later days get no mark at all. For the others CalendarTileTaken decides whether it is
    // visible, so a past day does not count as taken merely because it is past.
    if (k < shownPageDay || (k == shownPageDay && CalendarTakenToday()))
      Picture(tile, "Taken", "Img/icon/check", {56, 56}, {0, 0})->gameObject()->SetActive(CalendarTileTaken(k));
  }
  SetButtonLive(claimButton.get(), CalendarClaimable() && !claiming, "Img/ui/btn_green");
}

// Follows the same order as the seven-day claim: grant, set the flag, show, redraw, then close
// after the delay.
void SignInCalendarPanel::OnClaim() {
  if (claiming) return;
  const RewardList rewards = ClaimCalendarDay(/*show=*/false);
  if (rewards.empty()) return;
  claiming = true;
  ShowRewards(rewards);
  Refresh();
  CloseAfter(this, kCloseSeconds);
}

// ---------------------------------------------------------------- login tree

void LoginTreePanel::InitUI() {
  analytics::Event("ShowSign7");
  // Unlike the calendar and the wheel, this panel stays open and draws itself even when daily
  // rewards are not open yet.
  if (!GameClock::DailyRewardsOpen()) NetDay::Instance().ReadDay();
  if (!SevenDayTakenToday()) Sound("ui_flower_open");
  Refresh();
}

void LoginTreePanel::Refresh() {
  // The next day to take splits the boxes: with s = 3, boxes 1 and 2 show the check mark, box 3 is
  // yellow and the rest are plain. With s above 7 all seven are marked and none is yellow.
  const int s = LoginTreeNext();
  for (int k = 1; k <= 7; ++k) {
    if (!boxes[k - 1]) continue;
    if (GameObject* taken = boxes[k - 1]->FindChild("Taken")) taken->SetActive(k < s);
    if (auto* img = boxes[k - 1]->GetComponent<eng::Image>())
      img->color = k == s ? Color::Hex(0xFFE070) : Color::White();
  }
  // The daily limit is read from the seven-day sign-in's own check, and the first condition greys
  // the button once the last day has been taken.
  SetButtonLive(claimButton.get(), s < kSevenDayFinished && !SevenDayTakenToday(), "Img/ui/btn_green");
}

// There is no claiming flag and no delayed close: the panel stays open, and an empty list from the
// claim ends any further tap.
void LoginTreePanel::OnClaim() {
  const RewardList rewards = ClaimLoginTreeDay(/*show=*/false);
  if (rewards.empty()) return;
  ShowRewards(rewards);
  Refresh();
}

// ---------------------------------------------------------------- wheel

void PrizeWheelPanel::InitUI() {
  if (!GameClock::DailyRewardsOpen()) {
    NetDay::Instance().ReadDay();
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    return;
  }
  Refresh();
}

void PrizeWheelPanel::Refresh() {
  // This read may also write, since SlotRows stores a new list when the old one is missing or
  // damaged. The loop below indexes it by slot and needs an entry for all eight.
  const std::vector<int> rows = PrizeWheel::SlotRows();
  const std::vector<int> won = PrizeWheel::WonSlots();
  const eng::TextTable& prizes = DataManager::Instance().wheelPrizeTable;
  // A full cycle shows as a fresh wheel: the next spin starts the new one.
  const bool fresh = static_cast<int>(won.size()) >= kWheelSlots;
  for (int s = 0; s < kWheelSlots; ++s) {
    GameObject* icon = slotIcons[s].get();
    if (!icon) continue;
    const std::string row = std::to_string(rows[static_cast<size_t>(s)]);
    auto id = prizes.TryGetInt(row, "icon");
    auto count = prizes.TryGetInt(row, "inumber");
    // Refresh runs after every spin and reshuffle, so the old tile is removed first or tiles would
    // pile up. If the table lacks the icon or the count, the slot stays empty.
    if (GameObject* old = icon->FindChild("Prize")) eng::DestroyImmediate(old);
    if (id && count) {
      GameObject* prize = RewardTile(icon, "Prize", {*id, *count}, {96, 104}, {0, 0});
      // The "Won" mark was made by the builder and is already a child. Moving the prize to the
      // front of the child order keeps the mark drawn over it.
      prize->SetSiblingIndex(0);
    }
    if (wonMarks[s]) wonMarks[s]->SetActive(!fresh && std::find(won.begin(), won.end(), s) != won.end());
  }
  const WheelPrice price = PrizeWheel::NextPrice();
  if (ticketLabel) ticketLabel->text = LocalisedText("zhuanpantext6") + " X" + std::to_string(PrizeWheel::Tickets());
  if (priceLabel) {
    // The order of the cases matters: a ticket pays whatever the price row says, so it is tested
    // before the free case and the money price.
    if (price.ticket) {
      priceLabel->text = LocalisedText("WheelTicketPrice");
    } else if (price.money == 0) {
      priceLabel->text = LocalisedText("zhuanpantext5");
    } else {
      std::string text = LocalisedText(price.coins ? "WheelGoldPrice" : "WheelDiamondPrice");
      // The translated text carries "A1" where the number belongs; a price of 20 puts "20" in its
      // place. A text without it is shown as it is.
      if (const size_t at = text.find("A1"); at != std::string::npos) text.replace(at, 2, std::to_string(price.money));
      priceLabel->text = text;
    }
  }
}

void PrizeWheelPanel::OnSpin() {
  if (spinning_) return;
  // Payment, draw and grant are all finished when this returns. The turn that follows only shows a
  // result already stored, so it must end on lastSpin.slot and must not draw again.
  lastSpin = PrizeWheel::Spin();
  switch (lastSpin.pay) {
    // An unpaid spin returns before spinning_ is set, so the button works again as soon as the
    // player comes back from the shop.
    case WheelPay::NeedCoins: OpenShop(ShopTab::Props); return;
    case WheelPay::NeedDiamonds: OpenShop(ShopTab::Diamonds); return;
    case WheelPay::BrokenPrice: return;
    case WheelPay::Paid: break;
  }
  spinning_ = true;
  Sound("ui_wheel_button_down");
  Sound("ui_wheel_rot_start");
  analytics::Event("PayZhuan" + std::to_string(PrizeWheel::SpinsToday()));
  GameObject* w = wheel.get();
  // Without a wheel object there is no tween to call Over, so it is called here; otherwise
  // spinning_ would stay set and block every later spin.
  if (!w) {
    Over();
    return;
  }
  // Seven whole turns, then on until the won slot sits under the pointer.
  const float start = w->localRotation() - std::fmod(w->localRotation(), 360.0f);
  const float to = start + 2520.0f + 45.0f * static_cast<float>(lastSpin.slot);
  w->SetLocalRotation(start);
  // Over runs when the turn completes. The link ties the tween to the panel's object, since the
  // callback uses the panel itself.
  turn_ = eng::Tween::LocalRotate(w, to, kTurnSeconds)
              .SetEase(eng::Ease::OutCubic)
              .SetLink(gameObject())
              .OnComplete([this] { Over(); });
}

// The one place where a paid spin ends. The won marks, tickets and price are redrawn only now, so
// they do not give the result away while the wheel still turns.
void PrizeWheelPanel::Over() {
  spinning_ = false;
  Sound("ui_wheel_rot_end_1");
  if (lastSpin.rewardId > 0) ShowRewards({{lastSpin.rewardId, lastSpin.count}});
  Refresh();
}

void PrizeWheelPanel::OnReshuffle() {
  // New slot rows during a turn would change the prizes under the moving wheel, so a reshuffle has
  // to wait for Over.
  if (spinning_) return;
  if (PrizeWheel::Reshuffle() != WheelPay::Paid) {
    OpenShop(ShopTab::Diamonds);
    return;
  }
  Refresh();
}

// ---------------------------------------------------------------- task board

void TaskBoardPanel::InitUI() {
  // The panel stays open here but its task list is hidden, where the calendar and the wheel close
  // instead.
  if (!GameClock::DailyRewardsOpen()) {
    NetDay::Instance().ReadDay();
    if (board) board->SetActive(false);
    return;
  }
  // Must be read before GoTaskFor, which checks the requested day against it. The panel opens on
  // the newest unlocked day.
  unlockedDays = TaskBoard::UnlockedDays();
  for (int d = 1; d <= 7; ++d)
    if (lockMasks[d - 1]) lockMasks[d - 1]->SetActive(d > unlockedDays);
  const bool live = unlockedDays > 0;
  if (board) board->SetActive(live);
  if (emptyNote) emptyNote->SetActive(!live);
  if (live) GoTaskFor(unlockedDays);
  // A full second is put on the timer so that OnUpdate writes the time left right away instead of
  // after the first second.
  clockTimer_ = 1;
  OnUpdate();
}

void TaskBoardPanel::OnUpdate() {
  // Frame times add up until a second has passed, so the text is rebuilt about once a second and
  // not on every frame.
  clockTimer_ += eng::Engine::Exists() ? eng::Engine::Get().time().deltaTime : 0;
  if (clockTimer_ < 1 || !timeLabel) return;
  clockTimer_ = 0;
  const int left = TaskBoard::SecondsLeft();
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  // For 93784 seconds the text is "1d 02:03:04": one day leaves 7384 seconds, which is 2 hours, 3
  // minutes and 4 seconds. At zero or below it is empty.
  timeLabel->text = left <= 0 ? ""
                              : std::to_string(left / 86400) + "d " + two(left % 86400 / 3600) + ":" +
                                    two(left % 3600 / 60) + ":" + two(left % 60);
}

// Draws one day's tasks. The tabs, the opening of the panel and a finished claim all come through
// here, so the range check covers each of them, and shownDay is the day that OnClaim will claim
// for.
void TaskBoardPanel::GoTaskFor(int day) {
  if (day < 1 || day > unlockedDays) return;
  shownDay = day;
  if (dayLabel) SetLanguageFont(*dayLabel, "NewTaskDay" + std::to_string(day), {}, true);
  for (int d = 1; d <= 7; ++d)
    if (tabs[d - 1])
      if (auto* img = tabs[d - 1]->GetComponent<eng::Image>())
        img->SetSprite(d == day ? "Img/ui/tab_on" : "Img/ui/tab_off");
  for (int w = 0; w < 2; ++w) {
    const BoardTask task = TaskBoard::Task(day, w + 1);
    if (rows[w]) rows[w]->SetActive(task.valid);
    if (!task.valid) continue;
    if (remarks[w]) remarks[w]->text = task.remark;
    // Progress may run past the target, so it is capped for display: 7 of 5 reads "(5/5)".
    if (progressTexts[w])
      progressTexts[w]->text =
          "(" + std::to_string(std::min(task.progress, task.target)) + "/" + std::to_string(task.target) + ")";
    // Both numbers become floats before the division; as integers, 3 of 5 would give 0 and not
    // 0.6.
    if (progressFills[w])
      progressFills[w]->fillAmount =
          std::min(1.0f, static_cast<float>(task.progress) / static_cast<float>(task.target));
    // The rewards differ by day, so their row is rebuilt each time. The old one is destroyed at
    // once, so that one child named "Rewards" is left for the next search.
    GameObject* rewardsRow = rows[w]->FindChild("Rewards");
    if (rewardsRow) eng::DestroyImmediate(rewardsRow);
    rewardsRow = eng::CreateUiObject("Rewards", rows[w].get(), {300, 110});
    rewardsRow->GetComponent<eng::RectTransform>()->SetAnchoredPosition({-150, -70});
    for (size_t k = 0; k < task.rewards.size(); ++k)
      RewardTile(rewardsRow, "Reward" + std::to_string(k + 1), task.rewards[k], {96, 104},
                 {-55.0f + 110.0f * static_cast<float>(k), 0});
    if (claimButtons[w]) {
      // Both an unfinished and a claimed task show a grey button; the caption tells them apart.
      SetButtonLive(claimButtons[w].get(), task.complete && !task.claimed, "Img/ui/btn_green");
      if (GameObject* t = claimButtons[w]->FindChild("Text"))
        if (auto* l = t->GetComponent<eng::Label>()) SetLanguageFont(*l, task.claimed ? "ClaimedBtn" : "ClaimBtn");
    }
  }
}

// Claims for the day on view, with which being 1 or 2. Drawing the same day again afterwards turns
// the button grey and changes its caption.
void TaskBoardPanel::OnClaim(int which) {
  const RewardList rewards = TaskBoard::Claim(shownDay, which, /*show=*/false);
  if (rewards.empty()) return;
  ShowRewards(rewards);
  GoTaskFor(shownDay);
}

// ---------------------------------------------------------------- registration

void RegisterRewardPanels() {
  // Ties each panel class to its template path and to the builder that fills in the references its
  // methods use. A new panel needs its own line here.
  RegisterPanelTemplate<SevenDaySignInPanel>(SevenDaySignInPanel::kTemplatePath, BuildSevenDay);
  RegisterPanelTemplate<SignInCalendarPanel>(SignInCalendarPanel::kTemplatePath, BuildCalendar);
  RegisterPanelTemplate<LoginTreePanel>(LoginTreePanel::kTemplatePath, BuildLoginTree);
  RegisterPanelTemplate<PrizeWheelPanel>(PrizeWheelPanel::kTemplatePath, BuildWheel);
  RegisterPanelTemplate<TaskBoardPanel>(TaskBoardPanel::kTemplatePath, BuildTaskBoard);
}

}  // namespace hexpop
