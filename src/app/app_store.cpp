#include "app/app_store.h"

#include "data/store.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace hexpop {

// The application frame's view of the one store of the data layer.
namespace store {
int GetInt(const std::string& key, int def) { return GetKeyInt(key, def); }
void SetInt(const std::string& key, int value) { SetKeyInt(key, value); }
std::string GetString(const std::string& key, const std::string& def) { return GetKeyString(key, def); }
void SetString(const std::string& key, const std::string& value) { SetKeyString(key, value); }
void Save() { Store().Commit(); }
}  // namespace store

std::string DayStamp() { return eng::FormatDay(eng::Today()); }
std::string DashedDate() { return eng::FormatDate(eng::Today()); }
int NowStamp() { return eng::UtcSeconds32(); }

}  // namespace hexpop
