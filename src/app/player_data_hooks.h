#pragma once
// Connects the application frame's hooks to the player-data layer: the tables at start-up, the
// profile's preparation and correction, the current level.
namespace hexpop {
void ConnectPlayerData();
}  // namespace hexpop
