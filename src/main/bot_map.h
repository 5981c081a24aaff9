#pragma once
// The bot as a player goes through the game: `hexpop --bot --from-map --levels A-B`. It starts
// at the title screen, finds each level's button on the map (paging and dragging the map when
// the button is elsewhere), taps it, taps start on the pre-play panel, plays the level like the
// plain bot and taps through whatever result screens come up until the map answers again. Every
// action is a tap or a drag of the one pointer at a screen point where the raycast finds the
// named object, so a button hidden under something else is never pressed.
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "main/bot.h"
#include "platform/math.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace hexpop::bot {

// The pointer point (origin bottom-left) of a UI object's centre, when a tap there would reach
// it: active, on the screen and not covered by another target.
std::optional<eng::Vec2> TapPoint(const eng::GameObject* obj);

// The first active object of that name under root (root included), depth first.
eng::GameObject* FindUnder(eng::GameObject* root, std::string_view name);

// Plays cfg.first..cfg.last from the title screen in `engine` (scenes registered, services and
// tables set up), printing one line per level as it is back on the map. 0 when every level of
// the range was reached and played (losses included), 1 when the run could not go on (a locked
// level, no lives, a screen the bot found no way through); the reason goes to err.
int PlayFromMap(eng::Engine& engine, const BotConfig& cfg, std::vector<LevelRun>& runs, std::ostream& out,
                std::ostream& err);

}  // namespace hexpop::bot
