#pragma once
// What the play screen's text keys read when the game's localisation is not connected (a test of
// the play layer alone): the table's English.
#include <string>
#include <string_view>

namespace hexpop {

// The English text of a HUD key from the "Language" table (the key itself for one it lacks).
std::string HudText(std::string_view key);

}  // namespace hexpop
