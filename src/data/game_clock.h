#pragma once
// The game's clocks: time stamps from the device clock, day strings, and the calendar day the
// daily features use, optionally confirmed by a time server.
//
// The time source is a setting. With no address (the default, and the usual desktop case) the
// device clock is the source and daily features run offline. With an address in the store key
// "DB_TimeServerUrl" (or given by SetTimeServerUrl) the day comes from the "Date" header of
// that server's reply, read with a 3000 ms time-out, and daily rewards wait until it arrives.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/singleton.h"

namespace hexpop {

class NetDay : public eng::Singleton<NetDay> {
  friend class eng::Singleton<NetDay>;

 public:
  static constexpr const char* kSingletonName = "NetDay";
  static constexpr const char* kTimeServerKey = "DB_TimeServerUrl";
  static constexpr int kTimeoutMs = 3000;

  // An address given by the command line or the host; empty goes back to the stored setting.
  void SetTimeServerUrl(std::string url) { url_override_ = std::move(url); }
  std::string TimeServerUrl() const;
  bool UsesNetwork() const { return !TimeServerUrl().empty(); }

  // Starts a read of the day (start-up and every return to the foreground). Without an address
  // the local date is taken at once. The reply arrives on the main thread in a later frame;
  // `done` runs then (or at once without an address).
  void ReadDay(std::function<void()> done = {});
  // A server time handed over by the host: shorter than 10 characters sets the local date and
  // no network result; otherwise its first 10 characters are a time stamp in seconds. A stamp
  // that isn't all digits is logged and ignored: nothing changes.
  void SetServerTime(std::string_view text);

  // 1 after a successful network read, 0 otherwise.
  int networkReadOk() const { return result_; }
  bool reading() const { return reading_; }
  // Called after every successful read (the daily challenge counter is loaded then).
  void OnRead(std::function<void()> fn) { on_read_.push_back(std::move(fn)); }

  // Today by the game's day rule: the server's clock when it was read (kept as an offset from
  // the device clock, so midnight still turns while the game runs), else the device's date.
  std::string Today() const;

 protected:
  NetDay() = default;

 private:
  void Apply(std::optional<int64_t> server_seconds);

  std::string url_override_;
  int result_ = 0;
  bool reading_ = false;
  int64_t offset_seconds_ = 0;  // server time minus device time at the last good read
  uint64_t generation_ = 0;     // a newer read makes an older reply stale
  std::vector<std::function<void()>> on_read_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // replies check it: tests drop the instance
};

// The time helpers every timed feature uses.
struct GameClock {
  // Whole seconds since 1970 UTC, as text and as the stored 32-bit value.
  static std::string GetTimeStamp();
  static int32_t NowSeconds();
  // Day strings "yyyyMMdd": today by the game's day rule, yesterday, tomorrow.
  static std::string Today();
  static std::string Yesterday();
  static std::string Tomorrow();
  // Seconds from now until local 00:00 tomorrow.
  static int64_t SecondsToMidnight();
  // Time stamp of local 00:00 of a day string; nothing (logged) for a malformed day.
  static std::optional<int64_t> DayStart(std::string_view day);
  static eng::LocalTime ToLocalTime(int64_t seconds);
  // The gate of daily rewards: with the device clock as the source always true; with a time
  // server only after a successful read whose day is the device's day.
  static bool DailyRewardsOpen();
};

}  // namespace hexpop
