#include "data/game_clock.h"

#include "data/store.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"

namespace hexpop {

std::string NetDay::TimeServerUrl() const {
  if (!url_override_.empty()) return url_override_;
  return GetKeyString(kTimeServerKey, "");
}

void NetDay::ReadDay(std::function<void()> done) {
  const std::string url = TimeServerUrl();
  eng::HttpClient* http = eng::Engine::Exists() ? eng::Engine::Get().http() : nullptr;
  if (url.empty() || !http) {
    if (!url.empty())
      eng::Log::Warning("time server " + url + " configured, but no HTTP client: using the device clock");
    Apply(std::nullopt);
    if (done) done();
    return;
  }
  reading_ = true;
  const uint64_t gen = ++generation_;
  std::weak_ptr<bool> alive = alive_;
  http->Get(url, {}, kTimeoutMs, [this, alive, gen, url, done = std::move(done)](const eng::HttpResponse& r) {
    if (alive.expired() || gen != generation_) return;  // gone, or a newer read is under way
    reading_ = false;
    std::optional<int64_t> when;
    if (r.error.empty()) {
      const std::string date = r.Header("Date");
      when = eng::ParseHttpDate(date);
      if (!when)
        eng::Log::Warning("time server " + url + ": no usable Date header (" + (date.empty() ? "none" : date) + ")");
    } else {
      eng::Log::Warning("time server " + url + ": " + r.error);
    }
    Apply(when);
    if (done) done();
  });
}

void NetDay::SetServerTime(std::string_view text) {
  if (text.size() < 10) {
    Apply(std::nullopt);
    return;
  }
  auto stamp = ParseInt64Strict(text.substr(0, 10));
  if (!stamp || !eng::SaneTimes::Holds(*stamp)) {
    eng::Log::Error("server time from the host is not a time stamp: \"" + std::string(text.substr(0, 10)) +
                    "\"; ignored");
    return;
  }
  Apply(*stamp);
}

void NetDay::Apply(std::optional<int64_t> server_seconds) {
  if (server_seconds) {
    offset_seconds_ = *server_seconds - eng::UtcSeconds();
    result_ = 1;
    for (auto& fn : on_read_) fn();
  } else {
    offset_seconds_ = 0;
    result_ = 0;
  }
}

std::string NetDay::Today() const {
  if (!result_) return eng::FormatDay(eng::Today());
  return eng::FormatDay(eng::ToLocal((eng::UtcSeconds() + offset_seconds_) * 1000).date);
}

std::string GameClock::GetTimeStamp() { return std::to_string(NowSeconds()); }
int32_t GameClock::NowSeconds() { return eng::UtcSeconds32(); }
std::string GameClock::Today() { return NetDay::Instance().Today(); }
std::string GameClock::Yesterday() { return eng::FormatDay(eng::AddDays(eng::Today(), -1)); }
std::string GameClock::Tomorrow() { return eng::FormatDay(eng::AddDays(eng::Today(), 1)); }
int64_t GameClock::SecondsToMidnight() { return eng::SecondsToLocalMidnight(); }

std::optional<int64_t> GameClock::DayStart(std::string_view day) {
  auto d = day.size() == 8 ? eng::ParseDate(day) : std::nullopt;
  if (!d) {
    eng::Log::Error("not a day string (yyyyMMdd): \"" + std::string(day) + "\"");
    return std::nullopt;
  }
  return eng::LocalMidnightUtc(*d);
}

eng::LocalTime GameClock::ToLocalTime(int64_t seconds) { return eng::ToLocal(seconds * 1000); }

bool GameClock::DailyRewardsOpen() {
  NetDay& n = NetDay::Instance();
  if (!n.UsesNetwork()) return true;
  return n.networkReadOk() != 0 && n.Today() == eng::FormatDay(eng::Today());
}

}  // namespace hexpop
