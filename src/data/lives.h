#pragma once
// Lives: at most five counted, one back every 30 minutes, unlimited for bought or won periods.
//
// The store holds the lives ("DB_LoveCount"), the time at which they will be full again
// ("DB_FullLoveTime", 0 when full) and the end of an unlimited period ("DB_LoveInfinite", with
// its granted length in "DB_LoveInfiniteLength"). Nothing runs while the game is closed: every
// read catches up from the stored times.
//
// Players set the device clock back and forth. The lives run on their own clock (ClockNow): the
// device time, with a set-back remembered and paid back by the next move forward that is not
// real time passing, so a clock moved back and put right again leaves lives and periods as if
// it had never moved, and setting it back never takes lives away or stops the refill. Lives
// stay >= 0, at most five are missing, the full time is never more than 30 minutes per missing
// life ahead, and an unlimited period never ends further ahead than it was granted for. The
// times are stored as numbers; one past January 2038 is stored as whole seconds in text.
#include <cstdint>
#include <string>

#include "platform/random.h"

namespace hexpop {

inline constexpr int kMaxLives = 5;                // lives the clock refills to
inline constexpr int kLivesPerLevel = 1;           // lives a level costs
inline constexpr int kSecondsPerLife = 1800;       // seconds per life
inline constexpr int kRefillDiamonds = 150;        // diamonds for a refill to full
inline constexpr int kLivesSaleCooldown = 259200;  // the lives-sale offer waits three days

struct LivesClock {
  int lives = kMaxLives;
  int secondsToNext = 0;  // 0 when full
};

class Lives {
 public:
  // The lives' clock, in UTC seconds (see above).
  static int64_t ClockNow();
  // Stored lives (never-set reads as full: start-up writes 5 then).
  static int Count();
  // Spends a life as a level starts; nothing while unlimited.
  static void SpendLife();
  // Adds n lives (n < 1 does nothing); may go above five.
  static void AddLives(int n);
  // Brings the stored lives up to date and tells the time to the next life.
  static LivesClock Refresh();
  // "mm:ss" of the time to the next life; empty when it is 0 (the view shows "LoveFull").
  static std::string ClockText(int secondsToNext);

  // Seconds left of an unlimited period, or 0 (an expired period is cleared).
  static int UnlimitedSecondsLeft();
  // Extends the period: under half an hour nothing, under an hour 30 minutes, else whole seconds
  // of `hours`, counted from the end of a running period.
  static void AddUnlimitedLives(double hours);
  // "hh:mm:ss" with days folded into the hours.
  static std::string UnlimitedText(int seconds);

  // A level may start: a life left, or an unlimited period.
  static bool CanStartLevel();
  // Lives a refill to full grants.
  static int RefillCount();
  // Whether the map offers the lives sale now (draws from `random`; stores the time shown).
  static bool OfferLivesSale(eng::Random& random);

  // Seconds until the lives-full reminder should fire when the game goes to the background;
  // 0 when none is due (full, or unlimited).
  static int FullReminderDelay();

  // Puts stored values that a clock set back (or a broken save) left out of range back in range.
  // Returns true when something changed. Run at start-up; Refresh and SpendLife keep it so.
  static bool Mend();
};

}  // namespace hexpop
