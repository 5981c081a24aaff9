#include "app/player_data_hooks.h"

#include "app/app_hooks.h"
#include "data/data_manager.h"
#include "data/user_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {

void ConnectPlayerData() {
  AppHooks& h = Hooks();
  h.loadLoginTables = [] { DataManager::Instance().LocalStaticLoadDataForLogin(); };
  h.loadTables = [] {
    DataManager::Instance().LocalStaticLoadData();
    DataManager::Instance().LocalStaticLoadDataAudio();
  };
  h.prepareProfile = [] {
    PreparePlayerData(eng::Engine::Get().random());
    UserLevelManager::Instance().LoginGame();
  };
  h.currentLevel = [] { return UserManager::Instance().iNowPassLevelID; };
  h.text = [](std::string_view id) -> std::string {
    // The title screen's texts in English until the language choice is connected.
    const std::string* text = DataManager::Instance().dLoginDataLanguage.TryGet(id, "English");
    return text ? *text : std::string{};
  };
}

}  // namespace hexpop
