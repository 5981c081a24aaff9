#pragma once
// What the shop and the lives shop need from the wallet, the payments and the adverts, in one
// place: the balances and spendings of the wallet (economy/wallet.h), the host's store
// (app/purchases.h) and its rewarded videos (app/adverts.h). Goods go through the reward
// dispatcher (economy/reward_dispatcher.h).
#include <functional>
#include <string>
#include <string_view>

#include "app/adverts.h"
#include "economy/wallet.h"

namespace hexpop {

// The two balances: diamonds ("DB_GOLD") and gold coins ("DB_GB").
int Diamonds();
int Coins();

// Takes the amount when the balance holds it; false (and nothing taken) when it doesn't or the
// amount is not positive.
bool SpendDiamonds(int amount, SpendCategory category);
bool SpendCoins(int amount);

// Whether the platform sells anything: without it the shop shows no packs and no prices.
bool PaidProductsAvailable();
// Starts the purchase of a product row of "ChinaPay"; the goods come with the platform's reply.
void StartPurchase(const std::string& product);

// Whether a rewarded video can play now, and plays one: `done(true)` once it was watched.
bool RewardedVideosAvailable();
// `use` says what the video is for: the free-video ladder grants its row itself.
void PlayRewardedVideo(VideoUse use, std::function<void(bool watched)> done);

// A text of the "Language" table in the player's language (English when it has none).
std::string ShopText(std::string_view id);

// Tests and screenshots choose what the platform offers.
void SetPaidProductsAvailableForTests(bool on);

}  // namespace hexpop
