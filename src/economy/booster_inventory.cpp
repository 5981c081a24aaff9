/*
 * Gives, spends and counts boosters, held per kind as a plain number and as a text list of timed
 * grants. The methods are static and keep nothing in memory: each call reads the store, and those
 * that need the grants get them through LoadGrants, which parses the list, applies the clock rule
 * and writes back a shortened one. So even a query such as TimedCount can write to the store. Add
 * appends grants, Use spends one booster, and DropExpiredGrants clears ended ones.
 */
#include "economy/booster_inventory.h"

#include <algorithm>

#include "data/store.h"
#include "data/user_manager.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace hexpop {
namespace {

// Both the longest length an entry may carry and the length assumed for an entry that has no
// ":<seconds>" part.
constexpr int32_t kLongestGrant = 86400;

std::string CountKey(int kind) { return "DB_Skill_Count_" + std::to_string(kind); }
std::string TimeKey(int kind) { return "DB_Skill_Count_Time_" + std::to_string(kind); }

// Only Add and Use come through here, so a wrong kind is logged when something should change; the
// counting methods answer 0 for it without a log line.
bool ValidKind(int kind, std::string_view what) {
  if (kind >= 0 && kind < kBoosterKinds) return true;
  eng::Log::Error("boosters: " + std::string(what) + " of kind " + std::to_string(kind) + ": no such booster");
  return false;
}

void SaveGrants(int kind, const std::vector<TimedGrant>& grants) {
  SetKeyString(TimeKey(kind), FormatTimedGrants(grants));
}

std::vector<TimedGrant> LoadGrants(int kind, int64_t now) {
  const std::string key = TimeKey(kind);
  bool shortened = false;
  auto grants = ParseTimedGrants(GetKeyString(key, ""), key, now, &shortened);
  // A grant the clock rule shortened keeps its new end: otherwise each read would push it a
  // little further, and a clock held back would keep it forever.
  if (shortened) SaveGrants(kind, grants);
  return grants;
}

// Strictly more than the margin: a grant with 61 seconds left is usable, one with 60 is not.
bool Usable(const TimedGrant& g, int64_t now) { return g.expiry - now > kGrantUsableMargin; }

}  // namespace

// With now = 1000, "9000:7200," comes back with expiry 8200, because 9000 is past 1000 + 7200, and
// sets `shortened`. One bad entry discards the whole list, including the entries already read.
std::vector<TimedGrant> ParseTimedGrants(std::string_view text, std::string_view key, int64_t now, bool* shortened) {
  std::vector<TimedGrant> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      eng::Log::Error("store " + std::string(key) + ": the timed grant list \"" + std::string(text) +
                      "\" doesn't end its last entry with ','; read as no grants");
      return {};
    }
    const std::string_view entry = text.substr(start, comma - start);
    const size_t colon = entry.find(':');
    // Without a colon, substr(0, npos) takes the whole entry as the expiry, which is how the older
    // form is read.
    auto expiry = ParseInt64Strict(entry.substr(0, colon));
    std::optional<int32_t> length = kLongestGrant;
    if (colon != std::string_view::npos) length = ParseInt32Strict(entry.substr(colon + 1));
    if (!expiry || *expiry < 0 || !length || *length < 1 || *length > kLongestGrant) {
      eng::Log::Error("store " + std::string(key) + ": \"" + std::string(entry) +
                      "\" is not an entry \"<expiry>:<seconds>\"; the list is read as no grants");
      return {};
    }
    // A clock set back leaves the expiry further ahead than the grant ever lasted.
    if (*expiry > now + *length) {
      *expiry = now + *length;
      if (shortened) *shortened = true;
    }
    out.push_back({*expiry, *length});
    start = comma + 1;
  }
  return out;
}

std::string FormatTimedGrants(const std::vector<TimedGrant>& grants) {
  std::string s;
  for (const TimedGrant& g : grants) s += std::to_string(g.expiry) + ":" + std::to_string(g.length) + ",";
  return s;
}

int BoosterInventory::Count(int kind) {
  if (kind < 0 || kind >= kBoosterKinds) return 0;
  return std::max(0, GetKeyInt(CountKey(kind), 0));
}

int BoosterInventory::TimedCount(int kind) {
  if (kind < 0 || kind >= kBoosterKinds) return 0;
  const int64_t now = eng::UtcSeconds();
  const auto grants = LoadGrants(kind, now);
  return static_cast<int>(
      std::count_if(grants.begin(), grants.end(), [now](const TimedGrant& g) { return Usable(g, now); }));
}

int64_t BoosterInventory::TimedSecondsLeft(int kind) {
  if (kind < 0 || kind >= kBoosterKinds) return 0;
  const int64_t now = eng::UtcSeconds();
  // Grants of a kind run side by side, so the longest one counts: 500 and 3000 seconds left give
  // 3000, not 3500.
  int64_t left = 0;
  for (const TimedGrant& g : LoadGrants(kind, now))
    if (Usable(g, now)) left = std::max(left, g.expiry - now);
  return left;
}

bool BoosterInventory::Add(int kind, int count) {
  if (!ValidKind(kind, "a grant")) return false;
  if (count <= 0) {
    eng::Log::Error("boosters: a grant of " + std::to_string(count) + " of kind " + std::to_string(kind) +
                    " gives nothing");
    return false;
  }
  // Only these two exact counts are special: 99 or 101 adds that many boosters, while 100 adds a
  // grant and leaves the count alone.
  if (count == kDayGrantCount || count == kTwoHourGrantCount) {
    const int64_t now = eng::UtcSeconds();
    const int32_t length = count == kDayGrantCount ? kLongestGrant : 7200;
    auto grants = LoadGrants(kind, now);
    // The new grant starts now and doesn't lengthen one already running: two 2-hour grants taken
    // together both end in 2 hours.
    grants.push_back({now + length, length});
    SaveGrants(kind, grants);
    return true;
  }
  const std::string key = CountKey(kind);
  // A stored count below zero is a broken save: it counts as none.
  SetKeyInt(key, SaturatingAdd(std::max(0, GetKeyInt(key, 0)), count));
  return true;
}

bool BoosterInventory::Use(int kind) {
  if (!ValidKind(kind, "a use")) return false;
  const int64_t now = eng::UtcSeconds();
  auto grants = LoadGrants(kind, now);
  const auto timed = std::find_if(grants.begin(), grants.end(), [now](const TimedGrant& g) { return Usable(g, now); });
  const bool fromTimed = timed != grants.end();
  const int count = Count(kind);
  if (!fromTimed && count < 1) {
    eng::Log::Warning("boosters: kind " + std::to_string(kind) + " used with none owned; nothing taken");
    return false;
  }
  // Opened only after the refusal above, so the count and the two usage counters change together
  // or not at all.
  StoreTransaction use;
  // A timed grant is unlimited while it lasts: using it takes nothing.
  if (!fromTimed) SetKeyInt(CountKey(kind), count - 1);
  AddKeyInt("DB_UseDaoju" + std::to_string(kind), 1, 1);
  UserManager::Instance().AddLifetimeTaskCount(kind < 4 ? "Use_gbdj" : "Use_zsdj", 1);
  return true;
}

int BoosterInventory::OwnedTotal() {
  int64_t total = 0;
  // Starts at 1, so kind 0 is left out. A usable grant weighs as much as one counted booster: two
  // grants and a count of 3 make 5.
  for (int k = 1; k < kBoosterKinds; ++k) total += TimedCount(k) + Count(k);
  return Saturate32(total);
}

void BoosterInventory::DropExpiredGrants() {
  const int64_t now = eng::UtcSeconds();
  for (int k = 1; k < kBoosterKinds; ++k) {
    auto grants = LoadGrants(k, now);
    auto expired =
        std::find_if(grants.begin(), grants.end(), [now](const TimedGrant& g) { return g.expiry - now < 1; });
    if (expired == grants.end()) continue;
    grants.erase(expired);
    SaveGrants(k, grants);
  }
}

}  // namespace hexpop
