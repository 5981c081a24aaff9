#pragma once
// The day the daily rewards go by, and the guard that keeps a moved clock from paying twice.
//
// Today is the network day when a time server is configured and was read, else the device's day
// (GameClock::Today). Each daily feature keeps the latest day it paid out under a key of its
// own; a day at or before that one is not a new day, so turning the clock back never re-opens a
// day already taken, and turning it forward pays the one day it lands on, then nothing until
// the real date passes that day.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hexpop {

// True when today is later than the day stored under `latestKey` (or none is stored). A stored
// value that is not a day string is logged with its key and counts as none.
bool IsNewRewardDay(std::string_view latestKey);
// Stores today under `latestKey` unless a later day is there already.
void MarkRewardDay(std::string_view latestKey);

// A reward id and a count, as the tables pair them.
using RewardPair = std::pair<int, int>;
using RewardList = std::vector<RewardPair>;

// Reads "id|count" pairs joined by `separator`. Nothing (logged with the table, row and
// column) when any part is not a positive id and count.
bool ParseRewardPairs(std::string_view text, char separator, std::string_view where, RewardList& out);

// Grants each pair through the reward dispatcher, with the pop-ups when `show`.
void GrantRewards(const RewardList& rewards, bool show, std::string_view source1, std::string_view source2);

}  // namespace hexpop
