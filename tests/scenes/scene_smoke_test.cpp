// Every scene a player or developer can start by name builds, runs and draws a real picture
// with the generated art, without one error in the log.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/game_scene.h"
#include "main/run.h"
#include "platform/engine.h"
#include "platform/headless/offscreen.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render_passes.h"
#include "platform/render_world.h"
#include "shot/falling_bubble.h"

namespace {

struct SceneCase {
  const char* scene;
  int level;  // for the game scene
  const char* name;
};
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class SceneSmoke : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneSmoke, BuildsRunsAndDraws) {
  eng::Engine e;
  e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
  eng::RegisterWorldPass();
  hexpop::RegisterScenes(e);
  hexpop::SetGameSceneLevel(GetParam().level);
  auto device = eng::OffscreenRenderDevice::Create(360, 640, 720, 1280, &e.resources());
  eng::Log::ResetCounts();
  e.LoadSceneNow(GetParam().scene);
  for (int i = 0; i < 10; ++i) {
    e.Tick(1.0 / 60);
    device->Clear(eng::Color::Black());
    eng::RenderAllPasses(e, *device);
  }
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 0);
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Exception), 0);
  // A missing picture or font draws nothing; a real scene has many colours.
  std::set<uint32_t> colours;
  for (uint32_t px : device->ReadPixels()) colours.insert(px >> 8);
  EXPECT_GT(colours.size(), 500u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneSmoke,
                         ::testing::Values(SceneCase{"gallery", 0, "Gallery"}, SceneCase{"LoginScene", 0, "Login"},
                                           SceneCase{"game", 1, "FirstLevel"}, SceneCase{"game", 80000, "BossLevel"},
                                           SceneCase{"game", 9999, "EveryKindOfBubble"},
                                           SceneCase{"MapScene", 0, "Map"}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a window taller than the canvas the bars above and below it show the scene's own
// background (the level's map theme in play, the map's painting on the map), darkened, not black.
struct BarCase {
  const char* scene;
  int level;
  const char* name;
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
class LetterboxBars : public ::testing::TestWithParam<BarCase> {};

TEST_P(LetterboxBars, ShowTheScenesOwnBackground) {
  eng::Engine e;
  e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
  eng::RegisterWorldPass();
  hexpop::RegisterScenes(e);
  hexpop::SetGameSceneLevel(GetParam().level);
  eng::OffscreenBackend backend(e, 360, 900);
  e.LoadSceneNow(GetParam().scene);
  for (int i = 0; i < 5; ++i) {
    e.Tick(1.0 / 60);
    backend.Render(e);
  }
  const std::string want = GetParam().level > 0 ? hexpop::PlayBackgroundOf(GetParam().level) : "Img/map/map_1";
  EXPECT_EQ(e.letterboxFill().sprite, want);
  // The canvas (360 x 640) is centred: 130 rows of bar above it. Its top rows hold the picture.
  const std::vector<uint32_t> px = backend.device().ReadPixels();
  std::set<uint32_t> colours;
  int black = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 360; ++x) {
      const uint32_t c = px[static_cast<size_t>(y * 360 + x)] >> 8;
      colours.insert(c);
      black += c == 0;
    }
  EXPECT_EQ(black, 0);
  EXPECT_GT(colours.size(), 20u) << "a picture, not a flat fill";
}

INSTANTIATE_TEST_SUITE_P(Scenes, LetterboxBars,
                         ::testing::Values(BarCase{"game", 70, "PlayOnTheFifthMap"}, BarCase{"MapScene", 0, "Map"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A level plays on its own map's background; levels outside the maps on the first map's.
TEST(PlayBackground, IsTheLevelsMapTheme) {
  eng::Engine e;
  e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
  hexpop::RegisterScenes(e);
  EXPECT_EQ(hexpop::PlayBackgroundOf(1), "Img/bg/game_img_1");
  EXPECT_NE(hexpop::PlayBackgroundOf(70), hexpop::PlayBackgroundOf(1));
  EXPECT_EQ(hexpop::PlayBackgroundOf(80000), "Img/bg/game_img_1");
  EXPECT_EQ(hexpop::PlayBackgroundOf(10003), "Img/bg/game_img_1");
}

}  // namespace

namespace {

// The launcher stands on the middle bucket. Every bonus bubble is thrown upwards from its first
// slot; if a bucket's entry reached that slot, each throw would count as caught at once.
TEST(GameSceneLayout, NoBucketEntryReachesTheLauncherSlot) {
  eng::Engine e;
  e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
  eng::RegisterWorldPass();
  hexpop::RegisterScenes(e);
  hexpop::SetGameSceneLevel(1);
  e.LoadSceneNow("game");
  for (int i = 0; i < 240; ++i) e.Tick(1.0 / 60);  // the launcher area has slid in
  const eng::LayerMask entries = eng::Physics2D::Mask(
      {hexpop::fall::kFirstBucketLayer, hexpop::fall::kFirstBucketLayer + 1, hexpop::fall::kFirstBucketLayer + 2,
       hexpop::fall::kFirstBucketLayer + 3, hexpop::fall::kLastBucketLayer});
  eng::GameObject* slot = eng::GameObject::Find("ready1");
  ASSERT_NE(slot, nullptr);
  const eng::Vec3 p = slot->position();
  EXPECT_EQ(eng::Physics2D::OverlapCircle({p.x, p.y}, hexpop::fall::kRadius, entries), nullptr);
}

}  // namespace
