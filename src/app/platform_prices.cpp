#include "app/platform_prices.h"

#include "platform/log.h"

namespace hexpop {

namespace {

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

bool PlatformPrices::Save(const std::string& text) {
  std::map<std::string, std::string> read;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(start, end - start);
    start = end + 1;
    // A separator at the end (or two in a row) leaves an empty entry: nothing is lost there.
    if (Trimmed(entry).empty()) continue;
    const size_t hash = entry.find('#');
    const std::string id = hash == std::string::npos ? "" : Trimmed(entry.substr(0, hash));
    const std::string price = hash == std::string::npos ? "" : Trimmed(entry.substr(hash + 1));
    if (id.empty() || price.empty()) {
      eng::Log::Error("CommodityPricesSave: entry \"" + entry + "\" is not \"productId#price\"; skipped");
      continue;
    }
    if (read.count(id))
      eng::Log::Warning("CommodityPricesSave: product \"" + id + "\" is listed twice; the later price \"" + price +
                        "\" is kept");
    read[id] = price;
  }
  if (read.empty()) {
    eng::Log::Error("CommodityPricesSave: \"" + text + "\" holds no price; the prices shown stay as they were");
    return false;
  }
  prices_ = std::move(read);
  return true;
}

std::optional<std::string> PlatformPrices::PriceOf(const std::string& productId) const {
  const auto it = prices_.find(productId);
  if (it == prices_.end()) return std::nullopt;
  return it->second;
}

}  // namespace hexpop
