#include "platform/clock.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>

namespace eng {
namespace {

namespace chr = std::chrono;

std::atomic<const Clock*> g_clock{nullptr};

const SystemClock& System() {
  static const SystemClock c;
  return c;
}

// Floor division: instants before 1970 still land on the right day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void Pad(std::string& out, int v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) out.append(width - s.size(), '0');
  out += s;
}

}  // namespace

// ---- clocks

const Clock& Clock::Get() {
  const Clock* c = g_clock.load();
  return c ? *c : System();
}

void Clock::Use(const Clock* clock) { g_clock.store(clock); }

int64_t SystemClock::NowMs() const {
  return chr::duration_cast<chr::milliseconds>(chr::system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::SteadyMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int SystemClock::UtcOffsetSeconds(int64_t utc_seconds) const {
  std::time_t t = static_cast<std::time_t>(utc_seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

// ---- now

int64_t UtcSeconds(const Clock& c) { return FloorDiv(c.NowMs(), 1000); }

int32_t UtcSeconds32(const Clock& c) {
  int64_t s = UtcSeconds(c);
  if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}

LocalTime LocalNow(const Clock& c) { return ToLocal(c.NowMs(), c); }
Date Today(const Clock& c) { return LocalNow(c).date; }

int64_t FileTimeNow(const Clock& c) {
  constexpr int64_t kMsFrom1601To1970 = 11644473600000;
  return (c.NowMs() + kMsFrom1601To1970) * 10000;
}

// ---- conversions

LocalTime ToLocal(int64_t utc_ms, const Clock& c) {
  int64_t utc_s = FloorDiv(utc_ms, 1000);
  int64_t local_ms = utc_ms + int64_t{c.UtcOffsetSeconds(utc_s)} * 1000;
  int64_t days = FloorDiv(local_ms, 86'400'000);
  int64_t in_day = local_ms - days * 86'400'000;
  LocalTime t;
  t.date = DateFromDayNumber(days);
  t.hour = static_cast<int>(in_day / 3'600'000);
  t.minute = static_cast<int>(in_day / 60'000 % 60);
  t.second = static_cast<int>(in_day / 1000 % 60);
  t.millisecond = static_cast<int>(in_day % 1000);
  t.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);
  return t;
}

int64_t LocalMidnightUtc(const Date& d, const Clock& c) {
  int64_t local = DayNumber(d) * 86400;
  // The offset belongs to the instant we are looking for; two rounds settle it across a
  // summer-time change.
  int64_t utc = local - c.UtcOffsetSeconds(local);
  utc = local - c.UtcOffsetSeconds(utc);
  return utc;
}

int64_t SecondsToLocalMidnight(const Clock& c) {
  int64_t now = UtcSeconds(c);
  Date tomorrow = AddDays(ToLocal(now * 1000, c).date, 1);
  return LocalMidnightUtc(tomorrow, c) - now;
}

// ---- calendar

int64_t DayNumber(const Date& d) {
  chr::year_month_day ymd{chr::year(d.year), chr::month(static_cast<unsigned>(d.month)),
                          chr::day(static_cast<unsigned>(d.day))};
  return chr::sys_days(ymd).time_since_epoch().count();
}

Date DateFromDayNumber(int64_t days) {
  chr::year_month_day ymd{chr::sys_days(chr::days(days))};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int64_t DaysBetween(const Date& a, const Date& b) { return DayNumber(b) - DayNumber(a); }
Date AddDays(const Date& d, int64_t days) { return DateFromDayNumber(DayNumber(d) + days); }

bool IsValidDate(const Date& d) {
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return false;
  return chr::year_month_day{chr::year(d.year), chr::month(static_cast<unsigned>(d.month)),
                             chr::day(static_cast<unsigned>(d.day))}
      .ok();
}

// ---- text

std::string FormatTime(const LocalTime& t, std::string_view p) {
  std::string out;
  size_t i = 0;
  auto run = [&](char ch) {
    size_t n = 0;
    while (i + n < p.size() && p[i + n] == ch) ++n;
    return n;
  };
  while (i < p.size()) {
    char ch = p[i];
    size_t n = run(ch);
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    switch (ch) {
      case 'y': Pad(out, n >= 4 ? t.date.year : t.date.year % 100, n >= 4 ? 4 : 2); break;
      case 'M': Pad(out, t.date.month, n >= 2 ? 2 : 1); break;
      case 'd': Pad(out, t.date.day, n >= 2 ? 2 : 1); break;
      case 'H': Pad(out, t.hour, n >= 2 ? 2 : 1); break;
      case 'h': Pad(out, hour12, n >= 2 ? 2 : 1); break;
      case 'm': Pad(out, t.minute, n >= 2 ? 2 : 1); break;
      case 's': Pad(out, t.second, n >= 2 ? 2 : 1); break;
      case 'f':
        Pad(out, n >= 3 ? t.millisecond : (n == 2 ? t.millisecond / 10 : t.millisecond / 100),
            n >= 3 ? 3 : static_cast<int>(n));
        break;
      default: out.append(n, ch); break;
    }
    i += n;
  }
  return out;
}

std::string FormatDay(const Date& d) { return FormatTime(LocalTime{d}, "yyyyMMdd"); }
std::string FormatDate(const Date& d) { return FormatTime(LocalTime{d}, "yyyy-MM-dd"); }

std::optional<Date> ParseDate(std::string_view text) {
  auto digits = [&](size_t at, size_t n, int& v) {
    if (at + n > text.size()) return false;
    v = 0;
    for (size_t k = at; k < at + n; ++k) {
      if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
      v = v * 10 + (text[k] - '0');
    }
    return true;
  };
  Date d;
  bool ok = false;
  if (text.size() == 8)
    ok = digits(0, 4, d.year) && digits(4, 2, d.month) && digits(6, 2, d.day);
  else if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    ok = digits(0, 4, d.year) && digits(5, 2, d.month) && digits(8, 2, d.day);
  if (!ok || !IsValidDate(d)) return std::nullopt;
  return d;
}

// ---- the device

namespace {

// "zh_CN.UTF-8" -> "zh-CN"; nothing for "C", "POSIX" or text that isn't a locale name.
std::optional<std::string> LanguageOfLocale(std::string v) {
  v = v.substr(0, v.find_first_of(".@"));  // language[_REGION][.charset][@modifier]
  if (v.empty() || v == "C" || v == "POSIX") return std::nullopt;
  size_t sep = v.find_first_of("_-");
  std::string lang = v.substr(0, sep);
  std::string region = sep == std::string::npos ? "" : v.substr(sep + 1);
  if (lang.empty() || lang.size() > 3) return std::nullopt;
  for (char& ch : lang) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) return std::nullopt;
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  for (char& ch : region) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return region.empty() ? lang : lang + "-" + region;
}

}  // namespace

std::string DeviceLanguageCode(const std::function<const char*(const char*)>& getenv_fn) {
  auto get = [&](const char* name) -> std::string {
    const char* v = getenv_fn ? getenv_fn(name) : std::getenv(name);
    return v ? v : "";
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = get(name);
    if (!locale.empty()) break;
  }
  auto from_locale = LanguageOfLocale(locale);
  // The LANGUAGE preference list counts only under a real locale, as it does for gettext.
  if (from_locale) {
    std::string list = get("LANGUAGE");
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (auto first = LanguageOfLocale(list.substr(start, end - start))) return *first;
      start = end + 1;
    }
    return *from_locale;
  }
  return "en";
}

std::string MakeDeviceId(int length, const std::function<uint32_t()>& next) {
  static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Draws at or above the last whole multiple of 62 are thrown back, so every character is
  // equally likely.
  constexpr uint64_t kRange = uint64_t{1} << 32;
  constexpr uint64_t kLimit = kRange - kRange % kAlphabet.size();
  std::string id;
  id.reserve(length > 0 ? length : 0);
  while (static_cast<int>(id.size()) < length) {
    uint64_t v = next();
    if (v >= kLimit) continue;
    id += kAlphabet[v % kAlphabet.size()];
  }
  return id;
}

std::string MakeDeviceId(int length) {
  std::random_device rd;
  return MakeDeviceId(length, [&] { return static_cast<uint32_t>(rd()); });
}

}  // namespace eng
