#pragma once
// A fresh engine on a real store in a temp folder, the shipped tables, a clock that moves only
// when told, and the log lines of the case at hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_fixture.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "test_support/temp_dir.h"

namespace economy_test {

// The player's data layer's own clock and resets (tests/data/data_fixture.h).
using data_test::kNoon;
using data_test::ResetSingletons;

class EconomyFixture : public ::testing::Test {
 protected:
  EconomyFixture() : clock(kNoon * 1000), scoped(clock) {
    ResetSingletons();
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
    hexpop::DataManager::Instance().LoadAllTables();
    hook = eng::Log::AddHook([this](eng::LogLevel level, const std::string& m, const std::string&) {
      lines.push_back({level, m});
    });
  }
  ~EconomyFixture() override {
    eng::Log::RemoveHook(hook);
    engine.reset();
    ResetSingletons();
  }

  int64_t Now() const { return clock.NowMs() / 1000; }
  void SetNow(int64_t seconds) { clock.SetMs(seconds * 1000); }
  // Whether a line at `level` or above contains `text`.
  bool Logged(const std::string& text, eng::LogLevel level = eng::LogLevel::Info) const {
    for (const auto& l : lines)
      if (l.level >= level && l.text.find(text) != std::string::npos) return true;
    return false;
  }
  int Played(const std::string& key) const {
    int n = 0;
    for (const auto& s : engine->audio().played()) n += s.key == key;
    return n;
  }

  struct Line {
    eng::LogLevel level;
    std::string text;
  };
  testing_support::TempDir dir;
  eng::FakeClock clock;
  eng::ScopedClock scoped;
  std::unique_ptr<eng::Engine> engine;
  std::vector<Line> lines;
  int hook = 0;
};

}  // namespace economy_test
