#include "main/services.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "data/store.h"
#include "platform/engine.h"
#include "platform/event_log_file.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "platform/resources.h"

namespace hexpop {

bool SetUpServices(eng::Engine& engine, const Options& opts) {
  if (opts.seed_given) engine.random().Seed(opts.seed);

  if (!opts.data_dir.empty()) {
    try {
      engine.resources().AddRootFirst(opts.data_dir);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "hexpop: --data: %s\n", e.what());
      return false;
    }
  }

  std::optional<std::string> save;
  if (!opts.save_dir.empty()) save = opts.save_dir;
  std::unique_ptr<eng::Prefs> prefs;
  std::filesystem::path folder;
  SetRunWithoutDataFolder(false);
  // A picture or a run of frames is not play: without --save it leaves the player's profile as
  // it was (a game scene would spend a life, a panel would write its marks).
  const bool headless = opts.frames >= 0 || !opts.screenshot.empty();
  if (headless && !save) {
    eng::Log::Info("a headless run without --save keeps its progress in memory only");
    prefs = std::make_unique<eng::MemoryPrefs>();
  } else {
    try {
      folder = eng::OpenDataFolder(save);
      eng::Log::Info("data folder " + folder.string());
      prefs = std::make_unique<eng::SqlitePrefs>(folder);
    } catch (const std::exception& e) {
      if (save) {
        std::fprintf(stderr, "hexpop: --save: %s\n", e.what());
        return false;
      }
      // Without a usable data folder the game still runs; only this run's progress is lost.
      eng::Log::Error(std::string(e.what()) + "; preferences are kept in memory only for this run");
      prefs = std::make_unique<eng::MemoryPrefs>();
      folder.clear();
      SetRunWithoutDataFolder(true);
    }
  }
  engine.SetPrefs(std::move(prefs));

  engine.SetHttp(std::make_unique<eng::CurlHttp>(engine));
  auto host =
      std::make_unique<eng::DesktopHost>(opts.sandboxStore ? eng::DesktopStore::Sandbox : eng::DesktopStore::None);
  // Host events land beside the preferences; with no usable folder they go to the log.
  if (!folder.empty()) host->SetEventLog(std::make_unique<eng::EventLogFile>(folder));
  engine.SetHost(std::move(host));
  return true;
}

}  // namespace hexpop
