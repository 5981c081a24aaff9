// Every scene a player or developer can start by name builds, runs and draws a real picture
// with the generated art, without one error in the log.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/gallery_scene.h"
#include "platform/engine.h"
#include "platform/headless/offscreen.h"
#include "platform/log.h"
#include "platform/render_passes.h"
#include "platform/render_world.h"

namespace {

class SceneSmoke : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneSmoke, BuildsRunsAndDraws) {
  eng::Engine e;
  eng::RegisterWorldPass();
  hexpop::RegisterGalleryScene(e);
  auto device = eng::OffscreenRenderDevice::Create(360, 640, 720, 1280, &e.resources());
  eng::Log::ResetCounts();
  e.LoadSceneNow(GetParam());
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

INSTANTIATE_TEST_SUITE_P(Scenes, SceneSmoke, ::testing::Values(hexpop::kGalleryScene),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
