#pragma once
// The reward of a beaten boss: a draw from the garden's reward table, granted once per attempt
// together with the garden's bookkeeping, and the dialog that shows what was won and leads back
// to the map (the garden, once it has a scene).
#include <string>
#include <vector>

#include "platform/object.h"

namespace eng {
class Label;
class Random;
class TextTable;
}  // namespace eng

namespace hexpop {

struct BossPrize {
  int rewardId = 0;
  int count = 0;
  friend bool operator==(const BossPrize&, const BossPrize&) = default;
};

// The store keys of the attempt whose boss reward was granted and of what it granted
// ("id|count" joined by "F", as the table writes them).
inline constexpr const char* kBossRewardGrantedKey = "DB_BossRewardAttempt";
inline constexpr const char* kBossRewardPrizesKey = "DB_BossRewardPrizes";

// Rows "1".."5" of the table ("inumber", "sReward"): a roll 1..100 above "inumber" wins the row,
// then one of the first four options of "sReward" ("id|count" joined by "F"). A row or option
// that can't be read is logged with the table, row and column, and wins nothing.
std::vector<BossPrize> DrawBossPrizes(const eng::TextTable& table, eng::Random& random);

// Grants `prizes` and the garden's part of a beaten boss (its health +50, capped at 100; the pest
// count cleared; the first boss beaten) in one transaction, once for the level attempt. True
// when it granted; a second call for the same attempt grants nothing, logs why, and replaces
// `prizes` with what the first call granted, so the dialog shows what the player has.
bool GrantBossReward(std::vector<BossPrize>& prizes);

// What the last granted boss reward gave (kBossRewardPrizesKey).
std::vector<BossPrize> GrantedBossPrizes();

// The dialog over the won boss level: the prizes as icons and counts, and a button that goes
// back the way a boss level leaves.
class BossResultDialog : public eng::Component {
 public:
  std::vector<BossPrize> prizes;
  void Start() override;
  void OnNextButton();

 private:
  bool leaving_ = false;
};

// Draws, grants and shows the boss reward on the play scene.
BossResultDialog* OpenBossResult();

}  // namespace hexpop
