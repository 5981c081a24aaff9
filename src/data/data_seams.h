#pragma once
// What the player data layer needs from the layers above it. The profile lives for the whole run,
// and so do these; src/main/game_wiring.cpp connects them.
#include "platform/seam.h"

namespace hexpop {

struct ProfileSeams : eng::SeamSet {
  ProfileSeams() : SeamSet("profile") {}

  // A level's result improved enough for a leaderboard entry (stars > 0, score > 100).
  eng::Seam<void(int level, int stars, int score)> resultImproved{*this, "resultImproved"};
};

}  // namespace hexpop
