// The host bridge: when callbacks arrive, what the desktop stand-in answers, what the scripted
// host records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"

using namespace eng;

namespace {

struct Received {
  std::string name, arg;
  int frame;
  bool on_main_thread;
  bool operator==(const Received&) const = default;
};

class HostTest : public ::testing::Test {
 protected:
  void Listen(Host& host) {
    auto main = std::this_thread::get_id();
    host.SetCallbackReceiver([this, main](const std::string& name, const std::string& arg) {
      got.push_back({name, arg, Time::frameCount(), std::this_thread::get_id() == main});
    });
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& r : got) out.push_back(r.name);
    return out;
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) e.Tick(dt);
  }
  Engine e;
  std::vector<Received> got;
};

TEST_F(HostTest, CallbacksArriveInOrderOnTheMainThreadAFrameLater) {
  ScriptedHost host;
  Listen(host);
  Frames(2);
  host.QueueCallback("onPaySuccessChinaID", "gold_1");
  std::thread([&] { host.QueueCallback("LiuHai", "88"); }).join();
  host.QueueCallback("GameOnStart");
  EXPECT_TRUE(got.empty()) << "never inside the send";
  EXPECT_EQ(host.pendingCallbacks(), 3);
  Frames(1);
  EXPECT_EQ(got,
            (std::vector<Received>{
                {"onPaySuccessChinaID", "gold_1", 3, true}, {"LiuHai", "88", 3, true}, {"GameOnStart", "", 3, true}}));
  EXPECT_EQ(host.pendingCallbacks(), 0);
}

TEST_F(HostTest, ACallbackSentWhileHandlingOneWaitsForTheNextFrame) {
  ScriptedHost host;
  host.SetCallbackReceiver([&](const std::string& name, const std::string&) {
    got.push_back({name, "", Time::frameCount(), true});
    if (name == "first") host.QueueCallback("second");
  });
  host.QueueCallback("first");
  Frames(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"first"}));
  Frames(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(got[1].frame, 2);
}

TEST_F(HostTest, CallbacksWithoutAReceiverOrAHostAreDropped) {
  int warnings = Log::Count(LogLevel::Warning);
  {
    ScriptedHost host;
    host.QueueCallback("ShowAdTip");
    Frames(1);
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << "a dropped callback is logged";
    Listen(host);
    Frames(1);
    EXPECT_TRUE(got.empty()) << "a dropped callback does not come back later";
    host.QueueCallback("PLAY_FINISH");
  }
  Frames(1);
  EXPECT_TRUE(got.empty()) << "nothing arrives from a host that is gone";
}

TEST_F(HostTest, ScriptedHostRecordsCallsAnswersAndReplies) {
  ScriptedHost host;
  Listen(host);
  host.Answer("isRewardVideoAdLoaded", "true");
  host.ReplyWith("pay", "onPaySuccess", "gem_6");
  EXPECT_EQ(host.Call("isRewardVideoAdLoaded"), "true");
  EXPECT_EQ(host.Call("pay", {"gem_6", "006", "6 gems", "600"}), std::nullopt);
  EXPECT_EQ(host.Call("pay", {"gem_6", "006", "6 gems", "600"}), std::nullopt);
  EXPECT_EQ(host.Call("showToast", {"hello", "0"}), std::nullopt);
  EXPECT_EQ(host.CountCalls("pay"), 2);
  EXPECT_EQ(host.calls().back(), (ScriptedHost::CallRecord{"showToast", {"hello", "0"}}));
  Frames(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"onPaySuccess", "onPaySuccess"}));
  EXPECT_EQ(got[0].arg, "gem_6");
}

TEST_F(HostTest, TheHostAsksTheGameSynchronously) {
  ScriptedHost host;
  EXPECT_EQ(host.AskGame("CheckAd"), std::nullopt) << "no handler yet";
  host.SetQueryHandler([](const std::string& name, const std::string& arg) -> std::optional<std::string> {
    if (name == "GetLocalPriceString") return "$" + arg;
    if (name == "CheckAd") return "";
    return std::nullopt;
  });
  EXPECT_EQ(host.AskGame("GetLocalPriceString", "0.99"), "$0.99");
  EXPECT_EQ(host.AskGame("CheckAd"), "");
  EXPECT_EQ(host.AskGame("Unknown"), std::nullopt);
}

// ------------------------------------------------------------------ desktop stand-in

TEST_F(HostTest, DesktopPaymentEndsAfterItsDelayAsSet) {
  struct Case {
    DesktopHost::PayOutcome outcome;
    const char* callback;
    const char* arg_contains;
  };
  const Case cases[] = {
      {DesktopHost::PayOutcome::Succeed, "onPaySuccess", "002"},  // the order it was given
      {DesktopHost::PayOutcome::Fail, "onPayFailure", "gold_2"},
      {DesktopHost::PayOutcome::Cancel, "onPayCanceled", "gold_2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callback);
    got.clear();
    DesktopHost::Settings s;
    s.pay = c.outcome;
    s.pay_seconds = 1.0;
    DesktopHost host(s);
    Listen(host);
    Time::SetTimeScale(0);  // the game may stop its clock while the store is open
    host.Call("pay", {"gold_2", "002", "200 gold", "200"});
    Frames(4, 0.2);
    EXPECT_TRUE(got.empty()) << "still paying";
    Frames(2, 0.2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, c.callback);
    EXPECT_NE(got[0].arg.find(c.arg_contains), std::string::npos) << got[0].arg;
    Time::SetTimeScale(1);
  }
}

TEST_F(HostTest, DesktopRewardedAdvertPlaysAndEndsWithItsReward) {
  DesktopHost::Settings s;
  s.ad_seconds = 2.0;
  DesktopHost host(s);
  Listen(host);
  EXPECT_EQ(host.Call("isRewardVideoAdLoaded"), "false");
  host.Call("showRewardVideoAd");
  host.Call("loadRewardVideoAd");
  Frames(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"onAdFailed", "onAdLoaded"}));
  EXPECT_EQ(host.Call("isRewardVideoAdLoaded"), "true");

  got.clear();
  host.Call("showRewardVideoAd");
  Frames(1, 0.5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"onAdOpened", "onAdStarted"}));
  Frames(4, 0.5);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"onAdOpened", "onAdStarted", "onAdCompleted", "onAdRewarded", "onAdClosed"}));
  EXPECT_EQ(host.Call("isRewardVideoAdLoaded"), "false") << "an advert plays once";
}

TEST_F(HostTest, DesktopWithoutAdvertsFailsTheLoad) {
  DesktopHost::Settings s;
  s.ads_available = false;
  DesktopHost host(s);
  Listen(host);
  host.Call("loadInterstitialAd");
  Frames(1);
  ASSERT_EQ(Names(), (std::vector<std::string>{"onAdFailed"}));
  EXPECT_FALSE(got[0].arg.empty()) << "the failure says why";
}

TEST_F(HostTest, DesktopExitDialogAndCodeRedemptionAnswerAsSet) {
  struct Case {
    bool confirms;
    std::string excode_reply;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, R"({"gold":100})", {"onExitConfirm", "onSuccess"}},
      {false, "", {"onExitCancel", "onFailure"}},
  };
  for (const auto& c : cases) {
    got.clear();
    DesktopHost::Settings s;
    s.exit_confirms = c.confirms;
    s.excode_reply = c.excode_reply;
    DesktopHost host(s);
    Listen(host);
    host.Call("onExit");
    host.Call("excode", {"HEX-1234"});
    Frames(1);
    EXPECT_EQ(Names(), c.expected);
    if (!c.excode_reply.empty()) {
      EXPECT_EQ(got[1].arg, c.excode_reply);
    }
  }
}

TEST_F(HostTest, DesktopAnswersAppInfoAndAppTexts) {
  DesktopHost host;
  for (const char* key : {"iap", "excode", "help", "privacy", "protocol", "more", "moreAd", "reward_video", "ad_flag",
                          "cadpa", "demo", "demoAd", "lang"}) {
    auto v = host.Call("getAppInfo", {key});
    ASSERT_TRUE(v.has_value()) << key;
    EXPECT_FALSE(v->empty()) << key;
  }
  EXPECT_EQ(host.Call("getAppInfo", {"no_such_key"}), "");
  host.SetAppInfo("demo", "y");
  EXPECT_EQ(host.Call("getAppInfo", {"demo"}), "y");
  EXPECT_EQ(host.Call("getAppVersionName"), HEXPOP_VERSION);
  for (const char* call : {"getChannel", "getAppName", "getPackageName", "getAppVersionCode"})
    EXPECT_FALSE(host.Call(call).value_or("").empty()) << call;
  EXPECT_EQ(host.Call("isStartFromGameCenter"), "false");
}

TEST_F(HostTest, DesktopPayPointsAreJsonWithTheFieldsTheStoreReads) {
  DesktopHost host;
  host.SetPayPoint({"gold_1", "001", "100 gold", "a bag of gold", 600, "CNY"});
  EXPECT_EQ(host.Call("getPayPoint", {"none"}), std::nullopt);
  auto one = nlohmann::json::parse(host.Call("getPayPoint", {"gold_1"}).value());
  for (const char* field : {"id", "code", "name", "price", "desc", "isoCurrencyCode", "localizedPrice",
                            "localizedPriceString", "localizedName", "localizedDesc"})
    EXPECT_TRUE(one.contains(field)) << field;
  EXPECT_EQ(one["localizedPrice"], "6.00");
  auto all = nlohmann::json::parse(host.Call("getPayPoints").value());
  ASSERT_TRUE(all.is_array());
  EXPECT_EQ(all.size(), 1u);
}

TEST_F(HostTest, DesktopKnowsEveryCallAndReportsAnUnknownOneOnce) {
  DesktopHost host;
  int warnings = Log::Count(LogLevel::Warning);
  for (const auto& name : DesktopHost::KnownCalls()) host.Call(name, {"a", "b", "c", "1"});
  host.Call("showToast", {"Saved", "0"});
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings);
  EXPECT_EQ(host.toasts().back(), "Saved");

  host.Call("vibrate");
  host.Call("vibrate");
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
}

}  // namespace
