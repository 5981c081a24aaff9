#pragma once
// Where the player's data lives and where the program itself sits.
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

// The player's data folder: `dir` when given (--save DIR), else $XDG_DATA_HOME/hexpop, else
// ~/.local/share/hexpop. Folders that don't exist yet are created (owner-only, 0700). Opens the
// log file "hexpop.log" there. Throws std::runtime_error saying which folder failed and why.
std::filesystem::path OpenDataFolder(const std::optional<std::string>& dir = std::nullopt);

// The folder OpenDataFolder would pick, without creating anything.
std::filesystem::path DefaultDataFolder();

// Folder of the running executable (empty when it can't be found).
std::filesystem::path ExecutableDir();

// Creates `dir` and missing parents with owner-only permissions; throws std::runtime_error.
void EnsureFolder(const std::filesystem::path& dir);

}  // namespace eng
