#pragma once
#include "main/options.h"

namespace hexpop {
// Sets up the engine and its services from the options and runs the game; returns the exit code.
int Run(const Options& opts);
}  // namespace hexpop
