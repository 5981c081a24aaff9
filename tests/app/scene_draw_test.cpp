// The application's scenes build, run and draw with the generated art without one error, with
// a notice open on top.
#include <gtest/gtest.h>

#include <set>

#include "app_fixture.h"
#include "data/data_manager.h"
#include "platform/headless/offscreen.h"
#include "platform/log.h"
#include "platform/render_passes.h"
#include "platform/render_world.h"

namespace {

class AppSceneDraw : public ::testing::TestWithParam<const char*> {};

TEST_P(AppSceneDraw, BuildsRunsAndDrawsWithoutErrors) {
  testing_support::TempDir save;
  apptest::GameRun run(save.path());
  eng::RegisterWorldPass();
  auto device = eng::OffscreenRenderDevice::Create(360, 640, 720, 1280, &run.engine->resources());
  // The stand-ins show texts from the tables, which the start-up has read before any scene leads there.
  hexpop::DataManager::Instance().LoadAllTables();
  eng::Log::ResetCounts();
  run.engine->LoadSceneNow(GetParam());
  for (int i = 0; i < 30; ++i) {
    if (i == 5) hexpop::ShowNotice("A notice");
    run.Frame();
    device->Clear(eng::Color::Black());
    eng::RenderAllPasses(*run.engine, *device);
  }
  EXPECT_EQ(run.scene(), GetParam());
  EXPECT_EQ(hexpop::UI::Instance().GetTopPanelType(), hexpop::UIPanelType::NoticePanel);
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 0);
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Exception), 0);
  std::set<uint32_t> colours;
  for (uint32_t px : device->ReadPixels()) colours.insert(px >> 8);
  EXPECT_GT(colours.size(), 300u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, AppSceneDraw,
                         ::testing::Values(hexpop::kTitleSceneName, hexpop::kMapPlaceholderName,
                                           hexpop::kGamePlaceholderName),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
