// The player's store opened from any bytes: it opens (a damaged file is kept aside byte for
// byte and a fresh store takes its place) or refuses with the documented error, and whatever
// it opened takes a write that a second opening reads back.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz_target.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace hexpop::fuzz {
namespace {

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    eng::Log::SetConsoleLevel(eng::LogLevel::Exception);
    return std::filesystem::temp_directory_path() / ("hexpop-fuzz-store-" + std::to_string(getpid()));
  }();
  return folder;
}

}  // namespace

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> GeneratedInputs() {
  // A store SQLite opens "with an error": its schema format (byte 44) set to 5. Built from a
  // real store so the rest of the header is sound.
  const std::filesystem::path folder = Folder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  {
    eng::SqlitePrefs prefs(folder);
    prefs.SetInt("168DB_GOLD", 40);
    prefs.Commit();
  }
  std::string bytes = Read(folder / eng::SqlitePrefs::kDefaultFileName);
  std::filesystem::remove_all(folder);
  std::vector<std::string> out{bytes};
  if (bytes.size() > 44) {
    bytes[44] = 5;
    out.push_back(bytes);
  }
  return out;
}

}  // namespace hexpop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path folder = hexpop::fuzz::Folder();
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(folder / eng::SqlitePrefs::kDefaultFileName, std::ios::binary) << bytes;
  bool written = false;
  try {
    eng::SqlitePrefs prefs(folder);
    for (const auto& [key, value] : prefs.values()) (void)prefs.GetString(key), (void)prefs.GetInt(key);
    if (!prefs.recoveredFromCorruption().empty() && hexpop::fuzz::Read(prefs.recoveredFromCorruption()) != bytes)
      hexpop::fuzz::Fail("the damaged store was not kept aside byte for byte");
    prefs.SetInt("fuzz.written", 7);
    prefs.Commit();
    written = !prefs.commitFailing();
  } catch (const std::runtime_error&) {
    fs::remove_all(folder);
    return 0;
  }
  if (written) {
    eng::SqlitePrefs again(folder);
    if (again.GetInt("fuzz.written", 0) != 7) hexpop::fuzz::Fail("a committed write was not read back");
  }
  fs::remove_all(folder);
  return 0;
}
