// Seeded random boards of every kind (overlays, giants, boss layouts, booster and special shots)
// take a run of shots each; after every resolution the board must still be consistent: each
// occupied cell holds a live bubble that knows its cell, and no board bubble lost its cell.
// Crashes the hand-made cases missed (a shot popped before its group was taken) showed up here.
#include <optional>
#include <string>
#include <vector>

#include "platform/random.h"
#include "resolve/resolve_fixture.h"

using namespace hexpop;
using namespace hexpop::test;

namespace {

const char* const kBoardKeys[] = {"A",  "B",  "C",  "D",  "E",  "A1", "B1", "C1", "D1", "E1",  "AJ", "BJ", "CJ",
                                  "DJ", "EJ", "BB", "JZ", "JL", "L",  "M",  "N",  "O",  "BBB", "F",  "G",  "H",
                                  "I",  "J",  "K",  "GR", "RS", "MR", "PS", "P3", "M3", "FL",  "LS", "BS"};
const char* const kShotKeys[] = {"A",  "B",  "C",  "D",  "E",  "L", "M",  "N",  "O", "JL",
                                 "BB", "A1", "AJ", "JZ", "LS", "G", "PS", "RS", "K"};
const char* const kGiantKeys[] = {"AA", "AB", "AC", "AD", "AE", "JA", "JB", "JC", "JD", "JE", "HBoss"};
const char* const kOverlays[] = {"L", "Suo", "YunDian", "Men", "Men1"};

template <class T, size_t N>
T Pick(eng::Random& rng, T const (&list)[N]) {
  return list[static_cast<size_t>(rng.Range(0, static_cast<int>(N)))];
}

class RandomBoards : public ResolveBoard, public ::testing::WithParamInterface<int> {
 protected:
  void BuildRandom(eng::Random& rng) {
    std::vector<Put> board, sub;
    const int rows = rng.Range(2, 9);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c) {
        if (rng.Range(0, 100) < 15) continue;
        board.push_back({rng.Range(0, 100) < 60 ? kBoardKeys[rng.Range(0, 5)] : Pick(rng, kBoardKeys), r, c});
        if (rng.Range(0, 100) < 8) sub.push_back({Pick(rng, kOverlays), r, c});
      }
    auto taken = [&](int r, int c) {
      for (const Put& p : board)
        if (p.row == r && p.col == c) return true;
      return false;
    };
    for (int g = rng.Range(0, 4); g > 0; --g) {
      const int r = rng.Range(1, rows + 2), c = rng.Range(1, 9);
      const auto ring = grid::Neighbours(r, c);
      bool free = ring.size() == 6 && !taken(r, c);
      for (const Cell& n : ring) free = free && !taken(n.row, n.col);
      if (!free) continue;
      const char* k = Pick(rng, kGiantKeys);
      board.push_back({k, r, c, 0});
      int i = 1;
      for (const Cell& n : ring) board.push_back({k, n.row, n.col, i++});
    }
    Build(board, sub);
    if (rng.Range(0, 4) == 0) {
      lm.bossLevel = true;
      lm.bossBubbles = lm.bubbles;
      for (eng::GameObject* o : spawner->bubbleContainer->children()) o->GetComponent<Bubble>()->onBossLevel = true;
    }
  }

  // A free cell a shot could settle in: in the top row or touching a bubble.
  std::optional<Cell> LandingCell(eng::Random& rng) const {
    std::vector<Cell> free;
    for (int r = 0; r < 14; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c) {
        if (Occupied(r, c)) continue;
        bool touches = r == 0;
        for (const Cell& n : grid::Neighbours(r, c)) touches = touches || Occupied(n.row, n.col);
        if (touches) free.push_back({r, c});
      }
    if (free.empty()) return std::nullopt;
    return free[static_cast<size_t>(rng.Range(0, static_cast<int>(free.size())))];
  }

  void Arm(eng::Random& rng, Bubble* b) const {
    switch (rng.Range(0, 10)) {
      case 0: b->carries.Set(ShotKind::Fire); break;
      case 1: b->carries.Set(ShotKind::Wood); break;
      case 2: b->carries.Set(ShotKind::Lightning); break;
      case 3:
        b->carries.Set(ShotKind::Ice);
        if (spawner->iceShotStage == 0) spawner->iceShotStage = 1;
        break;
      case 4:
        for (ShotKind k : {ShotKind::Fire, ShotKind::Wood, ShotKind::Lightning}) b->carries.Set(k);
        break;
      case 5: b->carries.Set(ShotKind::Bomb); break;
      default: break;
    }
  }

  void ExpectConsistent(int shot) const {
    for (int r = 0; r < grid::kRows; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c)
        if (const Bubble* b = spawner->BubbleInCell(r, c)) {
          const bool knowsItsCell = b->entry.row == r && b->entry.col == c;
          EXPECT_TRUE(knowsItsCell && !b->isRemoving && !b->isFalling)
              << "after shot " << shot << ": cell (" << r << ", " << c << ") holds \"" << b->entry.key << "\" of ("
              << b->entry.row << ", " << b->entry.col << ")" << (b->isRemoving ? ", removed" : "")
              << (b->isFalling ? ", falling" : "");
        }
    for (eng::GameObject* o : spawner->bubbleContainer->children()) {
      const Bubble* b = o->GetComponent<Bubble>();
      if (!b || b->isFalling || b->isRemoving || b->entry.row < 0) continue;
      EXPECT_EQ(spawner->ObjectInCell(b->entry.row, b->entry.col), o)
          << "after shot " << shot << ": \"" << b->entry.key << "\" lost its cell (" << b->entry.row << ", "
          << b->entry.col << ")";
    }
  }
};

TEST_P(RandomBoards, StayConsistentShotAfterShot) {
  eng::Random rng(static_cast<uint64_t>(GetParam()) * 7919 + 1);
  BuildRandom(rng);
  for (int shot = 0; shot < 20; ++shot) {
    const std::optional<Cell> at = LandingCell(rng);
    if (!at) break;
    const char* key = Pick(rng, kShotKeys);
    Bubble* b = Place(key, at->row, at->col);
    ASSERT_NE(b, nullptr);
    b->onBossLevel = false;
    Arm(rng, b);
    ResolveLandedShot(b, std::string(key) == "JL" ? kBoardKeys[rng.Range(0, 5)] : "");
    Settle();
    Run(1.5);
    ExpectConsistent(shot);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Resolve, RandomBoards, ::testing::Range(0, 64));

}  // namespace
