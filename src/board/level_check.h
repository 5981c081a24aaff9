#pragma once
// Checks of level documents and the "Bubble" table beyond reading them: everything that would
// make the board write outside its arrays, place something on nothing, or leave a level that
// can't be built. Each problem is one line naming the document and the key or entry.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/bubble_kinds.h"
#include "board/level_data.h"

namespace hexpop {

// The most shots a level may give.
inline constexpr int kMaxShotBudget = 999;

// Problems of a document that read cleanly. Without a table the key rules are skipped.
void CheckLevelContents(const LevelDocument& doc, std::string_view name, const BubbleKinds* kinds,
                        std::vector<std::string>& problems);

// Reading and contents together, for one document's text.
std::vector<std::string> CheckLevelText(std::string_view text, std::string_view name, const BubbleKinds* kinds);

// Problems of the table: missing columns, values that aren't integers, incomplete colour
// families, missing named keys.
void CheckBubbleTable(const BubbleKinds& kinds, std::string_view name, std::vector<std::string>& problems);

// The id a level file name stands for ("Level_12", "Level_102_1", with or without an
// extension), or nothing for any other name.
std::optional<int> LevelIdOfFileName(std::string_view file_name);

struct DataCheckResult {
  int documents = 0;
  std::vector<std::string> problems;
  std::string summary;
  int exitCode() const { return problems.empty() ? 0 : 1; }
};

// Checks every level document and the "Bubble" table under an assets root: `dataDir` when
// given (its Data/level folder, or the folder itself when it holds the documents directly;
// the table is taken from it when it has one, else the shipped one), otherwise the shipped
// assets. Only the shipped tree is also checked for completeness (every id the game reads).
DataCheckResult RunDataCheck(const std::optional<std::filesystem::path>& dataDir);
// Prints the problems and the summary line; returns the exit code (0 clean, 1 problems,
// 2 nothing to check).
int CheckDataCommand(const std::optional<std::string>& dataDir, std::ostream& out, std::ostream& err);

}  // namespace hexpop
