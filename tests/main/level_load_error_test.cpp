// A level whose document is broken, opened in the game scene the executable builds: the player
// reads why in their language and goes back to the map, never an empty sky with no way out.
#include <gtest/gtest.h>

#include <string>

#include "app/level_load_error.h"
#include "app/scene_flow.h"
#include "board/board_test_util.h"
#include "board/bubble_kinds.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "locale_audio/language.h"
#include "locale_audio/texts.h"
#include "main/game_wiring.h"
#include "map/map_context.h"
#include "map/map_scene.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/ui.h"
#include "test_support/temp_dir.h"

namespace hexpop::test {
namespace {

// The number is used for the file that is written and for the scene that is asked to open it. The
// Detail check below spells the same 7 out in "Data/level/Level_7", so the two must change
// together.
constexpr int kLevel = 7;

// Each test gets an engine with preferences kept in memory and a temporary folder put first among
// the resource roots, so a level document written there is the one the game scene loads. Scenes
// are registered through the game's own wiring, and the tests press buttons through the input
// queue.
class BrokenLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    engine.resources().AddRootFirst(dir.path());
    // The shared bubble kinds and the level manager outlive a single test, so they are cleared
    // here as well as in TearDown. Otherwise a level loaded earlier in the same process could
    // still be in place.
    BubbleKinds::SetShared(nullptr);
    LevelManager::Get().Reset();
    RegisterScenes(engine);
    SceneManager::Instance().RegisterKnownScenes();  // as the title screen does at start
  }
  void TearDown() override {
    SetGameSceneLevel(0);
    LevelManager::Get().Reset();
    BubbleKinds::SetShared(nullptr);
    // The table of cases ends in Thai, and the language is process-wide, so it is put back for
    // whatever test runs next.
    SetLanguageType(LanguageType::English);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(1.0 / 60);
  }
  // The path is relative to the "plate" child of the error object. If the object or the child is
  // missing the result is "(none)", so a comparison fails with readable text instead of following
  // a null pointer.
  std::string TextOf(const char* path) {
    eng::GameObject* o = eng::GameObject::Find(kLevelLoadErrorName);
    eng::GameObject* l = o ? o->FindChild(std::string("plate/") + path) : nullptr;
    return l ? l->GetComponent<eng::Label>()->text : "(none)";
  }

  eng::Engine engine;
  testing_support::TempDir dir;
};

TEST_F(BrokenLevel, ShowsWhyInThePlayersLanguageAndGoesBackToTheMap) {
  const std::string good = ValidLevel().dump();
  struct Case {
    const char* what;
    std::string text;
    LanguageType language;
  };
  // The cases break at different depths: text cut off, a number past a double's limit of about
  // 1.8E308, 5000 nested arrays, and well-formed JSON whose objective type 99 is refused for its
  // meaning.
  const std::vector<Case> cases = {
      {"not JSON", "{\"BallNumber\":", LanguageType::English},
      {"a number no double holds", "{\"BallNumber\":1E400}", LanguageType::Japanese},
      {"nested too deep", "{\"BallNumber\":" + std::string(5000, '[') + std::string(5000, ']') + "}",
       LanguageType::Russian},
      {"an unknown objective",
       [&] {
         nlohmann::json d = ValidLevel();
         d["LevelType"]["Type"] = 99;
         return d.dump();
       }(),
       LanguageType::Thai},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLanguageType(c.language);
    dir.Write("Data/level/Level_" + std::to_string(kLevel) + ".json", c.text);
    // The cases write to the same path, so without this a later one could be given the text cached
    // for an earlier one.
    engine.resources().ClearCache();
    SetGameSceneLevel(kLevel);
    engine.LoadSceneNow(kGameScene);
    Frames(3);
    ASSERT_NE(eng::GameObject::Find(kLevelLoadErrorName), nullptr);
    EXPECT_EQ(TextOf("Title"), LocalisedText("LevelLoadFailed", std::to_string(kLevel)));
    EXPECT_NE(TextOf("Detail").find("Data/level/Level_7"), std::string::npos) << TextOf("Detail");
    EXPECT_LE(TextOf("Detail").size(), kShownErrorLength + 3);
    EXPECT_EQ(TextOf("BackButton/Text"), LocalisedText("LevelLoadFailedBack"));

    eng::GameObject* back = eng::GameObject::Find(kLevelLoadErrorName)->FindDeep("BackButton");
    const eng::Vec2 at = back->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
    engine.input().QueuePointerDown(at);
    // A frame runs between press and release, so the button sees them as two events in separate
    // ticks.
    Frames(1);
    engine.input().QueuePointerUp(at);
    // Leaving takes an unknown number of frames, so this waits up to 600, ten seconds of game
    // time, and stops as soon as the map has its interface.
    for (int i = 0; i < 600 && !(MapContext::Now() && MapContext::Now()->ui); ++i) Frames(1);
    EXPECT_TRUE(MapContext::Now() && MapContext::Now()->ui) << "the map came, scene " << engine.activeScene().name();
  }
}

}  // namespace
}  // namespace hexpop::test
