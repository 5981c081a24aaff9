#pragma once
#include "main/game_wiring.h"
#include "main/options.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace hexpop {
// Sets up the engine and its services from the options and runs the game; returns the exit code.
int Run(const Options& opts);
// The window the options ask for (size, full screen, where its pictures go).
eng::SdlWindowOptions WindowOptions(const Options& opts);
}  // namespace hexpop
