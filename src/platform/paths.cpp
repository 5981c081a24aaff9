#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
const char* kLogFileName = "hexpop.log";

std::string Quote(const fs::path& p) { return "\"" + p.string() + "\""; }
}  // namespace

fs::path DefaultDataFolder() {
  // Relative values of XDG_DATA_HOME are invalid by the base-directory rules and are ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "hexpop";
  const char* home = std::getenv("HOME");
  if (!home || !*home)
    throw std::runtime_error(
        "can't find the player's data folder: neither XDG_DATA_HOME nor HOME is set (use --save DIR)");
  return fs::path(home) / ".local" / "share" / "hexpop";
}

void EnsureFolder(const fs::path& dir) {
  if (dir.empty()) throw std::runtime_error("the data folder name is empty");
  std::error_code ec;
  auto st = fs::status(dir, ec);
  if (fs::exists(st)) {
    if (!fs::is_directory(st)) throw std::runtime_error("data folder " + Quote(dir) + " exists but is not a folder");
  } else {
    // Parents first, each with owner-only rights: the folder holds the player's progress.
    fs::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir) EnsureFolder(parent);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::runtime_error("can't create data folder " + Quote(dir) + ": " + std::strerror(errno));
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    throw std::runtime_error("data folder " + Quote(dir) + " is not writable: " + std::strerror(errno));
}

fs::path OpenDataFolder(const std::optional<std::string>& dir) {
  fs::path folder = dir && !dir->empty() ? fs::path(*dir) : DefaultDataFolder();
  EnsureFolder(folder);
  std::error_code ec;
  fs::path abs = fs::absolute(folder, ec);
  if (!ec) folder = abs.lexically_normal();
  fs::path log = folder / kLogFileName;
  if (!Log::OpenFile(log.string()))
    throw std::runtime_error("can't open the log file " + Quote(log) + ": " + std::strerror(errno));
  return folder;
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

}  // namespace eng
