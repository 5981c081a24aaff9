#include "app/purchases.h"

#include "locale_audio/texts.h"

#include <algorithm>

#include "app/app_store.h"
#include "app/host_bridge.h"
#include "app/notice_panel.h"
#include "app/pay_mask.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {

namespace {

// The ledger: one order per purchase asked of the host.
constexpr const char* kSerialKey = "DB_PayOrderSerial";
constexpr const char* kOpenKey = "DB_PayOrdersOpen";  // open order ids, each followed by ","
std::string ProductKey(const std::string& order) { return "DB_PayOrder_" + order; }
std::string GrantedKey(const std::string& order) { return "DB_PayOrderGranted_" + order; }

double Now() { return eng::Engine::Exists() ? eng::Engine::Get().time().unscaledTime : 0; }

void SetOpenOrders(const std::vector<std::string>& orders) {
  std::string list;
  for (const std::string& o : orders) list += o + ",";
  SetKeyString(kOpenKey, list);
}

void CloseOrder(const std::string& order) {
  std::vector<std::string> open = Purchases::OpenOrders();
  open.erase(std::remove(open.begin(), open.end(), order), open.end());
  SetOpenOrders(open);
  // The host's in-progress keys belong to the order asked last; an older order leaves them.
  if (RawStore::Instance().GetString("payCode") == order)
    for (const char* key : {"payId", "payCode", "payName", "_productId"}) Store().DeleteKey(key);
}

void SayNotPaid(const char* id) { ShowNotice(BridgeText(id)); }

}  // namespace

std::optional<int> PayIdOfProduct(const std::string& product) {
  const eng::TextTable& table = DataManager::Instance().productTable;
  if (!table.Has(product)) {
    eng::Log::Error("purchase: product \"" + product + "\" has no row in the ChinaPay table");
    return std::nullopt;
  }
  const std::optional<int> id = table.TryGetInt(product, "payid");
  if (!id || *id <= 0) {
    const std::string* raw = table.TryGet(product, "payid");
    eng::Log::Error("purchase: ChinaPay row \"" + product + "\" column \"payid\" holds \"" + (raw ? *raw : "") +
                    "\", not a pay point id");
    return std::nullopt;
  }
  return id;
}

std::string BridgeText(const std::string& id) { return LocalisedText(id); }

std::vector<std::string> Purchases::OpenOrders() {
  std::vector<std::string> out;
  const std::string list = GetKeyString(kOpenKey);
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::optional<std::string> Purchases::ProductOfOrder(const std::string& order) {
  if (order.empty() || !HasKey(ProductKey(order))) return std::nullopt;
  return GetKeyString(ProductKey(order));
}

bool Purchases::Granted(const std::string& order) { return GetKeyInt(GrantedKey(order), 0) == 1; }

bool Purchases::awaitingAnswer() const { return !asked_.empty() && Now() - askedAt_ < kAnswerWaitSeconds; }

Purchases::Start Purchases::Buy(const std::string& product) {
  HostBridge& bridge = HostBridge::Instance();
  if (!bridge.IsIAP()) {
    eng::Log::Info("purchase of " + product + " refused: this store sells nothing");
    return Start::NoStore;
  }
  if (bridge.seams.grant.off()) {
    // Without the economy the goods could not be given: nothing is sold, so nothing is lost.
    eng::Log::Error("purchase of " + product +
                    " refused: nothing answers purchase.grant, so its goods could not be given");
    SayNotPaid("PayFailed");
    return Start::NoStore;
  }
  if (awaitingAnswer()) {
    eng::Log::Info("purchase of " + product + " waits: order " + asked_ + " has no answer yet");
    return Start::Busy;
  }
  const std::optional<int> payId = PayIdOfProduct(product);
  if (!payId) {
    SayNotPaid("PayFailed");
    return Start::UnknownProduct;
  }
  analytics::Event("ClickPay_" + product, "");
  std::string order;
  {
    // The order reaches the disk before the host hears of it.
    StoreTransaction t;
    const int32_t serial = AddKeyInt(kSerialKey, 1);
    order = std::to_string(NowStamp()) + "-" + std::to_string(serial);
    SetKeyString(ProductKey(order), product);
    std::vector<std::string> open = OpenOrders();
    open.push_back(order);
    SetOpenOrders(open);
    RawStore::Instance().SetString("_productId", product);
  }
  asked_ = order;
  askedAt_ = Now();
  HostBridge::PayCallbacks callbacks;
  callbacks.onSuccess = [this, order](const std::string& answered) { OnPaid(answered.empty() ? order : answered); };
  callbacks.onFailure = [this](const std::string& message) { OnFailed(message); };
  callbacks.onCanceled = [this] { OnCanceled(); };
  // Up before the host hears of it: a store's own sheet then opens over the mask, not under it.
  ShowPayMask();
  bridge.Pay(*payId, order, product, 0, std::move(callbacks));
  return Start::Asked;
}

bool Purchases::OnPaid(const std::string& answered) {
  const std::string order = answered.empty() ? asked_ : answered;
  if (order == asked_) asked_.clear();
  ClosePayMask();
  const std::optional<std::string> product = ProductOfOrder(order);
  if (!product) {
    eng::Log::Error("purchase: the host reports order \"" + order +
                    "\" paid, but no such order was asked; nothing granted");
    return false;
  }
  PurchaseSeams& seams = HostBridge::Instance().seams;
  if (seams.grant.off()) {
    eng::Log::Error("purchase: order " + order + " (" + *product +
                    ") is paid but its goods can't be granted in this version; it stays open");
    return false;
  }
  if (Granted(order)) {
    eng::Log::Warning("purchase: order " + order + " (" + *product + ") was granted already; nothing granted");
    StoreTransaction t;
    CloseOrder(order);
    return false;
  }
  {
    // The goods and the order's mark reach the disk in one commit, or neither does.
    StoreTransaction t;
    if (!seams.grant(*product)) {
      eng::Log::Error("purchase: order " + order + " (" + *product +
                      ") is paid but its goods could not be granted; it stays open for a later restore");
      return false;
    }
    SetKeyInt(GrantedKey(order), 1);
    CloseOrder(order);
  }
  eng::Log::Info("purchase: order " + order + " granted " + *product);
  seams.showGoods(*product);
  return true;
}

void Purchases::OnFailed(const std::string& message) {
  eng::Log::Info("purchase: order " + asked_ + " failed: " + message);
  if (!asked_.empty()) {
    StoreTransaction t;
    CloseOrder(asked_);
  }
  asked_.clear();
  ClosePayMask();
  SayNotPaid("PayFailed");
}

void Purchases::OnCanceled() {
  eng::Log::Info("purchase: order " + asked_ + " cancelled");
  if (!asked_.empty()) {
    StoreTransaction t;
    CloseOrder(asked_);
  }
  asked_.clear();
  ClosePayMask();
  SayNotPaid("PayCanceled");
}

void Purchases::RestoreOnMapStart() {
  if (awaitingAnswer()) return;
  HostBridge& bridge = HostBridge::Instance();
  for (const std::string& order : OpenOrders()) {
    const std::optional<std::string> product = ProductOfOrder(order);
    const std::optional<int> payId = product ? PayIdOfProduct(*product) : std::nullopt;
    if (!payId) {
      eng::Log::Error("purchase: open order \"" + order + "\" names no product with a pay point; left as it is");
      continue;
    }
    // A success comes back as a late answer and goes to the ledger; a failure only logs.
    bridge.CheckPay(*payId, order, {});
  }
}

void Purchases::RememberMissedGrant(const std::string& payId) {
  SetKeyInt("BUFAPay", ParseInt32Strict(payId).value_or(0));
}

bool Purchases::GrantMissed(const std::string& payId) {
  const std::optional<int32_t> id = ParseInt32Strict(payId);
  StoreTransaction t;
  Store().DeleteKey(StoredName("BUFAPay"));
  for (const std::string& order : OpenOrders()) {
    const std::optional<std::string> product = ProductOfOrder(order);
    if (product && id && DataManager::Instance().productTable.TryGetInt(*product, "payid") == *id) return OnPaid(order);
  }
  eng::Log::Error("purchase: the host restores pay point " + payId + ", but no open order is for it; nothing granted");
  return false;
}

}  // namespace hexpop
