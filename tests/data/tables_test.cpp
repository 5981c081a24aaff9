// The configuration tables as shipped: every one loads, the checker finds nothing wrong with
// them, and a broken copy is reported by file, row and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_manager.h"
#include "data/table_check.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "test_support/temp_dir.h"

using namespace hexpop;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { DataManager::ResetForTests(); }
  void TearDown() override { DataManager::ResetForTests(); }
  eng::Engine engine;
};

}  // namespace

TEST(ShippedTables, CheckerFindsNoProblems) {
  eng::Resources res;
  for (const auto& p : CheckTables(res)) ADD_FAILURE() << p.ToString();
}

TEST_F(DataManagerTest, LoadsEveryShippedTableUnderItsName) {
  DataManager& dm = DataManager::Instance();
  EXPECT_TRUE(dm.LoadAllTables()) << ::testing::PrintToString(dm.loadErrors());
  EXPECT_TRUE(dm.LoadLoginTexts());
  EXPECT_TRUE(dm.LoadSoundTable());
  EXPECT_EQ(dm.productTable.rows().size(), 44u);
  EXPECT_EQ(dm.productTable.Get("Fivelives", "ilove"), "5");
  EXPECT_EQ(dm.levelRemarkTable.rows().size(), 600u);
  EXPECT_TRUE(dm.chestLevels.count("251"));
  EXPECT_FALSE(dm.bubbleKeys.empty()) << "Bubble keys cached";
  EXPECT_EQ(dm.wheelPrizeTable.name(), "Data/zhuanpanGG") << "the Google Play wheel by default";
  EXPECT_EQ(dm.monthSigninTable.name(), "Data/" + DataManager::MonthTableName());
  for (int m = 0; m < kMapCount; ++m) EXPECT_EQ(dm.MapButtonCount(m), dm.levelsPerMap[m]) << "map " << m;
}

TEST(MapLayoutTest, LevelsPerMapAndTheirMaps) {
  const MapLayout l;
  int total = 0;
  for (int n : l.levelsPerMap) total += n;
  EXPECT_EQ(total, 600);
  EXPECT_EQ(l.levelsBeforeMap[1], 10);
  EXPECT_EQ(l.levelsBeforeMap[3], 35);
  EXPECT_EQ(l.lastLevelsOfMaps[25], 575);
  struct Case {
    int level, map;
  } cases[] = {{1, 1}, {10, 1}, {11, 2}, {35, 3}, {36, 4}, {50, 4}, {51, 5}, {600, 26}};
  for (auto c : cases) EXPECT_EQ(l.mapOfLevelTable[c.level], c.map) << "level " << c.level;
}

TEST(TableFormat, TrailingFieldAndSeparators) {
  auto t = eng::TextTable::Parse("Data/x", "free text\nid,price,count,\n7,100,5,\n", ',');
  EXPECT_EQ(t.columns(), (std::vector<std::string>{"price", "count"}));
  EXPECT_EQ(t.Get("7", "price"), "100");
  EXPECT_EQ(DataManager::SeparatorOf("Language"), '|');
  EXPECT_EQ(DataManager::SeparatorOf("LanguageLogin"), '|');
  EXPECT_EQ(DataManager::SeparatorOf("ChinaPay"), ',');
  auto lang = eng::TextTable::Parse("Data/Language", "x\nid|English|\nhi|Hello, you|\n", '|');
  EXPECT_EQ(lang.Get("hi", "English"), "Hello, you") << "commas stay inside a text";
}

TEST(MapButtons, CountStopsAtTheFirstEmptyOrZeroCell) {
  DataManager::ResetForTests();
  eng::Engine engine;
  DataManager& dm = DataManager::Instance();
  std::string text = "x\nid,map1,map2,map3,\n";
  for (int r = 1; r <= 14; ++r)
    text += std::to_string(r) + ",1-1,1-1," + (r <= 12 ? "5-5" : r == 13 ? "0" : "7-7") + ",\n";
  dm.mapButtonTable = dm.LoadTable("test", "MapBtnConfig", true, text);
  EXPECT_EQ(dm.MapButtonCount(2), 12) << "row 13 is 0, so row 14 doesn't count";
  EXPECT_EQ(dm.MapButtonCount(0), 14);
  EXPECT_EQ(dm.MapButtonCount(5), 0) << "a column the table lacks";
  DataManager::ResetForTests();
}

// A copy of the shipped tables with one fault each, checked through an assets root in front of
// the shipped one.
TEST(TableChecker, NamesFileRowAndColumnOfABrokenCopy) {
  struct Case {
    std::string table, find, replace;
    std::string expect;  // substring of one problem line
    bool flat = false;   // the file straight in the folder instead of in its Data/
  } cases[] = {
      {"ChinaPay", "Fivelives,14,Five lives,1,6,", "Fivelives,14,Five lives,1,six,",
       "Data/ChinaPay, row \"Fivelives\", column \"iMoney\": \"six\" is not a whole number"},
      {"Mapicon", "251,chest_big,chest_big_lock,\n", "", "Data/Mapicon, row \"251\": row missing"},
      {"MapReward", "\n4,2,1,10,2,120,0,", "\n4,2,1,10,99,120,0,",
       "Data/MapReward, row \"4\", column \"Reward\": reward id 99"},
      {"SystemConfig", "Gang3,40,\n", "", "Data/SystemConfig, row \"Gang3\": row missing", true},
      {"TaskList1", ",taskCount,", ",count,", "Data/TaskList1, column \"taskCount\": column missing"},
      {"MapBtnConfig", "\n1,695-220,", "\n1,695x220,", "Data/MapBtnConfig, row \"1\", column \"map1\""},
      {"shoplb", "\n1,3|60F4|2F5|2,", "\n1,3|60F4-2F5|2,", "Data/shoplb, row \"1\", column \"sdata\": item \"4-2\""},
      {"Audio", "ui_win,ui_win,\n", "", "Data/Audio, row \"ui_win\": row missing"},
      {"hua6", "\n1,0,2|200F2|300F3|10F17|1,", "\n1,0,2|200F2|300,",
       "Data/hua6, row \"1\", column \"sReward\": holds 2 options"},
      // Values that read but can't be meant.
      {"SystemConfig", "BuyBubble1,60,", "BuyBubble1,-60,",
       "Data/SystemConfig, row \"BuyBubble1\", column \"V\": -60 is below 1 (a diamond price)", true},
      {"UserLevelManager", "\n1,3,1,2,", "\n1,-5,1,2,",
       "Data/UserLevelManager, row \"1\", column \"S\": -5 is below 0"},
      {"Language", "|Thai|", "|Thaï|", "Data/Language, column \"Thai\": column missing"},
      {"Language", "Login_Play|", "Login\x01Play|", "Data/Language, row \"Login\x01Play\": the text id is damaged"},
      {"Language", "|Play|Jouer|", "|Play||", "Data/Language, row \"Login_Play\", column \"French\": is empty"},
      {"Language", "|Play|Jouer|", "|Play|Jou\xC3r|",
       "Data/Language, row \"Login_Play\", column \"French\": is not UTF-8"},
  };
  eng::Resources shipped;
  auto source = shipped.Resolve("Data/ChinaPay", eng::ResourceKind::Text);
  ASSERT_TRUE(source);
  for (const auto& c : cases) {
    TempDir dir;
    std::string text = testing_support::ReadAll(source->parent_path() / (c.table + ".txt"));
    size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.table << ": " << c.find;
    text.replace(at, c.find.size(), c.replace);
    dir.Write((c.flat ? "" : "Data/") + c.table + ".txt", text);
    auto lines = CheckTableFiles(dir.path());
    bool found = false;
    for (const auto& l : lines) found = found || l.find(c.expect) != std::string::npos;
    EXPECT_TRUE(found) << c.expect << "\n got " << ::testing::PrintToString(lines);
    for (const auto& l : lines)
      EXPECT_TRUE(l.starts_with("Data/" + c.table + ",") || l.starts_with("Data/" + c.table + ":"))
          << "only the broken table is reported: " << l;
  }
}

TEST(TableChecker, AMissingTableIsNamed) {
  TableSet tables;
  auto problems = CheckTables(tables);
  bool named = std::any_of(problems.begin(), problems.end(), [](const TableProblem& p) {
    return p.file == "Data/LotteryNameTest" && p.message.starts_with("missing");
  });
  EXPECT_TRUE(named) << "even a table nothing reads must ship";
}

// The text tables are written elsewhere; the loader takes them with their own separator, and
// with them in place (the eleven languages of the text table) nothing is missing at all.
TEST_F(DataManagerTest, TakesTheTextTablesWhenTheyArePresent) {
  TempDir dir;
  dir.Write(
      "Data/Language.txt",
      "texts\nid|Simplified_Chinese|English|French|German|Japanese|Korean|Spanish|Portuguese|Russian|Thai|"
      "Traditional_Chinese|\nLogin_Play|开始|Play, now|Jouer|Spielen|プレイ|플레이|Jugar|Jogar|Играть|เล่น|開始|\n");
  dir.Write("Data/LanguageLogin.txt", "first scene\nid|English|\nLogin_Loading|Loading|\nLogin_Play|Play|\n");
  dir.Write("Data/LanguageStyle_Simplified_Chinese.txt",
            "styles\nid,Color,outColor,VerifyLocal,outline,FontSize,\nLogin_Play,255-255-255,0-0-0|0-0-0,0|0,1,40,\n");
  engine.resources().AddRootFirst(dir.path());
  DataManager& dm = DataManager::Instance();
  EXPECT_TRUE(dm.LoadAllTables()) << ::testing::PrintToString(dm.loadErrors());
  EXPECT_TRUE(dm.LoadLoginTexts());
  EXPECT_EQ(dm.textTable.Get("Login_Play", "English"), "Play, now");
  EXPECT_EQ(dm.loginTextTable.Get("Login_Loading", "English"), "Loading");
  EXPECT_EQ(dm.textStyleTable.Get("Login_Play", "outColor"), "0-0-0|0-0-0");
  auto problems = CheckTableFiles(dir.path());
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(DataManagerTest, MonthAndWheelVariantsAreChosenAtLoad) {
  eng::FakeClock march(1772366400000LL);  // 2026-03-01 12:00 UTC
  eng::ScopedClock scoped(march);
  DataManager& dm = DataManager::Instance();
  dm.googlePlayTables = false;
  dm.LoadAllTables();
  EXPECT_EQ(dm.monthSigninTable.name(), "Data/Signin_3") << "no leading zero";
  EXPECT_EQ(dm.wheelPrizeTable.name(), "Data/zhuanpan");
  EXPECT_EQ(dm.wheelPriceTable.name(), "Data/zhuanpanMoney");
}
