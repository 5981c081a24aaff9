#pragma once
// The board layer's and the shot layer's calls that the play screen and the objective tracker
// answer (board_seams.h, shot_seams.h): the shots-left counter, the offer of more shots, the
// ready banner, scores and praise, the launcher girl, freed elves, the boss, the win check.
namespace hexpop {

class PlayContext;

void ConnectToPlayScreen(PlayContext& ctx);

}  // namespace hexpop
