#pragma once
// What goes where on a freshly built board, before any object exists: the colour rotation of
// this start, the rotated palette, the random fills of "@", and which cell holds which entry.
// The board owner turns a plan into bubble objects; benchmarks and tests read it directly.
#include <array>
#include <string>
#include <vector>

#include "board/bubble_kinds.h"
#include "board/grid.h"
#include "board/level_data.h"

namespace eng {
class Random;
}

namespace hexpop {

struct LevelRecord;

// The palette after the colour rotation: colour entries become the plain key of their rotated
// colour (their family isn't kept, the weight is); other entries stay.
std::vector<PaletteEntry> RotatePalette(const std::vector<PaletteEntry>& palette, int colourRotation,
                                        const BubbleKinds& kinds);

// The key a board entry is placed with: "@" draws uniformly from the (rotated) palette, ignoring
// the weights; any other key gets the colour rotation within its family. Rewrites data.key.
// Throws LevelError for "@" with an empty palette.
void ResolveBoardKey(BubbleEntry& data, const std::vector<PaletteEntry>& palette, int colourRotation,
                     const BubbleKinds& kinds, eng::Random& rng);

struct BoardPlan {
  static constexpr int kNoEntry = -1;

  int colourRotation = 1;
  std::vector<PaletteEntry> palette;  // rotated
  std::vector<BubbleEntry> bubbles;   // the board entries in document order, keys resolved
  // Entry index of each cell's occupant (the later of two entries for a cell wins).
  std::array<int, grid::kRows * grid::kCols> cells{};
  std::vector<BubbleEntry> overlays;     // "sub" entries over a bubble
  std::vector<BubbleEntry> flyingElves;  // flying objects, keys set to "KV"
  std::vector<BubbleEntry> energy;       // "down" entries over a bubble

  BoardPlan() { cells.fill(kNoEntry); }
  const BubbleEntry* At(int row, int col) const;
  int occupied() const;
};

// Plans the board of a loaded level: draws the rotation (uniform 0..4), rotates the palette,
// resolves every board key, and places overlays, flying objects and energy bubbles. Entries
// off the grid (which the loader refuses) are dropped, and stop a debug build.
BoardPlan PlanBoard(const LevelRecord& level, const BubbleKinds& kinds, eng::Random& rng);

}  // namespace hexpop
