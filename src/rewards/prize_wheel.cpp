/*
 * Runs a prize wheel whose state lives in the key store. A spin is priced by how many were made
 * that day and paid with a ticket, coins or diamonds; it then draws by weight among the slots not
 * yet won and grants the reward of that slot's prize row. The slots' rows and the won slots are
 * stored as comma separated lists, checked whenever they are read. A reshuffle paid in diamonds
 * draws new rows and empties the won list. Callers can pass their own random source in place of
 * the engine's.
 */
#include "rewards/prize_wheel.h"

#include <algorithm>

#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "economy/reward_dispatcher.h"
#include "economy/wallet.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "rewards/reward_day.h"

namespace hexpop {
namespace {

// These strings name saved data, so changing one loses what players have stored under it.
constexpr const char* kTickets = "DB_LvyeZhuanpan";
constexpr const char* kSpins = "DB_ZhuanpanClickCount";
// The reward day the spin count belongs to.
constexpr const char* kSpinsDay = "DB_ZhuanpanClickDay";
// Prize rows in slot order, with a closing comma that SlotRows insists on, as in
// "3,7,1,10,5,2,9,4,".
constexpr const char* kSlotList = "DB_ZhuanpansResultList";
// Slot indices from 0, not prize rows, in the order they were won and without a closing comma.
constexpr const char* kWonList = "DB_ZhuanpanOldData";

// An unreadable item becomes -1, which the callers' range checks reject, and a closing comma adds
// no item: "3,x,7," gives 3, -1, 7. Empty text gives an empty list.
std::vector<int> ParseList(const std::string& text) {
  std::vector<int> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    auto v = ParseInt32Strict(std::string_view(text).substr(start, end - start));
    out.push_back(v ? *v : -1);
    start = end + 1;
  }
  return out;
}

std::string JoinList(const std::vector<int>& v, bool trailing) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(v[i]);
  }
  if (trailing && !v.empty()) s += ',';
  return s;
}

// Picks an index below n. A passed-in source is clamped, so it cannot point outside the caller's
// list; with neither a source nor an engine the first choice is taken.
int Draw(const WheelRandom& random, int n) {
  if (n <= 1) return 0;
  if (random) return std::clamp(random(n), 0, n - 1);
  if (eng::Engine::Exists()) return eng::Engine::Get().random().Range(0, n);
  return 0;
}

// Each drawn row leaves the pool, so no row appears twice; this needs at least as many prize rows
// as slots. The won list is not touched here, so Reshuffle empties it itself.
std::vector<int> NewSlotRows(const WheelRandom& random) {
  std::vector<int> pool;
  for (int r = 1; r <= kWheelPrizeRows; ++r) pool.push_back(r);
  std::vector<int> rows;
  while (static_cast<int>(rows.size()) < kWheelSlots) {
    const int i = Draw(random, static_cast<int>(pool.size()));
    rows.push_back(pool[static_cast<size_t>(i)]);
    pool.erase(pool.begin() + i);
  }
  SetKeyString(kSlotList, JoinList(rows, true));
  return rows;
}

void StoreWon(const std::vector<int>& won) { SetKeyString(kWonList, JoinList(won, false)); }

}  // namespace

int PrizeWheel::Tickets() { return std::max(0, GetKeyInt(kTickets, 0)); }

// The stored count is not reset when the day changes. It reads as 0 until Spin writes a new count
// and marks the day.
int PrizeWheel::SpinsToday() {
  if (IsNewRewardDay(kSpinsDay)) return 0;
  return std::max(0, GetKeyInt(kSpins, 0));
}

// The first five spins of a day use price rows 0 to 4 and later ones stay on row 4. A money of -1
// tells Spin to refuse. The price is filled in even when a ticket will cover it.
WheelPrice PrizeWheel::NextPrice() {
  WheelPrice p;
  p.row = std::min(SpinsToday(), 4);
  const eng::TextTable& t = DataManager::Instance().wheelPriceTable;
  const std::string row = std::to_string(p.row);
  auto type = t.TryGetInt(row, "Type");
  auto money = t.TryGetInt(row, "money");
  if (!type || !money || *money < 0) {
    eng::Log::Error("table \"" + t.name() + "\" row \"" + row + "\" column \"" + (type ? "money" : "Type") +
                    "\" is missing or not a price; the wheel does not spin");
    p.money = -1;
    return p;
  }
  p.coins = *type == 1;
  p.money = *money;
  p.ticket = Tickets() > 0;
  return p;
}

std::vector<int> PrizeWheel::SlotRows(const WheelRandom& random) {
  const std::string stored = GetKeyString(kSlotList, "");
  std::vector<int> rows = ParseList(stored);
  std::vector<int> sorted = rows;
  std::sort(sorted.begin(), sorted.end());
  // The size test comes first, so front and back are not reached on an empty list. Sorting puts
  // equal rows side by side and the extremes at the ends, which also catches the -1 of an
  // unreadable item. The closing comma shows the text is whole: a final 10 cut to 1 could
  // otherwise pass.
  const bool valid = rows.size() == kWheelSlots && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end() &&
                     sorted.front() >= 1 && sorted.back() <= kWheelPrizeRows &&
                     (stored.empty() || stored.back() == ',');
  if (valid) return rows;
  // An empty entry just means no wheel has been drawn yet, so it is not reported.
  if (!stored.empty())
    eng::Log::Error("store key \"DB_ZhuanpansResultList\" holds \"" + stored +
                    "\", not eight distinct prize rows 1..10; the wheel is drawn again");
  return NewSlotRows(random);
}

std::vector<int> PrizeWheel::WonSlots() {
  const std::string stored = GetKeyString(kWonList, "");
  std::vector<int> won;
  bool damaged = false;
  for (int s : ParseList(stored)) {
    if (s < 0 || s >= kWheelSlots || std::find(won.begin(), won.end(), s) != won.end())
      damaged = true;
    else
      won.push_back(s);
  }
  // The cleaned list is written back, so the same damage is not reported on the next read.
  if (damaged) {
    eng::Log::Error("store key \"DB_ZhuanpanOldData\" holds \"" + stored + "\"; kept only the slots " +
                    (won.empty() ? std::string("(none)") : JoinList(won, false)));
    StoreWon(won);
  }
  return won;
}

// Walks the open slots, taking each weight off r until r falls inside one. Cells 0, 4 and 9 weigh
// 1, 5 and 10, 16 in all; a draw of 7 drops to 6, then to 1, and lands on the third. Returns -1
// when every slot is won, which Spin prevents by clearing a full list first.
int PrizeWheel::DrawSlot(const std::vector<int>& rows, const std::vector<int>& won, int weightColumn,
                         const WheelRandom& random) {
  const eng::TextTable& t = DataManager::Instance().wheelPrizeTable;
  const std::string col = "imax" + std::to_string(weightColumn);
  std::vector<int> open, weights;
  int total = 0;
  for (int s = 0; s < kWheelSlots; ++s) {
    if (std::find(won.begin(), won.end(), s) != won.end()) continue;
    auto w = t.TryGetInt(std::to_string(rows[static_cast<size_t>(s)]), col);
    if (!w || *w < 0) {
      eng::Log::Error("table \"" + t.name() + "\" row \"" + std::to_string(rows[static_cast<size_t>(s)]) +
                      "\" column \"" + col + "\" is missing or not a weight; taken as 0");
      w = 0;
    }
    // Each slot weighs one more than its cell, so a weight of 0 can still be won.
    open.push_back(s);
    weights.push_back(*w + 1);
    total += *w + 1;
  }
  if (open.empty()) return -1;
  int r = Draw(random, total);
  for (size_t i = 0; i < open.size(); ++i) {
    if (r < weights[i]) return open[i];
    r -= weights[i];
  }
  return open.back();
}

// Payment comes before the count, the draw and the reward, so a refused payment counts no spin and
// gives no prize.
WheelSpin PrizeWheel::Spin(const WheelRandom& random) {
  StoreTransaction tx;
  WheelSpin spin;
  const WheelPrice price = NextPrice();
  if (price.money < 0) return spin;
  const std::vector<int> rows = SlotRows(random);
  const eng::TextTable& prizes = DataManager::Instance().wheelPrizeTable;
  std::vector<int> won = WonSlots();
  // A fully won wheel starts over with the same rows. The list is emptied only in memory here;
  // StoreWon saves it with the new slot once the spin is paid.
  if (static_cast<int>(won.size()) >= kWheelSlots) won.clear();

  // A ticket is used before any money, and a price of 0 without a ticket is free.
  if (price.ticket) {
    AddKeyInt(kTickets, -1);
  } else if (price.money > 0) {
    const Currency currency = price.coins ? Currency::Coins : Currency::Diamonds;
    if (!Wallet::PayWheelOrChallenge(price.money, currency)) {
      spin.pay = price.coins ? WheelPay::NeedCoins : WheelPay::NeedDiamonds;
      return spin;
    }
  }
  // Read before the day is marked: on a new day SpinsToday gives 0 only while the old mark stands,
  // and marking first would carry on yesterday's count.
  const int spins = SpinsToday() + 1;
  SetKeyInt(kSpins, spins);
  MarkRewardDay(kSpinsDay);
  analytics::Event("Shoufei" + std::to_string(spins));

  spin.pay = WheelPay::Paid;
  // The weight column follows the count including this spin: the first uses imax1, the fourth and
  // later ones imax4.
  spin.slot = DrawSlot(rows, won, std::min(spins, 4), random);
  spin.prizeRow = rows[static_cast<size_t>(spin.slot)];
  won.push_back(spin.slot);
  StoreWon(won);
  const std::string row = std::to_string(spin.prizeRow);
  auto id = prizes.TryGetInt(row, "icon");
  auto count = prizes.TryGetInt(row, "inumber");
  if (!id || !count) {
    eng::Log::Error("table \"" + prizes.name() + "\" row \"" + row + "\" column \"" + (id ? "inumber" : "icon") +
                    "\" is missing or not a number; the slot pays nothing");
    return spin;
  }
  spin.rewardId = *id;
  spin.count = *count;
  GrantReward(*id, *count, nullptr, false, "def", "def");
  return spin;
}

// Leaves tickets and the day's spin count alone, so the next spin costs the same as before. A
// refused payment returns before the wheel is changed.
WheelPay PrizeWheel::Reshuffle(const WheelRandom& random) {
  StoreTransaction tx;
  if (Wallet::Diamonds() < kReshuffleDiamonds) return WheelPay::NeedDiamonds;
  if (!Wallet::PayWheelOrChallenge(kReshuffleDiamonds, Currency::Diamonds)) return WheelPay::NeedDiamonds;
  StoreWon({});
  NewSlotRows(random);
  return WheelPay::Paid;
}

}  // namespace hexpop
