#pragma once
// What a level asks of the player, in the words and pictures the play screen, the pre-play panel
// and the lose dialog share. Small elves (type 1) and big elves (type 2) are counted; a level
// with a flying elf asks for that one elf to reach the exit; a boss level for the boss beaten.
#include <optional>
#include <string>

namespace hexpop {

enum class GoalKind { Elves, BigElves, FlyingElf, Boss };

struct LevelGoal {
  GoalKind kind = GoalKind::Elves;
  int count = 0;  // elves to free; 1 for the flying elf and the boss
  friend bool operator==(const LevelGoal&, const LevelGoal&) = default;
};

// The goal of a level from its document's "LevelType" and whether it has a flying elf.
LevelGoal GoalOf(int levelId, int objectiveType, int objectiveTarget, bool flyLevel);
// The goal read from a level's document without loading it; nothing (logged with the document
// and key) when the document can't be read.
std::optional<LevelGoal> ReadLevelGoal(int levelId);

// The picture of the goal (the objective icon).
const char* GoalIcon(GoalKind kind);
// The text id of the goal ("LevelRemark..."), LEVELID the count.
const char* GoalTextId(const LevelGoal& goal);
// The text id of the goal missed, for the lose dialog ("LoseGoal..."), LEVELID what was left.
const char* MissedGoalTextId(GoalKind kind);

}  // namespace hexpop
