// Started as a window with no display, the game says how to run it instead and ends at once; so it
// does, naming the choices, for a scene or panel type it does not know.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/options.h"
#include "main/run.h"
#include "platform/sdl/sdl_backend.h"
#include "test_support/temp_dir.h"

namespace hexpop {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) saved_ = was, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { had_ ? setenv(name_, saved_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

TEST(NoDisplay, TheWindowRunExplainsTheWayOutAndFailsWithinASecond) {
  testing_support::TempDir home;
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  Options o;
  o.save_dir = home.path().string();
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  const int rc = hexpop::Run(o);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(rc, 0);
  EXPECT_LT(seconds, 1.0);
  EXPECT_NE(said.find("--screenshot FILE"), std::string::npos) << said;
  EXPECT_NE(said.find("xvfb-run"), std::string::npos) << said;
}

TEST(NoDisplay, OnlyAFallbackDriverNobodyAskedForCountsAsNoDisplay) {
  struct Case {
    const char* driver;
    const char* requested;
    bool shows;
  } cases[] = {{"x11", nullptr, true},    {"wayland", nullptr, true},       {"offscreen", nullptr, false},
               {"dummy", nullptr, false}, {"offscreen", "offscreen", true}, {"dummy", "x11", false},
               {"kmsdrm", nullptr, true}};
  for (const Case& c : cases)
    EXPECT_EQ(eng::VideoDriverShows(c.driver, c.requested), c.shows)
        << c.driver << " asked for " << (c.requested ? c.requested : "nothing");
}

}  // namespace
}  // namespace hexpop

namespace hexpop {
namespace {

// A scene or panel type the game doesn't know ends the run before it starts, naming the ones it
// does know, so a typo is fixed from the message alone.
TEST(StartUpNames, AnUnknownSceneOrPanelTypeListsTheKnownOnes) {
  struct Case {
    const char* scene;
    const char* panel;
    const char* says;
    std::vector<const char*> lists;
  } cases[] = {
      {"nosuch", "", "no scene named \"nosuch\"", {"MapScene", "GameScene", "results-win"}},
      {"", "NoSuchPanel:2", "no panel type \"NoSuchPanel\"", {"maplistPanel", "MapRewardUI", "NowBuyBubbleUI"}},
      {"", "NONE", "no panel type \"NONE\"", {"Play, "}},
      {"", "VarnoAdShowPanel", "has no panel in this version", {"maplistPanel", "Lose"}},
  };
  for (const Case& c : cases) {
    testing_support::TempDir home;
    Options o;
    o.save_dir = home.path().string();
    o.scene = c.scene;
    o.panel = c.panel;
    o.frames = 1;
    testing::internal::CaptureStderr();
    const int rc = hexpop::Run(o);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 2) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    for (const char* name : c.lists) EXPECT_NE(said.find(name), std::string::npos) << name << " in: " << said;
  }
}

}  // namespace
}  // namespace hexpop
