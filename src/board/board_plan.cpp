#include "board/board_plan.h"

#include <cassert>

#include "board/level_manager.h"
#include "platform/log.h"
#include "platform/random.h"

namespace hexpop {

std::vector<LevelObject> RotatePalette(const std::vector<LevelObject>& palette, int randomindex,
                                       const BubbleKinds& kinds) {
  std::vector<LevelObject> out = palette;
  for (LevelObject& o : out) {
    const int t = kinds.Type(o.key);
    if (t >= kind::kFirstNonColour) continue;
    int c = randomindex + t;
    if (c > 5) c -= 5;
    if (c >= 1 && c <= 5) o.key = BubbleKinds::KeyOfColour(0, c);
  }
  return out;
}

void ResolveBoardKey(BUBBLEDATA& data, const std::vector<LevelObject>& palette, int randomindex,
                     const BubbleKinds& kinds, eng::Random& rng) {
  if (data.key == keys::kRandom) {
    if (palette.empty())
      throw LevelError("board entry (" + std::to_string(data.row) + ", " + std::to_string(data.col) +
                       ") is a random fill but the level has no palette");
    data.key = palette[static_cast<size_t>(rng.Range(0, static_cast<int>(palette.size())))].key;
    return;
  }
  data.key = kinds.ShiftColour(data.key, randomindex);
}

const BUBBLEDATA* BoardPlan::At(int row, int col) const {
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

bool OnGrid(const BUBBLEDATA& d, const char* list) {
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
  plan.randomindex = rng.Range(0, 5);
  plan.palette = RotatePalette(level.gemSpawnChance, plan.randomindex, kinds);
  plan.bubbles.reserve(level.LTbubble.size());
  for (const BUBBLEDATA& src : level.LTbubble) {
    if (!OnGrid(src, "bubble")) continue;
    BUBBLEDATA d = src;
    ResolveBoardKey(d, plan.palette, plan.randomindex, kinds, rng);
    plan.cells[static_cast<size_t>(grid::Index(d.row, d.col))] = static_cast<int>(plan.bubbles.size());
    plan.bubbles.push_back(std::move(d));
  }
  auto overBubble = [&](const std::vector<BUBBLEDATA>& from, std::vector<BUBBLEDATA>& to, const char* list) {
    for (const BUBBLEDATA& d : from) {
      if (!OnGrid(d, list)) continue;
      if (!plan.At(d.row, d.col)) {
        eng::Log::Error(std::string("board: ") + list + " entry \"" + d.key + "\" at (" + std::to_string(d.row) + ", " +
                        std::to_string(d.col) + ") has no bubble under it; skipped");
        continue;
      }
      to.push_back(d);
    }
  };
  overBubble(level.LTsub, plan.overlays, "sub");
  for (const BUBBLEDATA& d : level.Lkvsub) {
    if (!OnGrid(d, "kvsub")) continue;
    BUBBLEDATA f = d;
    f.key = std::string(keys::kFly);
    plan.flyingElves.push_back(std::move(f));
  }
  overBubble(level.LTDown, plan.energy, "down");
  return plan;
}

}  // namespace hexpop
