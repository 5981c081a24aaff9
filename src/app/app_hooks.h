#pragma once
// What start-up and the scene flow need from subsystems that sit beside the application frame
// (tables, profile, level record, analytics, localisation, sound). The lead connects each one
// when its subsystem exists; an empty function is skipped, so the frame runs on its own.
#include <functional>
#include <string>
#include <string_view>

namespace hexpop {

struct AppHooks {
  // Every configuration table (and the first scene's own small text table).
  std::function<void()> loadTables;
  std::function<void()> loadLoginTables;
  // The profile's part of start-up: garden access, the player-level record, its own corrections.
  std::function<void()> prepareProfile;
  // The profile's entry log of a first run.
  std::function<void()> enterLog;
  // The profile's current level (UserManager.highestLevelPassed); none: read from the store.
  std::function<int()> currentLevel;
  // The host's server day ("InitTimeChina").
  std::function<void(const std::string& text)> serverDay;
  // A localised text by id (none: the id's English fallback is used by the caller).
  std::function<std::string(std::string_view id)> text;
  // The notice text for a notice type.
  std::function<std::string(int noticeType)> noticeText;
  std::function<void(std::string_view event)> analytics;
  std::function<void(std::string_view key)> playSound;
  // The font of the current language.
  std::function<void()> loadFont;
};

// The one set of hooks of the run.
AppHooks& Hooks();

// Calls a hook when it is set.
template <class Fn, class... Args>
void CallHook(const Fn& fn, Args&&... args) {
  if (fn) fn(std::forward<Args>(args)...);
}

// The player's store as the application frame sees it: game keys carry the "168" prefix. Reads
// give the default and writes are dropped while the engine has no store.
namespace store {
int GetInt(const std::string& key, int def = 0);
void SetInt(const std::string& key, int value);
std::string GetString(const std::string& key, const std::string& def = {});
void SetString(const std::string& key, const std::string& value);
// Writes what is pending to disk now.
void Save();
}  // namespace store

// Today's local date as "yyyyMMdd" and as "yyyy-MM-dd"; the current time stamp (whole seconds).
std::string DayStamp();
std::string DashedDate();
int NowStamp();

}  // namespace hexpop
