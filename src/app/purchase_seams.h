#pragma once
// What payments and rewarded videos need from the economy above the application frame: the goods
// of a product, the goods of a reward id, and showing them. src/main/game_wiring.cpp connects
// each one (HostBridge::Instance().seams).
#include <string>

#include "platform/seam.h"

namespace hexpop {

struct PurchaseSeams : eng::SeamSet {
  PurchaseSeams() : SeamSet("purchase") {}

  // The goods of a paid product (its "ChinaPay" row). Called inside the StoreTransaction that
  // also marks the order granted: it writes the goods and nothing else, and shows nothing. False
  // when it could grant nothing (and wrote nothing): the order then stays open.
  eng::Seam<bool(const std::string& product)> grant{*this, "grant"};
  // After the grant has reached the disk: the pop-up of what the product gave.
  eng::Seam<void(const std::string& product)> showGoods{*this, "showGoods"};
  // The goods of a reward id and count (the reward dispatcher), with the two source names the
  // reward record keeps; called inside the transaction that counts the reward.
  eng::Seam<void(int rewardId, int count, const std::string& source1, const std::string& source2)> grantReward{
      *this, "grantReward"};
};

}  // namespace hexpop
