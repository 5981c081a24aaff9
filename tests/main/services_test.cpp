// The services a run of the executable gets: a picture or a run of frames without --save keeps
// the player's profile as it was, while --save keeps what the run wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "data/store.h"
#include "main/options.h"
#include "main/services.h"
#include "platform/engine.h"
#include "test_support/temp_dir.h"

namespace hexpop {
namespace {

TEST(Services, AHeadlessRunTouchesThePlayersProfileOnlyWithSave) {
  testing_support::TempDir home;
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  struct Case {
    bool withSave;
    const char* why;
  } cases[] = {{false, "a picture without --save"}, {true, "with --save"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ResetAppState();
    Options o;
    o.frames = 1;
    o.screenshot = (home.path() / "a.png").string();
    if (c.withSave) o.save_dir = (home.path() / "save").string();
    {
      eng::Engine engine;
      ASSERT_TRUE(SetUpServices(engine, o));
      SetKeyInt("DB_LoveCount", 1);
      engine.prefs()->Commit();
    }
    EXPECT_FALSE(std::filesystem::exists(home.path() / "hexpop" / "prefs.db")) << "the default profile is untouched";
    EXPECT_EQ(std::filesystem::exists(home.path() / "save" / "prefs.db"), c.withSave);
  }
  if (before)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  ResetAppState();
}

}  // namespace
}  // namespace hexpop
