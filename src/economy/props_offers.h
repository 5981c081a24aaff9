#pragma once
// The props tab's eleven offers: which offer row each slot shows, which slot sells for gold
// coins, and the rows bought since the list was drawn.
//
// The list is kept for eight hours ("DB_RDaojuList", drawn at "DB_RDaojuList_Time"), or until a
// paid refresh or until all eleven are bought. Slot i shows one of the rows 3i-2 .. 3i (dearer
// variants more often the more paid refreshes today, "DB_ResDaoju" + day); slots 4..9 may show
// their 24-hour special row 30 + i instead: one special slot, two from the fourth paid refresh
// of the day on. The special kinds lean towards the boosters the player uses most
// ("DB_UseDaoju" + kind).
//
// Clocks move both ways on phones. A list drawn "in the future" (the clock was set back) is kept
// and its time brought back to now, so going back and forth never draws a free list early; a
// bought row stays bought until the next draw whatever the clock says.
#include <array>
#include <optional>
#include <string>

#include "platform/random.h"

namespace hexpop {

inline constexpr int kOfferSlots = 11;
inline constexpr int kOfferRows = 39;
inline constexpr int kOfferKeepSeconds = 28800;
inline constexpr int kRefreshDiamonds = 25;
inline constexpr int kCoinSlotsFirst = 1, kCoinSlotsLast = 5;
inline constexpr int kSpecialSlotFirst = 4, kSpecialSlotLast = 9;

// Use counts of booster kinds 1..6 (index kind - 1).
using BoosterUse = std::array<int, 6>;
BoosterUse StoredBoosterUse();

// A booster kind 1..6 drawn by use: kinds p - 3 and q - 3 weigh 1, the others their use count
// (each kind's weight is one more than that). 0 excludes nothing.
int DrawBoosterKind(eng::Random& random, int p, int q, const BoosterUse& use);

struct OfferDraw {
  std::array<int, kOfferSlots> rows{};  // the offer row of slot i at [i - 1]
  int coinSlot = 0;                     // 1..5
  int specialSlots[2] = {0, 0};         // 4..9, or 0
  int coinRow() const { return rows[coinSlot - 1]; }
};
// A fresh list for `refreshesToday` paid refreshes made today.
OfferDraw DrawOffers(eng::Random& random, int refreshesToday, const BoosterUse& use);

// One row of "BuyDaojuList".
struct OfferRow {
  int row = 0;
  int rewardId = 0;  // "iconID"
  int kind = 0;      // "itype"
  int diamonds = 0, coins = 0, count = 0, oldDiamonds = 0, oldCoins = 0;
  std::string sale;  // "0": no badge
  bool paidInCoins = false;
  bool dayLong() const { return count == 100; }
};
// The row with its price currency (coins for the list's coin row and for 24-hour rows); nothing,
// and an error naming the row and the column, when the row or a number in it is missing.
std::optional<OfferRow> ReadOfferRow(int row, int coinRow);

struct OfferList {
  std::array<int, kOfferSlots> rows{};
  int coinRow = 0;
};
// The list on sale now: the stored one while it is kept, else a fresh draw (always with force).
// A stored list that doesn't read back is logged by key and drawn afresh.
OfferList CurrentOffers(eng::Random& random, bool force = false);
bool OfferSold(int row);
bool AllSold(const OfferList& list);

enum class BuyOutcome { Bought, AlreadySold, NotOnSale, TooFewCoins, TooFewDiamonds, BrokenRow };
// Buys an offer of the current list: the price, the sold mark and the goods in one commit. When
// that was the last of the eleven, a new list is drawn.
BuyOutcome BuyOffer(int row, eng::Random& random);

enum class RefreshOutcome { Refreshed, TooFewDiamonds };
// The paid refresh: 25 diamonds, counted for today, then a fresh list.
RefreshOutcome PaidRefresh(eng::Random& random);
int PaidRefreshesToday();

}  // namespace hexpop
