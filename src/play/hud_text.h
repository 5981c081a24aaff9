#pragma once
// The play screen's own English: what its text keys read when no localisation is connected.
#include <string>
#include <string_view>

namespace hexpop {

// The built-in English text of a HUD key (the key itself for one it doesn't know).
std::string HudText(std::string_view key);

}  // namespace hexpop
