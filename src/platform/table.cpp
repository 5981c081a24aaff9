#include "platform/table.h"

#include <algorithm>
#include <charconv>

namespace eng {
namespace {

std::vector<std::string_view> SplitFields(std::string_view line, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t at = line.find(sep, start);
    if (at == std::string_view::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, at - start));
    start = at + 1;
  }
}

std::string Q(std::string_view s) { return '"' + std::string(s) + '"'; }

}  // namespace

TextTable TextTable::Parse(std::string name, std::string_view text, char separator) {
  TextTable t;
  t.name_ = std::move(name);
  const std::string where = "table " + Q(t.name_);

  // A byte-order mark from an editor would otherwise glue itself to the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  size_t expected_fields = 0;
  int line_no = 0;
  bool have_header = false;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_no;

    std::string line;
    line.reserve(raw.size());
    for (char c : raw)
      if (c != '\r') line.push_back(c);

    if (line_no == 1) continue;  // free text
    if (line.empty()) continue;

    auto fields = SplitFields(line, separator);
    if (!have_header) {
      have_header = true;
      if (fields.size() < 2)
        throw TableError(where + ", line " + std::to_string(line_no) +
                         ": the column line needs a key column and a closing " + "separator, got " + Q(line));
      expected_fields = fields.size();
      t.key_column_ = std::string(fields[0]);
      for (size_t i = 1; i + 1 < fields.size(); ++i) {
        std::string col(fields[i]);
        if (std::find(t.columns_.begin(), t.columns_.end(), col) != t.columns_.end())
          throw TableError(where + ", line " + std::to_string(line_no) + ": column " + Q(col) + " appears twice");
        t.columns_.push_back(std::move(col));
      }
      continue;
    }

    std::string key(fields[0]);
    if (fields.size() != expected_fields) {
      throw TableError(where + ", line " + std::to_string(line_no) + ", row " + Q(key) + ": " +
                       std::to_string(fields.size()) + " fields where the column line has " +
                       std::to_string(expected_fields) +
                       (fields.size() < expected_fields ? " (too few)" : " (too many)"));
    }
    if (t.rows_.find(key) != t.rows_.end())
      throw TableError(where + ", line " + std::to_string(line_no) + ": row key " + Q(key) + " appears twice");
    Row row;
    for (size_t i = 1; i + 1 < fields.size(); ++i) row.emplace(t.columns_[i - 1], std::string(fields[i]));
    t.rows_.emplace(key, std::move(row));
    t.row_order_.push_back(std::move(key));
  }
  if (!have_header) throw TableError(where + " has no column line (line 2)");
  return t;
}

bool TextTable::HasColumn(std::string_view col) const {
  return std::find(columns_.begin(), columns_.end(), col) != columns_.end();
}

const TextTable::Row& TextTable::GetRow(std::string_view row) const {
  auto it = rows_.find(row);
  if (it == rows_.end()) throw TableError("table " + Q(name_) + " has no row " + Q(row));
  return it->second;
}

const std::string* TextTable::TryGet(std::string_view row, std::string_view col) const {
  auto it = rows_.find(row);
  if (it == rows_.end()) return nullptr;
  auto c = it->second.find(col);
  return c == it->second.end() ? nullptr : &c->second;
}

const std::string& TextTable::Get(std::string_view row, std::string_view col) const {
  const Row& r = GetRow(row);
  auto c = r.find(col);
  if (c == r.end()) throw TableError("table " + Q(name_) + ", row " + Q(row) + " has no column " + Q(col));
  return c->second;
}

std::optional<int> TextTable::ParseInt(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  if (s.starts_with('+')) {
    s.remove_prefix(1);
    if (s.starts_with('-')) return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

int TextTable::GetInt(std::string_view row, std::string_view col) const {
  const std::string& v = Get(row, col);
  auto n = ParseInt(v);
  if (!n)
    throw TableError("table " + Q(name_) + ", row " + Q(row) + ", column " + Q(col) + ": " + Q(v) +
                     " is not a whole number");
  return *n;
}

std::optional<int> TextTable::TryGetInt(std::string_view row, std::string_view col) const {
  const std::string* v = TryGet(row, col);
  return v ? ParseInt(*v) : std::nullopt;
}

}  // namespace eng
