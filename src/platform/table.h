#pragma once
// Configuration tables in the game's text format.
//
//   line 1      free text, ignored
//   line 2      column names: key column, then the stored columns, then one throw-away field
//   line 3..    rows: key, then one value per stored column, then one throw-away field
//
// Fields are split at the table's separator ("," for most tables); the last field of every line
// is ignored, so lines usually end with a trailing separator. Carriage returns are dropped, empty
// lines are skipped, and every value stays a string.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextTable {
 public:
  using Row = std::map<std::string, std::string, std::less<>>;

  TextTable() = default;

  // Throws TableError naming the table, the line and the row key of a malformed line.
  static TextTable Parse(std::string name, std::string_view text, char separator = ',');

  const std::string& name() const { return name_; }
  // Name of the key column (first field of the column line).
  const std::string& keyColumn() const { return key_column_; }
  // Row keys in file order and stored column names in header order.
  const std::vector<std::string>& rows() const { return row_order_; }
  const std::vector<std::string>& columns() const { return columns_; }
  bool empty() const { return row_order_.empty(); }

  bool Has(std::string_view row) const { return rows_.find(row) != rows_.end(); }
  bool HasColumn(std::string_view col) const;
  // The whole row; throws TableError when the table has no such row.
  const Row& GetRow(std::string_view row) const;
  // Throws TableError naming the table, row and column when either is missing.
  const std::string& Get(std::string_view row, std::string_view col) const;
  const std::string* TryGet(std::string_view row, std::string_view col) const;
  // Decimal integer (surrounding spaces and a sign allowed); throws TableError naming the table,
  // row, column and the value when it isn't one or doesn't fit.
  int GetInt(std::string_view row, std::string_view col) const;
  std::optional<int> TryGetInt(std::string_view row, std::string_view col) const;

  // The decimal parse the tables use, for callers that hold a cell already.
  static std::optional<int> ParseInt(std::string_view text);

 private:
  std::string name_;
  std::string key_column_;
  std::vector<std::string> columns_;
  std::vector<std::string> row_order_;
  std::map<std::string, Row, std::less<>> rows_;
};

}  // namespace eng
