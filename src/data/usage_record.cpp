/*
 * Builds one-line text records of play and spending, made of "name,value|" fields, and writes them
 * to the debug log. Each event hook starts from BaseFields, which reads the player's state from
 * the store, then adds its own fields and passes the result to Upload. The running totals change
 * only through CountSpend and CountPayment, so a total in a record includes a purchase only if it
 * was counted before the record was built. LevelLog with the enter state must come before the
 * level's other events, because it starts the level timer and empties the booster lists that
 * BoosterUsed fills.
 */
#include "data/usage_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop::usage {

namespace {

std::string g_last;
// When the level being played was entered (device clock, seconds); nothing outside a level.
std::optional<int64_t> g_level_entered;

int64_t NowSeconds() { return GameClock::NowSeconds(); }

// Records and totals live in the player's store; before it is open (start-up, tools, tests of
// other parts) there is nothing to keep them in and the hooks do nothing.
bool StoreOpen() { return eng::Engine::Exists() && eng::Engine::Get().prefs() != nullptr; }

// A stored count that must not be negative; a damaged one is reported and counts from zero.
int32_t StoredCount(const char* key) {
  const int32_t v = GetKeyInt(key, 0);
  if (v >= 0) return v;
  eng::Log::Error(std::string("usage totals: ") + key + " holds " + std::to_string(v) +
                  ", which no count can reach; counting from 0");
  // Storing the zero lets the next read pass the check, so one damaged value is not reported again
  // with every record.
  SetKeyInt(key, 0);
  return 0;
}

float StoredMoney() {
  const float v = GetKeyFloat(kAllMoneyKey, 0);
  if (std::isfinite(v) && v >= 0) return v;
  eng::Log::Error(std::string("usage totals: ") + kAllMoneyKey + " holds " + std::to_string(v) +
                  ", which no payment can reach; counting from 0");
  SetKeyFloat(kAllMoneyKey, 0);
  return 0;
}

void Upload(const Record& r) {
  // No service takes these records: the log is where a developer reads them.
  g_last = r.text();
  eng::Log::Debug("usage record: " + g_last);
}

// Items are joined with bare commas: "a" then "b" is stored as "a,b". The escaping happens only
// when the list is added to a record, where it becomes "a\,b".
void AppendToList(const char* key, std::string_view item) {
  std::string list = GetKeyString(key);
  if (!list.empty()) list += ',';
  list += item;
  SetKeyString(key, list);
}

}  // namespace

// Works in a single pass, so the "%" of an inserted code is not escaped again: "5%|a" becomes
// "5%25\|a". Quotes, angle brackets and line breaks are dropped, which keeps a record on one line.
std::string EscapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '+': out += "%2B"; break;
      case '/': out += "%2F"; break;
      case '?': out += "%3F"; break;
      case '%': out += "%25"; break;
      case '#': out += "%23"; break;
      case '&': out += "%26"; break;
      case '=': out += "%3D"; break;
      case '"':
      case '\'':
      case '<':
      case '>':
      case '\n':
      case '\r': break;
      // The backslash is the escape itself: a value ending in one would swallow the "|".
      case '\\': out += "\\\\"; break;
      case ',': out += "\\,"; break;
      case '|': out += "\\|"; break;
      default: out += c;
    }
  }
  return out;
}

// Only the value is escaped, so a name must not contain a comma or "|". Every field, the last
// included, ends with "|".
Record& Record::Add(std::string_view name, std::string_view value) {
  text_ += name;
  text_ += ',';
  text_ += EscapeValue(value);
  text_ += '|';
  return *this;
}

Record& Record::Add(std::string_view name, long long value) { return Add(name, std::to_string(value)); }

// Rounds to two decimals, so 4.999 is written as "5.00".
Record& Record::AddNumber(std::string_view name, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return Add(name, buf);
}

// Writes to the store as well as reading it: the first call on a given day sets that day's marker
// and is the only one to report firstlogin as 1. Call it once per record, with the store already
// open.
Record BaseFields() {
  const int64_t now = NowSeconds();
  const std::string today = GameClock::Today();
  const int passed = GetKeyInt("DB_iNowPassLevelID", 0);
  bool firstOfDay = false;
  {
    StoreTransaction markers;
    if (!HasKey(kInitialisedKey)) {
      SetKeyInt(kInitialisedKey, 1);
      // The stored stamp is limited to 32 bits, while basetime below carries the full 64-bit time.
      SetKeyInt(kFirstStampKey, Saturate32(now));
      SetKeyInt(kFirstDayKey, ParseInt32Strict(today).value_or(0));
      // A player who had passed levels before the first record came from an older version.
      SetKeyInt(kNewPlayerKey, passed == 0 ? 1 : 0);
      SetKeyInt(kFirstLevelKey, passed);
    }
    // The day is part of the key, so a new day finds no marker and counts as a first login again.
    const std::string dayKey = kFirstOfDayPrefix + today;
    if (!HasKey(dayKey)) {
      SetKeyInt(dayKey, 1);
      firstOfDay = true;
    }
  }
  Record r;
  // The names cross here: DB_GB holds coins and DB_GOLD holds diamonds, as in the payigb and
  // payigold fields of PurchaseLog. levelid is the level after the last one passed, so 0 passed
  // gives 1.
  r.Add("init_time", GetKeyInt(kFirstDayKey, 0))
      .Add("newuser", GetKeyInt(kNewPlayerKey, 0))
      .Add("ogt", GetKeyInt(kFirstStampKey, 0))
      .Add("firstlogin", firstOfDay ? 1 : 0)
      .Add("basetime", now)
      .Add("nowdaystr", today)
      .Add("levelid", passed + 1)
      .AddNumber("useallmoney", StoredMoney())
      .Add("useallgold", StoredCount(kAllCoinsKey))
      .Add("usealldiamond", StoredCount(kAllDiamondsKey))
      .Add("nowlgold", GetKeyInt("DB_GB", 0))
      .Add("nowdiamond", GetKeyInt("DB_GOLD", 0))
      .Add("lovecount", Lives::Count())
      .Add("unlimitedlove", Lives::UnlimitedSecondsLeft());
  return r;
}

// One negative amount rejects the whole spend, even if the other is valid. A zero amount leaves
// its total untouched.
void CountSpend(long long coins, long long diamonds) {
  if (!StoreOpen()) return;
  if (coins < 0 || diamonds < 0) {
    eng::Log::Error("usage totals: a spend of " + std::to_string(coins) + " coins and " + std::to_string(diamonds) +
                    " diamonds is negative; not counted");
    return;
  }
  StoreTransaction t;
  if (coins > 0) SetKeyInt(kAllCoinsKey, SaturatingAdd(StoredCount(kAllCoinsKey), coins));
  if (diamonds > 0) SetKeyInt(kAllDiamondsKey, SaturatingAdd(StoredCount(kAllDiamondsKey), diamonds));
}

void CountPayment(double money) {
  if (!StoreOpen()) return;
  if (!std::isfinite(money) || money < 0) {
    eng::Log::Error("usage totals: a payment of " + std::to_string(money) + " is not an amount; not counted");
    return;
  }
  // The sum is made in double and narrowed to float only for storing.
  SetKeyFloat(kAllMoneyKey, static_cast<float>(StoredMoney() + money));
}

void LevelLog(std::string_view state, const LevelFacts& f) {
  if (!StoreOpen()) return;
  const int64_t now = NowSeconds();
  if (state == kLevelEnter) {
    StoreTransaction t;
    SetKeyString(kFreeBoostersKey, "");
    SetKeyString(kPaidBoostersKey, "");
    // The entry time is kept in memory only, unlike the booster lists, so a restart in mid-level
    // makes the next runtime 0.
    g_level_entered = now;
  }
  // A clock set back mid-level reads as no time played, not as negative time.
  const int64_t runtime = g_level_entered ? std::max<int64_t>(0, now - *g_level_entered) : 0;
  Record r = BaseFields();
  r.Add("levelstate", state)
      .Add("thislevelid", f.level)
      .Add("losecount", f.lossCount)
      .Add("levelnowid", f.nextLevel)
      .Add("runtime", runtime)
      .Add("game_ball", f.shotsFired)
      .Add("score", f.score)
      .Add("star1", f.oneStarScore)
      .Add("star2", f.twoStarScore)
      .Add("star3", f.threeStarScore)
      .Add("starlv", f.stars);
  Upload(r);
  // Any state but enter closes the level. Entered at 1000 and ended at 1090, it reports 90; a
  // second end without a new enter reports 0.
  if (state != kLevelEnter) g_level_entered.reset();
}

void PanelOpened(std::string_view panel, std::string_view button, std::string_view error) {
  if (!StoreOpen()) return;
  Record r = BaseFields();
  r.Add("pname", panel).Add("bname", button).Add("panel_errors", error);
  Upload(r);
}

// Leaves the money total alone; that is CountPayment's job.
void PurchaseLog(const PurchaseFacts& f) {
  if (!StoreOpen()) return;
  Record r = BaseFields();
  r.Add("paykey", f.key)
      .Add("paytype", f.type)
      .AddNumber("paymoney", f.money)
      .Add("paydesc", f.description)
      .Add("payid", f.id)
      .Add("payigold", f.diamonds)
      .Add("payigb", f.coins);
  // Fields are numbered from 1: two boosters give payskill1 and payskill2, and an empty list adds
  // none.
  for (size_t k = 0; k < f.boosters.size(); ++k) r.Add("payskill" + std::to_string(k + 1), f.boosters[k]);
  r.Add("payiLoveInfinite", f.unlimitedLivesHours).Add("payiLoveInfinite05", f.unlimitedLivesHalfHours);
  Upload(r);
}

void CurrencyPurchaseLog(std::string_view item, int coins, int diamonds) {
  if (!StoreOpen()) return;
  Record r = BaseFields();
  r.Add("usekey", item).Add("usegb", coins).Add("usegold", diamonds);
  Upload(r);
}

void BoosterUsed(std::string_view kind, bool paid) {
  if (!StoreOpen()) return;
  // Appending comes first so that the lists in this record already include the current use.
  AppendToList(paid ? kPaidBoostersKey : kFreeBoostersKey, kind);
  Record r = BaseFields();
  r.Add("skillid", kind)
      .Add("skilltype", paid ? "pay" : "free")
      .Add("freeuseskill", GetKeyString(kFreeBoostersKey))
      .Add("payuseskill", GetKeyString(kPaidBoostersKey));
  Upload(r);
}

// The reference is to shared text that the next upload overwrites; copy it to keep it. It is empty
// until a first record is made.
const std::string& LastRecord() { return g_last; }

}  // namespace hexpop::usage
