#pragma once
// The game's side of the host bridge (platform/host.h): the one receiver of the host's named
// callbacks, the configuration flags, payments, exit and toasts, and the run-wide owner of the
// purchases, the adverts and the seams they call the economy through.
//
// Every callback the host sends arrives at Route by name: the ones that matter for payments and
// videos are answered; the others are logged by name and ignored; an unknown name or a malformed
// argument is logged and never throws.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/adverts.h"
#include "app/platform_prices.h"
#include "app/purchase_seams.h"
#include "app/purchases.h"
#include "platform/singleton.h"

namespace eng {
class Engine;
class Host;
}  // namespace eng

namespace hexpop {

class HostBridge : public eng::Singleton<HostBridge> {
  friend class eng::Singleton<HostBridge>;

 public:
  static constexpr const char* kSingletonName = "HostBridge";

  // Becomes the receiver of the engine's host (when it has one). The shipped wiring does this
  // once the services exist.
  void Attach(eng::Engine& engine);
  // A callback from the host, by name; returns what was done with it ("ignored", ...), for the
  // log and the tests.
  enum class Handling { Handled, Ignored, Unknown, Malformed };
  Handling Route(const std::string& name, const std::string& arg);
  // The routing table: every name the host may send, and whether the game acts on it.
  static const std::vector<std::pair<std::string, Handling>>& RoutingTable();

  // ---- configuration flags ("getAppInfo"): on when "true" ("y" for the demo switches) ----
  bool Flag(std::string_view key) const;
  bool IsIAP() const { return Flag("iap"); }
  bool IsDemoAd() const { return Flag("demoAd"); }
  bool IsDemo() const { return Flag("demo"); }
  bool AdFlag() const { return Flag("ad_flag"); }
  std::string Language() const;

  // ---- calls out; without a host each does nothing and answers nothing ----
  std::optional<std::string> Call(std::string_view name, const std::vector<std::string>& args = {}) const;
  struct PayCallbacks {
    std::function<void(const std::string& order)> onSuccess;
    std::function<void(const std::string& message)> onFailure;
    std::function<void()> onCanceled;
  };
  // Asks the host to pay; each result reaches its callback once (success and failure a frame
  // after the host's answer, cancel at once), then the callbacks are forgotten.
  void Pay(int payId, const std::string& order, const std::string& name, int amount, PayCallbacks callbacks);
  void CheckPay(int payId, const std::string& order, PayCallbacks callbacks);
  void ShowToast(const std::string& text) const;
  void Exit(std::function<void()> onConfirm, std::function<void()> onCancel);

  PurchaseSeams seams;
  Purchases purchases;
  Adverts adverts;
  // The store's own prices, as it last sent them ("CommodityPricesSave").
  PlatformPrices prices;

 protected:
  HostBridge() = default;

 private:
  void OnPaySuccess(const std::string& order);
  void OnPayFailure(const std::string& message);
  void OnPayCanceled();
  PayCallbacks pay_;
  std::function<void()> exitConfirm_, exitCancel_;
};

}  // namespace hexpop
