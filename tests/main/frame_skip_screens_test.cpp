// Skipping frames that change nothing never changes what is shown: every named scene, run through
// the shipped wiring for the same frames, leaves the same picture with the skipping and without.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/gallery_scene.h"
#include "app/scene_flow.h"
#include "board/game_scene.h"
#include "main/options.h"
#include "main/run.h"
#include "test_support/temp_dir.h"

namespace hexpop {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Screenshot(const std::string& scene, bool draw_every_frame, const std::filesystem::path& folder) {
  const std::filesystem::path save = folder / (draw_every_frame ? "every" : "skip");
  Options o;
  o.scene = scene;
  o.frames = 90;  // the scene's entrance and some frames that change nothing after it
  o.seed = 7;
  o.seed_given = true;
  o.save_dir = save.string();
  o.screenshot = (folder / (draw_every_frame ? "every.png" : "skip.png")).string();
  o.drawEveryFrame = draw_every_frame;
  EXPECT_EQ(Run(o), 0) << scene;
  return ReadAll(o.screenshot);
}

TEST(FrameSkipScreens, EveryNamedSceneLooksTheSameWithAndWithoutSkipping) {
  for (const char* scene : {kTitleSceneName, kLoadingSceneName, kMapSceneName, kGameScene, kGalleryScene,
                            kMapPlaceholderName, kGamePlaceholderName, "results-win", "results-lose", "results-boss"}) {
    SCOPED_TRACE(scene);
    testing_support::TempDir folder;
    // The first run in a process leaves process-wide state behind that shows on the title
    // screen, so the two compared runs both come after a first one.
    Screenshot(scene, true, folder.path() / "first");
    const std::string skipped = Screenshot(scene, false, folder.path());
    const std::string every = Screenshot(scene, true, folder.path());
    ASSERT_FALSE(every.empty());
    EXPECT_TRUE(skipped == every) << "the pictures differ";
  }
}

}  // namespace
}  // namespace hexpop
