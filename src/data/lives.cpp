#include "data/lives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/game_clock.h"
#include "data/store.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace hexpop {
namespace {

constexpr const char* kCount = "DB_LoveCount";
constexpr const char* kFull = "DB_FullLoveTime";
constexpr const char* kInfinite = "DB_LoveInfinite";
constexpr const char* kInfiniteLength = "DB_LoveInfiniteLength";
constexpr const char* kSaleShown = "DB_SetShowLoveTime2";

constexpr const char* kClockSeen = "DB_LivesClockSeen";    // the device time last seen
constexpr const char* kClockAhead = "DB_LivesClockAhead";  // how far it has been set back

// A time key: a number, as the store has always held it, until January 2038; past that it is
// written as whole seconds in text (a number would stop there and the lives with it).
int64_t GetTime(const char* key) {
  if (auto v = ParseInt64Strict(GetKeyString(key, ""))) return *v;
  return GetKeyInt(key, 0);
}
void SetTime(const char* key, int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX)
    SetKeyInt(key, static_cast<int32_t>(v));
  else
    SetKeyString(key, std::to_string(v));
}

// The in-run reference that tells time passing from the clock being set: the device time and
// the real time at the last look, for one clock.
struct ClockLook {
  const eng::Clock* clock = nullptr;
  int64_t wallMs = 0, steadyMs = 0;
};
ClockLook& LastLook() {
  static ClockLook look;
  return look;
}

}  // namespace

// The device time, except that setting the clock back and later forward again is not time
// passing: a set-back is remembered ("ahead") and the next moves forward that are not real time
// (or, across a restart, any move forward) pay it back first. Lives and unlimited periods run on
// this clock, so a clock moved and put right again leaves them as if it had never moved.
int64_t Lives::ClockNow() {
  const eng::Clock& clock = eng::Clock::Get();
  const int64_t wallMs = clock.NowMs();
  const int64_t steadyMs = clock.SteadyMs();
  const int64_t wall = eng::UtcSeconds(clock);
  const int64_t storedAhead = std::max<int64_t>(0, GetTime(kClockAhead));
  int64_t ahead = storedAhead;
  const int64_t seen = GetTime(kClockSeen);
  ClockLook& look = LastLook();
  // In a run the device clock is compared with real time since the last look; across a restart
  // nothing is known of the time between, so any move forward first pays back a set-back.
  const bool sameRun = look.clock == &clock && steadyMs >= look.steadyMs;
  int64_t movedMs = 0, passedMs = 0;
  if (sameRun) {
    movedMs = wallMs - look.wallMs;
    passedMs = steadyMs - look.steadyMs;
  } else if (seen != 0) {
    movedMs = (wall - seen) * 1000;
  }
  constexpr int64_t kSlackMs = 2000;  // a clock nudged by the network is not a set-back
  constexpr int64_t kMostAhead = int64_t{200} * 365 * 86400;
  if (movedMs < -kSlackMs) {
    ahead = std::min(kMostAhead, ahead + (-movedMs) / 1000);
    eng::Log::Info("lives: the device clock went back " + std::to_string(-movedMs / 1000) +
                   " s; lives and unlimited periods keep their time");
  } else if (ahead > 0 && movedMs > passedMs + kSlackMs) {
    ahead -= std::min(ahead, (movedMs - passedMs) / 1000);
  }
  look = {&clock, wallMs, steadyMs};
  // Written when it changes, and the time seen once a minute: a restart finds where it left.
  if (ahead != storedAhead) SetTime(kClockAhead, ahead);
  if (seen == 0 || wall < seen || wall - seen >= 60 || ahead != storedAhead) SetTime(kClockSeen, wall);
  return wall + ahead;
}

namespace {

int64_t Now() { return Lives::ClockNow(); }

// The latest full time that `lives` can justify: 30 minutes per missing life from now.
int64_t FullCap(int64_t now, int lives) {
  return now + int64_t{kSecondsPerLife} * (kMaxLives - std::clamp(lives, 0, kMaxLives));
}

void StoreFull(int64_t full) { SetTime(kFull, std::max<int64_t>(full, 0)); }

}  // namespace

int Lives::Count() {
  const int v = GetKeyInt(kCount, -1);
  return v < 0 ? kMaxLives : v;
}

void Lives::SpendLife() {
  if (UnlimitedSecondsLeft() > 0) return;
  int lives = Count();
  if (lives <= 0) {
    // A level that started without a life (a stale view) costs nothing more than all of them.
    eng::Log::Warning("a life was spent with none left; lives stay at 0");
    SetKeyInt(kCount, 0);
    return;
  }
  lives -= 1;
  SetKeyInt(kCount, lives);
  if (lives < kMaxLives) {
    const int64_t now = Now();
    int64_t full = GetTime(kFull);
    if (full <= now) full = now;
    full = std::min(full + kSecondsPerLife, FullCap(now, lives));
    StoreFull(full);
  }
}

void Lives::AddLives(int n) {
  if (n < 1) return;
  const int lives = Count();
  if (lives < kMaxLives) {
    const int restored = std::min(n, kMaxLives - lives);
    StoreFull(int64_t{GetTime(kFull)} - int64_t{kSecondsPerLife} * restored);
  }
  SetKeyInt(kCount, SaturatingAdd(lives, n));
}

LivesClock Lives::Refresh() {
  const int stored = Count();
  if (stored >= kMaxLives) {
    if (GetTime(kFull) != 0) SetTime(kFull, 0);
    return {stored, 0};
  }
  const int64_t now = Now();
  int64_t full = GetTime(kFull);
  const int64_t cap = FullCap(now, stored);
  if (full > cap) {
    // The clock went back: the refill can't take longer than the missing lives need.
    eng::Log::Info("lives: full time " + std::to_string(full) + " is past what " + std::to_string(stored) +
                   " lives need; the device clock went back");
    full = cap;
    StoreFull(full);
  }
  if (full > now) {
    int64_t remaining = full - now;
    int missing = 1;
    while (remaining > kSecondsPerLife) {
      remaining -= kSecondsPerLife;
      ++missing;
    }
    const int lives = kMaxLives - missing;
    if (lives != stored) SetKeyInt(kCount, lives);
    return {lives, static_cast<int>(remaining)};
  }
  SetKeyInt(kCount, kMaxLives);
  SetTime(kFull, 0);
  return {kMaxLives, 0};
}

std::string Lives::ClockText(int s) {
  if (s <= 0) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
  return buf;
}

int Lives::UnlimitedSecondsLeft() {
  const int64_t end = GetTime(kInfinite);
  const int64_t now = Now();
  if (end > 0 && end - now > 0) {
    const int64_t granted = GetTime(kInfiniteLength);
    if (granted > 0 && end - now > granted) {
      eng::Log::Info("lives: unlimited period ends further ahead than it was granted for; the device clock went back");
      SetTime(kInfinite, now + granted);
      return static_cast<int>(granted);
    }
    return static_cast<int>(end - now);
  }
  if (end != 0) SetTime(kInfinite, 0);
  if (GetTime(kInfiniteLength) != 0) SetTime(kInfiniteLength, 0);
  return 0;
}

void Lives::AddUnlimitedLives(double hours) {
  if (!(hours >= 0.5)) return;  // also refuses NaN
  const int64_t seconds = hours < 1 ? 1800 : static_cast<int64_t>(std::floor(std::min(hours * 3600.0, 4e9)));
  const int64_t remaining = UnlimitedSecondsLeft();
  const int64_t length = remaining + seconds;
  SetTime(kInfinite, Now() + length);
  SetTime(kInfiniteLength, length);
}

std::string Lives::UnlimitedText(int s) {
  s = std::max(s, 0);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

bool Lives::CanStartLevel() { return UnlimitedSecondsLeft() > 0 || Refresh().lives >= kLivesPerLevel; }

int Lives::RefillCount() { return std::max(0, kMaxLives - Count()); }

bool Lives::OfferLivesSale(eng::Random& random) {
  const int64_t now = Now();
  const int64_t shown = GetTime(kSaleShown);
  if (shown > now) {
    // Shown "in the future": the clock went back. Count the cooldown from now instead of
    // waiting for the clock to catch up.
    SetTime(kSaleShown, now);
    return false;
  }
  if (shown != 0 && now - shown < kLivesSaleCooldown) return false;
  if (UnlimitedSecondsLeft() > 0) return false;
  const int lives = Refresh().lives;
  if (lives == kMaxLives || GetKeyInt("DB_iNowPassLevelID", 0) < 20 || lives >= 1) return false;
  if (random.Range(1, 100) < 51) return false;
  if (random.Range(1, 100) < 31) return false;
  SetTime(kSaleShown, now);
  return true;
}

int Lives::FullReminderDelay() {
  if (UnlimitedSecondsLeft() > 0) return 0;
  const LivesClock c = Refresh();
  if (c.lives >= kMaxLives) return 0;
  return static_cast<int>(std::max<int64_t>(0, GetTime(kFull) - Now()));
}

bool Lives::Mend() {
  const int lives0 = GetKeyInt(kCount, -1);
  const int64_t full0 = GetTime(kFull);
  const int64_t inf0 = GetTime(kInfinite);
  if (lives0 < 0) SetKeyInt(kCount, kMaxLives);  // first run (or a count that went below 0)
  Refresh();
  UnlimitedSecondsLeft();
  return GetKeyInt(kCount, -1) != lives0 || GetTime(kFull) != full0 || GetTime(kInfinite) != inf0;
}

}  // namespace hexpop
