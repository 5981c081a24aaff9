#pragma once
// The shipped game on a real store in a temporary folder, a clock that moves only when told, and
// the tables read from the source assets. Taps go through the engine's pointer, so the event
// system, the press lock and the panels all take part.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/button_press.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/shop_services.h"
#include "main/game_wiring.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "test_support/temp_dir.h"

namespace shop_test {

// 2026-12-28 12:00:00 UTC.
inline constexpr int64_t kNoon = 1798459200;

class ShopFixture : public ::testing::Test {
 protected:
  ShopFixture() : clock(kNoon * 1000), scoped(clock) {
    hexpop::ResetAppState();
    hexpop::DataManager::ResetForTests();
    hexpop::UserManager::ResetForTests();
    hexpop::RawStore::ResetForTests();
    hexpop::SetPaidProductsAvailableForTests(false);
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
    hexpop::RegisterScenes(*engine);
    hexpop::DataManager::Instance().LoadAllTables();
  }
  ~ShopFixture() override {
    engine->Tick(1.0 / 60);
    engine.reset();
    hexpop::SetPaidProductsAvailableForTests(false);
    hexpop::ResetAppState();
  }

  // Lives as the clock would show them: below five the full time is that many lives away.
  void SetLives(int n) {
    hexpop::SetKeyInt("DB_LoveCount", n);
    hexpop::SetKeyInt("DB_FullLoveTime", n >= hexpop::kMaxLives ? 0 : Now() + (hexpop::kMaxLives - n) * 1800);
  }
  int64_t Now() const { return clock.NowMs() / 1000; }

  void OpenMap() {
    hexpop::SetKeyInt("DB_iNowPassLevelID", 10);
    hexpop::UserManager::Instance().LoadProgress();
    engine->LoadSceneNow(hexpop::kMapSceneName);
    Frames(3);
  }
  void Frame() { engine->Tick(1.0 / 60); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static eng::Vec2 Centre(eng::GameObject* obj) {
    return obj->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
  }
  // A tap after the press lock of the last one has passed.
  void Tap(eng::GameObject* obj) {
    Frames(40);
    const eng::Vec2 at = Centre(obj);
    engine->input().QueuePointerDown(at);
    Frame();
    engine->input().QueuePointerUp(at);
    Frames(20);
  }
  hexpop::UIPanelType TopPanel() { return hexpop::UI::Instance().GetTopPanelType(); }

  testing_support::TempDir dir;
  eng::FakeClock clock;
  eng::ScopedClock scoped;
  std::unique_ptr<eng::Engine> engine;
};

}  // namespace shop_test
