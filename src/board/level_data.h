#pragma once
// Level documents: the JSON text shipped per level and what it holds once read.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hexpop {

// One bubble entry of a level document ("x" is the row, "y" the column).
struct BubbleEntry {
  std::string key;
  int32_t row = 0;
  int32_t col = 0;
  int32_t reserved = 0;
  int32_t ringIndex = 0;  // non-zero: a hidden ring cell of a multi-cell bubble
  friend bool operator==(const BubbleEntry&, const BubbleEntry&) = default;
};

// One palette entry: a key that random fills may produce and its weight.
struct PaletteEntry {
  std::string key;
  int32_t weight = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// The whole document as JSON, for the record to keep. Reading a level only needs the fields
// below, so the tree is built when someone asks for it (converting to nlohmann::json), not
// while the document is read.
class LevelJson {
 public:
  LevelJson() = default;
  explicit LevelJson(std::string text) : text_(std::move(text)) {}
  explicit LevelJson(nlohmann::json tree) : tree_(std::move(tree)), built_(true) {}

  // The tree; null when the text is not JSON.
  operator nlohmann::json() const&;
  operator nlohmann::json() &&;

 private:
  std::string text_;
  nlohmann::json tree_;
  bool built_ = false;
};

// Everything a document says, before the record's own rules (budget, assistance) apply.
struct LevelDocument {
  LevelJson json;
  int shotBudget = 0;
  int starScores[3] = {0, 0, 0};
  int presetShots[4] = {0, 0, 0, 0};
  int bucketBoosters[5] = {0, 0, 0, 0, 0};
  int objectiveType = 0;
  int objectiveTarget = 0;
  std::vector<PaletteEntry> palette;
  std::vector<BubbleEntry> bubble, overlays, flyingElves, energy;
};

// A level that can't be read: the message names the document and the key.
class LevelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Resource name of a level id: "Data/level/Level_<n>" for 1..101, the challenge stages
// (10001..19999) and the boss variants (80000 and up); "Data/level/Level_<n>_1" for the other
// regular ids.
std::string LevelResourceName(int id);

// Reads a document. Every problem found is appended to `problems` as one line starting with
// `name` and naming the key or entry; the document is only usable when none was added.
// Carriage return + line feed pairs are dropped before parsing.
LevelDocument ParseLevelDocument(std::string_view text, std::string_view name, std::vector<std::string>& problems);
// The same, throwing LevelError with the first problem.
LevelDocument ParseLevelDocument(std::string_view text, std::string_view name);

// The full reader alone, which ParseLevelDocument falls back to when its quick pass gives up,
// on a text with its carriage returns already dropped: for checking the two against each other
// (the fuzz targets do), not for the game.
LevelDocument ParseLevelDocumentFully(std::string_view text, std::string_view name, std::vector<std::string>& problems);

// The document text for a parsed level, laid out one entry per line so diffs stay readable.
// Text-integers are written as JSON text, the way the shipped documents carry them.
std::string WriteLevelDocument(const LevelDocument& doc);

}  // namespace hexpop
