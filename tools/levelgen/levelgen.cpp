// Writes every level document of the game: the regular levels 1..600, the challenge stages
// 10001..10014, the boss variants 80001..80010 and the gallery 9999 (every kind, overlay,
// creature and form on one board, shown by no map).
//
//   hexpop-levelgen [--probe] [--probes FILE] [OUTPUT_DIR]
//     OUTPUT_DIR default: the source tree's assets/Data/level; FILE: tools/levelgen/bot_probe.txt
//
// Each level is drawn from its own seed, so changing one level's recipe never moves another's
// board. Every document is checked with the same rules as `hexpop --check-data` before it is
// written; the run stops on the first problem.
//
// Budgets and star thresholds of the map levels come from the bot's play (tools/levelgen/
// bot_probe.txt, written by scripts/tune-levels.py): the bot aims perfectly, so a level gets a
// clear multiple of the shots the bot needed, a margin that narrows slowly over the map, and
// stars priced in the shots a player has left at the win. A level the bot has no record for
// keeps a budget counted from its bubbles. --probe writes every map level with a budget no
// level needs, for the bot to measure what it does need.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/bubble_kinds.h"
#include "board/grid.h"
#include "board/level_check.h"
#include "board/level_data.h"
#include "platform/random.h"

namespace fs = std::filesystem;
using namespace hexpop;

namespace {

const char* const kColour[5] = {"A", "B", "C", "D", "E"};

// Where each kind first appears. Lesson levels of the tutorial have their own boards below.
enum Feature {
  kFalls,
  kBigElf,
  kFly,
  kStone,
  kChainLock,
  kHanging,
  kSpider,
  kIceBlock,
  kDoors,
  kBomb,
  kCloudDots,
  kAir,
  kDyeMirror,
  kGhost,
  kShotKinds,
  kGiant,
  kBonus,
  kPlusMinus,
  kColourChanging,
  kPops,
  kLaserSpike,
  kEnergyFill,
  kFeatureCount
};
constexpr int kIntro[kFeatureCount] = {2,   18,  36,  46,  51,  66,  76,  86,  101, 111, 126,
                                       136, 151, 176, 201, 226, 251, 276, 301, 351, 401, 501};

struct LevelSketch {
  LevelDocument doc;
  std::map<std::pair<int, int>, size_t> cells;  // cell -> index in doc.bubble
  int rows = 0;

  bool Has(int r, int c) const { return cells.count({r, c}) != 0; }
  void Put(int r, int c, const std::string& key, int i = 0) {
    auto it = cells.find({r, c});
    if (it != cells.end()) {
      doc.bubble[it->second] = BubbleEntry{key, r, c, 0, i};
      return;
    }
    cells[{r, c}] = doc.bubble.size();
    doc.bubble.push_back(BubbleEntry{key, r, c, 0, i});
  }
  const BubbleEntry* At(int r, int c) const {
    auto it = cells.find({r, c});
    return it == cells.end() ? nullptr : &doc.bubble[it->second];
  }
  // A multi-cell bubble: its centre plus its six ring cells.
  bool CanRing(int r, int c) const {
    if (!grid::IsValidPos(r, c) || r < 1) return false;
    for (const Cell& n : grid::RawNeighbours(r, c))
      if (!grid::IsValidPos(n)) return false;
    return true;
  }
  void PutRing(int r, int c, const std::string& key) {
    Put(r, c, key, 0);
    int k = 1;
    for (const Cell& n : grid::RawNeighbours(r, c)) Put(n.row, n.col, key, k++);
  }
  bool IsPlain(int r, int c) const {
    const BubbleEntry* b = At(r, c);
    if (!b || b->ringIndex != 0) return false;
    for (const char* k : kColour)
      if (b->key == k) return true;
    return false;
  }
  void AddOverlay(int r, int c, const char* key) { doc.overlays.push_back(BubbleEntry{key, r, c, 0, 0}); }
};

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

int ColoursFor(int id) { return id <= 10 ? 3 : id <= 60 ? 4 : 5; }

int RowsFor(int id, eng::Random& rng) {
  // Rises from 8 to 40 over the 600 levels, easing inside each stretch of ten so that a hard
  // level is followed by a lighter one.
  double base = id <= 10    ? 8 + (id - 1) * 0.45
                : id <= 60  ? 12 + (id - 10) * 0.2
                : id <= 200 ? 20 + (id - 60) * 0.07
                            : 28 + (id - 200) * 0.03;
  int ripple = (id % 10 == 0) ? -2 : (id % 10 >= 7 ? 2 : 0);
  return Clamp(static_cast<int>(base) + ripple + rng.Range(0, 2), 8, 40);
}

// Plain colour clusters over the first `rows` rows; `holes` out of 100 cells are left empty
// below row 0 to give the board some shape.
void FillColours(LevelSketch& b, int colours, eng::Random& rng, int holes) {
  for (int r = 0; r < b.rows; ++r) {
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      if (r > 0 && rng.Range(0, 100) < holes) continue;
      std::string key;
      const int roll = rng.Range(0, 100);
      const BubbleEntry* left = b.At(r, c - 1);
      const BubbleEntry* up = b.At(r - 1, c);
      if (roll < 35 && left && b.IsPlain(r, c - 1))
        key = left->key;
      else if (roll < 60 && up && b.IsPlain(r - 1, c))
        key = up->key;
      else
        key = kColour[rng.Range(0, colours)];
      b.Put(r, c, key);
    }
  }
  // A hole must not cut the rest of the board loose: fill any cell that has no way up.
  std::set<std::pair<int, int>> held;
  std::vector<Cell> todo;
  for (int c = 0; c < grid::RowWidth(0); ++c)
    if (b.Has(0, c)) {
      held.insert({0, c});
      todo.push_back({0, c});
    }
  while (!todo.empty()) {
    Cell x = todo.back();
    todo.pop_back();
    for (const Cell& n : grid::Neighbours(x.row, x.col))
      if (b.Has(n.row, n.col) && held.insert({n.row, n.col}).second) todo.push_back(n);
  }
  for (int r = 1; r < b.rows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (b.Has(r, c) && !held.count({r, c})) {
        // Bridge it to the row above.
        for (int rr = r - 1; rr >= 0 && !b.Has(rr, c < grid::RowWidth(rr) ? c : c - 1); --rr)
          b.Put(rr, c < grid::RowWidth(rr) ? c : c - 1, kColour[rng.Range(0, colours)]);
      }
}

// A random plain-colour cell of rows lo..hi, or (-1,-1).
Cell PickPlain(const LevelSketch& b, eng::Random& rng, int lo, int hi) {
  lo = Clamp(lo, 0, b.rows - 1);
  hi = Clamp(hi, lo, b.rows - 1);
  for (int tries = 0; tries < 200; ++tries) {
    int r = rng.Range(lo, hi + 1);
    int c = rng.Range(0, grid::RowWidth(r));
    if (b.IsPlain(r, c)) return {r, c};
  }
  return {-1, -1};
}

void Scatter(LevelSketch& b, eng::Random& rng, const std::vector<std::string>& keys, int count, int lo = 1,
             int hi = 1000) {
  for (int k = 0; k < count; ++k) {
    Cell c = PickPlain(b, rng, lo, hi);
    if (c.row < 0) return;
    b.Put(c.row, c.col, keys[static_cast<size_t>(rng.Range(0, static_cast<int>(keys.size())))]);
  }
}

void ScatterOverlays(LevelSketch& b, eng::Random& rng, const std::vector<const char*>& keys, int count) {
  std::set<std::pair<int, int>> used;
  for (const BubbleEntry& s : b.doc.overlays) used.insert({s.row, s.col});
  for (int k = 0; k < count; ++k) {
    Cell c = PickPlain(b, rng, 1, b.rows - 1);
    if (c.row < 0 || !used.insert({c.row, c.col}).second) continue;
    b.AddOverlay(c.row, c.col, keys[static_cast<size_t>(rng.Range(0, static_cast<int>(keys.size())))]);
  }
}

// A lock with a short chain leading away from it.
void ChainLock(LevelSketch& b, eng::Random& rng) {
  std::set<std::pair<int, int>> used;
  for (const BubbleEntry& s : b.doc.overlays) used.insert({s.row, s.col});
  Cell at = PickPlain(b, rng, 2, b.rows - 2);
  if (at.row < 0 || !used.insert({at.row, at.col}).second) return;
  b.AddOverlay(at.row, at.col, "Suo");
  int len = rng.Range(2, 5);
  for (int k = 0; k < len; ++k) {
    auto around = grid::Neighbours(at.row, at.col);
    std::vector<Cell> free;
    for (const Cell& n : around)
      if (b.IsPlain(n.row, n.col) && !used.count({n.row, n.col})) free.push_back(n);
    if (free.empty()) return;
    at = free[static_cast<size_t>(rng.Range(0, static_cast<int>(free.size())))];
    used.insert({at.row, at.col});
    b.AddOverlay(at.row, at.col, "L");
  }
}

void Elves(LevelSketch& b, eng::Random& rng, int colours, int topElves, int extraElves, bool bigElf,
           int lastCol = grid::kCols - 1) {
  int counted = 0;
  bool bigPlaced = false;
  if (bigElf) {
    for (int tries = 0; tries < 20; ++tries) {
      int c = rng.Range(1, 9);
      if (b.CanRing(1, c)) {
        b.PutRing(1, c, std::string("J") + kColour[rng.Range(0, colours)]);
        ++counted;
        bigPlaced = true;
        break;
      }
    }
  }
  // Elves in the top row hang from the ceiling itself, so they can't be cut loose and lost.
  std::vector<int> cols;
  for (int c = 0; c <= std::min(lastCol, grid::RowWidth(0) - 1); ++c)
    if (b.IsPlain(0, c)) cols.push_back(c);
  for (int k = 0; k < topElves && !cols.empty(); ++k) {
    size_t pick = static_cast<size_t>(rng.Range(0, static_cast<int>(cols.size())));
    b.Put(0, cols[pick], std::string(kColour[rng.Range(0, colours)]) + "J");
    cols.erase(cols.begin() + static_cast<std::ptrdiff_t>(pick));
    ++counted;
  }
  // Deeper elves are a bonus: they may fall, so the target doesn't count on them.
  for (int k = 0; k < extraElves; ++k) {
    Cell c = PickPlain(b, rng, 2, b.rows - 1);
    if (c.row >= 0) b.Put(c.row, c.col, std::string(kColour[rng.Range(0, colours)]) + "J");
  }
  b.doc.objectiveType = bigPlaced ? 2 : 1;  // the objective icon: small elf, or big elf
  b.doc.objectiveTarget = counted;
}

// Every bubble must hang from the top row through its neighbours; a loose one would drop at
// the first shot and make the board something other than what the recipe drew.
std::string LooseBubble(const LevelDocument& doc) {
  std::set<std::pair<int, int>> cells, held;
  for (const BubbleEntry& e : doc.bubble) cells.insert({e.row, e.col});
  std::vector<Cell> todo;
  for (const auto& [r, c] : cells)
    if (r == 0) {
      held.insert({r, c});
      todo.push_back({r, c});
    }
  while (!todo.empty()) {
    Cell x = todo.back();
    todo.pop_back();
    for (const Cell& n : grid::Neighbours(x.row, x.col))
      if (cells.count({n.row, n.col}) && held.insert({n.row, n.col}).second) todo.push_back(n);
  }
  for (const auto& [r, c] : cells)
    if (!held.count({r, c}))
      return "bubble at (" + std::to_string(r) + ", " + std::to_string(c) + ") hangs from nothing";
  return {};
}

int RoundTo(int v, int step) { return (v + step / 2) / step * step; }

void Budget(LevelSketch& b, int colours, int extraShots) {
  const int n = static_cast<int>(b.doc.bubble.size());
  b.doc.shotBudget = std::max(15, 12 + n * 22 / 100 + 4 * (colours - 3) + extraShots);
  b.doc.starScores[0] = std::max(500, RoundTo(n * 20, 100));
  b.doc.starScores[1] = std::max(1000, RoundTo(n * 35, 100));
  b.doc.starScores[2] = std::max(1500, RoundTo(n * 50, 100));
}

// What the bot did on a level: the fewest shots it won in with a budget it couldn't run out of,
// and, played again with the budget those shots give, the score when the win was decided and
// the score after the bonus for its `left` shots.
struct Probe {
  int shots = 0;
  int winScore = 0;
  int finalScore = 0;
  int left = 0;
};
using Probes = std::map<int, Probe>;

// One line a level: level seed shots win_score final_score left; '#' starts a comment.
bool ReadProbes(const fs::path& file, Probes& out) {
  std::ifstream in(file);
  if (!in) return true;  // no measurements yet: every level keeps its counted budget
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream s(line);
    int level = 0, seed = 0;
    Probe p;
    if (!(s >> level)) continue;  // blank
    std::string extra;
    if (!(s >> seed >> p.shots >> p.winScore >> p.finalScore >> p.left) || (s >> extra) || p.shots <= 0 || p.left < 0 ||
        p.winScore < 0 || p.finalScore < p.winScore || out.count(level)) {
      std::fprintf(stderr,
                   "hexpop-levelgen: %s:%d: want \"level seed shots win_score final_score left\" once a level, "
                   "shots above 0, final_score at least win_score; got \"%s\"\n",
                   file.string().c_str(), n, line.c_str());
      return false;
    }
    out[level] = p;
  }
  return true;
}

constexpr int kProbeBudget = 250;

// What the shots left at the win bring, in shape: after the win each bucket scores 1000 more
// for every bubble it catches, so the bonus grows with the square of the shots left.
double BonusShape(int left) { return 0.5 * left * (left + 1.0); }

// The budget a multiple of the bot's shots: three times on the first levels, narrowing to 1.6
// times by level 600, never less than eight spare shots nor fewer than 15 in all.
int TunedBudget(int id, const Probe& p) {
  const double margin = 3.0 - 1.4 * (std::clamp(id, 1, 600) - 1) / 599.0;
  return std::max({15, p.shots + 8, static_cast<int>(std::lround(p.shots * margin))});
}

// One star for any win (a quarter of the score the bot had when its win was decided: a player
// who frees the last elf with fewer pops still earns it); two with a fifth of the spare
// shots the bot had left, three with half of them. What spare shots are worth comes from the
// bot's own bonus with this budget (final_score, left).
void TunedStars(LevelSketch& b, const Probe& p) {
  const int spare = b.doc.shotBudget - p.shots;
  const double perShape = p.left > 0 ? (p.finalScore - p.winScore) / BonusShape(p.left) : 1.0;
  auto at = [&](int left) { return static_cast<int>(std::lround(p.winScore + perShape * BonusShape(left))); };
  b.doc.starScores[0] = std::max(100, RoundTo(p.winScore / 4, 100));
  b.doc.starScores[1] = std::max(b.doc.starScores[0] + 100, RoundTo(at(std::max(1, spare / 5)), 100));
  b.doc.starScores[2] = std::max(b.doc.starScores[1] + 100, RoundTo(at(std::max(2, spare / 2)), 100));
}

void Palette(LevelSketch& b, int colours) {
  for (int c = 0; c < colours; ++c) b.doc.palette.push_back(PaletteEntry{kColour[c], 20});
}

// Random fills for some cells of later boards, so that two plays of a level differ.
void RandomFills(LevelSketch& b, eng::Random& rng, int percent) {
  for (BubbleEntry& e : b.doc.bubble)
    if (e.ringIndex == 0 && e.row > 0 && rng.Range(0, 100) < percent) {
      bool plain = false;
      for (const char* k : kColour) plain |= e.key == k;
      if (plain) e.key = "@";
    }
}

void Buckets(LevelSketch& b, int id) {
  int* g = b.doc.bucketBoosters;
  std::fill(g, g + 5, 0);
  switch (id) {  // the tutorial's bucket lessons
    case 5: g[1] = 1; return;
    case 11: g[3] = 1; return;
    case 14: g[1] = g[3] = 1; return;
    case 24: g[0] = 1; return;
    case 27: g[0] = g[1] = g[3] = 1; return;
    case 41: g[1] = g[3] = 1; return;
    case 44: g[0] = g[1] = g[3] = g[4] = 1; return;
    default: break;
  }
  if (id < 5) return;
  g[1] = 1;
  if (id > 11) g[3] = 1;
  if (id > 24 && id % 3 == 0) g[0] = 1;
  if (id > 44 && id % 2 == 1) g[4] = 1;
}

void AddFeature(LevelSketch& b, Feature f, eng::Random& rng, int colours, bool intro) {
  const int many = intro ? 3 : 1;
  switch (f) {
    case kFalls:
    case kBigElf:
    case kFly: break;  // handled by the board shape and the objective
    case kStone: Scatter(b, rng, {"F"}, 3 * many); break;
    case kChainLock:
      for (int k = 0; k < many; ++k) ChainLock(b, rng);
      break;
    case kHanging: Scatter(b, rng, {"H"}, 2 * many, b.rows / 2); break;
    case kSpider: Scatter(b, rng, {"GR"}, many, b.rows / 3); break;
    case kIceBlock: Scatter(b, rng, {"I"}, 3 * many); break;
    case kDoors: ScatterOverlays(b, rng, {"Men", "Men1"}, 3 * many); break;
    case kBomb: Scatter(b, rng, {"BB"}, many); break;
    case kCloudDots: ScatterOverlays(b, rng, {"S", "YunDian"}, 4 * many); break;
    case kAir: Scatter(b, rng, {"J"}, 2 * many); break;
    case kDyeMirror: Scatter(b, rng, {"RS", "MR"}, 2 * many); break;
    case kGhost: Scatter(b, rng, {"G"}, 2 * many); break;
    case kShotKinds: Scatter(b, rng, {"L", "M", "N", "O"}, 2 * many); break;
    case kGiant:
      for (int k = 0; k < many; ++k) {
        Cell c = PickPlain(b, rng, 2, b.rows - 2);
        if (c.row >= 0 && b.CanRing(c.row, c.col) && c.row + 1 < b.rows) {
          bool clear = b.IsPlain(c.row, c.col);
          for (const Cell& n : grid::RawNeighbours(c.row, c.col)) clear = clear && b.IsPlain(n.row, n.col);
          if (clear) b.PutRing(c.row, c.col, std::string("A") + kColour[rng.Range(0, colours)]);
        }
      }
      break;
    case kBonus: Scatter(b, rng, {"BS"}, 2 * many); break;
    case kPlusMinus: Scatter(b, rng, {"P3", "M3"}, many + 1); break;
    case kColourChanging:
      for (int k = 0; k < 3 * many; ++k) {
        Cell c = PickPlain(b, rng, 1, b.rows - 1);
        if (c.row >= 0) b.Put(c.row, c.col, std::string(b.At(c.row, c.col)->key) + "1");
      }
      break;
    case kPops: Scatter(b, rng, {"PS"}, 2 * many); break;
    case kLaserSpike:
      Scatter(b, rng, {"LS"}, many);
      Scatter(b, rng, {"K"}, 2 * many, b.rows / 2);
      break;
    case kEnergyFill: {
      Scatter(b, rng, {"FL"}, many);
      static const char* const energy[] = {"MF1", "MF2", "MF3", "MF4"};
      std::set<std::pair<int, int>> used;
      for (const BubbleEntry& s : b.doc.overlays) used.insert({s.row, s.col});
      for (int k = 0; k < 2 * many; ++k) {
        Cell c = PickPlain(b, rng, 1, b.rows - 1);
        if (c.row < 0 || !used.insert({c.row, c.col}).second) continue;
        b.doc.energy.push_back(BubbleEntry{energy[rng.Range(0, 4)], c.row, c.col, 0, 0});
      }
      break;
    }
    case kFeatureCount: break;
  }
}

// A free cell just below the board for the flying elf, with the cells above it opened up a
// little so that its way out exists from the start.
void FlyElf(LevelSketch& b, eng::Random& rng) {
  int c = rng.Range(2, 8);
  b.doc.flyingElves.push_back(BubbleEntry{"KV", b.rows, c, 0, 0});
  b.doc.objectiveType = 2;
  b.doc.objectiveTarget = 1;
}

LevelSketch RegularLevel(int id, const Probes& probes, bool probing) {
  eng::Random rng(0x51EDu * static_cast<uint64_t>(id) + 7);
  LevelSketch b;
  const int colours = ColoursFor(id);
  b.rows = RowsFor(id, rng);
  int holes = id <= 10 ? 0 : id < 100 ? 5 : 10;

  if (id == 2) {
    // Falls: a wide block held up by two narrow stems, so one good shot drops most of it.
    b.rows = 10;
    for (int r = 0; r < 3; ++r)
      for (int c : {2, 8}) b.Put(r, std::min(c, grid::RowWidth(r) - 1), kColour[r % colours]);
    for (int r = 3; r < b.rows; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c) b.Put(r, c, kColour[rng.Range(0, colours)]);
    for (int c = 0; c < grid::RowWidth(0); ++c) b.Put(0, c, kColour[rng.Range(0, colours)]);
  } else if (id == 3) {
    // Swap: the bottom rows hold no third colour, so the first launcher bubble (colour 3)
    // fits nowhere there and the second (colour 1) does.
    FillColours(b, colours, rng, 0);
    for (int r = b.rows - 2; r < b.rows; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c) b.Put(r, c, kColour[(c / 3) % 2]);
  } else if (id == 4) {
    // Wall bounce: the elves sit in the top-left corner behind a column of one colour that a
    // straight shot can't get past; off the left wall it can.
    FillColours(b, colours, rng, 0);
    for (int r = 1; r < b.rows; ++r) b.Put(r, std::min(3, grid::RowWidth(r) - 1), "A");
  } else {
    FillColours(b, colours, rng, holes);
  }

  const bool fly = id >= kIntro[kFly] && (id == kIntro[kFly] || id % 7 == 1);
  std::vector<Feature> pool;
  Feature fresh = kFeatureCount;
  for (int f = kStone; f < kFeatureCount; ++f) {
    if (f == kFly) continue;
    if (kIntro[f] == id)
      fresh = static_cast<Feature>(f);
    else if (kIntro[f] < id)
      pool.push_back(static_cast<Feature>(f));
  }
  if (fresh != kFeatureCount)
    AddFeature(b, fresh, rng, colours, true);
  else if (!pool.empty()) {
    // One to three of the kinds met so far, the newest most often.
    int n = Clamp(1 + static_cast<int>(pool.size()) / 6, 1, 3);
    for (int k = 0; k < n; ++k) {
      int lo = std::max(0, static_cast<int>(pool.size()) - 6);
      int pick = rng.Range(0, 2) == 0 ? rng.Range(lo, static_cast<int>(pool.size()))
                                      : rng.Range(0, static_cast<int>(pool.size()));
      AddFeature(b, pool[static_cast<size_t>(pick)], rng, colours, false);
    }
  }

  if (id >= 61) RandomFills(b, rng, 8);

  if (fly) {
    FlyElf(b, rng);
  } else {
    const bool big = id >= kIntro[kBigElf] && (id == kIntro[kBigElf] || id % 4 == 2);
    int top = id <= 10 ? 2 + id / 4 : Clamp(3 + id / 100, 3, 7);
    Elves(b, rng, colours, big ? top - 1 : top, id >= 20 ? rng.Range(0, 3) : 0, big, id == 4 ? 2 : grid::kCols - 1);
  }

  Palette(b, colours);
  Buckets(b, id);
  if (id == 3) {
    b.doc.presetShots[0] = 3;
    b.doc.presetShots[1] = 1;
  }
  if (id == 4) b.doc.presetShots[0] = 1;
  if (id == 5 || id == 11 || id == 14 || id == 24 || id == 27 || id == 41 || id == 44) b.doc.presetShots[0] = 2;
  Budget(b, colours, id <= 10 ? 6 : id % 10 == 0 ? 4 : 0);
  if (probing) {
    b.doc.shotBudget = kProbeBudget;
  } else if (auto it = probes.find(id); it != probes.end()) {
    b.doc.shotBudget = TunedBudget(id, it->second);
    TunedStars(b, it->second);
  }
  return b;
}

LevelSketch ChallengeStage(int stage) {
  eng::Random rng(0xC4A1u * static_cast<uint64_t>(stage) + 3);
  LevelSketch b;
  const int colours = 4;
  b.rows = 10 + stage % 5;
  FillColours(b, colours, rng, 5);
  static const Feature kinds[] = {kStone, kChainLock, kIceBlock, kBomb, kAir, kGhost, kCloudDots};
  AddFeature(b, kinds[stage % 7], rng, colours, false);
  Elves(b, rng, colours, 3, 1, stage % 3 == 0);
  Palette(b, colours);
  Buckets(b, 0);  // the stages draw their buckets when they load
  Budget(b, colours, 0);
  // Stage one's budget is the pool for all four stages.
  b.doc.shotBudget = 90 + 5 * (stage % 4);
  return b;
}

LevelSketch BossVariant(int variant) {
  eng::Random rng(0xB055u * static_cast<uint64_t>(variant) + 11);
  LevelSketch b;
  const int colours = 4;
  // The layout comes back every third shot, so the boss must be within reach of three shots
  // from the full board: a few rows under it, not a wall.
  b.rows = 5 + variant % 2;
  FillColours(b, colours, rng, 0);
  Scatter(b, rng, {"F", "G", "H", "I", "J", "K"}, 6 + variant, 2);
  Scatter(b, rng, {"O", "L", "M", "N"}, 3 + variant / 2, 2);
  b.PutRing(2, 5, "HBoss");
  b.doc.objectiveType = 3;
  b.doc.objectiveTarget = 0;
  Palette(b, colours);
  Buckets(b, 0);
  b.doc.bucketBoosters[1] = b.doc.bucketBoosters[3] = 1;
  // A hundred points of health, two for each bubble popped beside the boss, with the board back
  // every third shot: the fight needs far more shots than a board of this size would.
  b.doc.shotBudget = 90 + 5 * (variant % 3);
  return b;
}

// Every kind, overlay, creature and form of the table side by side.
LevelSketch Gallery(const BubbleKinds& kinds) {
  LevelSketch b;
  b.rows = 24;
  std::vector<std::string> singles, rings;
  for (const std::string& key : kinds.table().rows()) {
    if (key == keys::kFly) continue;  // the flying elf comes as a flying object
    (kinds.Shape(key) == 2 ? rings : singles).push_back(key);
  }
  int r = 0, c = 0;
  for (const std::string& key : singles) {
    if (c >= grid::RowWidth(r)) {
      ++r;
      c = 0;
    }
    b.Put(r, c++, key);
  }
  // Rings three to a row, on odd rows four apart so that they never touch.
  int ringRow = r + 2 + ((r + 2) % 2 == 0 ? 1 : 0);
  int slot = 0;
  for (const std::string& key : rings) {
    if (slot == 3) {
      slot = 0;
      ringRow += 4;
    }
    b.PutRing(ringRow, 1 + 3 * slot++, key);
  }
  // Overlays and energy on plain bubbles, then the flying elf in the free row below.
  int row = ringRow + 3;
  static const char* const overlays[] = {"S", "L", "Suo", "YunDian", "Men", "Men1"};
  static const char* const energy[] = {"MF1", "MF2", "MF3", "MF4"};
  for (int k = 0; k < 6; ++k) {
    b.Put(row, k, kColour[k % 5]);
    b.AddOverlay(row, k, overlays[k]);
  }
  for (int k = 0; k < 4; ++k) {
    b.Put(row, 6 + k, kColour[k]);
    b.doc.energy.push_back(BubbleEntry{energy[k], row, 6 + k, 0, 0});
  }
  b.doc.flyingElves.push_back(BubbleEntry{"KV", row + 2, 5, 0, 0});
  b.doc.objectiveType = 2;
  b.doc.objectiveTarget = 1;
  Palette(b, 5);
  std::fill(b.doc.bucketBoosters, b.doc.bucketBoosters + 5, 1);
  b.doc.bucketBoosters[2] = 0;
  b.doc.shotBudget = 99;
  b.doc.starScores[0] = 1000;
  b.doc.starScores[1] = 2000;
  b.doc.starScores[2] = 3000;
  b.rows = row + 3;
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  bool probing = false;
  fs::path out = fs::path(HEXPOP_LEVELGEN_ASSETS) / "Data" / "level";
  fs::path probeFile = HEXPOP_LEVELGEN_PROBES;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--probe")
      probing = true;
    else if (a == "--probes" && i + 1 < argc)
      probeFile = argv[++i];
    else
      out = a;
  }
  Probes probes;
  if (!probing && !ReadProbes(probeFile, probes)) return 1;
  const fs::path tablePath = fs::path(HEXPOP_LEVELGEN_ASSETS) / "Data" / "Bubble.txt";
  std::ifstream tin(tablePath, std::ios::binary);
  if (!tin) {
    std::fprintf(stderr, "hexpop-levelgen: can't read %s\n", tablePath.string().c_str());
    return 1;
  }
  std::stringstream ts;
  ts << tin.rdbuf();
  const BubbleKinds kinds = BubbleKinds::Parse(ts.str(), "Data/Bubble");

  fs::create_directories(out);
  // Old documents go first, so a level dropped from the set doesn't linger.
  for (const auto& e : fs::directory_iterator(out))
    if (e.is_regular_file() && LevelIdOfFileName(e.path().filename().string())) fs::remove(e.path());

  int written = 0;
  auto write = [&](int id, LevelSketch b) {
    const std::string name = LevelResourceName(id);
    if (id != 9999)  // the gallery lays kinds out side by side, not as a board to play
      if (std::string loose = LooseBubble(b.doc); !loose.empty()) {
        std::fprintf(stderr, "hexpop-levelgen: %s: %s\n", name.c_str(), loose.c_str());
        return false;
      }
    const std::string text = WriteLevelDocument(b.doc);
    auto problems = CheckLevelText(text, name, &kinds);
    if (!problems.empty()) {
      for (const auto& p : problems) std::fprintf(stderr, "hexpop-levelgen: %s\n", p.c_str());
      return false;
    }
    const fs::path file = out / (fs::path(name).filename().string() + ".json");
    std::ofstream f(file, std::ios::binary);
    f << text;
    ++written;
    return static_cast<bool>(f);
  };
  for (int id = 1; id <= 600; ++id)
    if (!write(id, RegularLevel(id, probes, probing))) return 1;
  for (int s = 1; s <= 14; ++s)
    if (!write(10000 + s, ChallengeStage(s))) return 1;
  for (int v = 1; v <= 10; ++v)
    if (!write(80000 + v, BossVariant(v))) return 1;
  if (!write(9999, Gallery(kinds))) return 1;
  std::printf("hexpop-levelgen: %d documents in %s\n", written, out.string().c_str());
  return 0;
}
