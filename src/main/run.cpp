#include "main/run.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/dialog_manager.h"
#include "app/error_log.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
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
// A dialog of the older system by its type name; the challenge's result dialogs take the stages
// cleared after the colon (DareWinUI:4).
void OpenOlderDialog(const std::string& type, const std::string& after) {
  const DialogType t = DialogTypeOf(type);
  if (t == DialogType::None || !DialogManager::Instance().HasBuilder(t)) {
    eng::Log::Error("--panel: no panel or dialog type \"" + type + "\"");
    return;
  }
  if (!after.empty()) LevelManager::Get().challengeStage = eng::TextTable::ParseInt(after).value_or(0);
  DialogManager::Instance().Open(t);
}

class PanelOpener : public eng::Component {
 public:
  explicit PanelOpener(std::string spec) : spec_(std::move(spec)) {}
  void Update() override {
    if (++frames_ != 3) return;
    const size_t colon = spec_.find(':');
    const std::string type = spec_.substr(0, colon);
    const std::string tab = colon == std::string::npos ? "" : spec_.substr(colon + 1);
    // A type this game builds on the older system (the rating prompt) opens there.
    const DialogType older = DialogTypeOf(type);
    const std::optional<UIPanelType> t = ParsePanelType(type);
    if (!t || (older != DialogType::None && DialogManager::Instance().HasBuilder(older))) {
      OpenOlderDialog(type, tab);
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

bool HasPanel(const eng::Engine& engine, UIPanelType t) {
  return engine.HasTemplate("UIPrefab/" + PanelTemplateName(t));
}

// The panel types (only those this version has a panel for, when asked).
std::string PanelTypeList(const eng::Engine& engine, bool withPanel) {
  std::string out;
  for (int i = 1; i < kPanelTypeCount; ++i)
    if (!withPanel || HasPanel(engine, UIPanelType(i)))
      out += (out.empty() ? "" : ", ") + std::string(PanelTypeName(UIPanelType(i)));
  return out;
}

// The panels of play open over a level, the others over the map.
const char* HomeSceneOf(UIPanelType t) {
  switch (t) {
    case UIPanelType::WinBanner:
    case UIPanelType::Lose:
    case UIPanelType::FailBanner:
    case UIPanelType::MoreShots:
    case UIPanelType::PauseDialog:
    case UIPanelType::BoosterTip:
    case UIPanelType::BuyPlayBooster:
    case UIPanelType::BuyBucketCharge:
    case UIPanelType::GuideMinPanel:
    case UIPanelType::GuideMaxPanel: return kGameSceneName;
    default: return kMapSceneName;
  }
}

// The scene named on the command line, else the scene of the panel asked for, else the first
// scene of the game. False (and a message naming the choices) for a scene or a panel type the
// game doesn't know.
bool EnterFirstScene(eng::Engine& engine, const Options& opts) {
  std::optional<UIPanelType> panel;
  if (!opts.panel.empty()) {
    const std::string type = opts.panel.substr(0, opts.panel.find(':'));
    // A dialog of the older system (the challenge's, the rating prompt) opens over the map.
    const DialogType older = DialogTypeOf(type);
    const bool olderDialog = older != DialogType::None && DialogManager::Instance().HasBuilder(older);
    panel = olderDialog ? std::nullopt : ParsePanelType(type);
    if (olderDialog) {
      // checked: opened by PanelOpener
    } else if (!panel || *panel == UIPanelType::NONE) {
      std::fprintf(stderr, "hexpop: no panel type \"%s\"; the panel types are: %s\n", type.c_str(),
                   PanelTypeList(engine, false).c_str());
      return false;
    }
    if (panel && !HasPanel(engine, *panel)) {
      std::fprintf(stderr, "hexpop: the panel type \"%s\" has no panel in this version; those with one are: %s\n",
                   type.c_str(), PanelTypeList(engine, true).c_str());
      return false;
    }
  }
  const std::string name = !opts.scene.empty()   ? opts.scene
                           : panel               ? HomeSceneOf(*panel)
                           : !opts.panel.empty() ? kMapSceneName  // a dialog of the older system
                                                 : kTitleSceneName;
  if (opts.level != 0) SetGameSceneLevel(opts.level);
  if (!engine.HasScene(name)) {
    std::string scenes;
    for (const std::string& n : engine.SceneNames()) scenes += (scenes.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "hexpop: no scene named \"%s\"; the scenes are: %s\n", name.c_str(), scenes.c_str());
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
