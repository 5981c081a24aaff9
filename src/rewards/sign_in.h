#pragma once
// The daily sign-in: the seven-day sign-in of the first week ("Qiandao7Panel"), the 93-day
// calendar that follows it ("SignRewardUI"), the seven-day login tree ("SignReward7UI") and the
// map's automatic opening of the right one once a day.
//
// Every claim writes its goods and its "taken" marks in one store transaction, so a double
// press, a second panel, a kill mid-claim or a restart never pays a day twice. The day is the
// guarded reward day of reward_day.h.
#include <string>

#include "app/panel_types.h"
#include "rewards/reward_day.h"

namespace hexpop {

// Levels a player must have passed before the sign-in opens by itself.
inline constexpr int kSignInFirstLevels = 11;
inline constexpr int kSevenDayFinished = 8;
inline constexpr int kCalendarDays = 93;
inline constexpr int kCalendarPageDays = 31;

// ---- the seven-day sign-in ----
// The next day to take, 1..7; 8 once all seven are taken. A damaged counter is logged and held
// in range.
int SevenDayNext();
bool SevenDayTakenToday();
// A day can be taken now: the sign-in runs, today is not taken and is a new reward day.
bool SevenDayClaimable();
// Takes the next day: its three rewards of "Signmap7" ("reward"), shown when `show`. Empty when
// nothing was due or the row is broken (logged; nothing is marked then, so nothing is lost).
RewardList ClaimSevenDay(bool show = true);
// The rewards of day n (1..7) of the seven-day sign-in; empty (logged) for a broken row.
RewardList SevenDayRewards(int day);

// ---- the calendar ----
// Whole days since the first start (never less than the latest seen: a clock set back does not
// move the calendar backwards).
int CalendarDaysSinceFirstStart();
// The calendar day 1..93 and the day on its page 1..31 for `days` since the first start.
int CalendarDayOf(int days);
int CalendarPageDayOf(int days);
bool CalendarBigDay(int calendarDay);
// The rewards of calendar day d: the four pairs on a big day, else the first one.
RewardList CalendarRewards(int calendarDay);
bool CalendarTakenToday();
bool CalendarClaimable();
// Whether the page tile of day `pageDay` of the current page is taken.
bool CalendarTileTaken(int pageDay);
// Takes today's calendar reward; empty when not due (offline, taken, the clock behind).
RewardList ClaimCalendarDay(bool show = true);

// ---- the seven-day login tree ----
int LoginTreeNext();
// The four rewards of box s ("reward" + k / "count" + k of "Signmap7" row s; ids of 0 skipped).
RewardList LoginTreeRewards(int day);
RewardList ClaimLoginTreeDay(bool show = true);

// ---- the week-cycle sign-in ----
// Three week variants of seven days in "signinGG"; one day a day, the seventh with the week's
// bonus, then the next variant. Shown as a notice with the reward pop-ups for now: its dialog
// belongs to the older dialog system.
int WeekSignInVariant();
int WeekSignInCount();
bool WeekSignInClaimable();
RewardList WeekSignInRewards(int variant, int day);
RewardList ClaimWeekSignInDay(bool show = true);

// ---- opening by itself ----
// Opens the sign-in panel that is due today, once a day, and says whether it did.
bool CheckOpenSign();
// The open-level step's end: the sign-in when due, else the pre-play panel when nothing is open.
void OpenSignOrPlay();
// The sign-in a player opens by hand: the seven-day sign-in while it runs, else the calendar.
UIPanelType SignInPanelType();
// The red dot of the sign-in: a day can be taken today.
bool SignInDue();

}  // namespace hexpop
