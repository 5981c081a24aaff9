#pragma once
#include "main/options.h"
#include "platform/engine.h"

namespace hexpop {
// Sets up the engine and its services from the options and runs the game; returns the exit code.
int Run(const Options& opts);
// Every scene the game and its developers can start by name, with the parts each scene gathers.
void RegisterScenes(eng::Engine& engine);
}  // namespace hexpop
