// The text-table reader: the file format every configuration table is written in.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/table.h"

using namespace eng;

namespace {

using Rows = std::map<std::string, std::map<std::string, std::string>>;

struct ParseCase {
  const char* name;
  std::string text;
  char sep;
  std::vector<std::string> columns;
  std::vector<std::string> row_order;
  Rows rows;
};

class TableParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TableParse, ReadsColumnsAndRows) {
  const ParseCase& c = GetParam();
  TextTable t = TextTable::Parse("T", c.text, c.sep);
  EXPECT_EQ(t.columns(), c.columns);
  EXPECT_EQ(t.rows(), c.row_order);
  for (const auto& [key, cells] : c.rows) {
    ASSERT_TRUE(t.Has(key)) << key;
    for (const auto& [col, value] : cells) EXPECT_EQ(t.Get(key, col), value) << key << "/" << col;
    EXPECT_EQ(t.GetRow(key).size(), c.columns.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableParse,
    ::testing::Values(
        ParseCase{"FirstLineIgnoredSecondNamesColumns",
                  "id,name,hp,\nid,name,hp,\n1,red,10,\n2,blue,20,\n",
                  ',',
                  {"name", "hp"},
                  {"1", "2"},
                  {{"1", {{"name", "red"}, {"hp", "10"}}}, {"2", {{"name", "blue"}, {"hp", "20"}}}}},
        ParseCase{"PipeSeparatorKeepsCommas",
                  "notes\nid|text|n|\nk|one, two|2|\n",
                  '|',
                  {"text", "n"},
                  {"k"},
                  {{"k", {{"text", "one, two"}, {"n", "2"}}}}},
        ParseCase{"LastFieldIgnoredWhateverItHolds",
                  "x\nid,a,comment\nk,1,anything at all\nm,2,\n",
                  ',',
                  {"a"},
                  {"k", "m"},
                  {{"k", {{"a", "1"}}}, {"m", {{"a", "2"}}}}},
        ParseCase{"CarriageReturnsDropped",
                  "x\r\nid,a,b,\r\nk,1\r,2,\r\n",
                  ',',
                  {"a", "b"},
                  {"k"},
                  {{"k", {{"a", "1"}, {"b", "2"}}}}},
        ParseCase{"EmptyLinesSkipped", "x\n\nid,a,\n\nk,1,\n\n\nm,2,\n", ',', {"a"}, {"k", "m"}, {{"k", {{"a", "1"}}}}},
        ParseCase{"NoNewlineAtTheEnd", "x\nid,a,\nk,1,", ',', {"a"}, {"k"}, {{"k", {{"a", "1"}}}}},
        ParseCase{"ByteOrderMarkIgnored", "\xEF\xBB\xBFx\nid,a,\nk,1,\n", ',', {"a"}, {"k"}, {{"k", {{"a", "1"}}}}},
        ParseCase{"EmptyCellsAndSpacesKept",
                  "x\nid,a,b,\nk,, 3 ,\n",
                  ',',
                  {"a", "b"},
                  {"k"},
                  {{"k", {{"a", ""}, {"b", " 3 "}}}}},
        ParseCase{"RowsKeepFileOrder", "x\nid,a,\nz,1,\na,2,\nm,3,\n", ',', {"a"}, {"z", "a", "m"}, {}},
        ParseCase{"HeaderOnly", "x\nid,a,\n", ',', {"a"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  std::string text;
  std::vector<std::string> mentions;  // every one must be in the message
};

class TableErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TableErrors, NameTheTableTheLineAndTheRow) {
  const ErrorCase& c = GetParam();
  try {
    TextTable::Parse("Bubble", c.text);
    FAIL() << "parsed";
  } catch (const TableError& e) {
    for (const auto& m : c.mentions)
      EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what() << " lacks " << m;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableErrors,
    ::testing::Values(
        ErrorCase{"TooFewFields", "x\nid,a,b,\n1,r,2,\n7,g,\n", {"\"Bubble\"", "line 4", "row \"7\"", "too few"}},
        ErrorCase{"TooFewAfterSkippedLines", "x\nid,a,b,\n\n\n9,g\n", {"line 5", "row \"9\"", "too few"}},
        ErrorCase{"TooManyFields", "x\nid,a,\n3,r,s,t,\n", {"line 3", "row \"3\"", "too many"}},
        ErrorCase{"DuplicateRowKey", "x\nid,a,\n5,r,\n5,s,\n", {"line 4", "\"5\"", "twice"}},
        ErrorCase{"DuplicateColumn", "x\nid,a,a,\n", {"line 2", "\"a\"", "twice"}},
        ErrorCase{"NoColumnLine", "only the first line\n", {"\"Bubble\"", "column line"}},
        ErrorCase{"ColumnLineWithoutClosingField", "x\nid\n", {"line 2", "column line"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableInt, ParsesWholeNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {"12", 12},
      {" 7 ", 7},
      {"-3", -3},
      {"+4", 4},
      {"0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"1.5", std::nullopt},
      {"12a", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"0x10", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TextTable::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(TableLookup, MissingCellsAndBadNumbersNameWhatWasAsked) {
  TextTable t = TextTable::Parse("Shop", "x\nid,price,name,\ngold,12,Gold,\ngem,lots,Gem,\n");
  EXPECT_EQ(t.keyColumn(), "id");
  EXPECT_EQ(t.GetInt("gold", "price"), 12);
  EXPECT_EQ(t.TryGetInt("gem", "price"), std::nullopt);
  EXPECT_EQ(t.TryGet("gold", "nope"), nullptr);
  EXPECT_EQ(t.TryGet("nope", "price"), nullptr);

  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"not a number", [&] { t.GetInt("gem", "price"); }, {"\"Shop\"", "\"gem\"", "\"price\"", "\"lots\""}},
      {"no row", [&] { t.Get("ruby", "price"); }, {"\"Shop\"", "\"ruby\""}},
      {"no column", [&] { t.Get("gold", "weight"); }, {"\"Shop\"", "\"gold\"", "\"weight\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const TableError& e) {
      for (const auto& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
    }
  }
}

}  // namespace
