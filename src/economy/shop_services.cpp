#include "economy/shop_services.h"

#include <optional>
#include "locale_audio/texts.h"

#include "app/adverts.h"
#include "app/host_bridge.h"
#include "app/purchases.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "platform/log.h"

namespace hexpop {

namespace {
std::optional<bool>& PaidProductsOverride() {
  static std::optional<bool> on;
  return on;
}
}  // namespace

int Diamonds() { return Wallet::Diamonds(); }
int Coins() { return Wallet::Coins(); }

bool SpendDiamonds(int amount, SpendCategory category) { return Wallet::SpendDiamonds(amount, category); }
bool SpendCoins(int amount) { return Wallet::SpendCoins(amount); }

bool PaidProductsAvailable() {
  if (PaidProductsOverride()) return *PaidProductsOverride();
  // Prices only where the store sells and the goods can be given.
  HostBridge& bridge = HostBridge::Instance();
  return bridge.IsIAP() && !bridge.seams.grant.off();
}
void SetPaidProductsAvailableForTests(bool on) { PaidProductsOverride() = on; }

void StartPurchase(const std::string& product) {
  if (!DataManager::Instance().productTable.TryGet(product, "payid")) {
    eng::Log::Error("ChinaPay: no product row \"" + product + "\"");
    return;
  }
  // The novice pack is sold once: a second one would be paid for a gift that is not given again.
  if (product == "yiyuantehuilibao" && GetKeyInt("DB_XINSHOULIBAO", 0) >= 1) {
    eng::Log::Info("purchase of yiyuantehuilibao refused: the novice pack was bought already");
    return;
  }
  HostBridge::Instance().purchases.Buy(product);
}

bool RewardedVideosAvailable() { return HostBridge::Instance().adverts.HasVideo(); }

void PlayRewardedVideo(VideoUse use, std::function<void(bool)> done) {
  HostBridge::Instance().adverts.ShowRewardedVideo(use, std::move(done));
}

std::string ShopText(std::string_view id) { return LocalisedText(id); }

}  // namespace hexpop
