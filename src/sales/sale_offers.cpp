/*
 * Pays two one-time gifts and chooses which paid packs to offer. The gifts go through GrantOnce,
 * each under its own key. The daily pack is drawn in two steps, tier and then items, and kept in
 * the store, so opening it again the same day shows the same pack until it is bought. The tier and
 * the drawn flag carry the date in their keys, while the item keys are reused from day to day. The
 * pre-play pack is drawn afresh on each call and not stored.
 */
#include "sales/sale_offers.h"

#include <algorithm>

#include "data/analytics.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/booster_inventory.h"
#include "economy/purchase_grant.h"
#include "economy/shop_services.h"
#include "platform/log.h"
#include "platform/random.h"

namespace hexpop {
namespace {

constexpr const char* kDayGiftTaken = "DB_24hReward";
constexpr const char* kDayGiftStart = "DB_24hRewardTime";

// A pack holds `items` different items with `count` pieces of each. The price also ends the
// product name in DailySaleProduct, so changing it changes the product asked for.
struct Tier {
  const char* price;
  const char* text;
  int items;
  int count;
};
// A tier's number is its position plus one and is what the store holds, so reordering the rows
// changes the meaning of stored tiers.
constexpr std::array<Tier, kSaleTiers> kTiers = {{
    {"6", "6", 1, 1},
    {"12", "1 2", 2, 2},
    {"30", "3 0", 3, 3},
    {"68", "6 8", 3, 2},
    {"128", "1 2 8", 3, 4},
    {"328", "3 2 8", 3, 10},
}};

const RewardList kLoginGift = {{7, 1}, {3, 18}, {8, 1}};
const RewardList kDayGift = {{5, 3}, {3, 100}, {4, 3}};

std::string ItemKey(int n) { return "DB_SaleAd3_ID" + std::to_string(n); }
std::string CountKey(int n) { return "DB_SaleAd3_Count" + std::to_string(n); }

// The tier stored for today, drawn when there is none (or today's pack was bought).
int TodaysTier(const std::string& day, eng::Random& random) {
  const std::string key = "DB_iNowDaySaleAd3" + day;
  int tier = GetKeyInt(key, 0);
  if (tier >= 1 && tier <= kSaleTiers) return tier;
  if (tier != 0 && tier != kSaleTierBought)
    eng::Log::Error("store key \"" + key + "\" holds " + std::to_string(tier) +
                    ", not a sale tier (1..6 or 101); today's tier is drawn again");
  tier = random.Range(1, kSaleTiers + 1);
  SetKeyInt(key, tier);
  // Clears the drawn flag, since another tier may need another number of items; OpenDailySalePack
  // then draws them.
  SetKeyInt("DB_iNowDaySaleAd3Res" + day, 0);
  analytics::Event("showlbchuangguan" + std::to_string(tier));
  return tier;
}

bool StoredItemsValid(int items) {
  for (int n = 1; n <= items; ++n) {
    const int code = GetKeyInt(ItemKey(n), 0);
    if (code < 1 || code > kSaleItemCodes) {
      eng::Log::Error("store key \"" + ItemKey(n) + "\" holds " + std::to_string(code) +
                      ", not a sale item (1..9); today's items are drawn again");
      return false;
    }
  }
  return true;
}

void DrawItems(const Tier& tier, eng::Random& random) {
  std::array<int, 3> codes{};
  // Clears all three slots first, so a smaller pack does not leave codes of an earlier one behind.
  for (int n = 1; n <= 3; ++n) SetKeyInt(ItemKey(n), 0);
  for (int n = 0; n < tier.items; ++n) {
    int code = 0;
    // Draws again until the code differs from those already chosen. It ends because at most two of
    // the nine codes are taken at that point.
    do {
      code = random.Range(1, kSaleItemCodes + 1);
    } while (std::find(codes.begin(), codes.begin() + n, code) != codes.begin() + n);
    codes[static_cast<size_t>(n)] = code;
    SetKeyInt(ItemKey(n + 1), code);
    SetKeyInt(CountKey(n + 1), tier.count);
  }
}

}  // namespace

// ---------------------------------------------------------------- login gift

bool LoginGiftTaken() { return GetKeyInt(kLoginGiftKey, 0) != 0; }

RewardList ClaimLoginGift(bool show) {
  RewardList granted;
  GrantOnce(kLoginGiftKey, [&] {
    GrantRewards(kLoginGift, show, "def", "def");
    granted = kLoginGift;
  });
  return granted;
}

// ---------------------------------------------------------------- pre-play gift pack

int DrawGiftPackKind(int a, int b, eng::Random& random) {
  // With a = 15 and b = 85, a roll of 1..14 gives kind 4, 15..84 gives one of kinds 5 to 7, and
  // the rest goes to the second roll. So a must not exceed b, or the middle group vanishes.
  const int r = random.Range(1, 101);
  if (r < a) return 4;
  if (r < b) return random.Range(5, 8);
  const int t = random.Range(1, 100);
  // Below 33 is kind 2, 33 to 65 is kind 3, and above 65 is kind 8.
  return t < 33 ? 2 : t > 65 ? 8 : 3;
}

std::string PrePlaySaleKey(int level, eng::Random& random) {
  constexpr int kFirstSaleLevel = 31;
  // An empty key means no offer; a level already passed gets none.
  if (!PaidProductsAvailable() || level < kFirstSaleLevel || level <= UserManager::Instance().highestLevelPassed)
    return {};
  int kind = 0;
  // The first shortage found sets the odds: lives, then diamonds, then boosters. Kind 4 comes up
  // for rolls below 50 when lives are short, but only below 15 in the other two cases.
  if (Lives::Count() <= 10 && Lives::UnlimitedSecondsLeft() <= 0) {
    kind = DrawGiftPackKind(50, 85, random);
  } else if (Wallet::Diamonds() <= 50) {
    kind = DrawGiftPackKind(15, 85, random);
  } else if (BoosterInventory::OwnedTotal() <= 9) {
    kind = DrawGiftPackKind(15, 45, random);
  } else {
    return {};
  }
  return "Bubble_LB" + std::to_string(kind);
}

// ---------------------------------------------------------------- daily sale pack

std::string DailySaleProduct(int tier) {
  // The clamp keeps the index inside the table for any argument; kSaleTierBought would read as the
  // last tier.
  const std::string price = kTiers[static_cast<size_t>(std::clamp(tier, 1, kSaleTiers) - 1)].price;
  // Tier 3 offers "Pack_Pass_Double_30" until "PAYPack_Pass_Double_30" is set, and "Pack_Pass_30"
  // from then on.
  return GetKeyInt("PAYPack_Pass_Double_" + price, 0) == 0 ? "Pack_Pass_Double_" + price : "Pack_Pass_" + price;
}

DailySalePack OpenDailySalePack(eng::Random& random) {
  StoreTransaction tx;
  const std::string day = GameClock::Today();
  DailySalePack pack;
  pack.tier = TodaysTier(day, random);
  const Tier& tier = kTiers[static_cast<size_t>(pack.tier - 1)];
  pack.price = tier.price;
  pack.priceText = tier.text;
  pack.product = DailySaleProduct(pack.tier);
  pack.items = tier.items;
  const std::string drawnKey = "DB_iNowDaySaleAd3Res" + day;
  // Must come after TodaysTier, which resets the flag when it draws a new tier. Damaged item codes
  // cause a new draw of the items while the tier stays.
  if (GetKeyInt(drawnKey, 0) == 0 || !StoredItemsValid(tier.items)) {
    SetKeyInt(drawnKey, 1);
    DrawItems(tier, random);
  }
  // Read back from the store, so a fresh draw and a later opening fill the pack in the same way.
  for (int n = 1; n <= tier.items; ++n)
    pack.drawn[static_cast<size_t>(n - 1)] = {GetKeyInt(ItemKey(n), 0), GetKeyInt(CountKey(n), 0)};
  return pack;
}

// ---------------------------------------------------------------- 24-hour gift

bool DayGiftTaken() { return GetKeyInt(kDayGiftTaken, 0) != 0; }

int64_t DayGiftSecondsLeft() {
  const int64_t now = Lives::ClockNow();
  int64_t start = GetKeyInt(kDayGiftStart, 0);
  // The first start writes it; a stamp missing or ahead of the clock (a damaged store) starts the
  // wait now rather than never ending it.
  if (start <= 0 || start > now) {
    if (start > now)
      eng::Log::Error("store key \"" + std::string(kDayGiftStart) + "\" holds " + std::to_string(start) +
                      ", later than now; the 24-hour wait starts now");
    start = now;
    SetKeyInt(kDayGiftStart, static_cast<int32_t>(now));
  }
  // Goes below 0 once the wait is over and is not held there, because DayGiftClaimable tests for a
  // negative value; exactly 0 is still waiting.
  return kDayGiftWaitSeconds - (now - start);
}

bool DayGiftClaimable() { return !DayGiftTaken() && DayGiftSecondsLeft() < 0; }

RewardList ClaimDayGift(bool show) {
  RewardList granted;
  // Tested before GrantOnce, so a press that comes too early does not use up the gift's key.
  if (!DayGiftClaimable()) return granted;
  GrantOnce(kDayGiftTaken, [&] {
    GrantRewards(kDayGift, show, "def", "def");
    granted = kDayGift;
  });
  if (!granted.empty()) analytics::Event("Reward24");
  return granted;
}

std::string ClockText(int64_t seconds) {
  // A finished wait is negative and shows as 00:00:00.
  seconds = std::max<int64_t>(0, seconds);
  auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  // 3725 gives 01:02:05. Hours do not wrap at a day: 90000 gives 25:00:00.
  return two(seconds / 3600) + ":" + two(seconds % 3600 / 60) + ":" + two(seconds % 60);
}

}  // namespace hexpop
