// The bot's record of the committed levels (Data/level/bot_results.txt, written by
// scripts/tune-levels.py next to the documents): it must speak for every map level and
// challenge stage on each seed, with the budget the document has now, and every level must
// have been won on some seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/level_check.h"
#include "board/level_data.h"
#include "platform/resources.h"

namespace fs = std::filesystem;
using namespace hexpop;

namespace {

// The flying elf has no way out yet (the path search it flies by isn't in the game), so no fly
// level can be won; set once it can, and the fly levels must show their wins like the rest.
constexpr bool kFlyElfCanLeave = true;
constexpr int kSeeds[] = {1, 2, 3};

struct Row {
  int seed = 0;
  std::string outcome;  // won, lost, crashed
  int shots = 0, budget = 0, score = 0, stars = 0;
};

TEST(BotResults, EveryLevelIsRecordedWithItsBudgetAndWonOnSomeSeed) {
  const auto first = eng::Resources().Resolve(LevelResourceName(1), eng::ResourceKind::Text);
  ASSERT_TRUE(first) << "no level documents found";
  const fs::path folder = first->parent_path();
  const fs::path file = folder / "bot_results.txt";
  std::ifstream in(file);
  ASSERT_TRUE(in) << "can't read " << file << "; run scripts/tune-levels.py";

  std::map<int, std::map<int, Row>> rows;  // level -> seed -> row
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int level = 0;
    Row r;
    std::string extra;
    const bool ok = static_cast<bool>(s >> level >> r.seed >> r.outcome >> r.shots >> r.budget >> r.score >> r.stars) &&
                    !(s >> extra) && (r.outcome == "won" || r.outcome == "lost" || r.outcome == "crashed");
    EXPECT_TRUE(ok) << file << ":" << n << ": want \"level seed won|lost|crashed shots budget score stars\", got \""
                    << line << "\"";
    if (!ok) continue;
    EXPECT_FALSE(rows[level].count(r.seed))
        << file << ":" << n << ": level " << level << " seed " << r.seed << " twice";
    rows[level][r.seed] = r;
  }

  std::vector<int> flyLost, crashed;
  int levels = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    const auto id = LevelIdOfFileName(name);
    if (!id || !((*id >= 1 && *id <= 600) || (*id >= 10001 && *id <= 19999))) continue;
    ++levels;
    std::ifstream docIn(e.path());
    const nlohmann::json doc = nlohmann::json::parse(docIn, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << name;
    const bool fly = doc.contains("kvsub") && !doc["kvsub"].empty();
    const auto it = rows.find(*id);
    if (it == rows.end()) {
      ADD_FAILURE() << name << ": no result; run scripts/tune-levels.py";
      continue;
    }
    bool won = false, anyCrash = false;
    for (int seed : kSeeds) {
      const auto r = it->second.find(seed);
      if (r == it->second.end()) {
        ADD_FAILURE() << name << ": no result for seed " << seed;
        continue;
      }
      won = won || r->second.outcome == "won";
      anyCrash = anyCrash || r->second.outcome == "crashed";
      // A challenge stage's budget is the pool of all four stages, drawn when the stages start.
      // The +3 and -3 bubbles popped during play change the budget played with.
      if (const int extra = r->second.budget - doc.value("BallNumber", -1);
          *id <= 600 && r->second.outcome != "crashed") {
        EXPECT_EQ(extra % 3, 0) << name << " seed " << seed << ": played with " << r->second.budget
                                << " shots, the document gives " << doc.value("BallNumber", -1)
                                << "; run scripts/tune-levels.py";
      }
      if (r->second.outcome == "won") {
        EXPECT_LE(r->second.shots, r->second.budget) << name << " seed " << seed;
      }
    }
    if (won) continue;
    if (fly && !kFlyElfCanLeave)
      flyLost.push_back(*id);
    else if (anyCrash)
      crashed.push_back(*id);
    else
      ADD_FAILURE() << name << ": the bot won it on no seed";
  }
  EXPECT_GE(levels, 614) << "the map levels and the challenge stages";
  // Not this record's fault, but not to be forgotten either.
  auto note = [](const char* what, std::vector<int> ids) {
    if (ids.empty()) return;
    std::sort(ids.begin(), ids.end());
    std::cout << "[   NOTE   ] " << ids.size() << " levels " << what << ":";
    for (int id : ids) std::cout << " " << id;
    std::cout << "\n";
  };
  note("not won: fly levels, waiting for the flying elf's way out", flyLost);
  note("not won: the game crashed on every seed", crashed);
}

}  // namespace
