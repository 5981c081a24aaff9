#include "app/player_data_hooks.h"

#include "app/app_hooks.h"
#include "app/application.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/user_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {

void ConnectPlayerData() {
  AppHooks& h = Hooks();
  h.loadLoginTables = [] { DataManager::Instance().LoadLoginTexts(); };
  h.loadTables = [] {
    DataManager::Instance().LoadAllTables();
    DataManager::Instance().LoadSoundTable();
  };
  h.prepareProfile = [] {
    PreparePlayerData(eng::Engine::Get().random());
    UserLevelManager::Instance().StampLoginTime();
    // The day by the configured time server, or the local date at once when none is set; the
    // start waits for it (within the readiness time-out) so daily features see the right day.
    NetDay::Instance().ReadDay();
  };
  h.serverDay = [](const std::string& text) { NetDay::Instance().SetServerTime(text); };
  Readiness::Register("network day", [] { return !NetDay::Instance().reading(); });
  h.currentLevel = [] { return UserManager::Instance().highestLevelPassed; };
  h.text = [](std::string_view id) -> std::string {
    // The title screen's texts in English until the language choice is connected.
    const std::string* text = DataManager::Instance().loginTextTable.TryGet(id, "English");
    return text ? *text : std::string{};
  };
}

}  // namespace hexpop
