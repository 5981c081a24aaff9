// Configuration tables: any text, under the name of any table the game reads, is read or refused
// with the reader's error, a table read answers the same cell through every accessor, and the
// table check runs over it among the shipped ones without a fault.
#include "data/data_manager.h"
#include "data/table_check.h"
#include "fuzz_target.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace hexpop::fuzz {
namespace {

TableSet& Shipped() {
  static TableSet* tables = [] {
    eng::Log::SetConsoleLevel(eng::LogLevel::Exception);
    eng::Resources resources;
    resources.SetRoots({HEXPOP_SOURCE_ASSETS});
    auto* set = new TableSet;
    for (const std::string& name : AllTableNames())
      if (auto text = resources.TryLoadText("Data/" + name)) try {
          set->emplace(name, eng::TextTable::Parse("Data/" + name, *text, DataManager::SeparatorOf(name)));
        } catch (const eng::TableError&) {
        }
    return set;
  }();
  return *tables;
}

}  // namespace

std::vector<std::string> GeneratedInputs() {
  // A table with very many rows, all but one repeated.
  std::string many = "\x01text\nkey,V,\n";
  for (int k = 0; k < 50000; ++k) many += "r" + std::to_string(k % 7) + ",1,\n";
  return {many};
}

}  // namespace hexpop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hexpop;
  if (size == 0) return 0;
  const std::vector<std::string> names = AllTableNames();
  const std::string& name = names[data[0] % names.size()];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  eng::TextTable table;
  try {
    table = eng::TextTable::Parse("Data/" + name, text, DataManager::SeparatorOf(name));
  } catch (const eng::TableError&) {
    return 0;
  }
  for (const std::string& row : table.rows()) {
    if (!table.Has(row)) fuzz::Fail("row \"" + row + "\" is listed but not found");
    for (const std::string& col : table.columns()) {
      const std::string* cell = table.TryGet(row, col);
      if (!cell) continue;
      if (table.TryGetInt(row, col) != eng::TextTable::ParseInt(*cell)) fuzz::Fail("a cell reads two ways");
      try {
        if (table.GetInt(row, col) != *eng::TextTable::ParseInt(*cell)) fuzz::Fail("a cell reads two ways");
      } catch (const eng::TableError&) {
        if (eng::TextTable::ParseInt(*cell)) fuzz::Fail("a whole number was refused");
      }
    }
  }
  // In place of the shipped table of that name for one check (copying them all would be most of
  // the run), then put back.
  TableSet& tables = fuzz::Shipped();
  eng::TextTable shipped;
  const auto at = tables.find(name);
  if (at != tables.end()) shipped = std::move(at->second);
  tables.insert_or_assign(name, std::move(table));
  for (const TableProblem& p : CheckTables(tables)) (void)p.ToString();
  if (at != tables.end())
    tables.insert_or_assign(name, std::move(shipped));
  else
    tables.erase(name);
  return 0;
}
