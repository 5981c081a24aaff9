#include "platform/asset_path.h"

#include <cstdlib>
#include <filesystem>

namespace eng {

std::vector<std::string> AssetRoots() {
  std::vector<std::string> roots;
  if (const char* env = std::getenv("HEXPOP_ASSETS")) {
    std::string_view s(env);
    while (!s.empty()) {
      size_t colon = s.find(':');
      std::string_view part = s.substr(0, colon);
      if (!part.empty()) roots.emplace_back(part);
      if (colon == std::string_view::npos) break;
      s.remove_prefix(colon + 1);
    }
  }
#ifdef HEXPOP_BUILD_ASSETS
  roots.emplace_back(HEXPOP_BUILD_ASSETS);
#endif
#ifdef HEXPOP_SOURCE_ASSETS
  roots.emplace_back(HEXPOP_SOURCE_ASSETS);
#endif
  return roots;
}

std::string FindAssetFile(std::string_view path) {
  std::error_code ec;
  for (const std::string& root : AssetRoots()) {
    std::filesystem::path p = std::filesystem::path(root) / std::filesystem::path(path);
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

}  // namespace eng
