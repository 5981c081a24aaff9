/*
 * Checks and stores the latest day of a daily reward, and turns reward text into grants. The check
 * and the mark read the stored day through one helper, so a damaged value counts as no day in
 * both.
 */
#include "rewards/reward_day.h"

#include "data/game_clock.h"
#include "data/store.h"
#include "economy/reward_dispatcher.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace hexpop {
namespace {

std::string StoredLatestDay(std::string_view latestKey) {
  const std::string stored = GetKeyString(latestKey, "");
  if (stored.empty()) return {};
  // The width matters as well as the date: callers compare the days as text, which gives date
  // order only at equal width.
  if (stored.size() != 8 || !eng::ParseDate(stored)) {
    eng::Log::Error("store key \"" + std::string(latestKey) + "\" holds \"" + stored +
                    "\", not a day (yyyyMMdd); it is taken as no day");
    return {};
  }
  return stored;
}

}  // namespace

bool IsNewRewardDay(std::string_view latestKey) {
  const std::string latest = StoredLatestDay(latestKey);
  // Day strings of one width compare as dates.
  return latest.empty() || GameClock::Today() > latest;
}

void MarkRewardDay(std::string_view latestKey) {
  const std::string today = GameClock::Today();
  const std::string latest = StoredLatestDay(latestKey);
  // A damaged value came back empty, so today overwrites it here.
  if (latest.empty() || today > latest) SetKeyString(latestKey, today);
}

bool ParseRewardPairs(std::string_view text, char separator, std::string_view where, RewardList& out) {
  // Pairs gather in a local list, so a bad part leaves the caller's list untouched.
  RewardList pairs;
  size_t start = 0;
  // With "<=" an empty text or a trailing separator yields one empty part, which has no bar and
  // fails the whole text.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    const std::string_view part = text.substr(start, end - start);
    const size_t bar = part.find('|');
    auto id = bar == std::string_view::npos ? std::nullopt : ParseInt32Strict(part.substr(0, bar));
    auto count = bar == std::string_view::npos ? std::nullopt : ParseInt32Strict(part.substr(bar + 1));
    if (!id || !count || *id < kFirstRewardId || *id > kLastRewardId || *count <= 0) {
      eng::Log::Error(std::string(where) + ": \"" + std::string(part) +
                      "\" is not a reward id and count (id|count); nothing of it is granted");
      return false;
    }
    pairs.emplace_back(*id, *count);
    start = end + 1;
  }
  out = std::move(pairs);
  return true;
}

void GrantRewards(const RewardList& rewards, bool show, std::string_view source1, std::string_view source2) {
  for (const auto& [id, count] : rewards) GrantReward(id, count, nullptr, show, source1, source2);
}

}  // namespace hexpop
