/*
 * Keeps a stored list of offers and sells them for coins or diamonds. CurrentOffers hands back the
 * stored list while it is young enough; otherwise DrawAndStore rolls a new one, saves it and
 * clears the sold marks. BuyOffer checks the row against that same list, takes the price, marks
 * the row and grants the goods through GrantReward. A paid refresh raises the day's counter first,
 * and that counter shifts the odds of the draw that follows. The list, its time and the marks live
 * in the key store, not in memory between calls.
 */
#include "economy/props_offers.h"

#include <algorithm>
#include <sstream>

#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "economy/reward_dispatcher.h"
#include "economy/shop_services.h"
#include "platform/log.h"

namespace hexpop {

namespace {

constexpr const char* kListKey = "DB_RDaojuList";
constexpr const char* kTimeKey = "DB_RDaojuList_Time";
constexpr const char* kCoinRowKey = "DB_RDaojuGB";

std::string SoldKey(int row) { return "DB_BuyDaojuRecording" + std::to_string(row); }
// The day is part of the key, so the count starts again from 0 on a new day without a reset.
std::string RefreshKey() { return "DB_ResDaoju" + GameClock::Today(); }

// Slot i may show its three variants, and slots 4..9 their special row.
bool RowFitsSlot(int row, int slot) {
  // Slots count from 1 here: slot 4 takes rows 10, 11 and 12, or 34 as its special row. No two
  // slots share a row, so a row number alone identifies an offer, which the sold marks rely on.
  if (row >= 3 * slot - 2 && row <= 3 * slot) return true;
  return slot >= kSpecialSlotFirst && slot <= kSpecialSlotLast && row == 30 + slot;
}

std::optional<OfferList> ReadStoredList() {
  const std::string text = GetKeyString(kListKey, "");
  if (text.empty()) return std::nullopt;
  OfferList list;
  std::stringstream in(text);
  std::string field;
  int slot = 0;
  while (std::getline(in, field, ',')) {
    const auto row = ParseInt32Strict(field);
    // The slot bound is tested first, since a twelfth field would otherwise be written past the
    // array. The comma after the last stored row adds no empty field, because getline stops at the
    // end of the text.
    if (slot >= kOfferSlots || !row || !RowFitsSlot(*row, slot + 1)) {
      eng::Log::Error(std::string(kListKey) + ": \"" + text + "\" is not a list of eleven offer rows");
      return std::nullopt;
    }
    list.rows[static_cast<size_t>(slot++)] = *row;
  }
  list.coinRow = GetKeyInt(kCoinRowKey, 0);
  const bool coinRowListed = std::find(list.rows.begin(), list.rows.begin() + kCoinSlotsLast, list.coinRow) !=
                             list.rows.begin() + kCoinSlotsLast;
  if (slot != kOfferSlots || !coinRowListed) {
    eng::Log::Error(std::string(kListKey) + ": \"" + text + "\" with " + kCoinRowKey + " " +
                    std::to_string(list.coinRow) + " does not read back");
    return std::nullopt;
  }
  return list;
}

OfferList DrawAndStore(eng::Random& random) {
  const OfferDraw d = DrawOffers(random, PaidRefreshesToday(), StoredBoosterUse());
  OfferList list;
  list.rows = d.rows;
  list.coinRow = d.coinRow();
  std::string text;
  for (int row : d.rows) text += std::to_string(row) + ",";
  StoreTransaction draw;
  // Sold marks carry only the row number, so one left from the old list would make that row look
  // sold in the new one.
  for (int row = 1; row <= kOfferRows; ++row)
    if (GetKeyInt(SoldKey(row), 0) != 0) SetKeyInt(SoldKey(row), 0);
  SetKeyString(kListKey, text);
  SetKeyInt(kTimeKey, GameClock::NowSeconds());
  SetKeyInt(kCoinRowKey, list.coinRow);
  return list;
}

}  // namespace

// With counts held to 1..1000000, the six weights in DrawBoosterKind add up to at most 6000006 and
// fit an int.
BoosterUse StoredBoosterUse() {
  BoosterUse use{};
  for (int k = 1; k <= 6; ++k)
    use[static_cast<size_t>(k - 1)] = std::clamp(GetKeyInt("DB_UseDaoju" + std::to_string(k), 1), 1, 1000000);
  return use;
}

int DrawBoosterKind(eng::Random& random, int p, int q, const BoosterUse& use) {
  int weights[6];
  int total = 0;
  for (int k = 1; k <= 6; ++k) {
    // A taken slot's kind keeps a small weight instead of dropping out, which is why DrawOffers
    // has to retry. With p = 5, kind 2 weighs 2, while a free kind used 10 times weighs 11.
    const int w = (k == p - 3 || k == q - 3) ? 1 : std::max(1, use[static_cast<size_t>(k - 1)]);
    weights[k - 1] = w + 1;
    total += w + 1;
  }
  const int r = random.Range(0, total);
  int sum = 0;
  for (int k = 1; k <= 6; ++k) {
    sum += weights[k - 1];
    if (sum >= r) return k;
  }
  return 6;
}

OfferDraw DrawOffers(eng::Random& random, int refreshesToday, const BoosterUse& use) {
  OfferDraw d;
  const int r = std::max(0, refreshesToday);
  d.coinSlot = random.Range(kCoinSlotsFirst, kCoinSlotsLast + 1);
  // A draw that keeps landing on a taken slot gives up for the first free one.
  auto drawSlot = [&](int other) {
    for (int tries = 0; tries < 64; ++tries) {
      const int s = DrawBoosterKind(random, d.coinSlot, other, use) + 3;
      if (s != d.coinSlot && s != other) return s;
    }
    for (int s = kSpecialSlotFirst; s <= kSpecialSlotLast; ++s)
      if (s != d.coinSlot && s != other) return s;
    return 0;
  };
  d.specialSlots[0] = drawSlot(0);
  d.specialSlots[1] = r < 4 ? 0 : drawSlot(d.specialSlots[0]);
  for (int i = 1; i <= kOfferSlots; ++i) {
    const int u = random.Range(1, 100);
    // The upper bound of Range is exclusive, so u is 1..99. With r = 0, 91..99 give the third
    // variant, 61..90 the second and the rest the first; with r = 3 the limits fall to 87 and 48.
    // From r = 15 on the first variant no longer comes up.
    const int row = u > 90 - r ? 3 * i : u > 60 - 4 * r ? 3 * i - 1 : 3 * i - 2;
    const bool special = i == d.specialSlots[0] || i == d.specialSlots[1];
    d.rows[static_cast<size_t>(i - 1)] = special ? 30 + i : row;
  }
  return d;
}

std::optional<OfferRow> ReadOfferRow(int row, int coinRow) {
  const eng::TextTable& t = DataManager::Instance().boosterOfferTable;
  const std::string key = std::to_string(row);
  if (!t.Has(key)) {
    eng::Log::Error("BuyDaojuList: no row " + key);
    return std::nullopt;
  }
  OfferRow o;
  o.row = row;
  struct Field {
    const char* column;
    int* into;
  };
  for (const Field& f :
       {Field{"iconID", &o.rewardId}, Field{"itype", &o.kind}, Field{"money", &o.diamonds}, Field{"gold", &o.coins},
        Field{"number", &o.count}, Field{"oldmoney", &o.oldDiamonds}, Field{"oldgold", &o.oldCoins}}) {
    const auto v = t.TryGetInt(key, f.column);
    if (!v || *v < 0) {
      eng::Log::Error("BuyDaojuList: row " + key + " column \"" + f.column + "\" is not a number");
      return std::nullopt;
    }
    *f.into = *v;
  }
  const std::string* sale = t.TryGet(key, "sale");
  o.sale = sale ? *sale : "0";
  // This waits for the loop because dayLong reads the count. Only the price in the currency
  // charged has to be above 0; the other may be 0.
  o.paidInCoins = row == coinRow || o.dayLong();
  if ((o.paidInCoins ? o.coins : o.diamonds) <= 0 || o.count <= 0) {
    eng::Log::Error("BuyDaojuList: row " + key + " has no price or no count");
    return std::nullopt;
  }
  return o;
}

OfferList CurrentOffers(eng::Random& random, bool force) {
  if (!force) {
    if (std::optional<OfferList> kept = ReadStoredList()) {
      // Widened to 64 bits so the subtraction cannot overflow. At an age of exactly 28800 the list
      // still stands.
      const int64_t age = static_cast<int64_t>(GameClock::NowSeconds()) - GetKeyInt(kTimeKey, 0);
      if (age < 0) {
        // The clock went back: the list stays, and its eight hours count from now.
        eng::Log::Warning(std::string(kTimeKey) + " is " + std::to_string(-age) + " s ahead of the clock; kept");
        SetKeyInt(kTimeKey, GameClock::NowSeconds());
        return *kept;
      }
      if (age <= kOfferKeepSeconds) return *kept;
    }
  }
  return DrawAndStore(random);
}

bool OfferSold(int row) { return GetKeyInt(SoldKey(row), 0) == 1; }

bool AllSold(const OfferList& list) {
  return std::all_of(list.rows.begin(), list.rows.end(), [](int row) { return OfferSold(row); });
}

BuyOutcome BuyOffer(int row, eng::Random& random) {
  // The list may have expired since the player saw it. This call then draws a new one, and a row
  // missing from it ends as NotOnSale before anything is charged.
  const OfferList list = CurrentOffers(random);
  if (std::find(list.rows.begin(), list.rows.end(), row) == list.rows.end()) return BuyOutcome::NotOnSale;
  if (OfferSold(row)) return BuyOutcome::AlreadySold;
  const std::optional<OfferRow> o = ReadOfferRow(row, list.coinRow);
  if (!o) return BuyOutcome::BrokenRow;
  {
    StoreTransaction buy;
    if (o->paidInCoins) {
      if (!SpendCoins(o->coins)) return BuyOutcome::TooFewCoins;
    } else if (!SpendDiamonds(o->diamonds, SpendCategory::PropsShop)) {
      return BuyOutcome::TooFewDiamonds;
    }
    SetKeyInt(SoldKey(row), 1);
    GrantReward(o->rewardId, o->count, nullptr, true, "buy", "daoju");
  }
  analytics::Event(o->paidInCoins ? "gold" : "diamond", "shopicon" + std::to_string(o->rewardId));
  if (AllSold(list)) CurrentOffers(random, true);
  return BuyOutcome::Bought;
}

int PaidRefreshesToday() { return std::max(0, GetKeyInt(RefreshKey(), 0)); }

RefreshOutcome PaidRefresh(eng::Random& random) {
  StoreTransaction refresh;
  if (!SpendDiamonds(kRefreshDiamonds, SpendCategory::PropsShop)) return RefreshOutcome::TooFewDiamonds;
  // Counted before the draw: the fourth refresh of the day is the first with two specials.
  AddKeyInt(RefreshKey(), 1);
  CurrentOffers(random, true);
  return RefreshOutcome::Refreshed;
}

}  // namespace hexpop
