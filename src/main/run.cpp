#include "main/run.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/error_log.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "board/game_scene.h"
#include "data/store.h"
#include "economy/booster_shop.h"
#include "economy/shop_panel.h"
#include "locale_audio/language.h"
#include "main/game_wiring.h"
#include "main/services.h"
#include "map/map_scene.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/offscreen.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "platform/render_world.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/table.h"
#include "shot/shot_scene.h"

namespace hexpop {
namespace {

// --aim: keeps the pointer pressed at an angle from the launcher, so the guide shows in pictures.
class AimHolder : public eng::Component {
 public:
  explicit AimHolder(float degrees) : degrees_(degrees) {}
  void Update() override { HoldAim(degrees_); }

 private:
  float degrees_;
};

int ExitCode() { return eng::Log::Count(eng::LogLevel::Exception) > 0 ? 1 : 0; }

// The data folder, or nothing when there is none to find (no --save, HOME nor XDG_DATA_HOME):
// the run then goes on from memory, as the services already told the log.
std::filesystem::path DataFolderOrNone(const Options& opts) {
  if (!opts.save_dir.empty()) return opts.save_dir;
  try {
    return eng::DefaultDataFolder();
  } catch (const std::exception&) {
    return {};
  }
}

// Error reports queue in the data folder; they are sent only when the store names an address.
void SetUpErrorReports(eng::Engine& engine, const Options& opts) {
  std::filesystem::path folder = DataFolderOrNone(opts);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) folder.clear();
  std::string url = engine.prefs() ? engine.prefs()->GetString(ErrorLogUploader::kUrlSetting) : std::string{};
  ErrorLogUploader::Get().Configure(folder, std::move(url));
}

// --panel TYPE[:TAB]: opens the panel once the scene has settled.
class PanelOpener : public eng::Component {
 public:
  explicit PanelOpener(std::string spec) : spec_(std::move(spec)) {}
  void Update() override {
    if (++frames_ != 3) return;
    const size_t colon = spec_.find(':');
    const std::string type = spec_.substr(0, colon);
    const std::string tab = colon == std::string::npos ? "" : spec_.substr(colon + 1);
    const std::optional<UIPanelType> t = ParsePanelType(type);
    if (!t) {
      eng::Log::Error("--panel: no panel type \"" + type + "\"");
      return;
    }
    // The booster purchase panels take the kind (or bucket) they sell after the colon.
    const int number = tab.empty() ? -1 : eng::TextTable::ParseInt(tab).value_or(-1);
    if (*t == UIPanelType::Shop)
      OpenShop(tab == "diamonds" ? ShopTab::Diamonds : tab == "props" ? ShopTab::Props : ShopTab::Gifts);
    else if (*t == UIPanelType::BuyPreLevelBooster && number >= 0)
      OpenBoosterShop(number);
    else if (*t == UIPanelType::BuyPlayBooster && number >= 0)
      OpenBoosterPurchase(number);
    else if (*t == UIPanelType::BuyBucketCharge && number >= 0)
      OpenBucketPurchase(number, {});
    else
      UI::Instance().OpenPanel(*t);
  }

 private:
  std::string spec_;
  int frames_ = 0;
};

// The scene named on the command line, else the first scene of the game. False (and a message)
// for a name the registry doesn't know.
bool EnterFirstScene(eng::Engine& engine, const Options& opts) {
  const std::string name = !opts.scene.empty() ? opts.scene : !opts.panel.empty() ? kMapSceneName : kTitleSceneName;
  if (opts.level != 0) SetGameSceneLevel(opts.level);
  if (!engine.HasScene(name)) {
    std::fprintf(stderr, "hexpop: no scene named \"%s\"\n", name.c_str());
    return false;
  }
  engine.LoadSceneNow(name);
  return true;
}

// --frames N alone: the game runs without drawing anything.
int RunHeadless(eng::Engine& engine, const Options& opts) {
  eng::HeadlessBackend backend;
  eng::RunLoop(engine, backend, opts.frames);
  return ExitCode();
}

// --screenshot FILE: every frame drawn offscreen, the last one written as a PNG.
int RunScreenshot(eng::Engine& engine, const Options& opts) {
  const int w = opts.width > 0 ? opts.width : engine.screenWidth();
  const int h = opts.height > 0 ? opts.height : engine.screenHeight();
  std::unique_ptr<eng::OffscreenBackend> backend;
  try {
    backend = std::make_unique<eng::OffscreenBackend>(engine, w, h);
    backend->SetSkipUnchanged(!opts.drawEveryFrame);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hexpop: %s\n", e.what());
    return 1;
  }
  eng::RunLoop(engine, *backend, opts.frames >= 0 ? opts.frames : 1);
  std::string error;
  if (!backend->SaveScreenshot(opts.screenshot, &error)) {
    std::fprintf(stderr, "hexpop: %s\n", error.c_str());
    return 1;
  }
  return ExitCode();
}

// No --frames, no --screenshot: the window, until the player closes it.
int RunWindow(eng::Engine& engine, const Options& opts) {
  std::unique_ptr<eng::SdlBackend> backend;
  try {
    backend = std::make_unique<eng::SdlBackend>(engine, WindowOptions(opts));
  } catch (const std::exception& e) {
    std::fprintf(stderr,
                 "hexpop: %s\n"
                 "  a picture without a display: hexpop --screenshot FILE --frames N\n"
                 "  the window under a virtual display: xvfb-run -a hexpop\n",
                 e.what());
    return 1;
  }
  engine.SetAudio(std::make_unique<eng::SdlAudio>(engine.resources()));
  eng::RunLoop(engine, *backend);
  // The mixer closes with SdlAudio, before the window takes SDL down.
  engine.SetAudio(nullptr);
  return ExitCode();
}

}  // namespace

eng::SdlWindowOptions WindowOptions(const Options& opts) {
  eng::SdlWindowOptions wo;
  if (opts.width > 0) wo.width = opts.width;
  if (opts.height > 0) wo.height = opts.height;
  wo.fullscreen = opts.fullscreen && !opts.windowed;
  // Without a data folder the screenshot key has nowhere to write and does nothing.
  if (const std::filesystem::path data = DataFolderOrNone(opts); !data.empty())
    wo.screenshot_dir = (data / "screenshots").string();
  wo.capture_dir = opts.capture_dir;
  wo.skip_unchanged = !opts.drawEveryFrame;
  return wo;
}

int Run(const Options& opts) {
  eng::Engine engine;
  if (!SetUpServices(engine, opts)) return 2;
  eng::RegisterWorldPass();
  RegisterScenes(engine);
  SetUpErrorReports(engine, opts);
  // A scene opened by name skips the start-up's first-run choice; its texts still take the stored
  // language's fonts.
  if (!opts.lang.empty())
    SetLang(opts.lang);
  else
    LoadLanguage();
  if (!EnterFirstScene(engine, opts)) return 2;
  if (!opts.panel.empty()) {
    auto* opener = eng::GameObject::Create("PanelOpener");
    eng::DontDestroyOnLoad(opener);
    opener->AddComponent<PanelOpener>(opts.panel);
  }
  if (opts.aim) {
    auto* holder = eng::GameObject::Create("AimHolder");
    eng::DontDestroyOnLoad(holder);
    holder->AddComponent<AimHolder>(*opts.aim);
  }
  if (!opts.screenshot.empty()) return RunScreenshot(engine, opts);
  if (opts.frames >= 0) return RunHeadless(engine, opts);
  return RunWindow(engine, opts);
}

}  // namespace hexpop
