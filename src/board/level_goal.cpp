#include "board/level_goal.h"

#include "board/level_data.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace hexpop {

LevelGoal GoalOf(int levelId, int objectiveType, int objectiveTarget, bool flyLevel) {
  if (LevelManager::IsBossLevel(levelId)) return {GoalKind::Boss, 1};
  if (flyLevel) return {GoalKind::FlyingElf, 1};
  return {objectiveType == 2 ? GoalKind::BigElves : GoalKind::Elves, objectiveTarget};
}

std::optional<LevelGoal> ReadLevelGoal(int levelId) {
  const std::string resource = LevelResourceName(levelId);
  try {
    const LevelDocument doc = ParseLevelDocument(eng::Engine::Get().resources().LoadText(resource), resource);
    return GoalOf(levelId, doc.objectiveType, doc.objectiveTarget, !doc.flyingElves.empty());
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("level goal: ") + e.what());
    return std::nullopt;
  }
}

const char* GoalIcon(GoalKind kind) {
  switch (kind) {
    case GoalKind::Elves: return "Img/gameui/game_icon_elf_1";
    case GoalKind::BigElves: return "Img/gameui/game_icon_elf_2";
    case GoalKind::FlyingElf: return "Img/gameui/game_icon_elf_3";
    case GoalKind::Boss: return "Img/gameui/game_icon_elf_4";
  }
  return "Img/gameui/game_icon_elf_1";
}

const char* GoalTextId(const LevelGoal& goal) {
  switch (goal.kind) {
    case GoalKind::Elves: return "LevelRemarkElves";
    case GoalKind::BigElves: return goal.count == 1 ? "LevelRemarkBigElf" : "LevelRemarkBigElves";
    case GoalKind::FlyingElf: return "LevelRemarkFlyElf";
    case GoalKind::Boss: return "LevelRemarkBoss";
  }
  return "LevelRemarkElves";
}

const char* MissedGoalTextId(GoalKind kind) {
  switch (kind) {
    case GoalKind::Elves:
    case GoalKind::BigElves: return "LoseGoalElves";
    case GoalKind::FlyingElf: return "LoseGoalFlyElf";
    case GoalKind::Boss: return "LoseGoalBoss";
  }
  return "LoseGoalElves";
}

}  // namespace hexpop
