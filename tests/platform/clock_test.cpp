// Dates and times the daily features depend on, in fixed time zones, and the device identity.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>

#include "platform/clock.h"

using namespace eng;

namespace {

constexpr int kChina = 8 * 3600;
constexpr int kNewYork = -5 * 3600;

// 2024-02-29 23:59:59.999 UTC, a leap day at the end of a day.
constexpr int64_t kLeapEndMs = 1709251199999;

TEST(Clock, LocalPartsOfAnInstant) {
  struct Case {
    int64_t utc_ms;
    int offset;
    Date date;
    int hour, minute, second, ms, weekday;
  };
  const Case cases[] = {
      {0, 0, {1970, 1, 1}, 0, 0, 0, 0, 4},
      {kLeapEndMs, 0, {2024, 2, 29}, 23, 59, 59, 999, 4},
      {kLeapEndMs, kChina, {2024, 3, 1}, 7, 59, 59, 999, 5},  // already tomorrow in Beijing
      {kLeapEndMs, kNewYork, {2024, 2, 29}, 18, 59, 59, 999, 4},
      {1704067200000, kNewYork, {2023, 12, 31}, 19, 0, 0, 0, 0},  // 2024-01-01 00:00 UTC
      {-1, 0, {1969, 12, 31}, 23, 59, 59, 999, 3},                // before 1970 still floors
  };
  for (const auto& c : cases) {
    FakeClock clock(c.utc_ms, c.offset);
    LocalTime t = ToLocal(c.utc_ms, clock);
    SCOPED_TRACE(std::to_string(c.utc_ms) + " at " + std::to_string(c.offset));
    EXPECT_EQ(t.date, c.date) << FormatDate(t.date);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_EQ(t.millisecond, c.ms);
    EXPECT_EQ(t.weekday, c.weekday);
  }
}

TEST(Clock, Formatting) {
  LocalTime t{{2024, 3, 5}, 0, 7, 9, 45, 2};
  LocalTime pm{{2024, 12, 25}, 13, 59, 0, 999, 3};
  struct Case {
    const LocalTime& t;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {t, "yyyyMMdd", "20240305"},
      {t, "yyyy-MM-dd", "2024-03-05"},
      {t, "M", "3"},                  // the monthly table's suffix has no leading zero
      {t, "hhmmssfff", "120709045"},  // 12-hour clock: midnight reads 12
      {pm, "hhmmssfff", "015900999"},
      {pm, "HH:mm:ss.fff", "13:59:00.999"},
      {t, "mmssfff", "0709045"},
      {pm, "d/M/yy h", "25/12/24 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTime(c.t, c.pattern), c.expected) << c.pattern;
  EXPECT_EQ(FormatDay({2024, 3, 5}), "20240305");
  EXPECT_EQ(FormatDate({987, 1, 2}), "0987-01-02");
}

TEST(Clock, ParsingDates) {
  const std::map<std::string, std::optional<Date>> cases = {
      {"20240229", Date{2024, 2, 29}},
      {"2024-02-29", Date{2024, 2, 29}},
      {"20230229", std::nullopt},  // not a leap year
      {"2024-13-01", std::nullopt},
      {"20240100", std::nullopt},
      {"2024-2-29", std::nullopt},
      {"2024/02/29", std::nullopt},
      {"2024022", std::nullopt},
      {"2024-02-2x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    auto got = ParseDate(text);
    EXPECT_EQ(got.has_value(), expected.has_value()) << text;
    if (got && expected) {
      EXPECT_EQ(*got, *expected) << text;
      EXPECT_EQ(FormatDay(*got), FormatDay(*expected));
    }
  }
}

TEST(Clock, DayArithmetic) {
  struct Case {
    Date a, b;
    int64_t days;
  };
  const Case cases[] = {
      {{2024, 2, 28}, {2024, 3, 1}, 2},  {{2023, 2, 28}, {2023, 3, 1}, 1},  {{2023, 12, 31}, {2024, 1, 1}, 1},
      {{2024, 1, 1}, {2025, 1, 1}, 366}, {{2024, 3, 1}, {2024, 2, 28}, -2}, {{1970, 1, 1}, {1970, 1, 1}, 0},
      {{2024, 1, 31}, {2024, 5, 2}, 92},  // the sign-in calendar's 93-day wrap is one day on
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DaysBetween(c.a, c.b), c.days) << FormatDate(c.a) << " to " << FormatDate(c.b);
    EXPECT_EQ(AddDays(c.a, c.days), c.b) << FormatDate(c.a) << " + " << c.days;
  }
  EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
  EXPECT_EQ(DateFromDayNumber(-1), (Date{1969, 12, 31}));
}

TEST(Clock, SecondsToLocalMidnight) {
  struct Case {
    const char* local_now;  // local date-time, "yyyy-MM-dd" plus seconds into the day
    int seconds_into_day;
    int offset;
    int64_t expected;
  };
  const Case cases[] = {
      {"2024-02-29", 0, 0, 86400},  // at midnight: a whole day
      {"2024-02-29", 86399, 0, 1},
      {"2024-02-29", 12 * 3600, kChina, 12 * 3600},
      {"2024-12-31", 23 * 3600 + 30 * 60, kNewYork, 30 * 60},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    Date d = *ParseDate(c.local_now);
    clock.SetUtcOffset(c.offset);
    clock.SetSeconds(LocalMidnightUtc(d, clock) + c.seconds_into_day);
    EXPECT_EQ(Today(clock), d) << c.local_now;
    EXPECT_EQ(SecondsToLocalMidnight(clock), c.expected) << c.local_now << " +" << c.seconds_into_day;
  }
}

TEST(Clock, StampsAndAClockSetBack) {
  FakeClock clock(1700000000123, kChina);
  ScopedClock use(clock);
  EXPECT_EQ(UtcSeconds(), 1700000000);
  EXPECT_EQ(UtcSeconds32(), 1700000000);
  EXPECT_EQ(FileTimeNow(), (1700000000123 + 11644473600000) * 10000);
  Date before = Today();
  clock.AdvanceSeconds(-3 * 86400.0);
  EXPECT_EQ(UtcSeconds(), 1700000000 - 3 * 86400) << "a clock set back reads back";
  EXPECT_EQ(DaysBetween(before, Today()), -3);

  clock.SetSeconds(int64_t{1} << 32);
  EXPECT_EQ(UtcSeconds(), int64_t{1} << 32);
  EXPECT_EQ(UtcSeconds32(), INT32_MAX) << "after 2038 the 32-bit stamp holds, not wraps";
}

TEST(Clock, TheSystemClockFollowsTheTimeZone) {
  const char* before = std::getenv("TZ");
  std::string saved = before ? before : "";
  struct Case {
    const char* tz;
    int64_t utc;
    int offset;
  };
  const Case cases[] = {
      {"UTC0", 1709251199, 0},
      {"CST-8", 1709251199, kChina},
      {"EST5EDT,M3.2.0,M11.1.0", 1704067200, kNewYork},         // January
      {"EST5EDT,M3.2.0,M11.1.0", 1720000000, kNewYork + 3600},  // July, summer time
  };
  SystemClock sys;
  for (const auto& c : cases) {
    setenv("TZ", c.tz, 1);
    tzset();
    EXPECT_EQ(sys.UtcOffsetSeconds(c.utc), c.offset) << c.tz;
  }
  // Midnight of a summer-time day in New York is 04:00 UTC.
  EXPECT_EQ(LocalMidnightUtc({2024, 7, 4}, sys), DayNumber({2024, 7, 4}) * 86400 + 4 * 3600);
  if (before)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_LE(std::abs(UtcSeconds(sys) - static_cast<int64_t>(std::time(nullptr))), 2);
  EXPECT_EQ(&Clock::Get(), &Clock::Get()) << "no clock put in place: the system one";
}

TEST(Device, LanguageFromTheEnvironment) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    const char* expected;
  };
  const Case cases[] = {
      {{{"LANG", "zh_CN.UTF-8"}}, "zh-CN"},
      {{{"LANG", "zh_TW.UTF-8"}}, "zh-TW"},
      {{{"LANG", "de_DE@euro"}}, "de-DE"},
      {{{"LANG", "fr"}}, "fr"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, "ja-JP"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ko_KR.UTF-8"}}, "ko-KR"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "pt_BR:pt:en"}}, "pt-BR"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ":th"}}, "th"},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "ru"}}, "en"},  // LANGUAGE doesn't count under C
      {{{"LANG", "POSIX"}}, "en"},
      {{{"LANG", "1234"}}, "en"},
      {{}, "en"},
  };
  for (const auto& c : cases) {
    auto lookup = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(DeviceLanguageCode(lookup), c.expected) << shown;
  }
}

TEST(Device, IdsUseTheWholeAlphabetEvenly) {
  // A source that walks every value near the top of the range: draws past the last whole
  // multiple of 62 must be thrown back, not folded onto the first characters.
  uint32_t v = UINT32_MAX - 10;
  std::string id = MakeDeviceId(20, [&] { return v++; });
  ASSERT_EQ(id.size(), 20u);
  // 2^32 = 62k + 4: the top 4 values are past the last multiple and are skipped.
  EXPECT_EQ(id,
            "tuvwxyz"
            "0123456789ABC");

  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string d = MakeDeviceId();
    ASSERT_EQ(d.size(), 32u);
    for (char ch : d) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << d;
    seen.insert(d);
  }
  EXPECT_EQ(seen.size(), 20u);
}

}  // namespace
