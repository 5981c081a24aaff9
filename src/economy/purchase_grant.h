#pragma once
// What a paid product gives. The order ledger (app/purchases.h) calls GrantPurchase inside the
// one StoreTransaction that also marks the order granted, so it writes to the store and nothing
// else: no host calls, no panels, nothing shown. Once that transaction has reached the disk the
// ledger calls ShowPurchaseGoods for the pop-ups.
//
// A product's "ChinaPay" row is read whole before anything is written: a row that is missing or
// has a broken column grants nothing (logged with the product and the column) and the order
// stays open, so a corrected table can still grant it.
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Random;
}

namespace hexpop {

struct PurchaseGood {
  int rewardId = 0;
  int count = 0;
  friend bool operator==(const PurchaseGood&, const PurchaseGood&) = default;
};

// What one grant gave, for its pop-ups.
struct PurchaseGoods {
  std::string product;
  std::vector<PurchaseGood> goods;  // through the reward dispatcher
  int diamondsBought = 0;           // credited directly; shown by the display-only pop-up
};

// The goods and records of one paid product. False, with nothing written, when the row is
// missing or broken, or the product acts on a running level (no such path in this version).
bool GrantPurchase(const std::string& product);

// The pop-ups of what the last grant of `product` gave, and the open shops' balances redrawn.
void ShowPurchaseGoods(const std::string& product);

// What the last GrantPurchase of this run gave (empty before the first).
const PurchaseGoods& LastPurchaseGoods();

// The good of daily-sale-pack item `code` (1..9) drawn `count` times; nothing for another code.
std::optional<PurchaseGood> SalePackGood(int code, int count);

// The row goods of a gift pack ("iType" 2 and 3), in the order they are granted.
std::vector<PurchaseGood> PackGoodsOfRow(const std::string& product);

// The VIP week: its last day ("DB_Vip7", yyyyMMdd), and whether today falls before its end.
int VipWeekEnd();
bool VipWeekActive();

// The two gift-pack offers of the map ("DB_NextLb1", "DB_NextLb2"): draws offer `which` (1 or
// 2) in 2..13, differing from both stored offers, never 9 once the first-purchase pack was
// bought, and never 3 for offer 2. Returns the offer drawn.
int DrawMapOffer(int which, eng::Random& random);

}  // namespace hexpop
