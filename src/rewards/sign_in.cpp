/*
 * Decides which daily sign-in reward is due, pays it and marks it taken, with all progress kept as
 * keys in the store. A claim opens a transaction, tests that a day is due, reads the rewards from
 * a data table and gives up before any taken mark if the row yields none; then it grants, writes
 * its marks and records the reward day. The seven-day sign-in and the login tree count their days
 * apart but share the day's mark, so taking one closes the other until the next day. The calendar
 * has no counter of claims: its day follows from the days since the first start.
 */
#include "rewards/sign_in.h"

#include <algorithm>
#include <array>

#include "app/panel_stack.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace hexpop {
namespace {

// The latest day each sign-in paid out; the seven-day sign-in and the login tree share theirs,
// as they share "DB_SignOK7".
constexpr const char* kSevenDayLatest = "DB_SignLatestDay7";
// Separate from the seven-day key, so a payout of one sign-in does not use up the reward day of
// another.
constexpr const char* kCalendarLatest = "DB_SignLatestDay31";
constexpr const char* kWeekLatest = "DB_GGQianDaoLatestDay";
// The most calendar days seen since the first start.
constexpr const char* kCalendarDaysSeen = "DB_SignCalendarDays";

// Calendar days that pay up to four pairs instead of one. The array size has to be changed
// together with the list.
constexpr std::array<int, 9> kBigDays = {6, 14, 27, 37, 45, 58, 68, 76, 89};

// Used as a key suffix: a mark written under one date is not found under the next, so no mark has
// to be reset when the day changes.
std::string Today() { return GameClock::Today(); }

int LevelsPassed() { return UserManager::Instance().highestLevelPassed; }

// Only the returned value is held in range; the store keeps the damaged one until a claim
// overwrites it, so each read logs again. With 1..8, a stored 12 reads as 8 and a stored -3 as 1.
int CounterInRange(const char* key, int def, int lo, int hi) {
  const int v = GetKeyInt(key, def);
  if (v >= lo && v <= hi) return v;
  eng::Log::Error("store key \"" + std::string(key) + "\" holds " + std::to_string(v) + ", outside " +
                  std::to_string(lo) + ".." + std::to_string(hi) + "; taken as " +
                  std::to_string(std::clamp(v, lo, hi)));
  return std::clamp(v, lo, hi);
}

// "reward" + k / "count" + k, k = 1..n, of a row; pairs with an id of 0 are empty slots.
RewardList NumberedPairs(const eng::TextTable& table, const std::string& row, int n) {
  RewardList out;
  for (int k = 1; k <= n; ++k) {
    const std::string rc = "reward" + std::to_string(k), cc = "count" + std::to_string(k);
    auto id = table.TryGetInt(row, rc);
    auto count = table.TryGetInt(row, cc);
    // One bad cell drops the whole row, including pairs already read, so a day is not paid in part
    // and then marked as taken.
    if (!id || !count) {
      eng::Log::Error("table \"" + table.name() + "\" row \"" + row + "\" column \"" + (id ? cc : rc) +
                      "\" is missing or not a number; the day grants nothing");
      return {};
    }
    // A count of 0 or less empties a slot too, but both of its cells must still hold numbers.
    if (*id > 0 && *count > 0) out.emplace_back(*id, *count);
  }
  if (out.empty()) eng::Log::Error("table \"" + table.name() + "\" row \"" + row + "\" has no reward");
  return out;
}

std::optional<eng::Date> FirstStartDate() {
  const std::string first = GetKeyString("DB_FistLoginSignRewardDay", "");
  auto d = eng::ParseDate(first);
  // Empty until the first start writes it.
  if (!d && !first.empty())
    eng::Log::Error("store key \"DB_FistLoginSignRewardDay\" holds \"" + first + "\", not a date (yyyy-MM-dd)");
  return d;
}

}  // namespace

// ---------------------------------------------------------------- seven-day sign-in

int SevenDayNext() { return CounterInRange("DB_iqiandao7Count", 1, 1, kSevenDayFinished); }

bool SevenDayTakenToday() { return GetKeyInt("DB_SignOK7" + Today(), 0) == 1; }

// The mark covers the present date only; the latest paid day covers a clock that was set back to a
// date without a mark.
bool SevenDayClaimable() {
  return SevenDayNext() < kSevenDayFinished && !SevenDayTakenToday() && IsNewRewardDay(kSevenDayLatest);
}

// Reads all pairs from the single "reward" cell, while LoginTreeRewards reads the numbered columns
// of the same table.
RewardList SevenDayRewards(int day) {
  const eng::TextTable& t = DataManager::Instance().sevenDaySigninTable;
  const std::string row = std::to_string(day);
  const std::string* cell = t.TryGet(row, "reward");
  RewardList out;
  if (!cell) {
    eng::Log::Error("table \"Signmap7\" has no row \"" + row + "\" column \"reward\"; the day grants nothing");
    return out;
  }
  ParseRewardPairs(*cell, 'F', "table \"Signmap7\" row \"" + row + "\" column \"reward\"", out);
  return out;
}

RewardList ClaimSevenDay(bool show) {
  StoreTransaction tx;
  if (!SevenDayClaimable()) return {};
  // Read before the counter moves, because n names the table row, the day's own mark and the
  // event.
  const int n = SevenDayNext();
  RewardList rewards = SevenDayRewards(n);
  if (rewards.empty()) return {};
  const std::string day = Today();
  GrantRewards(rewards, show, "def", "def");
  SetKeyInt("DB_iqiandao7" + std::to_string(n), 1);
  // Taking day 7 stores 8, which is kSevenDayFinished and hands the automatic opening over to the
  // calendar.
  SetKeyInt("DB_iqiandao7Count", n + 1);
  SetKeyInt("DB_SignOK7" + day, 1);
  MarkRewardDay(kSevenDayLatest);
  analytics::Event("Reward:Qiandao7:" + std::to_string(n));
  return rewards;
}

// ---------------------------------------------------------------- calendar

int CalendarDaysSinceFirstStart() {
  // The stored count only grows. With 40 stored and a clock now 38 days after the first start, the
  // result is 40 and nothing is written; a date that cannot be parsed also falls back to the
  // stored count.
  const int seen = std::max(0, GetKeyInt(kCalendarDaysSeen, 0));
  auto first = FirstStartDate();
  auto today = eng::ParseDate(Today());
  if (!first || !today) return seen;
  const int64_t days = eng::DaysBetween(*first, *today);
  if (days <= seen) return seen;
  // Capped before the cast, so a clock set very far ahead cannot overflow the int.
  const int d = static_cast<int>(std::min<int64_t>(days, 1'000'000));
  SetKeyInt(kCalendarDaysSeen, d);
  return d;
}

// Counts elapsed days, not claims, so a missed day is skipped. 0 days gives day 1, 92 gives 93,
// and 93 starts again at 1.
int CalendarDayOf(int days) { return days % kCalendarDays + 1; }
// 40 days since the first start is calendar day 41 and day 10 of the second page.
int CalendarPageDayOf(int days) { return days % kCalendarDays % kCalendarPageDays + 1; }

bool CalendarBigDay(int calendarDay) {
  return std::find(kBigDays.begin(), kBigDays.end(), calendarDay) != kBigDays.end();
}

// On an ordinary day only "reward1" and "count1" are read, so the other columns may be absent
// there.
RewardList CalendarRewards(int calendarDay) {
  return NumberedPairs(DataManager::Instance().calendarRewardTable, std::to_string(calendarDay),
                       CalendarBigDay(calendarDay) ? 4 : 1);
}

bool CalendarTakenToday() { return GetKeyInt("DB_SignRewardDay31" + Today(), 0) == 1; }

bool CalendarClaimable() {
  return GameClock::DailyRewardsOpen() && !CalendarTakenToday() && IsNewRewardDay(kCalendarLatest);
}

bool CalendarTileTaken(int pageDay) {
  auto first = FirstStartDate();
  if (!first) return false;
  const int days = CalendarDaysSinceFirstStart();
  // The offset of the page's first day from the first start. At 40 days it is 40 - 9 = 31, so page
  // day 10 maps to 31 + 10 - 1 = 40, the same date under which ClaimCalendarDay writes its tile.
  const int pageStart = days - days % kCalendarDays % kCalendarPageDays;
  const eng::Date tile = eng::AddDays(*first, pageStart + pageDay - 1);
  return GetKeyString("DB_Sign31" + eng::FormatDay(tile), "") == "1";
}

RewardList ClaimCalendarDay(bool show) {
  StoreTransaction tx;
  if (!GameClock::DailyRewardsOpen()) {
    // Asks for the day to be read; this call pays nothing whatever comes of it.
    NetDay::Instance().ReadDay();
    return {};
  }
  // Cleared before the claim is tested, so even a press that pays nothing stops CheckOpenSign from
  // opening the calendar by itself while the flag stays 0.
  SetKeyInt("ToDayAutoSingnin", 0);
  if (!CalendarClaimable()) return {};
  const int days = CalendarDaysSinceFirstStart();
  const int d = CalendarDayOf(days);
  RewardList rewards = CalendarRewards(d);
  if (rewards.empty()) return {};
  const std::string day = Today();
  GrantRewards(rewards, show, "free", "signreward");
  SetKeyInt("DB_SignRewardDay31" + day, 1);
  // The tile is the page day's date, which a clock set back cannot reach again.
  if (auto first = FirstStartDate()) SetKeyString("DB_Sign31" + eng::FormatDay(eng::AddDays(*first, days)), "1");
  MarkRewardDay(kCalendarLatest);
  analytics::Event("Reward:Reward:" + std::to_string(d));
  return rewards;
}

// ---------------------------------------------------------------- login tree

int LoginTreeNext() { return CounterInRange("DB_Sign7", 1, 1, kSevenDayFinished); }

RewardList LoginTreeRewards(int day) {
  return NumberedPairs(DataManager::Instance().sevenDaySigninTable, std::to_string(day), 4);
}

RewardList ClaimLoginTreeDay(bool show) {
  StoreTransaction tx;
  const int s = LoginTreeNext();
  // Not SevenDayClaimable, because that tests the other sign-in's counter; only the day's mark and
  // the latest reward day are common to both.
  if (s >= kSevenDayFinished || !GameClock::DailyRewardsOpen() || SevenDayTakenToday() ||
      !IsNewRewardDay(kSevenDayLatest))
    return {};
  RewardList rewards = LoginTreeRewards(s);
  if (rewards.empty()) return {};
  GrantRewards(rewards, show, "def", "def");
  SetKeyInt("DB_SignOK7" + Today(), 1);
  SetKeyInt("DB_Sign7", s + 1);
  // The seventh box sets this flag in the same transaction that moves the counter to 8.
  if (s == 7) SetKeyInt("DB_Sign7State", 1);
  MarkRewardDay(kSevenDayLatest);
  analytics::Event("Reward:Reward7:" + std::to_string(s));
  return rewards;
}

// ---------------------------------------------------------------- week-cycle sign-in

int WeekSignInVariant() {
  // 0 means no variant has been stored yet. It is handled here because CounterInRange would log it
  // as damage.
  const int t = GetKeyInt("DB_GGQianDao", 0);
  if (t == 0) {
    SetKeyInt("DB_GGQianDao", 1);
    return 1;
  }
  return CounterInRange("DB_GGQianDao", 1, 1, 3);
}

// Days taken in the running week. It stops at 6 because the seventh claim resets it to 0 instead
// of storing 7.
int WeekSignInCount() { return CounterInRange("DB_GGQianDaoCount", 0, 0, 6); }

bool WeekSignInClaimable() {
  return GameClock::DailyRewardsOpen() && GetKeyInt("DB_GGQianDaoBooL" + Today(), 0) != 1 &&
         IsNewRewardDay(kWeekLatest);
}

RewardList WeekSignInRewards(int variant, int day) {
  const eng::TextTable& t = DataManager::Instance().weekSigninTable;
  // The variants lie one after another in the table: variant 2, day 3 is row 7 * 1 + 3 = 10, and
  // variant 3 ends at row 21.
  const std::string row = std::to_string(7 * (variant - 1) + day);
  auto id = t.TryGetInt(row, "icon");
  auto count = t.TryGetInt(row, "inumber1");
  if (!id || !count || *id <= 0 || *count <= 0) {
    eng::Log::Error("table \"signinGG\" row \"" + row + "\" column \"" + (id && *id > 0 ? "inumber1" : "icon") +
                    "\" is missing or not a reward; the day grants nothing");
    return {};
  }
  RewardList out{{*id, *count}};
  // The bonus is optional: if its cells are missing or not positive, the day still pays its main
  // reward, without a log entry.
  if (day == 7) {
    auto bonus = t.TryGetInt(row, "reward");
    auto bonusCount = t.TryGetInt(row, "inumber2");
    if (bonus && bonusCount && *bonus > 0 && *bonusCount > 0) out.emplace_back(*bonus, *bonusCount);
  }
  return out;
}

RewardList ClaimWeekSignInDay(bool show) {
  StoreTransaction tx;
  if (!WeekSignInClaimable()) return {};
  const int t = WeekSignInVariant();
  const int d = WeekSignInCount() + 1;
  RewardList rewards = WeekSignInRewards(t, d);
  if (rewards.empty()) return {};
  GrantRewards(rewards, show, "def", "def");
  SetKeyInt("DB_GGQianDaoBooL" + Today(), 1);
  if (d == 7) {
    SetKeyInt("DB_GGQianDaoCount", 0);
    // Steps the variant 1, 2, 3 and back to 1. The count is reset along with it, so the next claim
    // is day 1 of the new variant.
    SetKeyInt("DB_GGQianDao", t % 3 + 1);
  } else {
    SetKeyInt("DB_GGQianDaoCount", d);
  }
  MarkRewardDay(kWeekLatest);
  return rewards;
}

// ---------------------------------------------------------------- opening by itself

bool CheckOpenSign() {
  if (LevelsPassed() < kSignInFirstLevels) return false;
  const std::string day = Today();
  // While the seven-day sign-in runs this branch decides alone; the calendar does not open in its
  // place, even when today's day is already taken.
  if (SevenDayNext() < kSevenDayFinished) {
    if (!SevenDayClaimable() || GetKeyInt("DB_SignOKDay1" + day, 0) == 1) return false;
    // Written before the panel opens, so closing it without a claim does not bring it up again
    // that day.
    SetKeyInt("DB_SignOKDay1" + day, 1);
    return UI::Instance().OpenPanel(UIPanelType::SevenDaySignIn) != nullptr;
  }
  // The calendar also needs the flag at 1, which ClaimCalendarDay sets to 0.
  if (GetKeyInt("ToDayAutoSingnin", 0) != 1 || !CalendarClaimable() || GetKeyInt("DB_SignOK32Day1" + day, 0) == 1)
    return false;
  SetKeyInt("DB_SignOK32Day1" + day, 1);
  return UI::Instance().OpenPanel(UIPanelType::SignInCalendar) != nullptr;
}

void OpenSignOrPlay() {
  if (CheckOpenSign()) return;
  if (UI::Instance().GetPanelCount() == 0) UI::Instance().OpenPanel(UIPanelType::PrePlay);
}

UIPanelType SignInPanelType() {
  return SevenDayNext() < kSevenDayFinished ? UIPanelType::SevenDaySignIn : UIPanelType::SignInCalendar;
}

// Splits on the same counter as SignInPanelType, so the dot speaks for the panel that a press
// would open. The login tree's own counter plays no part.
bool SignInDue() {
  if (SevenDayNext() < kSevenDayFinished) return SevenDayClaimable();
  return CalendarClaimable();
}

}  // namespace hexpop
