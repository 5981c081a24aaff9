#include "app/app_state.h"

#include "app/app_store.h"
#include "app/application.h"
#include "app/button_press.h"
#include "app/dialog_manager.h"
#include "app/edition.h"
#include "app/error_log.h"
#include "app/notice_panel.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/user_manager.h"

namespace hexpop {

RunState& CurrentRun() {
  static RunState run;
  return run;
}

void ResetAppState() {
  CurrentRun() = {};
  Application::ResetForTests();
  ButtonPress::ResetForTests();
  SceneManager::ResetForTests();
  UI::ResetForTests();
  DialogManager::ResetForTests();
  LevelManager::Get().Reset();
  Notice() = NoticeState{};
  ResetLeftOutForTests();
  ErrorLogUploader::Get().Reset();
  DataManager::ResetForTests();
  UserManager::ResetForTests();
  UserLevelManager::ResetForTests();
}

}  // namespace hexpop
