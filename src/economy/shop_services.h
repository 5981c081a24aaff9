#pragma once
// Everything the shop needs from the wallet, the reward dispatcher and the payments, in one
// place. The shop and the lives shop call only these; each is a plain function so that the day
// the wallet and the payments have their own homes, only this file changes.
#include <functional>
#include <string>
#include <string_view>

namespace hexpop {

// The two balances: diamonds ("DB_GOLD") and gold coins ("DB_GB").
int Diamonds();
int Coins();

// What a diamond spending is for, as the spending log counts it.
enum class SpendCategory : int { Booster = 1, Lives = 2, Shots = 3, Collector = 4, Exchange = 5, Props = 6 };

// Takes the amount when the balance holds it; false (and nothing taken) when it doesn't or the
// amount is not positive.
bool SpendDiamonds(int amount, SpendCategory category);
bool SpendCoins(int amount);

// Grants `count` of the good of a reward id (1..17); an id with no grant is logged and skipped.
void GrantReward(int rewardId, int count);

// Whether the platform sells anything: without it the shop shows no packs and no prices.
bool PaidProductsAvailable();
// Starts the purchase of a product row of "ChinaPay"; the goods come with the platform's reply.
void StartPurchase(const std::string& product);

// Whether a rewarded video can play now, and plays one: `done(true)` once it was watched.
bool RewardedVideosAvailable();
void PlayRewardedVideo(std::function<void(bool watched)> done);

// A text of the "Language" table in the player's language (English when it has none).
std::string ShopText(std::string_view id);

// Tests and screenshots choose what the platform offers.
void SetPaidProductsAvailableForTests(bool on);

}  // namespace hexpop
