#include "platform/resources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "platform/paths.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Game paths are relative and stay inside the roots.
bool ValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  fs::path p(path);
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

fs::path Normal(const fs::path& p) {
  std::error_code ec;
  fs::path n = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : n;
}

void AddUnique(std::vector<fs::path>& roots, const fs::path& root) {
  if (root.empty() || !IsDir(root)) return;
  fs::path n = Normal(root);
  for (const auto& r : roots)
    if (r == n) return;
  roots.push_back(n);
}

std::optional<std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return s;
}

std::string CacheKey(std::string_view path, ResourceKind kind) {
  std::string k(path);
  k += '#';
  k += std::to_string(static_cast<int>(kind));
  return k;
}

}  // namespace

Resources::Resources() {
  std::vector<fs::path> roots;
  if (const char* env = std::getenv("HEXPOP_ASSETS")) {
    std::string_view list(env);
    size_t start = 0;
    while (start <= list.size()) {
      size_t colon = list.find(':', start);
      std::string_view one =
          list.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
      if (!one.empty()) AddUnique(roots, fs::path(one));
      if (colon == std::string_view::npos) break;
      start = colon + 1;
    }
  }
  if (fs::path exe = ExecutableDir(); !exe.empty()) {
    AddUnique(roots, exe / "assets");
    AddUnique(roots, exe / ".." / "share" / "hexpop" / "assets");
  }
#ifdef HEXPOP_SOURCE_ASSETS
  AddUnique(roots, fs::path(HEXPOP_SOURCE_ASSETS));
#endif
#ifdef HEXPOP_BUILD_ASSETS
  AddUnique(roots, fs::path(HEXPOP_BUILD_ASSETS));
#endif
  roots_ = std::move(roots);
}

Resources::Resources(std::vector<fs::path> roots) { SetRoots(std::move(roots)); }

Resources::~Resources() = default;

void Resources::AddRootFirst(const fs::path& root) {
  if (!IsDir(root)) throw ResourceError("data folder \"" + root.string() + "\" is not a folder");
  fs::path n = Normal(root);
  std::vector<fs::path> roots{n};
  for (const auto& r : roots_)
    if (r != n) roots.push_back(r);
  roots_ = std::move(roots);
  ClearCache();
}

void Resources::SetRoots(std::vector<fs::path> roots) {
  std::vector<fs::path> out;
  for (const auto& r : roots) AddUnique(out, r);
  roots_ = std::move(out);
  ClearCache();
}

const std::vector<std::string>& Resources::Extensions(ResourceKind kind) {
  static const std::vector<std::string> text{".txt", ".json", ".csv", ".bytes"};
  static const std::vector<std::string> image{".png"};
  static const std::vector<std::string> audio{".wav", ".ogg"};
  static const std::vector<std::string> font{".ttf", ".otf", ".ttc"};
  static const std::vector<std::string> anim{".txt"};
  static const std::vector<std::string> any{".txt", ".json", ".csv", ".bytes", ".png",
                                            ".wav", ".ogg",  ".ttf", ".otf",   ".ttc"};
  switch (kind) {
    case ResourceKind::Text: return text;
    case ResourceKind::Image: return image;
    case ResourceKind::Audio: return audio;
    case ResourceKind::Font: return font;
    case ResourceKind::Animation: return anim;
    case ResourceKind::Any: break;
  }
  return any;
}

std::optional<fs::path> Resources::Resolve(std::string_view path, ResourceKind kind) const {
  if (!ValidPath(path)) return std::nullopt;
  const auto& exts = Extensions(kind);
  for (const auto& root : roots_) {
    fs::path base = root / fs::path(path);
    if (IsFile(base)) return base;
    for (const auto& ext : exts) {
      fs::path p = base;
      p += ext;
      if (IsFile(p)) return p;
    }
  }
  return std::nullopt;
}

bool Resources::Exists(std::string_view path, ResourceKind kind) const { return Resolve(path, kind).has_value(); }

std::string Resources::SearchedText() const {
  if (roots_.empty()) return "no asset folders (set HEXPOP_ASSETS or pass --data DIR)";
  std::string s = "searched ";
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (i) s += ", ";
    s += roots_[i].string();
  }
  return s;
}

std::optional<std::string> Resources::TryLoadText(std::string_view path, ResourceKind kind) {
  std::string key = CacheKey(path, kind);
  {
    std::lock_guard lock(mu_);
    if (auto it = text_cache_.find(key); it != text_cache_.end()) return it->second;
  }
  auto file = Resolve(path, kind);
  if (!file) return std::nullopt;
  auto text = ReadFile(*file);
  if (!text) return std::nullopt;
  std::lock_guard lock(mu_);
  if (text_cache_.emplace(key, *text).second) {
    cache_order_.push_back(std::move(key));
    while (cache_order_.size() > kTextsKept) {
      text_cache_.erase(cache_order_.front());
      cache_order_.pop_front();
    }
  }
  return text;
}

std::string Resources::LoadText(std::string_view path, ResourceKind kind) {
  if (auto t = TryLoadText(path, kind)) return std::move(*t);
  if (!ValidPath(path))
    throw ResourceError("bad resource path \"" + std::string(path) + "\" (relative paths only, no \"..\")");
  if (auto file = Resolve(path, kind))
    throw ResourceError("can't read resource \"" + std::string(path) + "\" at " + file->string());
  throw ResourceError("resource \"" + std::string(path) + "\" not found; " + SearchedText());
}

std::vector<uint8_t> Resources::LoadBytes(std::string_view path, ResourceKind kind) const {
  auto file = Resolve(path, kind);
  if (!file) {
    if (!ValidPath(path))
      throw ResourceError("bad resource path \"" + std::string(path) + "\" (relative paths only, no \"..\")");
    throw ResourceError("resource \"" + std::string(path) + "\" not found; " + SearchedText());
  }
  auto data = ReadFile(*file);
  if (!data) throw ResourceError("can't read resource \"" + std::string(path) + "\" at " + file->string());
  return std::vector<uint8_t>(data->begin(), data->end());
}

void Resources::ClearCache() {
  std::lock_guard lock(mu_);
  text_cache_.clear();
  cache_order_.clear();
}

size_t Resources::cachedTexts() const {
  std::lock_guard lock(mu_);
  return text_cache_.size();
}

}  // namespace eng
