#pragma once
// The board layer's calls that the shot layer answers (board_seams.h): a new launcher bubble's
// shot control, the resolution's fall check and shot count asked by the board scroll, the
// buckets an energy bubble's charge flies to, the ice shot's copy; and its own seams for the
// boosters in play and the fire loop.
namespace hexpop {

class ShotContext;

void ConnectToShotLayer(ShotContext& ctx);

}  // namespace hexpop
