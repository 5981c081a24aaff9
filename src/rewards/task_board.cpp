/*
 * Works out which days of the task board are open, reads each task and its progress, and pays a
 * finished task once. Time drives it: Elapsed feeds SecondsLeft, that feeds UnlockedDays, and the
 * open days bound both Claim and AnyClaimable. Task builds a new snapshot on each call, so a kept
 * copy does not follow later progress or claims. Asking for the time can also write to the store.
 */
#include "rewards/task_board.h"

#include <algorithm>
#include <set>

#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "platform/log.h"

namespace hexpop {
namespace {

constexpr const char* kLatestSeen = "DB_NewTask1SeenTime";

// Day 3 gives "DB_NewTask1_13" and "DB_NewTask1_23". Anything but 1 counts as the second task
// here, so Claim rejects other values first.
std::string ClaimKey(int day, int which) {
  return (which == 1 ? "DB_NewTask1_1" : "DB_NewTask1_2") + std::to_string(day);
}

// Seconds since the first start by the latest time seen.
int64_t Elapsed() {
  int64_t first = GetKeyInt("DB_InitFistLoginGameDay", 0);
  if (first <= 0) {
    // The first start writes it; without it the board starts now rather than being long over.
    eng::Log::Error("store key \"DB_InitFistLoginGameDay\" holds no first-start time; the task board starts now");
    first = GameClock::NowSeconds();
    SetKeyInt("DB_InitFistLoginGameDay", static_cast<int32_t>(first));
  }
  // A clock set ahead moves the stored time with it, and setting it back does not undo that.
  const int64_t now = std::max<int64_t>(GameClock::NowSeconds(), GetKeyInt(kLatestSeen, 0));
  if (now > GetKeyInt(kLatestSeen, 0)) SetKeyInt(kLatestSeen, Saturate32(now));
  return std::max<int64_t>(0, now - first);
}

// Replaces the first "%s" only; a remark without one is returned unchanged.
std::string ReplaceTarget(std::string text, int target) {
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(target));
  return text;
}

}  // namespace

int TaskBoard::SecondsLeft() { return static_cast<int>(std::max<int64_t>(0, kTaskBoardSeconds - Elapsed())); }

int TaskBoard::UnlockedDays() {
  const int left = SecondsLeft();
  if (left <= 0) return 0;
  // With 777600 seconds left, exactly one day in, this is 10 - 9 = 1; one second later the
  // division gives 8 and day 2 opens. The upper bound holds the result at 7 for the last days.
  return std::clamp(10 - left / 86400, 1, kTaskBoardDays);
}

int TaskBoard::Progress(const std::string& type) {
  if (type == "PassLevel") return UserManager::Instance().highestLevelPassed;
  // A type the table uses must be listed here, or its progress stays 0 even if the user manager
  // counts it.
  static const std::set<std::string, std::less<>> kCounters = {"UseGang", "jingling", "KillBubble",
                                                               "Skill4",  "Use_gbdj", "Use_zsdj"};
  if (kCounters.count(type)) return UserManager::Instance().LifetimeTaskCount(type);
  static std::set<std::string> logged;
  if (logged.insert(type).second)
    eng::Log::Error("table \"TaskList1\": task type \"" + type + "\" has no counter; its tasks never complete");
  return 0;
}

BoardTask TaskBoard::Task(int day, int which) {
  BoardTask task;
  task.row = (which == 1 ? "task" : "taskadd") + std::to_string(day);
  const eng::TextTable& t = DataManager::Instance().weekTaskTable;
  auto target = t.TryGetInt(task.row, "taskCount");
  const std::string* type = t.TryGet(task.row, "Type");
  const std::string* remark = t.TryGet(task.row, "taskremark");
  auto id1 = t.TryGetInt(task.row, "Rid1"), n1 = t.TryGetInt(task.row, "Rcount1");
  auto id2 = t.TryGetInt(task.row, "Rid2"), n2 = t.TryGetInt(task.row, "Rcount2");
  // Both reward pairs need numeric cells, but a pair holding a 0 is merely left out further down.
  if (!target || *target <= 0 || !type || !remark || !id1 || !n1 || !id2 || !n2) {
    eng::Log::Error("table \"TaskList1\" row \"" + task.row +
                    "\" is missing or has a bad taskCount, Type, taskremark, Rid1, Rcount1, Rid2 or Rcount2; "
                    "the task is not offered");
    return task;
  }
  task.valid = true;
  task.type = *type;
  task.target = *target;
  task.remark = ReplaceTarget(*remark, *target);
  task.progress = Progress(task.type);
  task.complete = task.progress >= task.target;
  task.claimed = GetKeyInt(ClaimKey(day, which), 0) == 1;
  for (auto [id, n] : {std::pair{*id1, *n1}, std::pair{*id2, *n2}})
    if (id > 0 && n > 0) task.rewards.emplace_back(id, n);
  return task;
}

RewardList TaskBoard::Claim(int day, int which, bool show) {
  // UnlockedDays is 0 once the board is over, which refuses every day, including finished tasks
  // not yet claimed.
  if (day < 1 || day > UnlockedDays() || (which != 1 && which != 2)) return {};
  const BoardTask task = Task(day, which);
  if (!task.valid || !task.complete || task.claimed || task.rewards.empty()) return {};
  RewardList granted;
  // The list is filled inside the callback, so an empty result tells the caller that nothing was
  // paid.
  GrantOnce(ClaimKey(day, which), [&] {
    GrantRewards(task.rewards, show, "free", "newtask1");
    granted = task.rewards;
  });
  return granted;
}

bool TaskBoard::AnyClaimable() {
  const int days = UnlockedDays();
  for (int d = 1; d <= days; ++d)
    for (int w = 1; w <= 2; ++w) {
      const BoardTask t = Task(d, w);
      if (t.valid && t.complete && !t.claimed) return true;
    }
  return false;
}

}  // namespace hexpop
