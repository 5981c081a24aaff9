#pragma once
// The game's analytics events: level starts and ends, presses, purchases, usage. This edition
// has no host event log, so every event is a line of the game's log ("analytics: name arg"),
// where a developer can follow a session; nothing leaves the machine.
#include <string_view>

namespace hexpop::analytics {

void Event(std::string_view name, std::string_view arg = {});

}  // namespace hexpop::analytics
