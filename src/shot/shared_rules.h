#pragma once
// What the resolution, the effects, the falls and the buckets share: the score arithmetic,
// the sound cue guard and the kind look-ups.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace hexpop {

class BoardContext;

// Sums that hold at the 32-bit limits instead of wrapping.
int SatAdd(int a, int b);
int SatMul(int a, int b);
// The removal multiplier read from the combo streak: 1 below 5, 2 for 5..9, 3 from 10.
int RemovalMultiplier(int combo);
// The multiplier of the scene's board (1 without one).
int BoardMultiplier(const BoardContext* ctx);
// Scores shown at a bubble never read more than this.
inline constexpr int kShownScoreCap = 9999;

// Sound by key with a repeat guard: the same key within `guard` seconds of its last play is
// dropped, so a row of forty pops is one pop. guard 0 always plays.
void PlayCue(std::string_view key, double guard = 0.3);
void ResetCueGuards();

// Kind columns of a key; a key the table lacks reads as a plain nothing (0 / not a colour).
int AttrOf(const std::string& key);
int TypeOf(const std::string& key);
bool DownOf(const std::string& key);
bool MultiCell(const std::string& key);

}  // namespace hexpop
