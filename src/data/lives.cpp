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

int64_t Now() { return eng::UtcSeconds(); }

// The latest full time that `lives` can justify: 30 minutes per missing life from now.
int64_t FullCap(int64_t now, int lives) {
  return now + int64_t{kSecondsPerLife} * (kMaxLives - std::clamp(lives, 0, kMaxLives));
}

void StoreFull(int64_t full) { SetKeyInt(kFull, Saturate32(std::max<int64_t>(full, 0))); }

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
    int64_t full = GetKeyInt(kFull, 0);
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
    StoreFull(int64_t{GetKeyInt(kFull, 0)} - int64_t{kSecondsPerLife} * restored);
  }
  SetKeyInt(kCount, SaturatingAdd(lives, n));
}

LivesClock Lives::Refresh() {
  const int stored = Count();
  if (stored >= kMaxLives) {
    if (GetKeyInt(kFull, 0) != 0) SetKeyInt(kFull, 0);
    return {stored, 0};
  }
  const int64_t now = Now();
  int64_t full = GetKeyInt(kFull, 0);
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
  SetKeyInt(kFull, 0);
  return {kMaxLives, 0};
}

std::string Lives::ClockText(int s) {
  if (s <= 0) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
  return buf;
}

int Lives::UnlimitedSecondsLeft() {
  const int64_t end = GetKeyInt(kInfinite, 0);
  const int64_t now = Now();
  if (end > 0 && end - now > 0) {
    const int64_t granted = GetKeyInt(kInfiniteLength, 0);
    if (granted > 0 && end - now > granted) {
      eng::Log::Info("lives: unlimited period ends further ahead than it was granted for; the device clock went back");
      SetKeyInt(kInfinite, Saturate32(now + granted));
      return static_cast<int>(granted);
    }
    return static_cast<int>(end - now);
  }
  if (end != 0) SetKeyInt(kInfinite, 0);
  if (GetKeyInt(kInfiniteLength, 0) != 0) SetKeyInt(kInfiniteLength, 0);
  return 0;
}

void Lives::AddUnlimitedLives(double hours) {
  if (!(hours >= 0.5)) return;  // also refuses NaN
  const int64_t seconds = hours < 1 ? 1800 : static_cast<int64_t>(std::floor(std::min(hours * 3600.0, 4e9)));
  const int64_t remaining = UnlimitedSecondsLeft();
  const int64_t length = remaining + seconds;
  SetKeyInt(kInfinite, Saturate32(Now() + length));
  SetKeyInt(kInfiniteLength, Saturate32(length));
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
  const int64_t shown = GetKeyInt(kSaleShown, 0);
  if (shown > now) {
    // Shown "in the future": the clock went back. Count the cooldown from now instead of
    // waiting for the clock to catch up.
    SetKeyInt(kSaleShown, Saturate32(now));
    return false;
  }
  if (shown != 0 && now - shown < kLivesSaleCooldown) return false;
  if (UnlimitedSecondsLeft() > 0) return false;
  const int lives = Refresh().lives;
  if (lives == kMaxLives || GetKeyInt("DB_iNowPassLevelID", 0) < 20 || lives >= 1) return false;
  if (random.Range(1, 100) < 51) return false;
  if (random.Range(1, 100) < 31) return false;
  SetKeyInt(kSaleShown, Saturate32(now));
  return true;
}

int Lives::FullReminderDelay() {
  if (UnlimitedSecondsLeft() > 0) return 0;
  const LivesClock c = Refresh();
  if (c.lives >= kMaxLives) return 0;
  return static_cast<int>(std::max<int64_t>(0, GetKeyInt(kFull, 0) - Now()));
}

bool Lives::Mend() {
  const int lives0 = GetKeyInt(kCount, -1);
  const int full0 = GetKeyInt(kFull, 0);
  const int inf0 = GetKeyInt(kInfinite, 0);
  if (lives0 < 0) SetKeyInt(kCount, kMaxLives);  // first run (or a count that went below 0)
  Refresh();
  UnlimitedSecondsLeft();
  return GetKeyInt(kCount, -1) != lives0 || GetKeyInt(kFull, 0) != full0 || GetKeyInt(kInfinite, 0) != inf0;
}

}  // namespace hexpop
