// The shop drawn offscreen over the map: from the press that opens it to the first frame in
// which it answers the player, with all three tabs built (paid products on, so the gift and
// diamond tabs hold their packs).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "data/data_manager.h"
#include "economy/shop_panel.h"
#include "economy/shop_services.h"
#include "main/game_wiring.h"
#include "platform/engine.h"
#include "platform/headless/offscreen.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render_world.h"
#include "platform/ui/ui.h"

namespace {

namespace fs = std::filesystem;

void Frame(eng::Engine& e, eng::OffscreenBackend& b) {
  b.PumpEvents(e);
  e.Tick(b.FrameDelta());
  b.Render(e);
}

bool ShopAnswers() {
  auto* shop = dynamic_cast<hexpop::ShopPanel*>(hexpop::UI::Instance().LivePanel(hexpop::UIPanelType::Shop));
  return shop && shop->propsItems.size() == 11 && shop->gameObject()->activeInHierarchy() &&
         shop->canvasGroup()->blocksRaycasts;
}

void BM_ShopOpen(benchmark::State& state) {
  const eng::LogLevel was = eng::Log::MinLevel();
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  std::string tmpl = (fs::temp_directory_path() / "hexpop-shop-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    hexpop::ResetAppState();
    auto engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(fs::path(tmpl)));
    eng::RegisterWorldPass();
    hexpop::RegisterScenes(*engine);
    hexpop::DataManager::Instance().LoadAllTables();
    hexpop::SetPaidProductsAvailableForTests(true);
    eng::OffscreenBackend backend(*engine, 720, 1280);
    engine->LoadSceneNow(hexpop::kMapSceneName);
    for (int i = 0; i < 10; ++i) Frame(*engine, backend);
    for (auto _ : state) {
      hexpop::OpenShop(hexpop::ShopTab::Props);
      int frames = 0;
      while (!ShopAnswers() && frames++ < 120) Frame(*engine, backend);
      if (!ShopAnswers()) state.SkipWithError("the shop never answered");
      state.PauseTiming();
      hexpop::UI::Instance().ClosePanel(hexpop::PanelExit::AtOnce);
      for (int i = 0; i < 3; ++i) Frame(*engine, backend);
      state.ResumeTiming();
    }
    hexpop::SetPaidProductsAvailableForTests(false);
  }
  hexpop::ResetAppState();
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  eng::Log::SetMinLevel(was);
}

}  // namespace

BENCHMARK(BM_ShopOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
