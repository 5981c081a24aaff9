// The store's price list as the host sends it: what is kept, what is skipped and logged.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/platform_prices.h"
#include "platform/log.h"

using hexpop::PlatformPrices;

namespace {

// Hands whole price lists to PlatformPrices as text and checks what it keeps: bars separate the
// entries, the first hash separates id from price, each broken entry is logged and skipped, and a
// list with nothing readable is turned down.
TEST(PlatformPrices, KeepsTheReadableEntriesAndNamesTheBrokenOnes) {
  struct Case {
    const char* what;
    const char* text;
    const char* id;
    std::optional<std::string> price;
    // One error per broken entry: "#¥1|a.gold3#|a.gold1#¥6" has one empty id and one empty price,
    // so 2.
    int errors;
  };
  const Case cases[] = {
      {"two entries", "a.gold1#¥6.00|a.gold2#¥12.00", "a.gold2", "¥12.00", 0},
      {"spaces and a trailing bar", " a.gold1 # US$ 0.99 |", "a.gold1", "US$ 0.99", 0},
      {"no hash", "a.gold1#¥6.00|a.gold2¥12.00", "a.gold1", "¥6.00", 1},
      {"no hash: not listed", "a.gold1#¥6.00|a.gold2¥12.00", "a.gold2", std::nullopt, 1},
      {"empty id and empty price", "#¥1|a.gold3#|a.gold1#¥6", "a.gold1", "¥6", 2},
      {"a hash inside the price", "a.gold1#No. #1 deal", "a.gold1", "No. #1 deal", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlatformPrices prices;
    eng::Log::ResetCounts();
    EXPECT_TRUE(prices.Save(c.text));
    EXPECT_EQ(prices.PriceOf(c.id), c.price);
    EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), c.errors);
  }
}

TEST(PlatformPrices, ANewListReplacesTheOldOneButAnUnreadableOneDoesNot) {
  PlatformPrices prices;
  ASSERT_TRUE(prices.Save("a.gold1#¥6|a.gold2#¥12"));
  ASSERT_TRUE(prices.Save("a.gold1#¥7"));
  EXPECT_EQ(prices.PriceOf("a.gold1"), "¥7");
  EXPECT_EQ(prices.PriceOf("a.gold2"), std::nullopt) << "the store no longer sells it at that price";
  // None of these holds an entry with both id and price, so Save returns false and the previous
  // list stays in force.
  for (const char* broken : {"", "|", "garbage", "#|#"}) {
    SCOPED_TRACE(broken);
    EXPECT_FALSE(prices.Save(broken));
    EXPECT_EQ(prices.PriceOf("a.gold1"), "¥7");
  }
}

}  // namespace
