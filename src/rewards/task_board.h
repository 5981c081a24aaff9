#pragma once
// The first-week task board ("NewTask1UI"): seven days of two tasks each ("task" + d and
// "taskadd" + d of "TaskList1"), one day more every 24 hours after the first start, for ten
// days. A task is complete when its counter reaches the target; each is claimed once for its
// two rewards.
//
// The board's time never runs backwards: it is the latest time seen, so a clock set back
// neither locks a day again nor lengthens the ten days.
#include <string>

#include "rewards/reward_day.h"

namespace hexpop {

inline constexpr int kTaskBoardDays = 7;
inline constexpr int kTaskBoardSeconds = 864000;

struct BoardTask {
  std::string row;     // "task1", "taskadd1"...
  std::string type;    // the progress counter ("PassLevel", "KillBubble"...)
  std::string remark;  // the table's remark with its target in place of "%s"
  int target = 0;
  int progress = 0;
  RewardList rewards;
  bool complete = false;
  bool claimed = false;
  bool valid = false;  // false for a broken row (logged)
};

class TaskBoard {
 public:
  // Seconds the board has left; 0 once the ten days are over.
  static int SecondsLeft();
  static bool Live() { return SecondsLeft() > 0; }
  // Days unlocked, 1..7 while the board is live.
  static int UnlockedDays();
  // Task `which` (1 first, 2 second) of day `day`.
  static BoardTask Task(int day, int which);
  // The progress of a counter type; 0 (logged once) for a type that has no counter.
  static int Progress(const std::string& type);
  // Claims a complete, unclaimed task of an unlocked day; its rewards, or empty.
  static RewardList Claim(int day, int which, bool show = true);
  // Some task of an unlocked day is complete and unclaimed (the red dot).
  static bool AnyClaimable();
};

}  // namespace hexpop
