#pragma once
// Puts the run-wide state of the application frame (start flags, the scene and panel
// registries, the press lock, the level record, the hooks, the error queue) back to that of a
// new run, for a second run in one process (tests, benchmarks).
namespace hexpop {
void ResetAppState();
}  // namespace hexpop
