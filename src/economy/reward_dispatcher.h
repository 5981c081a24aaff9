#pragma once
// The one way goods reach the player. Every feature hands out what it gives by a reward id and a
// count (the ids the tables use):
//   1 lives, 2 gold coins, 3 diamonds, 4..9 boosters of kinds 1..6, 10 unlimited lives for
//   count hours, 11 for count half hours, 12 for 2 x count hours, 13 wheel tickets, 14 garden
//   water, 15 garden fertiliser, 16 garden double-growth charges, 17 boosters of kind 0.
// Each grant plays "ui_reward", logs "RewardAll:" + id + count, records the reward with its two
// sources, and (when asked) shows the good's icon and count flying up from the target.
//
// A grant that comes with a "taken" mark runs inside GrantOnce or a StoreTransaction, so the
// mark and the goods reach the disk together.
#include <string>
#include <string_view>

namespace eng {
class GameObject;
}

namespace hexpop {

inline constexpr int kFirstRewardId = 1;
inline constexpr int kLastRewardId = 17;

// Grants `count` of the good `id`. Nothing (and false) for an unknown id (logged with the id),
// a count <= 0, or a garden good whose table row is missing. `target` is where the pop-up
// starts (the middle of the screen when null); `show` asks for the pop-up.
bool GrantReward(int id, int count, eng::GameObject* target = nullptr, bool show = false,
                 std::string_view source1 = "def", std::string_view source2 = "def");

// The pop-up of diamonds that were already credited (a purchase credits them itself): shows,
// credits nothing.
void ShowDiamondsOnly(int count, eng::GameObject* target = nullptr);

// The picture of a reward id's good.
std::string RewardIcon(int id);

}  // namespace hexpop
