#pragma once
// Usage records: what a player did (a level entered, won, lost or left, a panel opened, a
// purchase, a booster used), each as a flat text of "name,value|" fields. This edition sends
// them nowhere: each record is a debug line of the game's log. What lasts is in the store: the
// running totals of money paid and currencies spent, this level's booster uses, and the
// first-time markers the base fields read.
//
// Every operation returns at once and never fails. Without an open store (no engine yet, no
// preferences) it does nothing. A damaged stored total is logged (naming its key) and counted
// again from zero rather than carried into the sums.
#include <array>
#include <string>
#include <string_view>

namespace hexpop::usage {

// ---- stored names ----
inline constexpr const char* kAllMoneyKey = "DB_aliLogAllMoney";  // float, money paid
inline constexpr const char* kAllCoinsKey = "DB_aliLogAllGold";   // gold coins spent
inline constexpr const char* kAllDiamondsKey = "DB_aliLogAllDiamond";
inline constexpr const char* kFreeBoostersKey = "DB_freeUseSkill";  // comma list, this level
inline constexpr const char* kPaidBoostersKey = "DB_payUseSkill";
inline constexpr const char* kInitialisedKey = "init_value";
inline constexpr const char* kFirstLevelKey = "init_vTemp1";
inline constexpr const char* kFirstDayKey = "init_time";
inline constexpr const char* kNewPlayerKey = "init_NewUser";
inline constexpr const char* kFirstStampKey = "ogt";
inline constexpr const char* kFirstOfDayPrefix = "firstlogin";

// A value as it stands in a record: "+/?%#&=" percent-encoded, quotes, apostrophes, angle
// brackets and line breaks removed, "," "|" and the backslash itself escaped with a backslash.
std::string EscapeValue(std::string_view value);

// Record text, field by field.
class Record {
 public:
  Record& Add(std::string_view name, std::string_view value);
  Record& Add(std::string_view name, long long value);
  Record& AddNumber(std::string_view name, double value);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The fields every record begins with. The first record ever sets the first-time markers, the
// first record of a day sets that day's "firstlogin" marker (and says so in its field).
Record BaseFields();

// ---- counting (the economy calls these) ----
// Gold coins and diamonds spent; negative amounts are refused (logged).
void CountSpend(long long coins, long long diamonds);
// Money paid for a product, in the product's currency units.
void CountPayment(double money);

// ---- records ----
struct LevelFacts {
  int level = 0;      // the level played
  int nextLevel = 0;  // the player's next level on the map
  int lossCount = 0;  // losses in a row on this level
  int shotsFired = 0;
  int score = 0;
  int oneStarScore = 0, twoStarScore = 0, threeStarScore = 0;
  int stars = 0;
};
// `state` is "enter", "win", "lose" or "quit". "enter" clears this level's booster uses and
// starts the run time the other states report.
inline constexpr const char* kLevelEnter = "enter";
inline constexpr const char* kLevelWin = "win";
inline constexpr const char* kLevelLose = "lose";
inline constexpr const char* kLevelQuit = "quit";
void LevelLog(std::string_view state, const LevelFacts& facts);

// A panel opened (the panel framework, every opening) or a button pressed on one.
void PanelOpened(std::string_view panel, std::string_view button = {}, std::string_view error = {});

// A product paid for with money, with the goods it gives.
struct PurchaseFacts {
  std::string key, type, description, id;
  double money = 0;
  int diamonds = 0, coins = 0;
  std::array<int, 7> boosters{};    // kinds 0..6
  int unlimitedLivesHours = 0;      // "payiLoveInfinite"
  int unlimitedLivesHalfHours = 0;  // "payiLoveInfinite05"
};
void PurchaseLog(const PurchaseFacts& facts);

// Goods bought with the game's currencies (the five extra shots, a challenge entry).
void CurrencyPurchaseLog(std::string_view item, int coins, int diamonds);

// A booster used in a level: `paid` when it came from the player's stock, free when it was a
// gift or a bucket's charge. `kind` is the stored name of its kind ("2", "bucket3").
void BoosterUsed(std::string_view kind, bool paid);

// The last record made (tests and developers read it).
const std::string& LastRecord();

}  // namespace hexpop::usage
