#pragma once
// Wall-clock time, dates and the device's identity: the daily rewards, the lives timer, the
// sign-in calendar and the play-time bookkeeping all read the device clock, and players set
// that clock back. Everything reads one replaceable Clock so tests can do the same.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct Date {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  friend bool operator==(const Date&, const Date&) = default;
};

struct LocalTime {
  Date date;
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int weekday = 4;  // 0 Sunday .. 6 Saturday (1970-01-01 was a Thursday)
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 00:00 UTC.
  virtual int64_t NowMs() const = 0;
  // Milliseconds of real time since some start in this run, never going back and deaf to the
  // device clock being set: what tells time passing from the clock being moved.
  virtual int64_t SteadyMs() const = 0;
  // Local time minus UTC, in seconds, at the given instant (time zone and summer time).
  virtual int UtcOffsetSeconds(int64_t utc_seconds) const = 0;

  // The clock the game reads: the system clock unless a test put another in place.
  static const Clock& Get();
  // Null puts the system clock back. The caller keeps `clock` alive while it is in use.
  static void Use(const Clock* clock);
};

// The device clock and its time zone (TZ, /etc/localtime).
class SystemClock final : public Clock {
 public:
  int64_t NowMs() const override;
  int64_t SteadyMs() const override;
  int UtcOffsetSeconds(int64_t utc_seconds) const override;
};

// A clock that moves only when told to, in a fixed time zone.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(int64_t now_ms = 0, int utc_offset_seconds = 0) : now_ms_(now_ms), offset_(utc_offset_seconds) {}
  int64_t NowMs() const override { return now_ms_; }
  int64_t SteadyMs() const override { return steady_ms_; }
  int UtcOffsetSeconds(int64_t) const override { return offset_; }
  // Setting the time is the device clock being set: no real time passes.
  void SetMs(int64_t ms) { now_ms_ = ms; }
  void SetSeconds(int64_t s) { now_ms_ = s * 1000; }
  // Forward is time passing; negative moves it back, as a player who sets the phone's date back
  // does.
  void AdvanceSeconds(double s) {
    now_ms_ += static_cast<int64_t>(s * 1000);
    if (s > 0) steady_ms_ += static_cast<int64_t>(s * 1000);
  }
  // The device clock set forward (or back) by `s` without time passing: a clock put right again.
  void JumpSeconds(double s) { now_ms_ += static_cast<int64_t>(s * 1000); }
  void SetUtcOffset(int seconds) { offset_ = seconds; }

 private:
  int64_t now_ms_;
  int64_t steady_ms_ = 0;
  int offset_;
};

// Puts a clock in place for a scope (tests).
class ScopedClock {
 public:
  explicit ScopedClock(const Clock& c) { Clock::Use(&c); }
  ~ScopedClock() { Clock::Use(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

// ---- now ----
int64_t UtcSeconds(const Clock& c = Clock::Get());
// The stamp as the game stores it: 32 bits, held at the largest value after January 2038.
int32_t UtcSeconds32(const Clock& c = Clock::Get());
LocalTime LocalNow(const Clock& c = Clock::Get());
Date Today(const Clock& c = Clock::Get());
// A 64-bit Windows file time (100 ns ticks since 1601, UTC), the form "last time" is kept in.
int64_t FileTimeNow(const Clock& c = Clock::Get());

// ---- conversions ----
LocalTime ToLocal(int64_t utc_ms, const Clock& c = Clock::Get());
// The UTC seconds of local 00:00 of `d`.
int64_t LocalMidnightUtc(const Date& d, const Clock& c = Clock::Get());
// Seconds from now until the next local 00:00 (never 0: at midnight it is a whole day).
int64_t SecondsToLocalMidnight(const Clock& c = Clock::Get());

// ---- calendar ----
// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
int64_t DayNumber(const Date& d);
Date DateFromDayNumber(int64_t days);
// b - a in calendar days.
int64_t DaysBetween(const Date& a, const Date& b);
Date AddDays(const Date& d, int64_t days);
bool IsValidDate(const Date& d);

// ---- text ----
// Patterns: yyyy, MM, M, dd, d, HH, H, hh (01..12), h, mm, m, ss, s, fff; anything else is copied.
std::string FormatTime(const LocalTime& t, std::string_view pattern);
std::string FormatDay(const Date& d);   // "yyyyMMdd"
std::string FormatDate(const Date& d);  // "yyyy-MM-dd"
// Reads "yyyyMMdd" or "yyyy-MM-dd"; nothing for any other text or an impossible date.
std::optional<Date> ParseDate(std::string_view text);

// ---- the device ----
// The user's language from the environment: the locale of LC_ALL, LC_MESSAGES or LANG (first
// set wins), or, under such a locale, the first usable entry of the LANGUAGE list. "zh-CN",
// "zh-TW", "en-US", "fr"...: lower-case language, upper-case region; "en" when the locale is
// unset, "C" or "POSIX". A --lang option overrides it in the caller. `getenv_fn` is for tests.
std::string DeviceLanguageCode(const std::function<const char*(const char*)>& getenv_fn = {});
// A new random identifier over 0-9, A-Z, a-z (not from the game's seeded random source: two
// devices running the same seed must still differ). Make it once and keep it.
std::string MakeDeviceId(int length = 32);
// The same, drawing from `next` (tests).
std::string MakeDeviceId(int length, const std::function<uint32_t()>& next);

}  // namespace eng
