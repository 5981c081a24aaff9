#pragma once
// A fresh engine on a real SQLite store in a temp folder, a clock that moves only when told,
// and fresh profile singletons, for every case.
#include <gtest/gtest.h>

#include <memory>

#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "test_support/temp_dir.h"

namespace data_test {

// 2026-12-28 12:00:00 UTC; the fake clock's time zone is UTC unless a case changes it.
inline constexpr int64_t kNoon = 1798459200;

inline void ResetSingletons() {
  hexpop::UserManager::ResetForTests();
  hexpop::UserLevelManager::ResetForTests();
  hexpop::DataManager::ResetForTests();
  hexpop::NetDay::ResetForTests();
  hexpop::RawStore::ResetForTests();
  // The player's data alone: nothing above it listens to its results.
  hexpop::UserManager::Instance().seams.ConnectRestToNothing();
}

class DataFixture : public ::testing::Test {
 protected:
  DataFixture() : clock(kNoon * 1000), scoped(clock) {
    ResetSingletons();
    engine = std::make_unique<eng::Engine>();
    Open();
  }
  ~DataFixture() override {
    engine.reset();
    ResetSingletons();
  }

  // (Re)opens the store file, as a new run of the game does.
  void Open() { engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path())); }
  // Commits, closes and opens the store again, with fresh profile singletons.
  void Restart() {
    engine->Tick(1.0 / 60);  // the engine commits at the end of every frame
    engine->SetPrefs(nullptr);
    ResetSingletons();
    Open();
  }
  int64_t Now() const { return clock.NowMs() / 1000; }

  testing_support::TempDir dir;
  eng::FakeClock clock;
  eng::ScopedClock scoped;
  std::unique_ptr<eng::Engine> engine;
};

}  // namespace data_test
