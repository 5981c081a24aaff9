#include "app/app_hooks.h"

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace hexpop {

AppHooks& Hooks() {
  static AppHooks hooks;
  return hooks;
}

namespace store {
namespace {
constexpr const char* kPrefix = "168";
eng::Prefs* Prefs() { return eng::Engine::Exists() ? eng::Engine::Get().prefs() : nullptr; }
}  // namespace

int GetInt(const std::string& key, int def) {
  eng::Prefs* p = Prefs();
  return p ? p->GetInt(kPrefix + key, def) : def;
}
void SetInt(const std::string& key, int value) {
  if (eng::Prefs* p = Prefs()) p->SetInt(kPrefix + key, value);
}
std::string GetString(const std::string& key, const std::string& def) {
  eng::Prefs* p = Prefs();
  return p ? p->GetString(kPrefix + key, def) : def;
}
void SetString(const std::string& key, const std::string& value) {
  if (eng::Prefs* p = Prefs()) p->SetString(kPrefix + key, value);
}
void Save() {
  if (eng::Prefs* p = Prefs()) p->Commit();
}
}  // namespace store

std::string DayStamp() { return eng::FormatDay(eng::Today()); }
std::string DashedDate() { return eng::FormatDate(eng::Today()); }
int NowStamp() { return eng::UtcSeconds32(); }

}  // namespace hexpop
