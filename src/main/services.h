#pragma once
#include "main/options.h"

namespace eng {
class Engine;
}

namespace hexpop {
// Gives the engine its data services from the command line: the player's data folder (--save
// DIR) with the log file and the preferences in it, the asset roots (--data DIR first), the
// HTTP client, the host stand-in and the random seed (--seed). A store that can't be opened
// leaves the game on preferences in memory, with an error in the log. Returns false, after
// printing why, when the command line names a folder that can't be used.
bool SetUpServices(eng::Engine& engine, const Options& opts);
}  // namespace hexpop
