#include "board/board_plan.h"

#include <cassert>

#include "board/level_manager.h"
#include "platform/log.h"
#include "platform/random.h"

namespace hexpop {

std::vector<PaletteEntry> RotatePalette(const std::vector<PaletteEntry>& palette, int colourRotation,
                                        const BubbleKinds& kinds) {
  std::vector<PaletteEntry> out = palette;
  for (PaletteEntry& o : out) {
    const int t = kinds.Type(o.key);
    if (t >= kind::kFirstNonColour) continue;
    int c = colourRotation + t;
    if (c > 5) c -= 5;
    if (c >= 1 && c <= 5) o.key = BubbleKinds::KeyOfColour(0, c);
  }
  return out;
}

void ResolveBoardKey(BubbleEntry& data, const std::vector<PaletteEntry>& palette, int colourRotation,
                     const BubbleKinds& kinds, eng::Random& rng) {
  if (data.key == keys::kRandom) {
    if (palette.empty())
      throw LevelError("board entry (" + std::to_string(data.row) + ", " + std::to_string(data.col) +
                       ") is a random fill but the level has no palette");
    data.key = palette[static_cast<size_t>(rng.Range(0, static_cast<int>(palette.size())))].key;
    return;
  }
  data.key = kinds.ShiftColour(data.key, colourRotation);
}

const BubbleEntry* BoardPlan::At(int row, int col) const {
  if (!grid::IsValidPos(row, col)) return nullptr;
  int e = cells[static_cast<size_t>(grid::Index(row, col))];
  return e == kNoEntry ? nullptr : &bubbles[static_cast<size_t>(e)];
}

int BoardPlan::occupied() const {
  int n = 0;
  for (int e : cells) n += e != kNoEntry;
  return n;
}

namespace {

bool OnGrid(const BubbleEntry& d, const char* list) {
  if (grid::IsValidPos(d.row, d.col)) return true;
  // The loader refuses such entries; reaching here means a record was built some other way.
  assert(!"level entry outside the grid");
  eng::Log::Error(std::string("board: ") + list + " entry \"" + d.key + "\" at (" + std::to_string(d.row) + ", " +
                  std::to_string(d.col) + ") is outside the grid; skipped");
  return false;
}

}  // namespace

BoardPlan PlanBoard(const LevelRecord& level, const BubbleKinds& kinds, eng::Random& rng) {
  BoardPlan plan;
  plan.colourRotation = rng.Range(0, 5);
  plan.palette = RotatePalette(level.palette, plan.colourRotation, kinds);
  plan.bubbles.reserve(level.bubbles.size());
  for (const BubbleEntry& src : level.bubbles) {
    if (!OnGrid(src, "bubble")) continue;
    BubbleEntry d = src;
    ResolveBoardKey(d, plan.palette, plan.colourRotation, kinds, rng);
    plan.cells[static_cast<size_t>(grid::Index(d.row, d.col))] = static_cast<int>(plan.bubbles.size());
    plan.bubbles.push_back(std::move(d));
  }
  auto overBubble = [&](const std::vector<BubbleEntry>& from, std::vector<BubbleEntry>& to, const char* list) {
    for (const BubbleEntry& d : from) {
      if (!OnGrid(d, list)) continue;
      if (!plan.At(d.row, d.col)) {
        eng::Log::Error(std::string("board: ") + list + " entry \"" + d.key + "\" at (" + std::to_string(d.row) + ", " +
                        std::to_string(d.col) + ") has no bubble under it; skipped");
        continue;
      }
      to.push_back(d);
    }
  };
  overBubble(level.overlays, plan.overlays, "sub");
  for (const BubbleEntry& d : level.flyingElves) {
    if (!OnGrid(d, "kvsub")) continue;
    BubbleEntry f = d;
    f.key = std::string(keys::kFly);
    plan.flyingElves.push_back(std::move(f));
  }
  overBubble(level.energy, plan.energy, "down");
  return plan;
}

}  // namespace hexpop
