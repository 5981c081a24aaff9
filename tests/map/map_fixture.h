#pragma once
// A run of the map scene on a real store in a temporary folder: the profile is written first,
// then the scene opens and frames are stepped at 60 a second. Taps go through the engine's
// pointer, so the event system, the press lock and the panels all take part.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/button_press.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "map/map_context.h"
#include "map/map_panels.h"
#include "map/map_scene.h"
#include "map/play_panel.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "test_support/temp_dir.h"

namespace maptest {

// The map scene running now (null while another scene runs).
inline hexpop::MapContext* Map() { return hexpop::MapContext::Now(); }

class MapFixture : public ::testing::Test {
 protected:
  MapFixture() { Open(); }
  ~MapFixture() override { Close(); }

  void Open() {
    hexpop::ResetAppState();
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
    // The map alone: nothing above the player's data listens to its results.
    hexpop::UserManager::Instance().seams.ConnectRestToNothing();
    hexpop::RegisterAppScenes(*engine);
    hexpop::RegisterMapScene(*engine);
    hexpop::RegisterGameScene(*engine);
  }
  void Close() {
    if (engine) engine->Tick(1.0 / 60);  // commits the store
    engine.reset();
    hexpop::ResetAppState();
  }
  // A second process on the same save folder.
  void Restart() {
    Close();
    Open();
  }

  // Writes a profile: highest level passed, stars per level (a score goes with them), map.
  void Profile(int passed, const std::map<int, int>& stars = {}, int map = -1) {
    hexpop::SetKeyInt("DB_iNowPassLevelID", passed);
    for (auto [level, s] : stars) {
      hexpop::SetKeyInt("DB_LevelStar_" + std::to_string(level), s);
      hexpop::SetKeyInt("DB_LevelScore_" + std::to_string(level), 1000 * s);
    }
    if (map >= 0) hexpop::SetKeyInt("DB_iNowMapID", map);
    hexpop::UserManager::Instance().LoadProgress();
  }

  void OpenMap() {
    engine->LoadSceneNow(hexpop::kMapSceneName);
    Frames(3);
  }
  void Frame() { engine->Tick(1.0 / 60); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  bool Until(const std::function<bool()>& pred, int max_frames = 1200) {
    for (int i = 0; i < max_frames; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  // Canvas point of an object's centre (canvas px are the pointer's px here).
  static eng::Vec2 Centre(eng::GameObject* obj) {
    return obj->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
  }
  void Tap(eng::Vec2 at) {
    engine->input().QueuePointerDown(at);
    Frame();
    engine->input().QueuePointerUp(at);
    Frames(2);
  }
  void Tap(eng::GameObject* obj) { Tap(Centre(obj)); }
  // The back key (Esc on the desktop), pressed and released, then time for a panel to move.
  void Back() {
    engine->input().QueueKey(eng::Key::Back, true);
    Frame();
    engine->input().QueueKey(eng::Key::Back, false);
    Frames(30);
  }
  // Waits out the shared press lock so the next tap counts.
  void PassLock() { Seconds(0.6); }

  hexpop::LevelButton* Button(int level) {
    hexpop::LevelButtons* b = Map() ? Map()->buttons : nullptr;
    return b ? b->Button(level) : nullptr;
  }
  hexpop::UIPanelType TopPanel() { return hexpop::UI::Instance().GetTopPanelType(); }

  testing_support::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
};

}  // namespace maptest
