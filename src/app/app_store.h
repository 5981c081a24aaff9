#pragma once
// The player's store and the day as the application frame sees them.
#include <string>

namespace hexpop {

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
