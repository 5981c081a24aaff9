#pragma once
// The price list the platform's store sends ("CommodityPricesSave"): the prices as the store
// will charge them, in the player's currency, keyed by the store's product id (a "ChinaPay"
// row's "googlekey"). Where the list names a product, its text is the price the game shows.
#include <map>
#include <optional>
#include <string>

namespace hexpop {

class PlatformPrices {
 public:
  // Takes the host's text: entries "productId#price text" separated by "|". A malformed entry is
  // logged, naming it, and skipped; the others replace the list kept so far. False, and the old
  // list kept, when no entry at all could be read.
  bool Save(const std::string& text);
  // The store's price text for a product id, when the list has one.
  std::optional<std::string> PriceOf(const std::string& productId) const;
  bool empty() const { return prices_.empty(); }
  void Clear() { prices_.clear(); }

 private:
  std::map<std::string, std::string> prices_;
};

}  // namespace hexpop
