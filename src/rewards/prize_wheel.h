#pragma once
// The prize wheel ("LotteryUI"): eight slots, each holding a prize row of "zhuanpanGG". A spin
// wins one slot; within a cycle every slot is won once, and the cycle restarts after eight wins
// or a paid reshuffle. Spins cost a wheel ticket ("DB_LvyeZhuanpan") first, then gold coins or
// diamonds at the price row of the day's spin count ("zhuanpanMoneyGG").
//
// A spin's payment, the slot it wins and the prize reach the store in one transaction: a kill
// during the wheel's turn keeps the paid prize. The slot list and the won list are checked when
// read; a damaged one is rebuilt, never trusted.
#include <functional>
#include <string>
#include <vector>

namespace hexpop {

inline constexpr int kWheelSlots = 8;
inline constexpr int kWheelPrizeRows = 10;
inline constexpr int kReshuffleDiamonds = 20;

enum class WheelPay { Paid, NeedCoins, NeedDiamonds, BrokenPrice };

struct WheelPrice {
  int row = 0;  // price row 0..4
  bool coins = true;
  int money = 0;        // 0 = free
  bool ticket = false;  // a ticket pays instead
};

struct WheelSpin {
  WheelPay pay = WheelPay::BrokenPrice;
  int slot = -1;  // 0..7 when paid
  int prizeRow = 0;
  int rewardId = 0;
  int count = 0;
};

// Draws a number in [0, n); the game's seeded source by default.
using WheelRandom = std::function<int(int n)>;

class PrizeWheel {
 public:
  static int Tickets();
  // Spins made today: they restart at 0 on a new reward day, never on a clock set back.
  static int SpinsToday();
  static WheelPrice NextPrice();
  // The prize row of each slot, rebuilt (and stored) when missing or damaged.
  static std::vector<int> SlotRows(const WheelRandom& random = {});
  // The slots won in the current cycle, valid and distinct.
  static std::vector<int> WonSlots();
  // Pays, draws a slot not yet won and grants its prize (no pop-up: the panel shows it when
  // the wheel stops).
  static WheelSpin Spin(const WheelRandom& random = {});
  // Pays 20 diamonds, clears the won slots and draws new slot rows. NeedDiamonds when short.
  static WheelPay Reshuffle(const WheelRandom& random = {});
  // The slot a weighted draw picks among the slots not yet won (weights "imax" + column).
  static int DrawSlot(const std::vector<int>& rows, const std::vector<int>& won, int weightColumn,
                      const WheelRandom& random);
};

}  // namespace hexpop
