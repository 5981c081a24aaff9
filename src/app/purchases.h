#pragma once
// Purchases granted exactly once.
//
// Every purchase is an order in the player's store before the host is asked: a fresh order id,
// its product, and the host's in-progress keys ("payId", "payCode" = the order, "payName",
// "_productId"), flushed to disk. The host's success names the order; the grant of the product
// and the order's granted mark are written in one StoreTransaction, so a success answered
// twice, answered after a restart, or re-delivered by a restore after the game was killed
// between the answer and the grant, finds the mark (or finds no mark and no goods) and the goods
// arrive once.
#include <optional>
#include <string>
#include <vector>

namespace hexpop {

// The "payid" of a product's "ChinaPay" row; nothing (logged, naming the product and the column)
// when the row or its number is missing or broken.
std::optional<int> PayIdOfProduct(const std::string& product);

// A text of the "Language" table in the player's language, else English, else `fallback`.
std::string BridgeText(const std::string& id);

class Purchases {
 public:
  enum class Start { Asked, Busy, UnknownProduct, NoStore };

  // Stores a new order for the product and asks the host to pay for it. Busy while the last
  // order still waits for its answer (for up to kAnswerWaitSeconds); UnknownProduct (logged,
  // with a notice) for a product without a usable "ChinaPay" row; NoStore when this edition sells
  // nothing (the "iap" flag is off).
  Start Buy(const std::string& product);
  // Whether the buy buttons should wait: an order was asked and no answer came yet.
  bool awaitingAnswer() const;
  static constexpr double kAnswerWaitSeconds = 30;

  // The host's answers. A success names the order (an empty name stands for the order asked
  // last); it grants when the order exists and is not yet granted. True when it granted.
  bool OnPaid(const std::string& order);
  // Failure and cancel: nothing granted, a notice says so, the buy buttons work again. The order
  // stays in the store, so a store that took the money after all can still answer it.
  void OnFailed(const std::string& message);
  void OnCanceled();

  // At the map's start: asks the host about the order in progress ("check_pay").
  void RestoreOnMapStart();
  // The host's own restore: "BUFAPay" keeps a pay point id until the grant for it arrives; the
  // grant goes to the oldest open order of a product with that "payid".
  void RememberMissedGrant(const std::string& payId);
  bool GrantMissed(const std::string& payId);

  // The order ids not yet granted, oldest first.
  static std::vector<std::string> OpenOrders();
  static std::optional<std::string> ProductOfOrder(const std::string& order);
  static bool Granted(const std::string& order);

 private:
  std::string asked_;  // the order that waits for its answer
  double askedAt_ = 0;
};

}  // namespace hexpop
