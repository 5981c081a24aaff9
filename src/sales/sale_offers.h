#pragma once
// The rules of the sales: the free login gift, the daily sale pack (a price tier and its items
// drawn once a day) and the 24-hour gift. The panels (sales/sale_panels.h) show them.
//
// Every free gift writes its goods and its "taken" mark in one store transaction, so a double
// press, a second panel or a restart never pays twice. The 24-hour wait runs on the lives' clock
// (Lives::ClockNow), so setting the device clock back and then forward again does not shorten it.
#include <array>
#include <cstdint>
#include <string>

#include "rewards/reward_day.h"

namespace eng {
class Random;
}

namespace hexpop {

inline constexpr const char* kLoginGiftKey = "SaleAdUILoginReward";
inline constexpr const char* kShopSaleKey = "Pay2";

// ---- the login gift ----
bool LoginGiftTaken();
// Grants the three goods of the login gift once; empty when it was taken already.
RewardList ClaimLoginGift(bool show = true);

// ---- the gift pack offered before a level ----
// The kind of gift pack ("Bubble_LB" + kind) to offer: r in 1..100; below `a` kind 4, below `b`
// one of 5..7, else 2, 3 or 8.
int DrawGiftPackKind(int a, int b, eng::Random& random);
// The gift pack the pre-play panel offers instead of starting `level`, or empty: only for a level
// of 31 or more beyond the passed ones, when lives run low (10 or fewer, none unlimited), else
// diamonds (50 or fewer), else boosters (9 or fewer), and only where packs can be bought.
std::string PrePlaySaleKey(int level, eng::Random& random);

// ---- the daily sale pack ----
inline constexpr int kSaleTiers = 6;
inline constexpr int kSaleItemCodes = 9;
// The tier code stored once the day's pack was bought: the next opening draws afresh.
inline constexpr int kSaleTierBought = 101;

struct DailySaleItem {
  int code = 0;   // 1..9
  int count = 0;  // times the item's good
};

struct DailySalePack {
  int tier = 0;           // 1..6
  std::string price;      // "6", "12", ... "328"
  std::string priceText;  // the price as the panel spells it, "1 2 8"
  std::string product;    // "Pack_Pass_Double_" + price before that tier's first purchase, else "Pack_Pass_" + price
  int items = 0;          // 1, 2 or 3
  std::array<DailySaleItem, 3> drawn{};
};

// The product key tier `tier` (1..6) sells now.
std::string DailySaleProduct(int tier);
// Today's pack: draws the tier when none is drawn today (or today's was bought) and the items
// once per tier draw; reopening the same day shows the same pack. A stored tier or item outside
// its range is logged with its key and drawn again.
DailySalePack OpenDailySalePack(eng::Random& random);

// ---- the 24-hour gift ----
inline constexpr int64_t kDayGiftWaitSeconds = 86400;
bool DayGiftTaken();
// Seconds of the wait still to run: claimable once this is below 0 (one second after a whole day).
int64_t DayGiftSecondsLeft();
bool DayGiftClaimable();
// Grants the 24-hour gift once when it is claimable; empty otherwise.
RewardList ClaimDayGift(bool show = true);

// "hh:mm:ss", hours counting whole days too.
std::string ClockText(int64_t seconds);

}  // namespace hexpop
