#pragma once
// The game's analytics events: level starts and ends, presses, purchases, usage.
//
// Named events (Event) have no service behind them in this edition: each is a line of the
// game's log ("analytics: name arg"), where a developer can follow a session.
//
// Host events (LogEvent) are the one family the phone's host hears of: the name and its
// parameters, as a JSON object text, go to the host's "logEvent". Without an engine or a host
// (start-up, tests, a build with no phone) nothing happens; the caller never waits or fails.
#include <map>
#include <string>
#include <string_view>

namespace hexpop::analytics {

using EventParameters = std::map<std::string, std::string, std::less<>>;

void Event(std::string_view name, std::string_view arg = {});

void LogEvent(std::string_view name, const EventParameters& parameters = {});

// The parameters as the host receives them: a JSON object of string members, escaped.
std::string ParametersJson(const EventParameters& parameters);

// The level events the host hears of, with their one parameter "level" (decimal text).
inline constexpr const char* kStartLevelEvent = "startLevel";
inline constexpr const char* kFailLevelEvent = "failLevel";
void LogLevelEvent(std::string_view name, int level);

}  // namespace hexpop::analytics
