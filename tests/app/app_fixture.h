#pragma once
// A fresh engine per case with the application's scenes, a real store in a temporary folder and
// the run-wide state of the application frame put back to that of a new run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_store.h"
#include "app/application.h"
#include "app/button_press.h"
#include "app/error_log.h"
#include "app/notice_panel.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "app/title_screen.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "test_support/temp_dir.h"

namespace apptest {

inline void FreshRun() { hexpop::ResetAppState(); }

// One run of the game on a save folder: an engine with the app scenes and a store in `folder`.
class GameRun {
 public:
  explicit GameRun(const std::filesystem::path& folder) {
    FreshRun();
    engine = std::make_unique<eng::Engine>();
    auto prefs = std::make_unique<eng::SqlitePrefs>(folder);
    store = prefs.get();
    engine->SetPrefs(std::move(prefs));
    hexpop::RegisterAppScenes(*engine);
  }
  ~GameRun() { engine.reset(); }

  void Start() { engine->LoadSceneNow(hexpop::kTitleSceneName); }
  void Frame(double dt = 1.0 / 60) { engine->Tick(dt); }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Steps frames until pred holds; false when it didn't within max_frames.
  bool Until(const std::function<bool()>& pred, int max_frames = 2000) {
    for (int i = 0; i < max_frames; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  std::string scene() const { return engine->activeScene().name(); }

  std::unique_ptr<eng::Engine> engine;
  eng::SqlitePrefs* store = nullptr;
};

}  // namespace apptest
