#include "platform/host.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace eng {

// ------------------------------------------------------------------ Host

struct Host::Shared {
  Engine* engine = nullptr;
  // Main thread only.
  bool alive = true;
  Receiver receiver;
  QueryHandler query;
  std::atomic<int> pending{0};
};

namespace {

// Re-posts itself once a frame until its time has come; then hands the callback over.
struct Delivery {
  std::shared_ptr<void> keep;  // the Host's shared state
  Host::Receiver* receiver;    // inside `keep`
  const bool* alive;           // inside `keep`
  std::atomic<int>* pending;   // inside `keep`
  Engine* engine;
  std::string name, arg;
  double delay = 0;
  double due = -1;  // unscaled time; set on the main thread at the first run

  void operator()() {
    if (!*alive) return;
    if (delay > 0) {
      double now = engine->time().unscaledTime;
      if (due < 0) due = now + delay;
      if (now + 1e-9 < due) {
        engine->Post(*this);
        return;
      }
    }
    --*pending;
    if (!*receiver) {
      Log::Warning("host callback " + name + "(" + arg + ") dropped: nothing receives host callbacks");
      return;
    }
    (*receiver)(name, arg);
  }
};

}  // namespace

Host::Host() : shared_(std::make_shared<Shared>()) { shared_->engine = &Engine::Get(); }

Host::~Host() { shared_->alive = false; }

void Host::SetCallbackReceiver(Receiver receiver) { shared_->receiver = std::move(receiver); }
void Host::SetQueryHandler(QueryHandler handler) { shared_->query = std::move(handler); }

void Host::SendCallback(std::string name, std::string arg) { SendCallbackAfter(0, std::move(name), std::move(arg)); }

void Host::SendCallbackAfter(double seconds, std::string name, std::string arg) {
  ++shared_->pending;
  Shared* s = shared_.get();
  shared_->engine->Post(
      Delivery{shared_, &s->receiver, &s->alive, &s->pending, s->engine, std::move(name), std::move(arg), seconds});
}

std::optional<std::string> Host::AskGame(const std::string& name, const std::string& arg) {
  if (!shared_->query) return std::nullopt;
  return shared_->query(name, arg);
}

int Host::pendingCallbacks() const { return shared_->pending; }

void Host::ReportUnknownCall(std::string_view name) {
  if (reported_unknown_.insert(std::string(name)).second)
    Log::Warning("host call \"" + std::string(name) + "\" is not known to this host; it does nothing");
}

// ------------------------------------------------------------------ DesktopHost

namespace {
const char* const kAdKinds[] = {"RewardVideo", "Interstitial", "FullScreen", "Banner"};

std::string Arg(const HostArgs& args, size_t i) { return i < args.size() ? args[i] : std::string(); }
}  // namespace

const std::set<std::string, std::less<>>& DesktopHost::KnownCalls() {
  static const std::set<std::string, std::less<>> calls = [] {
    std::set<std::string, std::less<>> s{"init",
                                         "pay",
                                         "check_pay",
                                         "getPayPoint",
                                         "getPayPoints",
                                         "getConfig",
                                         "getChannel",
                                         "getAppName",
                                         "getPackageName",
                                         "getAppVersionName",
                                         "getAppVersionCode",
                                         "getAppInfo",
                                         "logEvent",
                                         "showToast",
                                         "onExit",
                                         "excode",
                                         "openTerms",
                                         "openPrivacy",
                                         "onMoreGame",
                                         "startFromGameCenter",
                                         "hideFloatAd",
                                         "showFloatAd",
                                         "isStartFromGameCenter",
                                         "hideBannerAd",
                                         "HideSplash",
                                         "OpenHelp",
                                         "OpenPrivacy",
                                         "openStorePage",
                                         "scheduleLocalNotification",
                                         "clearLocalNotifications"};
    for (const char* kind : kAdKinds) {
      std::string k = kind;
      s.insert("load" + k + "Ad");
      s.insert("is" + k + "AdLoaded");
      s.insert("show" + k + "Ad");
      s.insert("destroy" + k + "Ad");
    }
    return s;
  }();
  return calls;
}

DesktopHost::DesktopHost() : DesktopHost(Settings{}) {}

DesktopHost::DesktopHost(Settings settings) : settings_(std::move(settings)) {
  texts_ = {{"getConfig", ""},
            {"getChannel", "desktop"},
            {"getAppName", "hexpop"},
            {"getPackageName", "org.hexpop.game"},
            {"getAppVersionName", HEXPOP_VERSION},
            {"getAppVersionCode", "1"}};
  // The literals a phone's configuration answers: "true"/"false", and "y"/"n" for the demo
  // switches. This host offers purchases, codes, the help and legal pages and rewarded adverts,
  // no cross-promotion and no demo mode.
  app_info_ = {{"iap", "true"},      {"excode", "true"}, {"help", "true"},    {"privacy", "true"},
               {"protocol", "true"}, {"more", "false"},  {"moreAd", "false"}, {"reward_video", "true"},
               {"ad_flag", "true"},  {"cadpa", "false"}, {"demo", "n"},       {"demoAd", "n"},
               {"lang", "en"}};
}

DesktopHost::DesktopHost(DesktopStore store) : DesktopHost() {
  store_ = store;
  if (store == DesktopStore::None) {
    // Nothing for sale, every rewarded video in demo mode, no banner and no interstitial.
    app_info_["iap"] = "false";
    app_info_["ad_flag"] = "false";
    app_info_["demoAd"] = "y";
    settings_.ads_available = false;
    settings_.pay = PayOutcome::Fail;
  } else {
    settings_.pay = PayOutcome::Sheet;
  }
}

namespace {
constexpr const char* kApprovedKey = "SandboxStorePaid";
}

std::set<std::string> DesktopHost::ApprovedOrders() const {
  std::set<std::string> out;
  Prefs* prefs = Engine::Get().prefs();
  if (!prefs) return out;
  const std::string list = prefs->GetString(kApprovedKey);
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) out.insert(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void DesktopHost::AnswerPay(const std::string& order, PayOutcome outcome) {
  switch (outcome) {
    case PayOutcome::Succeed: {
      if (Prefs* prefs = Engine::Get().prefs(); prefs && !ApprovedOrders().count(order))
        prefs->SetString(kApprovedKey, prefs->GetString(kApprovedKey) + order + ",");
      SendCallback("onPaySuccess", order);
      break;
    }
    case PayOutcome::Fail: SendCallback("onPayFailure", "payment for " + order + " declined"); break;
    case PayOutcome::Cancel: SendCallback("onPayCanceled", order); break;
    case PayOutcome::Sheet: break;
  }
}

void DesktopHost::SetPayPoint(PayPoint point) {
  std::string id = point.id;
  pay_points_[id] = std::move(point);
}

std::string DesktopHost::PayPointJson(const PayPoint& p) const {
  char price[32];
  std::snprintf(price, sizeof price, "%d.%02d", p.price / 100, p.price % 100);
  nlohmann::json j = {{"id", p.id},
                      {"code", p.code},
                      {"name", p.name},
                      {"price", p.price},
                      {"desc", p.desc},
                      {"isoCurrencyCode", p.currency},
                      {"localizedPrice", price},
                      {"localizedPriceString", std::string(price) + " " + p.currency},
                      {"localizedName", p.name},
                      {"localizedDesc", p.desc}};
  return j.dump();
}

std::optional<std::string> DesktopHost::Ad(std::string_view verb, std::string_view kind_view) {
  std::string kind(kind_view);
  if (verb == "load") {
    if (!settings_.ads_available) {
      SendCallback("onAdFailed", "no " + kind + " advert available");
      return std::nullopt;
    }
    loaded_ads_.insert(kind);
    SendCallback("onAdLoaded", kind);
    return std::nullopt;
  }
  if (verb == "is") return loaded_ads_.count(kind) ? "true" : "false";
  if (verb == "destroy") {
    loaded_ads_.erase(kind);
    return std::nullopt;
  }
  // show
  if (!loaded_ads_.count(kind)) {
    SendCallback("onAdFailed", "no " + kind + " advert loaded");
    return std::nullopt;
  }
  SendCallback("onAdOpened", kind);
  SendCallback("onAdStarted", kind);
  if (kind == "Banner") return std::nullopt;  // stays up until hidden
  loaded_ads_.erase(kind);
  if (kind == "RewardVideo") {
    SendCallbackAfter(settings_.ad_seconds, "onAdCompleted", kind);
    SendCallbackAfter(settings_.ad_seconds, "onAdRewarded", kind);
  }
  SendCallbackAfter(settings_.ad_seconds, "onAdClosed", kind);
  return std::nullopt;
}

std::optional<std::string> DesktopHost::Call(std::string_view name, const HostArgs& args) {
  if (auto it = texts_.find(name); it != texts_.end()) return it->second;
  if (name == "getAppInfo") {
    auto it = app_info_.find(Arg(args, 0));
    return it == app_info_.end() ? std::string() : it->second;
  }
  if (name == "init") {
    SendCallback("onInitSuccess");
    return std::nullopt;
  }
  if (name == "pay") {
    // payId, code, name, amount
    const std::string id = Arg(args, 0);
    // The success names the order (the code) when the game gave one.
    const std::string order = Arg(args, 1).empty() ? id : Arg(args, 1);
    Log::Info("desktop host: paying for " + id + " (" + Arg(args, 2) + ", " + Arg(args, 3) + ")");
    switch (settings_.pay) {
      case PayOutcome::Sheet:
        if (pay_sheet_)
          pay_sheet_({id, order, Arg(args, 2), Arg(args, 3)});
        else
          Log::Info("desktop host: order " + order + " waits for its answer");
        break;
      case PayOutcome::Succeed: SendCallbackAfter(settings_.pay_seconds, "onPaySuccess", order); break;
      case PayOutcome::Fail:
        SendCallbackAfter(settings_.pay_seconds, "onPayFailure", "payment for " + id + " declined");
        break;
      case PayOutcome::Cancel: SendCallbackAfter(settings_.pay_seconds, "onPayCanceled", id); break;
    }
    return std::nullopt;
  }
  if (name == "check_pay") {
    // payId, code: an order this store approved is paid; anything else is not.
    const std::string order = Arg(args, 1).empty() ? Arg(args, 0) : Arg(args, 1);
    if (store_ == DesktopStore::Sandbox && ApprovedOrders().count(order))
      SendCallback("onPaySuccess", order);
    else
      SendCallback("onPayFailure", "no unfinished payment for " + order);
    return std::nullopt;
  }
  if (name == "getPayPoint") {
    auto it = pay_points_.find(Arg(args, 0));
    if (it == pay_points_.end()) return std::nullopt;
    return PayPointJson(it->second);
  }
  if (name == "getPayPoints") {
    nlohmann::json all = nlohmann::json::array();
    for (const auto& [id, p] : pay_points_) all.push_back(nlohmann::json::parse(PayPointJson(p)));
    return all.dump();
  }
  if (name == "logEvent") {
    // name, parameters (a JSON object text)
    if (event_log_)
      event_log_->Write(Clock::Get().NowMs() / 1000, Arg(args, 0), Arg(args, 1));
    else
      Log::Info("event " + Arg(args, 0) + " " + Arg(args, 1));
    return std::nullopt;
  }
  if (name == "showToast") {
    toasts_.push_back(Arg(args, 0));
    Log::Info("toast: " + Arg(args, 0));
    return std::nullopt;
  }
  if (name == "onExit") {
    SendCallback(settings_.exit_confirms ? "onExitConfirm" : "onExitCancel");
    return std::nullopt;
  }
  if (name == "excode") {
    if (settings_.excode_reply.empty())
      SendCallback("onFailure", "codes can't be redeemed on this machine");
    else
      SendCallback("onSuccess", settings_.excode_reply);
    return std::nullopt;
  }
  if (name == "scheduleLocalNotification") {
    // seconds, text: a desktop has no notification centre to put it in.
    Log::Info("desktop host: a notification in " + Arg(args, 0) + " s would say \"" + Arg(args, 1) + "\"");
    return std::nullopt;
  }
  if (name == "clearLocalNotifications") {
    Log::Info("desktop host: pending notifications cleared");
    return std::nullopt;
  }
  if (name == "isStartFromGameCenter") return "false";
  if (name == "hideBannerAd") {
    loaded_ads_.erase("Banner");
    SendCallback("onAdClosed", "Banner");
    return std::nullopt;
  }
  for (const char* kind : kAdKinds) {
    std::string k = kind;
    if (name == "load" + k + "Ad") return Ad("load", k);
    if (name == "is" + k + "AdLoaded") return Ad("is", k);
    if (name == "show" + k + "Ad") return Ad("show", k);
    if (name == "destroy" + k + "Ad") return Ad("destroy", k);
  }
  if (KnownCalls().count(name)) {
    // Pages and promotions that open outside the game: nothing to show here.
    Log::Info("desktop host: " + std::string(name));
    return std::nullopt;
  }
  ReportUnknownCall(name);
  return std::nullopt;
}

// ------------------------------------------------------------------ ScriptedHost

void ScriptedHost::ReplyWith(std::string name, std::string callback, std::string arg) {
  replies_[std::move(name)].emplace_back(std::move(callback), std::move(arg));
}

std::optional<std::string> ScriptedHost::Call(std::string_view name, const HostArgs& args) {
  calls_.push_back({std::string(name), args});
  if (auto it = replies_.find(name); it != replies_.end())
    for (const auto& [cb, arg] : it->second) SendCallback(cb, arg);
  if (auto it = answers_.find(name); it != answers_.end()) return it->second;
  return std::nullopt;
}

int ScriptedHost::CountCalls(std::string_view name) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&](const CallRecord& c) { return c.name == name; }));
}

}  // namespace eng
