#pragma once
// The shipped game, put together in one place: every scene it registers, what the game scene is
// made of, and how each layer's calls into the layers above it are answered.
//
// Each layer declares what it needs from above in one seam header (board_seams.h, shot_seams.h,
// play_seams.h, data_seams.h); the layer that answers keeps the answers beside its own code
// (ConnectToShotLayer, ConnectToPlayScreen, ConnectToResults), and this is where the shipped game
// decides who answers what, and which seams stand in for a feature this edition leaves out
// (OffSeams). The wiring test builds the game through these same functions and fails on any
// seam left unconnected.
#include <vector>

#include "app/edition.h"
#include "board/game_scene.h"

namespace eng {
class Engine;
}

namespace hexpop {

class GameContext;

// Every scene of the shipped game, with its wiring; also the seams that live for the whole run.
void RegisterScenes(eng::Engine& engine);

// The game scene of the shipped game: a GameContext connected by ConnectGameScene, then the
// launcher, the resolution, the play screen and the result screens.
GameSceneRecipe ShippedGameScene();

// Connects every seam of a game scene's context the way the shipped game does.
void ConnectGameScene(GameContext& ctx);

// Connects the seams that live for the whole run (the profile's), and marks each feature the list
// stands in for as left out (LeftOut in app/edition.h).
void ConnectRunSeams();

// A seam the shipped game connects to a stand-in, and the left-out feature it stands in for.
struct OffSeam {
  const char* seam;  // "set.name"
  Feature feature;
};
// The list, in one place: nothing else is connected to a stand-in.
const std::vector<OffSeam>& OffSeams();

}  // namespace hexpop
