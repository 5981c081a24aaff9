// The data checker: each rule with a tiny broken document, the table rules, and the shipped
// data as a whole.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "board/level_check.h"
#include "board_test_util.h"

using namespace hexpop;
using hexpop::test::Entry;
using nlohmann::json;

namespace {

std::string ReadShipped(const std::string& rel) {
  std::ifstream in(std::string(HEXPOP_SOURCE_ASSETS) + "/" + rel, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const BubbleKinds& Shipped() {
  static const BubbleKinds k = BubbleKinds::Parse(ReadShipped("Data/Bubble.txt"), "Data/Bubble");
  return k;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& p : v) s += p + "\n";
  return s;
}

TEST(LevelCheck, TheValidDocumentPasses) {
  EXPECT_EQ(Joined(CheckLevelText(test::ValidLevel().dump(), "Data/level/Level_7", &Shipped())), "");
}

TEST(LevelCheck, EachRuleNamesTheEntry) {
  struct Case {
    const char* rule;
    std::function<void(json&)> breakIt;
    const char* line;  // the whole problem line, after the document name
  };
  const std::vector<Case> cases = {
      // Reading.
      {"missing key", [](json& d) { d.erase("kvsub"); }, "\"kvsub\": missing"},
      {"missing field", [](json& d) { d["LevelType"].erase("Number"); }, "\"LevelType\": missing \"Number\""},
      {"text for an integer", [](json& d) { d["BallNumber"] = "20"; },
       "\"BallNumber\": text \"20\" where an integer is expected"},
      {"fraction", [](json& d) { d["Star"]["star1"] = 1.5; }, "\"Star\" \"star1\": 1.5 is not a whole number"},
      {"number for text", [](json& d) { d["bubble"][1]["key"] = 3; },
       "\"bubble\"[1] \"key\": number 3 where text is expected"},
      {"unparsable text-integer", [](json& d) { d["ObjChance"][0]["P"] = "3x"; },
       "\"ObjChance\"[0] \"P\": text \"3x\" is not a decimal integer"},
      {"list not an array", [](json& d) { d["sub"] = json::object(); }, "\"sub\": {} where an array is expected"},
      // The grid.
      {"row below", [](json& d) { d["bubble"][1]["x"] = "-1"; }, "\"bubble\"[1] \"x\"=-1: row outside 0..149"},
      {"row above", [](json& d) { d["bubble"][1]["x"] = "150"; }, "\"bubble\"[1] \"x\"=150: row outside 0..149"},
      {"odd row column", [](json& d) { d["bubble"][4]["y"] = "10"; },
       "\"bubble\"[4] \"y\"=10: column outside odd row 1"},
      {"even row column", [](json& d) { d["down"].push_back(Entry("MF1", 4, 11)); },
       "\"down\"[0] \"y\"=11: column outside even row 4"},
      {"negative column", [](json& d) { d["kvsub"].push_back(Entry("KV", 5, -1)); },
       "\"kvsub\"[0] \"y\"=-1: column outside odd row 5"},
      {"two entries for a cell", [](json& d) { d["bubble"].push_back(Entry("D", 0, 2)); },
       "\"bubble\"[5]: cell (0, 2) already holds \"bubble\"[2]"},
      // What goes over a bubble.
      {"overlay on nothing", [](json& d) { d["sub"].push_back(Entry("Suo", 3, 3)); },
       "\"sub\"[0] (3, 3): overlay \"Suo\" on a cell that holds no bubble"},
      {"energy on nothing", [](json& d) { d["down"].push_back(Entry("MF3", 2, 0)); },
       "\"down\"[0] (2, 0): energy \"MF3\" on a cell that holds no bubble"},
      {"bad energy key", [](json& d) { d["down"].push_back(Entry("MF5", 0, 1)); },
       "\"down\"[0] \"key\"=\"MF5\": energy key must be MF1, MF2, MF3 or MF4"},
      // Keys.
      {"unknown key", [](json& d) { d["bubble"][2]["key"] = "ZZ"; },
       "\"bubble\"[2] \"key\"=\"ZZ\": not in the Bubble table"},
      {"unknown palette key", [](json& d) { d["ObjChance"][1]["Key"] = "S"; },
       "\"ObjChance\"[1] \"Key\"=\"S\": not in the Bubble table"},
      {"random fill, no palette", [](json& d) { d["ObjChance"] = json::array(); },
       "\"bubble\"[3] \"key\"=\"@\": random fill but \"ObjChance\" is empty"},
      {"random fill, zero weights",
       [](json& d) {
         d["ObjChance"][0]["P"] = "0";
         d["ObjChance"][1]["P"] = 0;
       },
       "\"bubble\"[3] \"key\"=\"@\": random fill but the \"ObjChance\" weights sum to 0 or less"},
      // Multi-cell bubbles.
      {"ring incomplete",
       [](json& d) {
         d["bubble"] = json::array({Entry("A", 0, 0), Entry("AJ", 0, 1)});
         d["bubble"].push_back(Entry("AA", 3, 4));
         int i = 1;
         for (auto [r, c] : {std::pair{3, 3}, {3, 5}, {2, 4}, {4, 4}, {2, 5}})
           d["bubble"].push_back(Entry("AA", r, c, i++));
       },
       "\"bubble\"[2] \"AA\" (3, 4): ring incomplete: cell (4, 5) needs \"AA\" with \"i\" non-zero"},
      {"ring off the grid", [](json& d) { d["bubble"].push_back(Entry("JB", 2, 0)); },
       "\"bubble\"[5] \"JB\" (2, 0): ring cell (2, -1) leaves the grid"},
      {"hidden cell of no ring", [](json& d) { d["bubble"].push_back(Entry("AB", 5, 5, 2)); },
       "\"bubble\"[5] \"AB\" (5, 5): hidden ring cell (\"i\" non-zero) of no multi-cell bubble"},
      // The level as a whole.
      {"rescue target unreachable", [](json& d) { d["LevelType"]["Number"] = 2; },
       "\"LevelType\" \"Number\"=2: rescue target above the 1 elf bubbles on the board"},
      {"launcher colour", [](json& d) { d["ReadyBubble"]["R2"] = 6; },
       "\"ReadyBubble\" \"R2\"=6: launcher colour outside 0..5"},
      {"bucket flag", [](json& d) { d["Gang"]["Gang4"] = 2; }, "\"Gang\" \"Gang4\"=2: bucket flag must be 0 or 1"},
      // Numbers the play would clamp, loop on or never reach.
      {"no shots", [](json& d) { d["BallNumber"] = 0; }, "\"BallNumber\"=0: shots outside 1..999"},
      {"negative shots", [](json& d) { d["BallNumber"] = -4; }, "\"BallNumber\"=-4: shots outside 1..999"},
      {"endless shots", [](json& d) { d["BallNumber"] = 2147483647; },
       "\"BallNumber\"=2147483647: shots outside 1..999"},
      {"negative star", [](json& d) { d["Star"]["star1"] = -5; }, "\"Star\" \"star1\"=-5: negative score"},
      {"reversed stars",
       [](json& d) {
         d["Star"]["star2"] = 9000;
         d["Star"]["star3"] = 100;
       },
       "\"Star\": scores 100, 9000, 100 are not in rising order"},
      {"unknown objective", [](json& d) { d["LevelType"]["Type"] = 99; },
       "\"LevelType\" \"Type\"=99: objective type must be 1, 2 or 3"},
      {"negative objective", [](json& d) { d["LevelType"]["Type"] = -1; },
       "\"LevelType\" \"Type\"=-1: objective type must be 1, 2 or 3"},
      {"negative target", [](json& d) { d["LevelType"]["Number"] = -3; },
       "\"LevelType\" \"Number\"=-3: negative target"},
      {"huge s", [](json& d) { d["bubble"][1]["s"] = "2000000000"; }, "\"bubble\"[1] \"s\"=2000000000: must be 0 or 1"},
      {"negative s",
       [](json& d) {
         d["sub"].push_back(Entry("Suo", 0, 1));
         d["sub"][0]["s"] = "-7";
       },
       "\"sub\"[0] \"s\"=-7: must be 0 or 1"},
      {"all weights zero",
       [](json& d) {
         d["ObjChance"][0]["P"] = "0";
         d["ObjChance"][1]["P"] = "0";
       },
       "\"ObjChance\": weights sum to 0 or less"},
      {"weights past 32 bits",
       [](json& d) {
         d["ObjChance"][0]["P"] = "2000000000";
         d["ObjChance"][1]["P"] = "2000000000";
       },
       "\"ObjChance\": weights sum to 4000000000, past 2147483647"},
  };
  for (const Case& c : cases) {
    json d = test::ValidLevel();
    c.breakIt(d);
    auto problems = CheckLevelText(d.dump(), "Data/level/Level_12", &Shipped());
    const std::string want = std::string("Data/level/Level_12: ") + c.line;
    EXPECT_NE(std::find(problems.begin(), problems.end(), want), problems.end())
        << c.rule << ": wanted\n  " << want << "\ngot\n"
        << Joined(problems);
  }
}

TEST(LevelCheck, NotJsonAtAll) {
  auto problems = CheckLevelText("{\"BallNumber\": 3,", "Data/level/Level_3", &Shipped());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with("Data/level/Level_3: text: not a JSON document")) << problems[0];
}

TEST(LevelCheck, FlyAndBossLevelsHaveNoRescueTarget) {
  json fly = test::ValidLevel();
  fly["LevelType"]["Number"] = 5;
  fly["kvsub"].push_back(Entry("KV", 3, 3));
  EXPECT_EQ(Joined(CheckLevelText(fly.dump(), "fly", &Shipped())), "");
}

TEST(BubbleTableCheck, TheShippedTablePasses) {
  std::vector<std::string> problems;
  CheckBubbleTable(Shipped(), "Data/Bubble", problems);
  EXPECT_EQ(Joined(problems), "");
}

TEST(BubbleTableCheck, BrokenTables) {
  struct Case {
    const char* rule;
    std::function<std::string(std::string)> breakIt;
    const char* line;
  };
  auto replace = [](std::string from, std::string to) {
    return [from, to](std::string t) {
      auto at = t.find(from);
      if (at != std::string::npos) t.replace(at, from.size(), to);
      return t;
    };
  };
  const std::vector<Case> cases = {
      {"not a number", replace("\nB,2,2,", "\nB,2,x2,"),
       "Data/Bubble: row \"B\" \"img\"=\"x2\": not a decimal integer"},
      {"family member missing", replace("\nC1,", "\nQ1,"),
       "Data/Bubble: row \"C1\": missing (colour 3 of the family of \"A1\")"},
      {"wrong colour", replace("\nDJ,4,", "\nDJ,3,"), "Data/Bubble: row \"DJ\" \"type\"=3: must be colour 4"},
      {"picture outside the family", replace("\nAC,3,32,", "\nAC,3,12,"),
       "Data/Bubble: row \"AC\" \"img\"=12: outside its family's pictures 30..34"},
      {"colour-changing family", replace("\nB1,2,7,1,", "\nB1,2,7,0,"),
       "Data/Bubble: row \"B1\" \"attributes\"=0: the colour-changing family needs attributes 1"},
      {"named key missing", replace("\nGR,", "\nGX,"), "Data/Bubble: row \"GR\": missing (a key the game names)"},
      {"no such picture", replace("\nLS,31,43,", "\nLS,31,58,"),
       "Data/Bubble: row \"LS\" \"img\"=58: no such bubble picture (1..57)"},
      {"elf not a colour", replace("\nJA,1,", "\nJA,8,"),
       "Data/Bubble: row \"JA\" \"type\"=8: an elf bubble must be a plain colour (type below 6)"},
      {"column missing", replace("shape,", "form,"), "Data/Bubble: columns: no column \"shape\""},
  };
  const std::string shipped = ReadShipped("Data/Bubble.txt");
  for (const Case& c : cases) {
    std::string text = c.breakIt(shipped);
    ASSERT_NE(text, shipped) << c.rule;
    std::vector<std::string> problems;
    CheckBubbleTable(BubbleKinds::Parse(text, "Data/Bubble"), "Data/Bubble", problems);
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.line), problems.end())
        << c.rule << ": wanted\n  " << c.line << "\ngot\n"
        << Joined(problems);
  }
}

TEST(LevelFileNames, IdsAndNames) {
  EXPECT_EQ(LevelIdOfFileName("Level_12.json"), 12);
  EXPECT_EQ(LevelIdOfFileName("Level_102_1"), 102);
  EXPECT_EQ(LevelIdOfFileName("Level_80003.json"), 80003);
  EXPECT_EQ(LevelIdOfFileName("Level_x.json"), std::nullopt);
  EXPECT_EQ(LevelIdOfFileName("Level_012"), std::nullopt);
  EXPECT_EQ(LevelIdOfFileName("notes.txt"), std::nullopt);
}

// The shipped tree: every document the game reads is there and clean.
TEST(DataCheck, ShippedDataPasses) {
  DataCheckResult r = RunDataCheck(std::nullopt);
  EXPECT_EQ(Joined(r.problems), "");
  EXPECT_GE(r.documents, 625);
  EXPECT_NE(r.summary.find("no problems"), std::string::npos) << r.summary;
}

// A copy of shipped documents with one entry broken, handed over as --data.
TEST(DataCheck, ForeignFolderWithOneBrokenEntry) {
  test::ScratchDir dir;
  dir.Write("Data/level/Level_102_1.json", ReadShipped("Data/level/Level_102_1.json"));
  json d = json::parse(ReadShipped("Data/level/Level_1.json"));
  d["bubble"][3]["y"] = "11";
  const int row = std::stoi(d["bubble"][3]["x"].get<std::string>());
  dir.Write("Data/level/Level_1.json", d.dump());
  dir.Write("Data/level/Level_103.json", ReadShipped("Data/level/Level_103_1.json"));  // never read by the game
  dir.Write("Data/level/readme.txt", "notes");

  std::ostringstream out, err;
  int code = CheckDataCommand(dir.path().string(), out, err);
  EXPECT_EQ(code, 1);
  const std::string text = out.str();
  EXPECT_NE(text.find("Data/level/Level_1: \"bubble\"[3] \"y\"=11: column outside " +
                      std::string(row % 2 ? "odd" : "even") + " row " + std::to_string(row)),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Data/level/Level_103: file name: level 103 is read from Data/level/Level_103_1"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Level_102_1:"), std::string::npos) << "the clean copy has no problems:\n" << text;
  EXPECT_NE(text.find("3 level documents"), std::string::npos) << text;
  EXPECT_NE(text.find("2 problems (1 other files skipped)"), std::string::npos) << text;

  std::ostringstream out2, err2;
  EXPECT_EQ(CheckDataCommand((dir.path() / "nowhere").string(), out2, err2), 2);
  EXPECT_NE(err2.str().find("not a folder"), std::string::npos);
}

}  // namespace
