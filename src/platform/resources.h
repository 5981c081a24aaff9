#pragma once
// Resources by game-style path ("Data/Bubble", "Img/bubble/A", "Audio/b_pop", "Font/main"),
// looked up in an ordered list of asset roots:
//   1. the --data DIR root (AddRootFirst),
//   2. the roots listed in $HEXPOP_ASSETS (colon-separated),
//   3. <exe dir>/assets and <exe dir>/../share/hexpop/assets,
//   4. the source tree's assets and the build tree's generated assets.
// A path names a file without its extension; the exact name is tried first, then the
// extensions of the resource's kind. The first root that has the file wins.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class ResourceKind { Any, Text, Image, Audio, Font, Animation };

class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Resources {
 public:
  // The default roots (2 to 4 above) that exist on this machine.
  Resources();
  // Exactly these roots, in this order (tests).
  explicit Resources(std::vector<std::filesystem::path> roots);
  ~Resources();

  // Puts a root in front of all others (--data DIR); throws ResourceError when it isn't a folder.
  void AddRootFirst(const std::filesystem::path& root);
  void SetRoots(std::vector<std::filesystem::path> roots);
  const std::vector<std::filesystem::path>& roots() const { return roots_; }

  // Extensions tried after the exact name, in order.
  static const std::vector<std::string>& Extensions(ResourceKind kind);

  std::optional<std::filesystem::path> Resolve(std::string_view path, ResourceKind kind = ResourceKind::Any) const;
  bool Exists(std::string_view path, ResourceKind kind = ResourceKind::Any) const;

  // Text files (tables, level documents, animation tables); cached, so a second load of the
  // same path doesn't touch the disk. LoadText throws ResourceError naming the path and the
  // roots searched.
  std::string LoadText(std::string_view path, ResourceKind kind = ResourceKind::Text);
  std::optional<std::string> TryLoadText(std::string_view path, ResourceKind kind = ResourceKind::Text);
  // Raw bytes (pictures, sounds, fonts); not cached.
  std::vector<uint8_t> LoadBytes(std::string_view path, ResourceKind kind = ResourceKind::Any) const;

  void ClearCache();
  // Texts read are kept for the next read, the latest kTextsKept of them: a session that plays
  // level after level reads a new file for each, and the cache must not grow with it.
  static constexpr size_t kTextsKept = 128;
  size_t cachedTexts() const;

 private:
  std::string SearchedText() const;

  std::vector<std::filesystem::path> roots_;
  mutable std::mutex mu_;
  std::map<std::string, std::string, std::less<>> text_cache_;
  std::deque<std::string> cache_order_;  // keys, oldest first
};

}  // namespace eng
