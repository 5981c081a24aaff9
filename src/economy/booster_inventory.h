#pragma once
// The boosters the player owns: a count per kind 0..6 ("DB_Skill_Count_" + kind) and timed
// grants ("DB_Skill_Count_Time_" + kind), each an unlimited booster of that kind until it
// expires. Everything that gives or takes a booster goes through here.
//
// A timed grant list is stored as text: one entry per grant, each "<expiry>:<length>," where
// both are whole decimal seconds (expiry since 1970 UTC, length the grant's duration, 1 to
// 86400). An entry of the older form "<expiry>," reads as a 24-hour grant. An empty text is no
// grant. Anything else makes the whole list unreadable: it reads as empty, with an error naming
// the key, and the next write replaces it.
//
// A clock set back must not stretch a grant: an expiry further ahead than the grant's length is
// read as that length from now, and stored so. (Setting the clock forward again then finds the
// grant ended: a grant never lasts longer than it was given for, by any clock.)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hexpop {

inline constexpr int kBoosterKinds = 7;         // kinds 0..6
inline constexpr int kDayGrantCount = 100;      // a count that means "unlimited for 24 hours"
inline constexpr int kTwoHourGrantCount = 200;  // a count that means "unlimited for 2 hours"
inline constexpr int kGrantUsableMargin = 60;   // a grant in its last minute is not used

struct TimedGrant {
  int64_t expiry = 0;  // seconds since 1970 UTC
  int32_t length = 0;  // seconds the grant was given for
};

// The entries of a stored list, with the clock rule applied against `now` (`shortened` is set
// when it cut an entry); empty (logged with `key`) when the text breaks the format.
std::vector<TimedGrant> ParseTimedGrants(std::string_view text, std::string_view key, int64_t now,
                                         bool* shortened = nullptr);
std::string FormatTimedGrants(const std::vector<TimedGrant>& grants);

class BoosterInventory {
 public:
  // The stored count of a kind (never below 0).
  static int Count(int kind);
  // Timed grants of a kind that have more than a minute left.
  static int TimedCount(int kind);
  // Seconds until the last of those grants ends (0 without one).
  static int64_t TimedSecondsLeft(int kind);
  // Adds boosters: 100 is a 24-hour grant, 200 a 2-hour grant, any other count adds to the
  // count. Count <= 0 or a kind outside 0..6 does nothing (logged). True when something was added.
  static bool Add(int kind, int count);
  // One booster of the kind is used: a timed grant with more than a minute left first, else one
  // from the count. False (logged, nothing changed) when there is none.
  static bool Use(int kind);
  // Boosters of kinds 1..6 owned: usable timed grants plus counts.
  static int OwnedTotal();
  // Drops the first expired timed grant of each kind (one per kind per call).
  static void DropExpiredGrants();
};

}  // namespace hexpop
