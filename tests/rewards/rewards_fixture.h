/*
 * Each test starts from reset singletons, a fresh engine on a SQLite store in its own folder,
 * loaded tables and the keys of a first start. A test sets progress and opens the map through the
 * helpers, then moves two separate times: a frame steps the engine by a sixtieth of a second,
 * while the dates and countdowns follow the fake clock, which frames leave alone.
 */
#pragma once
// The shipped game on a real store in a temporary folder, with a clock that moves only when
// told and the tables of the source assets: the daily rewards as a player meets them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/shop_services.h"
#include "economy/wallet.h"
#include "main/game_wiring.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "test_support/temp_dir.h"

namespace rewards_test {

// 2027-03-10 12:00:00 UTC, a Wednesday.
inline constexpr int64_t kNoon = 1804680000;
inline constexpr int64_t kDay = 86400;

class RewardsFixture : public ::testing::Test {
 protected:
  // The fake clock is built from milliseconds and put in place before anything asks for today, so
  // the first-start keys written below carry the date of kNoon.
  RewardsFixture() : clock(kNoon * 1000), scoped(clock) {
    hexpop::ResetAppState();
    hexpop::DataManager::ResetForTests();
    hexpop::UserManager::ResetForTests();
    hexpop::RawStore::ResetForTests();
    hexpop::NetDay::ResetForTests();
    hexpop::SetPaidProductsAvailableForTests(false);
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
    hexpop::RegisterScenes(*engine);
    hexpop::DataManager::Instance().LoadAllTables();
    // What the first start writes.
    hexpop::SetKeyString("DB_FistLoginSignRewardDay", eng::FormatDate(eng::Today()));
    hexpop::SetKeyInt("DB_InitFistLoginGameDay", static_cast<int32_t>(kNoon));
  }
  ~RewardsFixture() override {
    engine->Tick(1.0 / 60);
    engine.reset();
    hexpop::ResetAppState();
  }

  void SetPassed(int levels) {
    hexpop::SetKeyInt("DB_iNowPassLevelID", levels);
    hexpop::UserManager::Instance().LoadProgress();
  }
  // Progress is stored and read again before the scene loads, so the map is built for the given
  // number of passed levels.
  void OpenMap(int levels) {
    SetPassed(levels);
    engine->LoadSceneNow(hexpop::kMapSceneName);
    Frames(3);
  }
  void Frame() { engine->Tick(1.0 / 60); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The count is read again after each close, so a panel that opens as another goes is closed too.
  void CloseAll() {
    while (hexpop::UI::Instance().GetPanelCount() > 0) {
      hexpop::UI::Instance().ClosePanel(hexpop::PanelExit::AtOnce);
      Frames(2);
    }
    Frames(10);
  }
  hexpop::UIPanelType TopPanel() { return hexpop::UI::Instance().GetTopPanelType(); }
  template <class T>
  T* Live(hexpop::UIPanelType type) {
    return dynamic_cast<T*>(hexpop::UI::Instance().LivePanel(type));
  }

  // The folder is declared first and so destroyed last, after the engine that keeps its store
  // there.
  testing_support::TempDir dir;
  eng::FakeClock clock;
  eng::ScopedClock scoped;
  std::unique_ptr<eng::Engine> engine;
};

}  // namespace rewards_test
