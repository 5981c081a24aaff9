#pragma once
// Checks of the configuration tables beyond reading them: every column the game reads exists,
// every cell it reads as a whole number is one, and every row that the game, another table or
// a level asks for is there. Each problem names the file, the row key and the column.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/table.h"

namespace hexpop {

struct TableProblem {
  std::string file;    // resource name, "Data/ChinaPay"
  std::string row;     // row key, empty for a whole-file or column problem
  std::string column;  // empty for a whole-file or row problem
  std::string message;
  // "Data/ChinaPay, row "Fivelives", column "ilove": "x" is not a whole number"
  std::string ToString() const;
};

using TableSet = std::map<std::string, eng::TextTable, std::less<>>;

// Names of every table the game reads: the catalogue (both wheel variants, all twelve months),
// then the login texts and the sound list.
std::vector<std::string> AllTableNames();

// Tables already read, keyed by name without "Data/"; a name of AllTableNames() that is
// absent from `tables` is reported missing.
std::vector<TableProblem> CheckTables(const TableSet& tables);

// Reads every table through `resources` ("Data/<name>") and checks them; files that are missing
// or don't parse are reported with the reader's message.
std::vector<TableProblem> CheckTables(eng::Resources& resources);

// For the data check of the command line: each table is taken from `dataDir` when it has it
// (DIR/Data/<name> or DIR/<name>, with or without an extension), else from the shipped assets.
// One line per problem; none when everything is sound.
std::vector<std::string> CheckTableFiles(const std::optional<std::filesystem::path>& dataDir);

}  // namespace hexpop
