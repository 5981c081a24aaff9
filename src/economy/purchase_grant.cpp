/*
 * Turns a paid product into store records and goods. GrantPurchase reads and checks the whole
 * table row, refuses products for a running level, and only then opens a transaction in which
 * Grant writes the payment records, picks the goods and credits them. What was given is kept in
 * memory by Last, and ShowPurchaseGoods later reads it to show the pop-ups without crediting
 * anything again. The order matters: the checks come before the first write, and the pop-ups after
 * the grant. The VIP week and the map offers keep their state in the key store.
 */
#include "economy/purchase_grant.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/panel_stack.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "economy/lives_shop.h"
#include "economy/reward_dispatcher.h"
#include "economy/reward_popup.h"
#include "economy/shop_panel.h"
#include "economy/wallet.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/random.h"

namespace hexpop {
namespace {

constexpr const char* kSource1 = "pay";
constexpr const char* kSource2 = "gamebuy";

// Pay point ids: up to 32 ordinary products, 38..49 the daily sale packs.
constexpr int kLastOrdinaryPayId = 32;
constexpr int kFirstSalePackPayId = 38;
constexpr int kLastSalePackPayId = 49;
constexpr int kVipDays = 7;

enum class ProductType { Diamonds = 1, Pack = 2, InGamePack = 3, InPlay = 4 };

// The columns of a "ChinaPay" row that a grant uses, read strictly.
// The reward ids of the columns "skill1".."skill7". skill4..skill6 are not in kind order: the
// table's columns follow the shop's old tiles.
constexpr int kSkillRewardIds[7] = {4, 5, 6, 8, 9, 7, 17};

struct ProductRow {
  std::string name;
  int payId = 0;
  int type = 0;
  int money = 0;     // "iMoney": the whole-number price the money log sums
  double price = 0;  // the price as the store shows it ("iMoneyiosen")
  int diamonds = 0;
  int lives = 0;
  int unlimitedHours = 0;
  int skills[7] = {};
};

// Held in memory only and replaced by each successful grant, so after a restart ShowPurchaseGoods
// finds no goods to show. The reference from LastPurchaseGoods sees the next grant's contents too.
PurchaseGoods& Last() {
  static PurchaseGoods last;
  return last;
}

void RowError(const std::string& product, const char* column, const std::string* raw, const char* want) {
  eng::Log::Error("purchase: ChinaPay row \"" + product + "\" column \"" + column + "\" holds \"" +
                  (raw ? *raw : std::string("(missing)")) + "\", not " + want + "; nothing granted");
}

// A 0 is a valid count, but a cell without a readable number is an error rather than 0, so a
// damaged row is not granted in part.
std::optional<int> Count(const std::string& product, const char* column) {
  const eng::TextTable& t = DataManager::Instance().productTable;
  const std::optional<int> v = t.TryGetInt(product, column);
  if (!v || *v < 0) {
    RowError(product, column, t.TryGet(product, column), "a count of 0 or more");
    return std::nullopt;
  }
  return v;
}

std::optional<double> Price(const std::string& product, const char* column) {
  const std::string* raw = DataManager::Instance().productTable.TryGet(product, column);
  // The empty check is needed because strtod on an empty text stops at its end and returns 0,
  // which would pass as a free price. The end test refuses trailing characters as in "4.99x", and
  // isfinite refuses "inf" and "nan", which strtod accepts.
  if (raw && !raw->empty()) {
    char* end = nullptr;
    const double v = std::strtod(raw->c_str(), &end);
    if (end == raw->c_str() + raw->size() && std::isfinite(v) && v >= 0) return v;
  }
  RowError(product, column, raw, "a price");
  return std::nullopt;
}

// A store product id ("googlekey", "ioskeyus", "ioskey") names its row too.
std::optional<std::string> RowName(const std::string& product) {
  const eng::TextTable& t = DataManager::Instance().productTable;
  if (t.Has(product)) return product;
  // The columns form the outer loop, so a "googlekey" match in a late row wins over an "ioskey"
  // match in an early one.
  for (const char* column : {"googlekey", "ioskeyus", "ioskey"})
    for (const std::string& row : t.rows())
      if (const std::string* id = t.TryGet(row, column); id && *id == product) return row;
  eng::Log::Error("purchase: product \"" + product + "\" has no row in the ChinaPay table; nothing granted");
  return std::nullopt;
}

std::optional<ProductRow> ReadRow(const std::string& product) {
  const std::optional<std::string> name = RowName(product);
  if (!name) return std::nullopt;
  ProductRow r;
  // From here on the row's own name is used, even if the caller passed a store id, so the "PAY"
  // keys and the name tests in Grant see one name per product.
  r.name = *name;
  // All seven columns are read before the test below, so each broken one gets its own log line.
  const auto payId = Count(r.name, "payid");
  const auto type = Count(r.name, "iType");
  const auto money = Count(r.name, "iMoney");
  const auto price = Price(r.name, "iMoneyiosen");
  const auto diamonds = Count(r.name, "igold");
  const auto lives = Count(r.name, "ilove");
  const auto hours = Count(r.name, "iLoveInfinite");
  if (!payId || !type || !money || !price || !diamonds || !lives || !hours) return std::nullopt;
  if (*type < 1 || *type > 4) {
    RowError(r.name, "iType", DataManager::Instance().productTable.TryGet(r.name, "iType"), "a product type 1..4");
    return std::nullopt;
  }
  for (int k = 0; k < 7; ++k) {
    const std::string column = "skill" + std::to_string(k + 1);
    const auto n = Count(r.name, column.c_str());
    if (!n) return std::nullopt;
    r.skills[k] = *n;
  }
  r.payId = *payId;
  r.type = *type;
  r.money = *money;
  r.price = *price;
  r.diamonds = *diamonds;
  r.lives = *lives;
  r.unlimitedHours = *hours;
  return r;
}

// "ilove", "igold", "skill1".."skill7", "iLoveInfinite" as the reward ids they grant.
std::vector<PurchaseGood> RowGoods(const ProductRow& r) {
  std::vector<PurchaseGood> goods;
  // Zero counts are left out because GrantReward would refuse them with a warning.
  auto add = [&](int id, int count) {
    if (count > 0) goods.push_back({id, count});
  };
  add(1, r.lives);
  add(3, r.diamonds);
  for (int k = 0; k < 7; ++k) add(kSkillRewardIds[k], r.skills[k]);
  add(10, r.unlimitedHours);
  return goods;
}

// What the daily sale panel stored for its pack: three code/count pairs.
std::vector<PurchaseGood> SalePackGoods(const ProductRow& r) {
  std::vector<PurchaseGood> goods;
  if (r.diamonds > 0) goods.push_back({3, r.diamonds});
  for (int n = 1; n <= 3; ++n) {
    const std::string codeKey = "DB_SaleAd3_ID" + std::to_string(n);
    const int code = GetKeyInt(codeKey, 0);
    const int c = GetKeyInt("DB_SaleAd3_Count" + std::to_string(n), 0);
    // An unused pair is skipped quietly, while an unknown code is logged and the other items are
    // still granted.
    if (code == 0 || c <= 0) continue;
    if (const std::optional<PurchaseGood> good = SalePackGood(code, c)) {
      goods.push_back(*good);
    } else {
      eng::Log::Error("purchase: \"" + codeKey + "\" holds " + std::to_string(code) +
                      ", no sale-pack good; that item is not granted");
    }
  }
  return goods;
}

std::optional<eng::Date> DateOfStoredDay(int32_t day) {
  if (day <= 0) return std::nullopt;
  return eng::ParseDate(std::to_string(day));
}

// Year 2000, month 3 and day 7 give 20000307, digits that DateOfStoredDay can hand back to
// ParseDate.
int DayNumberText(const eng::Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

// A VIP week follows the one still running, so neither a clock set back (the stored end lies
// ahead) nor one set forward makes two weeks overlap; each week's goods carry its first day's
// mark.
std::vector<PurchaseGood> GrantVipWeek() {
  const std::optional<eng::Date> today = eng::ParseDate(GameClock::Today());
  const eng::Date now = today.value_or(eng::Date{});
  const int32_t stored = GetKeyInt("DB_Vip7", 0);
  const std::optional<eng::Date> end = DateOfStoredDay(stored);
  if (stored != 0 && !end)
    eng::Log::Error("store: \"DB_Vip7\" holds " + std::to_string(stored) +
                    ", not a day; the VIP week starts afresh today");
  // A week ending on the 7th and bought again on the 5th has 2 days left, so the new one starts on
  // the 8th and ends on the 14th. If the stored end was yesterday, the difference is -1 and the
  // week starts today. The last day itself still counts as running.
  const eng::Date start = end && eng::DaysBetween(now, *end) >= 0 ? eng::AddDays(*end, 1) : now;
  const std::string mark = "DB_RewardCheckVip7" + eng::FormatDay(start);
  SetKeyInt("DB_Vip7", DayNumberText(eng::AddDays(start, kVipDays - 1)));
  if (GetKeyInt(mark, 0) == 1) {
    eng::Log::Error("purchase: the VIP week from " + eng::FormatDay(start) + " (\"" + mark +
                    "\") was granted already; its goods are not granted twice");
    return {};
  }
  SetKeyInt(mark, 1);
  analytics::Event("Vip7", eng::FormatDay(start));
  return {{10, 4}, {3, 500}, {2, 3000}};
}

std::vector<PurchaseGood> NovicePackGoods() {
  // The flag limits the gift to one per store. A repeat purchase does not fail: Grant has already
  // recorded the payment and still gives the goods of the row.
  if (GetKeyInt("DB_XINSHOULIBAO", 0) >= 1) {
    eng::Log::Error(
        "purchase: the novice pack was bought already (\"DB_XINSHOULIBAO\"); its gift is not granted twice");
    return {};
  }
  SetKeyInt("DB_XINSHOULIBAO", 1);
  return {{2, 1000}, {4, 1}, {6, 1}, {5, 1}};
}

// Must run after WriteRecords, so that these zeros win over the mark it sets: buying "Bubble_LB7"
// leaves "PAYBubble_LB7" at 0, while the mark with the day in its key stays 1.
void SetPackFlags(const std::string& key) {
  if (key == "Bubble_LB8") {
    SetKeyInt("PAYBubble_LB5", 0);
    SetKeyInt("PAYBubble_LB3", 0);
  } else if (key == "Bubble_LB7") {
    SetKeyInt("PAYBubble_LB7", 0);
    SetKeyInt("PAYBubble_LB8", 0);
  } else if (key == "First_Pay") {
    SetKeyInt("First_Pay", 1);
  } else if (key == "Bubble_LB3") {
    SetKeyInt("PAYBubble_LB6", 0);
  }
}

void WriteRecords(const ProductRow& r) {
  const std::string day = GameClock::Today();
  SetKeyInt("PAY" + r.name, 1);
  SetKeyInt("PAY" + r.name + day, 1);
  SetKeyInt("PayDay" + day, 1);
  SetKeyInt("DB_CHONGZHI", 1);
  SetKeyFloat("DB_PayGOLDCount", GetKeyFloat("DB_PayGOLDCount", 0) + static_cast<float>(r.price));
  AddKeyInt("iMoneyLog", r.money);
  usage::CountPayment(r.price);
  usage::PurchaseFacts facts;
  facts.key = r.name;
  facts.type = std::to_string(r.type);
  facts.id = std::to_string(r.payId);
  facts.money = r.price;
  facts.diamonds = r.diamonds;
  // Column "skill<k+1>" grants a reward id; the record counts by booster kind.
  for (int k = 0; k < 7; ++k) {
    const int id = kSkillRewardIds[k];
    // The same mapping as Credit in the reward dispatcher: ids 4..9 are kinds 1..6, and 17 is kind
    // 0. Column "skill4" holds id 8, so it counts as kind 5.
    facts.boosters[static_cast<size_t>(id == 17 ? 0 : id - 3)] += r.skills[k];
  }
  facts.unlimitedLivesHours = r.unlimitedHours;
  usage::PurchaseLog(facts);
  analytics::Event("SuccessPay_" + r.name);
  // Rounded because 4.99 * 100 need not come out as exactly 499 in floating point, and cutting it
  // off could lose a unit.
  analytics::Event("pay", r.name + ":" + std::to_string(std::lround(r.price * 100)));
}

// Type 4 is turned away before the transaction opens, so Grant only sees types 1..3.
bool ActsOnARunningLevel(const ProductRow& r) {
  if (r.type != static_cast<int>(ProductType::InPlay)) return false;
  eng::Log::Error("purchase: \"" + r.name +
                  "\" acts on a running level, which no purchase reaches in this version; nothing granted");
  return true;
}

// The goods of the product, decided and written: every record first, then the goods.
PurchaseGoods Grant(const ProductRow& r) {
  PurchaseGoods out;
  out.product = r.name;
  WriteRecords(r);
  // The four products named here ignore the row's goods columns: what they give is fixed in code,
  // though the row must still read cleanly for the records.
  if (r.name == "Fivelives") {
    out.goods = {{1, 5}};
  } else if (r.name == "TwoHourUnlimitedLives") {
    out.goods = {{10, 2}};
  } else if (r.name == "Adsfree") {
    // Only a flag is set, so the goods stay empty and no pop-up follows.
    RawStore::Instance().SetInt("IsClearAd", 1);
  } else if (r.name == "VipPlayer") {
    out.goods = GrantVipWeek();
  } else {
    const bool salePack = r.payId >= kFirstSalePackPayId && r.payId <= kLastSalePackPayId;
    if (salePack) {
      SetKeyInt("DB_iNowDaySaleAd3" + GameClock::Today(), 101);
      DrawMapOffer(2, eng::Random::Global());
    }
    SetPackFlags(r.name);
    if (r.name == "yiyuantehuilibao") out.goods = NovicePackGoods();
    if (r.type == static_cast<int>(ProductType::Diamonds)) {
      if (GetKeyInt("DB_DoublePay", 0) == 0) SetKeyInt("DB_DoublePay", 1);
      // A sale pack's diamonds go out as reward 3 along with its stored goods, so diamondsBought
      // stays 0. An ordinary diamond product fills diamondsBought instead; listing the diamonds in
      // both places would credit them twice.
      if (salePack) {
        const std::vector<PurchaseGood> sale = SalePackGoods(r);
        out.goods.insert(out.goods.end(), sale.begin(), sale.end());
      } else {
        out.diamondsBought = r.diamonds;
        if (r.unlimitedHours > 0 && r.name != "First_Pay") out.goods.push_back({10, r.unlimitedHours});
      }
    } else {
      // Appended, not assigned, because the novice gift may already be in the list.
      const std::vector<PurchaseGood> pack = RowGoods(r);
      out.goods.insert(out.goods.end(), pack.begin(), pack.end());
    }
    // The four fixed products above do not reach this line, so they leave the flag alone just like
    // the three names excluded here.
    if (r.name != "Bubble_099_01" && r.name != "PACKAGE0199" && r.name != "PACKAGE299") SetKeyInt("GooglePayfreeAD", 1);
  }
  Wallet::AddBoughtDiamonds(out.diamondsBought);
  // Called with show off because the transaction is still open; ShowPurchaseGoods brings up the
  // pop-ups afterwards from the returned list.
  for (const PurchaseGood& g : out.goods) GrantReward(g.rewardId, g.count, nullptr, false, kSource1, kSource2);
  return out;
}

}  // namespace

bool GrantPurchase(const std::string& product) {
  eng::Log::Info("onlinepay " + product);
  const std::optional<ProductRow> row = ReadRow(product);
  if (!row || ActsOnARunningLevel(*row)) return false;
  StoreTransaction t;
  Last() = Grant(*row);
  return true;
}

const PurchaseGoods& LastPurchaseGoods() { return Last(); }

std::optional<PurchaseGood> SalePackGood(int code, int count) {
  // Sale codes are not reward ids. The first three are bundles of lives: code 2 with count 2 gives
  // 30 lives as reward 1.
  switch (code) {
    case 1: return PurchaseGood{1, 5 * count};
    case 2: return PurchaseGood{1, 15 * count};
    case 3: return PurchaseGood{1, 30 * count};
    case 4: return PurchaseGood{6, count};
    case 5: return PurchaseGood{5, count};
    case 6: return PurchaseGood{7, count};
    case 7: return PurchaseGood{8, count};
    case 8: return PurchaseGood{9, count};
    case 9: return PurchaseGood{17, count};
    default: return std::nullopt;
  }
}

// Uses the same RowGoods as Grant, so a display matches what is granted, apart from the novice
// gift that Grant puts in front for one product. A broken row gives an empty list.
std::vector<PurchaseGood> PackGoodsOfRow(const std::string& product) {
  const std::optional<ProductRow> row = ReadRow(product);
  return row ? RowGoods(*row) : std::vector<PurchaseGood>{};
}

void ShowPurchaseGoods(const std::string& product) {
  const PurchaseGoods& last = Last();
  if (last.product != product) {
    eng::Log::Warning("purchase: no goods of \"" + product + "\" were granted in this run; nothing to show");
  } else {
    // Nothing here credits anything: these calls only display, and the store was already written
    // by the grant.
    if (last.diamondsBought > 0) ShowDiamondsOnly(last.diamondsBought);
    for (const PurchaseGood& g : last.goods) RewardPopup::Show(RewardIcon(g.rewardId), g.count, nullptr);
  }
  // The balances are redrawn even when there were no goods to show. A shop that is not open gives
  // a null cast and is skipped.
  if (!UI::Exists()) return;
  if (auto* shop = dynamic_cast<ShopPanel*>(UI::Instance().LivePanel(UIPanelType::Shop))) shop->Refresh();
  if (auto* lives = dynamic_cast<LivesShopPanel*>(UI::Instance().LivePanel(UIPanelType::BuyLivesChinaUI)))
    lives->Refresh();
}

int VipWeekEnd() { return GetKeyInt("DB_Vip7", 0); }

bool VipWeekActive() {
  const std::optional<eng::Date> end = DateOfStoredDay(VipWeekEnd());
  const std::optional<eng::Date> today = eng::ParseDate(GameClock::Today());
  // The last day counts as active, since a difference of 0 passes. Weeks bought back to back share
  // one stored end, so there is no gap between them.
  return end && today && eng::DaysBetween(*today, *end) >= 0;
}

int DrawMapOffer(int which, eng::Random& random) {
  const int first = GetKeyInt("DB_NextLb1", 0);
  const int second = GetKeyInt("DB_NextLb2", 0);
  const bool firstPayDone = GetKeyInt("First_Pay", 0) == 1;
  int r = 0;
  // 12 values, at most three refused: the loop always ends.
  do {
    // Both stored offers are refused, so a redraw also differs from the value it replaces. With 5
    // and 7 stored, the first pack bought and which = 2, the values 3, 5, 7 and 9 are out and
    // eight remain. An unset offer reads as 0 and blocks nothing.
    r = random.Range(2, 14);
  } while (r == first || r == second || (r == 9 && firstPayDone) || (which == 2 && r == 3));
  SetKeyInt(which == 1 ? "DB_NextLb1" : "DB_NextLb2", r);
  return r;
}

}  // namespace hexpop
