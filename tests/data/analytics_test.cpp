// Host events and usage records: the parameters' JSON text, the host call through the engine
// (and nothing at all without one), the record escaping, and what the records keep in the store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <string>

#include "data/analytics.h"
#include "data/data_fixture.h"
#include "data/usage_record.h"
#include "platform/host.h"
#include "platform/log.h"

using namespace hexpop;

namespace {

// ---- host events ----

TEST(HostEvent, ParametersAreAJsonObjectOfEscapedStrings) {
  struct Case {
    analytics::EventParameters params;
    const char* json;
  } cases[] = {
      {{}, "{}"},
      {{{"level", "37"}}, R"({"level":"37"})"},
      {{{"a", "say \"hi\""}, {"b", "back\\slash"}}, R"({"a":"say \"hi\"","b":"back\\slash"})"},
      {{{"line", "one\ntwo\t\x01"}}, R"({"line":"one\ntwo\t\u0001"})"},
      {{{"k\"ey", "v"}}, R"({"k\"ey":"v"})"},
      {{{"bad",
         "a\xff"
         "b"}},
       "{\"bad\":\"a\xef\xbf\xbd"
       "b\"}"},  // broken UTF-8 replaced, not refused
  };
  for (const Case& c : cases) {
    const std::string got = analytics::ParametersJson(c.params);
    EXPECT_EQ(got, c.json);
    EXPECT_TRUE(nlohmann::json::parse(got).is_object()) << got;
  }
}

TEST(HostEvent, ReachesTheHostsLogEventWithTheLevelAsAParameter) {
  eng::Engine engine;
  auto host = std::make_unique<eng::ScriptedHost>();
  eng::ScriptedHost* h = host.get();
  engine.SetHost(std::move(host));
  analytics::LogLevelEvent(analytics::kStartLevelEvent, 37);
  ASSERT_EQ(h->calls().size(), 1u);
  EXPECT_EQ(h->calls()[0], (eng::ScriptedHost::CallRecord{"logEvent", {"startLevel", R"({"level":"37"})"}}));
}

TEST(HostEvent, WithoutAnEngineOrAHostNothingHappens) {
  ASSERT_FALSE(eng::Engine::Exists());
  const int errors = eng::Log::Count(eng::LogLevel::Error);
  analytics::LogLevelEvent(analytics::kFailLevelEvent, 3);
  {
    eng::Engine engine;
    ASSERT_EQ(engine.host(), nullptr);
    analytics::LogLevelEvent(analytics::kFailLevelEvent, 3);
  }
  // The usage hooks, too, before any store exists.
  usage::PanelOpened("LoseUI");
  usage::CountSpend(5, 5);
  usage::LevelLog(usage::kLevelEnter, {});
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), errors);
}

// ---- usage records ----

TEST(UsageRecord, ValuesAreEscapedForTheFlatText) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain text 123", "plain text 123"},
      {"a+b/c?d%e#f&g=h", "a%2Bb%2Fc%3Fd%25e%23f%26g%3Dh"},
      {"\"q\" 'a' <b>\n\r", "q a b"},
      {"x,y|z", "x\\,y\\|z"},
      {"ends\\", "ends\\\\"},  // else the field's own "|" would read as escaped
      {"%2B", "%252B"},        // an encoding already in the text is not taken for one
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(usage::EscapeValue(in), out) << in;
  EXPECT_EQ(usage::Record().Add("pname", "a|b").Add("n", 3).text(), "pname,a\\|b|n,3|");
}

// The fields of a record by name (values unescaped enough for these tests).
std::map<std::string, std::string> Fields(const std::string& record) {
  std::map<std::string, std::string> out;
  std::string field;
  for (size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (c == '\\' && i + 1 < record.size()) {
      field += record[++i];
      continue;
    }
    if (c != '|') {
      field += c;
      continue;
    }
    const size_t comma = field.find(',');
    out[field.substr(0, comma)] = comma == std::string::npos ? "" : field.substr(comma + 1);
    field.clear();
  }
  EXPECT_TRUE(field.empty()) << "a record ends with its field separator";
  return out;
}

class Usage : public data_test::DataFixture {};

TEST_F(Usage, TheFirstRecordSetsTheMarkersOnceAndEachDayOnce) {
  SetKeyInt("DB_iNowPassLevelID", 4);
  usage::PanelOpened("LoseUI", "", "");
  auto f = Fields(usage::LastRecord());
  EXPECT_EQ(GetKeyInt("init_value"), 1);
  EXPECT_EQ(GetKeyInt("ogt"), Now());
  EXPECT_EQ(GetKeyInt("init_time"), 20261228);
  EXPECT_EQ(GetKeyInt("init_NewUser"), 0) << "a player with passed levels is not new";
  EXPECT_EQ(GetKeyInt("init_vTemp1"), 4);
  EXPECT_EQ(GetKeyInt("firstlogin20261228"), 1);
  EXPECT_EQ(f["firstlogin"], "1");
  EXPECT_EQ(f["ogt"], std::to_string(Now()));
  EXPECT_EQ(f["levelid"], "5");
  EXPECT_EQ(f["nowdaystr"], "20261228");
  EXPECT_EQ(f["pname"], "LoseUI");
  EXPECT_EQ(f["bname"], "") << "an empty button name still makes a record";
  for (const char* base :
       {"init_time", "newuser", "ogt", "firstlogin", "basetime", "nowdaystr", "levelid", "useallmoney", "useallgold",
        "usealldiamond", "nowlgold", "nowdiamond", "lovecount", "unlimitedlove"})
    EXPECT_TRUE(f.count(base)) << base;

  const int firstStamp = GetKeyInt("ogt");
  clock.AdvanceSeconds(60);
  usage::PanelOpened("WinUI");
  EXPECT_EQ(Fields(usage::LastRecord())["firstlogin"], "0");
  EXPECT_EQ(GetKeyInt("ogt"), firstStamp) << "the first record's time stays";
  clock.AdvanceSeconds(24 * 3600);
  usage::PanelOpened("WinUI");
  EXPECT_EQ(Fields(usage::LastRecord())["firstlogin"], "1") << "a new day's first record";
  EXPECT_EQ(GetKeyInt("firstlogin20261229"), 1);

  Restart();
  usage::PanelOpened("WinUI");
  EXPECT_EQ(GetKeyInt("ogt"), firstStamp) << "the markers outlive the run";
}

TEST_F(Usage, SpendsAndPaymentsAddUpAndBadAmountsAreRefused) {
  usage::CountSpend(30, 0);
  usage::CountSpend(5, 12);
  usage::CountPayment(6.0);
  usage::CountPayment(0.5);
  const int errors = eng::Log::Count(eng::LogLevel::Error);
  usage::CountSpend(-1, 4);
  usage::CountPayment(-3);
  usage::CountPayment(std::nan(""));
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), errors + 3);
  EXPECT_EQ(GetKeyInt("DB_aliLogAllGold"), 35);
  EXPECT_EQ(GetKeyInt("DB_aliLogAllDiamond"), 12);
  EXPECT_FLOAT_EQ(GetKeyFloat("DB_aliLogAllMoney"), 6.5f);
  usage::CountSpend(0, INT32_MAX);
  EXPECT_EQ(GetKeyInt("DB_aliLogAllDiamond"), INT32_MAX) << "the total saturates";

  Restart();
  usage::PanelOpened("ShopUI");
  auto f = Fields(usage::LastRecord());
  EXPECT_EQ(f["useallgold"], "35");
  EXPECT_EQ(f["useallmoney"], "6.50");
}

TEST_F(Usage, ADamagedTotalIsReportedByNameAndCountsFromZero) {
  SetKeyInt("DB_aliLogAllGold", -40);
  SetKeyFloat("DB_aliLogAllMoney", std::nanf(""));
  std::vector<std::string> errors;
  const int hook = eng::Log::AddHook([&](eng::LogLevel l, const std::string& m, const std::string&) {
    if (l == eng::LogLevel::Error) errors.push_back(m);
  });
  usage::CountSpend(7, 0);
  usage::CountPayment(2);
  eng::Log::RemoveHook(hook);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("DB_aliLogAllGold"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("DB_aliLogAllMoney"), std::string::npos) << errors[1];
  EXPECT_EQ(GetKeyInt("DB_aliLogAllGold"), 7);
  EXPECT_FLOAT_EQ(GetKeyFloat("DB_aliLogAllMoney"), 2);
}

TEST_F(Usage, BoosterUsesAreListedPerLevelAndClearedWhenALevelStarts) {
  usage::BoosterUsed("2", true);
  usage::BoosterUsed("bucket3", false);
  usage::BoosterUsed("0", true);
  EXPECT_EQ(GetKeyString("DB_payUseSkill"), "2,0");
  EXPECT_EQ(GetKeyString("DB_freeUseSkill"), "bucket3");
  auto f = Fields(usage::LastRecord());
  EXPECT_EQ(f["payuseskill"], "2,0");
  EXPECT_EQ(f["skilltype"], "pay");

  usage::LevelFacts level;
  level.level = 12;
  usage::LevelLog(usage::kLevelEnter, level);
  EXPECT_EQ(GetKeyString("DB_payUseSkill"), "");
  EXPECT_EQ(GetKeyString("DB_freeUseSkill"), "");
}

TEST_F(Usage, ALevelRecordCarriesItsStateAndRunTime) {
  usage::LevelFacts level;
  level.level = 12;
  level.nextLevel = 13;
  level.oneStarScore = 1000;
  usage::LevelLog(usage::kLevelEnter, level);
  EXPECT_EQ(Fields(usage::LastRecord())["runtime"], "0");
  clock.AdvanceSeconds(95);
  level.score = 2400;
  level.stars = 2;
  level.shotsFired = 17;
  usage::LevelLog(usage::kLevelWin, level);
  auto f = Fields(usage::LastRecord());
  EXPECT_EQ(f["levelstate"], "win");
  EXPECT_EQ(f["thislevelid"], "12");
  EXPECT_EQ(f["levelnowid"], "13");
  EXPECT_EQ(f["runtime"], "95");
  EXPECT_EQ(f["game_ball"], "17");
  EXPECT_EQ(f["score"], "2400");
  EXPECT_EQ(f["star1"], "1000");
  EXPECT_EQ(f["starlv"], "2");

  usage::LevelLog(usage::kLevelEnter, level);
  clock.AdvanceSeconds(-3600);  // the player sets the clock back mid-level
  usage::LevelLog(usage::kLevelLose, level);
  EXPECT_EQ(Fields(usage::LastRecord())["runtime"], "0");
}

TEST_F(Usage, APurchaseRecordNamesTheProductAndItsGoods) {
  usage::PurchaseFacts p;
  p.key = "Pack_Pass_Double_6";
  p.type = "pay";
  p.money = 6;
  p.description = "Double, pack=1&x";
  p.diamonds = 120;
  p.boosters[6] = 2;
  p.unlimitedLivesHours = 1;
  usage::PurchaseLog(p);
  auto f = Fields(usage::LastRecord());
  EXPECT_EQ(f["paykey"], "Pack_Pass_Double_6");
  EXPECT_EQ(f["paymoney"], "6.00");
  EXPECT_EQ(f["paydesc"], "Double, pack%3D1%26x");
  EXPECT_EQ(f["payigold"], "120");
  EXPECT_EQ(f["payskill7"], "2");
  EXPECT_EQ(f["payiLoveInfinite"], "1");
  EXPECT_FLOAT_EQ(GetKeyFloat("DB_aliLogAllMoney"), 0) << "a record counts nothing; CountPayment does";
}

}  // namespace
