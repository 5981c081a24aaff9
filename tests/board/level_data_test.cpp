// The level document reader: the quick one-pass read and the full read that words every problem
// must agree on every document, however it is spelled, and every broken one must be named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/level_data.h"
#include "board_test_util.h"

using namespace hexpop;
using nlohmann::json;

namespace {

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& p : v) s += p + "\n";
  return s;
}

void ExpectSameRecord(const LevelDocument& a, const LevelDocument& b, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.shotBudget, b.shotBudget);
  EXPECT_EQ(std::vector<int>(a.starScores, a.starScores + 3), std::vector<int>(b.starScores, b.starScores + 3));
  EXPECT_EQ(std::vector<int>(a.presetShots, a.presetShots + 4), std::vector<int>(b.presetShots, b.presetShots + 4));
  EXPECT_EQ(std::vector<int>(a.bucketBoosters, a.bucketBoosters + 5),
            std::vector<int>(b.bucketBoosters, b.bucketBoosters + 5));
  EXPECT_EQ(a.objectiveType, b.objectiveType);
  EXPECT_EQ(a.objectiveTarget, b.objectiveTarget);
  EXPECT_EQ(a.palette, b.palette);
  EXPECT_EQ(a.bubble, b.bubble);
  EXPECT_EQ(a.overlays, b.overlays);
  EXPECT_EQ(a.flyingElves, b.flyingElves);
  EXPECT_EQ(a.energy, b.energy);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The same level, spelled in ways a hand-edited or foreign-tool document may be.
TEST(LevelRead, EverySpellingOfTheSameLevelReadsAlike) {
  const json valid = test::ValidLevel();
  const std::string compact = valid.dump();
  const LevelDocument want = ParseLevelDocument(compact, "Data/level/Level_7");
  ASSERT_EQ(want.bubble.size(), 5u);
  EXPECT_EQ(want.bubble[3], (BubbleEntry{"@", 1, 0, 0, 0}));
  EXPECT_EQ(want.palette, (std::vector<PaletteEntry>{{"A", 30}, {"B", 30}}));

  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"written layout, other key order", WriteLevelDocument(want)},
      {"indented", valid.dump(2)},
      {"tabs and carriage returns", Replaced(Replaced(valid.dump(1, '\t'), "\n", "\r\n"), "\r\n", "\r\r\n")},
      {"byte order mark", "\xEF\xBB\xBF" + compact},
      {"escaped key text", Replaced(compact, R"("key":"AJ")", R"("key":"\u0041J")")},
      {"escaped key name", Replaced(compact, R"("BallNumber")", R"("Ball\u004Eumber")")},
      {"numbers for text-integers", Replaced(compact, R"("x":"1")", R"("x":1)")},
      {"signs and spaces in text-integers",
       Replaced(Replaced(compact, R"("x":"1")", R"("x":" +1 ")"), R"("P":"30")", R"("P":"030")")},
      {"minus zero", Replaced(compact, R"("R1":0)", R"("R1":-0)")},
      {"keys the game doesn't read",
       Replaced(Replaced(compact, "{", R"({"note":[{"a":[1,{"b":null}]}],)"), R"("s":"0")", R"("s":"0","extra":true)")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const LevelDocument got = ParseLevelDocument(c.text, "Data/level/Level_7", problems);
    EXPECT_EQ(Joined(problems), "") << c.what;
    ExpectSameRecord(got, want, c.what);
  }
}

TEST(LevelRead, WholeNumbersAtTheEdgesOf32Bits) {
  json d = test::ValidLevel();
  d["BallNumber"] = 2147483647;
  d["Star"]["star1"] = -2147483648;
  d["bubble"][0]["s"] = "-2147483648";
  d["bubble"][0]["i"] = "2147483647";
  const LevelDocument doc = ParseLevelDocument(d.dump(), "x");
  EXPECT_EQ(doc.shotBudget, 2147483647);
  EXPECT_EQ(doc.starScores[0], -2147483647 - 1);
  EXPECT_EQ(doc.bubble[0].reserved, -2147483647 - 1);
  EXPECT_EQ(doc.bubble[0].ringIndex, 2147483647);
}

// The record's copy of the document is the tree of the text, whichever way it was read.
TEST(LevelRead, TheDocumentTreeOnRequest) {
  const json valid = test::ValidLevel();
  for (const std::string& text : {valid.dump(), "\xEF\xBB\xBF" + valid.dump(2)}) {
    LevelDocument doc = ParseLevelDocument(text, "x");
    const json copy = doc.json;
    EXPECT_EQ(copy, valid);
    const json moved = std::move(doc.json);
    EXPECT_EQ(moved, valid);
  }
  EXPECT_TRUE(json(LevelJson()).is_null());
}

TEST(LevelRead, MalformedTextAtAnyDepth) {
  const std::string good = test::ValidLevel().dump();
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"only spaces", "  \n "},
      {"cut in the top level", good.substr(0, good.find("\"Gang\"") + 3)},
      {"cut in an object", good.substr(0, good.find("\"Type\"") + 8)},
      {"cut in an entry", good.substr(0, good.find("\"AJ\"") + 2)},
      {"cut after an entry", good.substr(0, good.find("},{") + 2)},
      {"missing closing brace", good.substr(0, good.size() - 1)},
      {"something after the document", good + "{}"},
      {"trailing comma in an entry", Replaced(good, R"("y":"0"})", R"("y":"0",})")},
      {"trailing comma in a list", Replaced(good, R"("P":30}])", R"("P":30},])")},
      {"missing colon", Replaced(good, R"("Type":1)", R"("Type" 1)")},
      {"single quotes", Replaced(good, R"("key":"B")", R"('key':"B")")},
      {"line break in a string", Replaced(good, R"("key":"B")", "\"key\":\"B\n\"")},
      {"bad escape", Replaced(good, R"("key":"B")", R"("key":"\q")")},
      {"leading zero", Replaced(good, R"("star1":100)", R"("star1":0100)")},
      {"bare word", Replaced(good, R"("star1":100)", R"("star1":hundred)")},
      {"comment", Replaced(good, R"("star1":100)", R"("star1":100 // low)")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    ParseLevelDocument(c.text, "Data/level/Level_5", problems);
    ASSERT_EQ(problems.size(), 1u) << c.what << ":\n" << Joined(problems);
    EXPECT_TRUE(problems[0].starts_with("Data/level/Level_5: text: not a JSON document ("))
        << c.what << ": " << problems[0];
    EXPECT_THROW(ParseLevelDocument(c.text, "Data/level/Level_5"), LevelError) << c.what;
  }
  std::vector<std::string> problems;
  ParseLevelDocument("[1, 2]", "Data/level/Level_5", problems);
  EXPECT_EQ(Joined(problems), "Data/level/Level_5: text: the document is not a JSON object\n");
}

// Documents made to hurt the reader: each is refused with one short message, and none crashes,
// throws past the reader or takes memory or time beyond its size.
TEST(LevelRead, HostileDocumentsAreRefusedWithAShortMessage) {
  const std::string good = test::ValidLevel().dump();
  std::string manyKeys = "{";
  for (int k = 0; k < 200000; ++k) manyKeys += "\"k" + std::to_string(k) + "\":0,";
  manyKeys += good.substr(1);
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"nested 66,581 deep", "{\"BallNumber\":" + std::string(66581, '[') + std::string(66581, ']') + "}",
       "text: nested deeper than 8 levels at byte 21"},
      {"a number no double holds", Replaced(good, R"("BallNumber":20)", R"("BallNumber":1E400)"),
       "text: not a JSON document ("},
      {"200,000 made-up keys", manyKeys, "text: 200000 keys a level doesn't have (the first \"k0\")"},
      {"a 10 MB key",
       Replaced(good, R"("star1":100)",
                "\"star1\":100,\"" + std::string(10'000'000, 'x') + "\":0,\"" + std::string(10'000'000, 'x') + "\":1"),
       "\"Star\" \"xxxxxxxx"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    ParseLevelDocument(c.text, "Data/level/Level_5", problems);
    ASSERT_FALSE(problems.empty()) << c.what;
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << c.what << ": " << problems[0].substr(0, 300);
    for (const std::string& p : problems) EXPECT_LT(p.size(), 400u) << c.what << ": a message stays short";
    EXPECT_LE(problems.size(), 21u) << c.what;
    EXPECT_THROW(ParseLevelDocument(c.text, "Data/level/Level_5"), LevelError) << c.what;
  }
}

TEST(LevelRead, WrongValueForEachKindOfKey) {
  struct Case {
    const char* what;
    void (*breakIt)(json&);
    const char* line;
  };
  const std::vector<Case> cases = {
      {"object is a list",
       [](json& d) {
         d["Star"] = json::array({1, 2});
       },
       R"("Star": [1,2] where an object is expected)"},
      {"list is text", [](json& d) { d["down"] = "none"; }, R"("down": "none" where an array is expected)"},
      {"palette is an object", [](json& d) { d["ObjChance"] = json::object(); },
       R"("ObjChance": {} where an array is expected)"},
      {"palette entry a number", [](json& d) { d["ObjChance"][1] = 5; },
       R"("ObjChance"[1]: 5 where an object is expected)"},
      {"entry a list", [](json& d) { d["bubble"][0] = json::array(); },
       R"("bubble"[0]: [] where an entry object is expected)"},
      {"null integer", [](json& d) { d["ReadyBubble"]["R1"] = nullptr; },
       R"("ReadyBubble" "R1": null where an integer is expected)"},
      {"true integer", [](json& d) { d["Gang"]["Gang5"] = true; },
       R"("Gang" "Gang5": true where an integer is expected)"},
      {"too big", [](json& d) { d["BallNumber"] = 2147483648LL; },
       R"("BallNumber": 2147483648 does not fit a 32-bit integer)"},
      {"too small", [](json& d) { d["LevelType"]["Type"] = -2147483649LL; },
       R"("LevelType" "Type": -2147483649 does not fit a 32-bit integer)"},
      {"exponent", [](json& d) { d["Star"]["star3"] = 3e2; }, R"("Star" "star3": 300.0 is not a whole number)"},
      {"fraction for a text-integer", [](json& d) { d["ObjChance"][0]["P"] = 2.5; },
       R"("ObjChance"[0] "P": 2.5 where a text-integer is expected)"},
      {"true for a text-integer", [](json& d) { d["bubble"][2]["y"] = true; },
       R"("bubble"[2] "y": true where a text-integer is expected)"},
      {"text-integer past 32 bits", [](json& d) { d["bubble"][2]["s"] = "2147483648"; },
       R"("bubble"[2] "s": text "2147483648" is not a decimal integer)"},
      {"empty text-integer", [](json& d) { d["bubble"][2]["i"] = ""; },
       R"("bubble"[2] "i": text "" is not a decimal integer)"},
      {"null for text", [](json& d) { d["ObjChance"][0]["Key"] = nullptr; },
       R"("ObjChance"[0] "Key": null where text is expected)"},
      {"missing field of an entry", [](json& d) { d["bubble"][4].erase("y"); }, R"("bubble"[4]: missing "y")"},
      {"missing palette weight", [](json& d) { d["ObjChance"][1].erase("P"); }, R"("ObjChance"[1]: missing "P")"},
  };
  for (const Case& c : cases) {
    json d = test::ValidLevel();
    c.breakIt(d);
    std::vector<std::string> problems;
    ParseLevelDocument(d.dump(), "Data/level/Level_12", problems);
    EXPECT_EQ(Joined(problems), std::string("Data/level/Level_12: ") + c.line + "\n") << c.what;
  }
}

TEST(LevelRead, KeysGivenTwiceAreNamed) {
  const std::string good = test::ValidLevel().dump();
  struct Case {
    const char* what;
    std::string text;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"top level", Replaced(good, R"("BallNumber":20)", R"("BallNumber":20,"BallNumber":30)"),
       R"("BallNumber": given twice)"},
      {"object field", Replaced(good, R"("star2":200)", R"("star2":200,"star2":200)"),
       R"("Star" "star2": given twice)"},
      {"entry field", Replaced(good, R"("x":"1","y":"1")", R"("x":"1","y":"1","x":"2")"),
       R"("bubble"[4] "x": given twice)"},
      {"list", Replaced(good, R"("sub":[])", R"("sub":[],"sub":[])"), R"("sub": given twice)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    ParseLevelDocument(c.text, "Data/level/Level_12", problems);
    EXPECT_EQ(Joined(problems), std::string("Data/level/Level_12: ") + c.line + "\n") << c.what;
  }
}

// One pass names every problem, in the document's fixed key order, wherever they sit.
TEST(LevelRead, EveryProblemInOnePass) {
  json d = test::ValidLevel();
  d["down"] = 1;
  d["bubble"][1]["key"] = 7;
  d["Star"].erase("star2");
  d.erase("BallNumber");
  std::vector<std::string> problems;
  ParseLevelDocument(d.dump(), "L", problems);
  EXPECT_EQ(Joined(problems),
            "L: \"BallNumber\": missing\n"
            "L: \"Star\": missing \"star2\"\n"
            "L: \"bubble\"[1] \"key\": number 7 where text is expected\n"
            "L: \"down\": 1 where an array is expected\n");
}

}  // namespace
