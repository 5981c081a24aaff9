#include "app/host_bridge.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "app/notice_panel.h"
#include "app/test_pay_sheet.h"
#include "data/store.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/ui/ui.h"

namespace hexpop {

namespace {

using H = HostBridge::Handling;

eng::Host* CurrentHost() { return eng::Engine::Exists() ? eng::Engine::Get().host() : nullptr; }

// The pay point's price text for a product, as the host has it; "0.01$" when it has none.
std::string LocalPriceString(const std::string& payId) {
  const auto json = HostBridge::Instance().Call("getPayPoint", {payId});
  if (json && !json->empty()) {
    const nlohmann::json point = nlohmann::json::parse(*json, nullptr, false);
    if (point.is_object() && point.contains("localizedPriceString") && point["localizedPriceString"].is_string()) {
      std::string text = point["localizedPriceString"].get<std::string>();
      if (!text.empty()) return text;
    }
  }
  return "0.01$";
}

// A cloud result waits for a notice already on screen (the one that asked for it, usually) to
// close, but not for ever: after 5.5 s it shows over whatever is there.
eng::Routine ShowCloudResult(int notice) {
  co_await eng::Wait(0.5f);
  for (int i = 0; i < 10 && UI::Exists() && UI::Instance().LivePanel(UIPanelType::NoticePanel); ++i)
    co_await eng::Wait(0.5f);
  ShowNumberedNotice(notice);
}

}  // namespace

const std::vector<std::pair<std::string, H>>& HostBridge::RoutingTable() {
  static const std::vector<std::pair<std::string, H>> table = {
      // payments
      {"onPaySuccess", H::Handled},
      {"onPayFailure", H::Handled},
      {"onPayCanceled", H::Handled},
      {"onPaySuccessChina", H::Handled},
      {"onPaySuccessChinas", H::Handled},
      {"onPaySuccessChinaID", H::Handled},
      {"onPaySuccessChinaRewardID", H::Handled},
      {"PayError", H::Handled},
      {"CommodityPricesSave", H::Handled},
      // videos and adverts
      {"ReturnVideoHG", H::Handled},
      {"onAdRewarded", H::Handled},
      {"onAdClosed", H::Handled},
      {"onAdFailed", H::Handled},
      {"onAdLoaded", H::Handled},
      {"showBannerHG", H::Handled},
      {"PlayInterstitialAd", H::Handled},
      // notices: no video to show, a cloud save or load result
      {"adreturn0", H::Handled},
      {"firebasereturn", H::Handled},
      // the exit dialog
      {"onExitConfirm", H::Handled},
      {"onExitCancel", H::Handled},
      // what this edition leaves to others or does without: logged by name
      {"onInitSuccess", H::Ignored},
      {"onInitFailure", H::Ignored},
      {"onAdOpened", H::Ignored},
      {"onAdOpening", H::Ignored},
      {"onAdStarted", H::Ignored},
      {"onAdCompleted", H::Ignored},
      {"onAdLeftApplication", H::Ignored},
      {"onSuccess", H::Ignored},  // redemption codes: their panel's
      {"onFailure", H::Ignored},
      {"onCanceled", H::Ignored},
      {"PLAY_FINISH", H::Ignored},
      {"PLAY_FINISH3", H::Ignored},
      {"CheckPlayVideoTrue", H::Ignored},
      {"CheckPlayVideoTrueVIDEO", H::Ignored},
      {"CheckPlayVideoFalse", H::Ignored},
      {"CLICK_AD", H::Ignored},
      {"ShowAdTip", H::Ignored},
      {"ReturnshowMarket", H::Ignored},
      {"ReturnshowMarketOpen", H::Ignored},
      {"ShowQQQun", H::Ignored},
      {"HideQQQun", H::Ignored},
      {"ChangeText", H::Ignored},
      {"OpenQuit", H::Ignored},
      {"GameOnStart", H::Ignored},
      {"InitTimeChina", H::Ignored},
      {"SetversionCode", H::Ignored},
      {"LiuHai", H::Ignored},
      {"openTest", H::Ignored},
  };
  return table;
}

void HostBridge::Attach(eng::Engine& engine) {
  eng::Host* host = engine.host();
  if (!host) return;
  host->SetCallbackReceiver([](const std::string& name, const std::string& arg) {
    if (HostBridge::Exists()) HostBridge::Instance().Route(name, arg);
  });
  host->SetQueryHandler([](const std::string& name, const std::string& arg) -> std::optional<std::string> {
    if (name == "CheckAd") return std::string();
    if (name == "GetLocalPriceString") {
      const auto payId = PayIdOfProduct(arg);
      return LocalPriceString(payId ? std::to_string(*payId) : arg);
    }
    eng::Log::Warning("host asked the game \"" + name + "\", which it does not answer");
    return std::nullopt;
  });
  // A new engine is a new run: nothing waits for an answer from the last one.
  purchases = Purchases{};
  adverts = Adverts{};
  prices.Clear();
  pay_ = {};
  if (auto* desktop = dynamic_cast<eng::DesktopHost*>(host); desktop && desktop->store() == eng::DesktopStore::Sandbox)
    InstallTestPaySheet(*desktop);
  host->Call("init");
  adverts.LoadAll();
}

HostBridge::Handling HostBridge::Route(const std::string& name, const std::string& arg) {
  const auto& table = RoutingTable();
  const auto it = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == name; });
  if (it == table.end()) {
    eng::Log::Warning("host callback \"" + name + "\" is not one the game knows; ignored");
    return H::Unknown;
  }
  if (it->second == H::Ignored) {
    eng::Log::Info("host callback " + name + "(" + arg + ") ignored: this edition does nothing with it");
    return H::Ignored;
  }
  auto malformed = [&](const char* want) {
    eng::Log::Error("host callback " + name + ": argument \"" + arg + "\" is not " + want + "; ignored");
    return H::Malformed;
  };
  if (name == "onPaySuccess") {
    OnPaySuccess(arg);
  } else if (name == "onPayFailure") {
    OnPayFailure(arg);
  } else if (name == "onPayCanceled") {
    OnPayCanceled();
  } else if (name == "onPaySuccessChina" || name == "onPaySuccessChinas") {
    if (arg.empty()) return malformed("a product name");
    // Goods only for an order this game asked for: a bare product name can't tell a repeat.
    for (const std::string& order : Purchases::OpenOrders())
      if (Purchases::ProductOfOrder(order) == arg) {
        purchases.OnPaid(order);
        return H::Handled;
      }
    eng::Log::Error("host callback " + name + "(" + arg + "): no open order for that product; nothing granted");
  } else if (name == "onPaySuccessChinaID") {
    if (!ParseInt32Strict(arg)) return malformed("a pay point id");
    purchases.RememberMissedGrant(arg);
  } else if (name == "onPaySuccessChinaRewardID") {
    if (!ParseInt32Strict(arg)) return malformed("a pay point id");
    purchases.GrantMissed(arg);
  } else if (name == "PayError") {
    OnPayFailure("PayError");
  } else if (name == "CommodityPricesSave") {
    if (!prices.Save(arg)) return malformed("a price list \"productId#price|...\"");
  } else if (name == "ReturnVideoHG") {
    adverts.VideoRewarded();
  } else if (name == "onAdRewarded") {
    if (arg.empty() || arg == "RewardVideo") adverts.VideoRewarded();
  } else if (name == "onAdClosed" || name == "onAdFailed") {
    // A rewarded video that closes before its reward pays nothing; any advert used is reloaded.
    if (arg.find("RewardVideo") != std::string::npos || (name == "onAdFailed" && adverts.waiting()))
      adverts.VideoFailed();
    if (name == "onAdClosed" && arg != "Banner") adverts.LoadAll();
  } else if (name == "onAdLoaded") {
    eng::Log::Info("advert loaded: " + arg);
  } else if (name == "showBannerHG") {
    adverts.ShowBanner();
  } else if (name == "PlayInterstitialAd") {
    adverts.ShowInterstitial();
  } else if (name == "adreturn0") {
    ShowNumberedNotice(3);
  } else if (name == "firebasereturn") {
    // Results 1..4: saved, save failed, loaded, load failed.
    static constexpr int kNotices[] = {5, 6, 8, 9};
    const auto index = ParseInt32Strict(arg);
    if (!index) return malformed("a cloud result number");
    if (*index < 1 || *index > 4) {
      eng::Log::Warning("host callback firebasereturn(" + arg + "): no notice for that result; nothing shown");
      return H::Handled;
    }
    eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), ShowCloudResult(kNotices[*index - 1]), "cloud result");
  } else if (name == "onExitConfirm" || name == "onExitCancel") {
    auto fn = std::move(name == "onExitConfirm" ? exitConfirm_ : exitCancel_);
    exitConfirm_ = exitCancel_ = nullptr;
    if (fn) fn();
  }
  return H::Handled;
}

bool HostBridge::Flag(std::string_view key) const {
  const std::string value = Call("getAppInfo", {std::string(key)}).value_or("");
  return key == "demo" || key == "demoAd" ? value == "y" : value == "true";
}

std::string HostBridge::Language() const { return Call("getAppInfo", {"lang"}).value_or(""); }

std::optional<std::string> HostBridge::Call(std::string_view name, const std::vector<std::string>& args) const {
  eng::Host* host = CurrentHost();
  if (!host) return std::nullopt;
  return host->Call(name, args);
}

void HostBridge::Pay(int payId, const std::string& order, const std::string& name, int amount, PayCallbacks callbacks) {
  pay_ = std::move(callbacks);
  // The host's in-progress keys, unprefixed, as the phone's client writes them.
  {
    StoreTransaction t;
    RawStore::Instance().SetInt("payId", payId);
    RawStore::Instance().SetString("payCode", order);
    RawStore::Instance().SetString("payName", name);
  }
  Call("pay", {std::to_string(payId), order, name, std::to_string(amount)});
}

void HostBridge::CheckPay(int payId, const std::string& order, PayCallbacks callbacks) {
  pay_ = std::move(callbacks);
  Call("check_pay", {std::to_string(payId), order});
}

void HostBridge::OnPaySuccess(const std::string& order) {
  auto onSuccess = std::move(pay_.onSuccess);
  pay_ = {};
  // One frame later, once, as the phone's controller does.
  const std::string o = order;
  auto deliver = [onSuccess, o] {
    if (onSuccess)
      onSuccess(o);
    else if (HostBridge::Exists())
      HostBridge::Instance().purchases.OnPaid(o);  // a late answer: the ledger knows the order
  };
  if (eng::Engine::Exists())
    eng::Engine::Get().Post(deliver);
  else
    deliver();
}

void HostBridge::OnPayFailure(const std::string& message) {
  eng::Log::Info("onPayFailure ==== " + message);
  auto onFailure = std::move(pay_.onFailure);
  pay_ = {};
  if (!onFailure) return;
  if (eng::Engine::Exists())
    eng::Engine::Get().Post([onFailure, message] { onFailure(message); });
  else
    onFailure(message);
}

void HostBridge::OnPayCanceled() {
  auto onCanceled = std::move(pay_.onCanceled);
  pay_ = {};
  if (onCanceled) onCanceled();
}

void HostBridge::ShowToast(const std::string& text) const { Call("showToast", {text, "0"}); }

void HostBridge::Exit(std::function<void()> onConfirm, std::function<void()> onCancel) {
  exitConfirm_ = std::move(onConfirm);
  exitCancel_ = std::move(onCancel);
  Call("onExit");
}

}  // namespace hexpop
