// The bot: its command line, the aim it picks on a small board, and real runs of level 1
// through the game scene and the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/launcher.h"
#include "board/level_manager.h"
#include "main/bot.h"
#include "main/options.h"
#include "main/run.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "shot/shot.h"
#include "test_support/temp_dir.h"

using namespace hexpop;
using namespace hexpop::bot;

namespace {

TEST(BotOptions, LevelsRangeAndFlags) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int first, last;
    bool json;
    std::string named;  // the flag the error must name
  } cases[] = {
      {{"--bot", "--levels", "1-10"}, true, 1, 10, false, ""},
      {{"--bot", "--levels", "12"}, true, 12, 12, false, ""},
      {{"--levels", "1-35", "--bot", "--json", "--seed", "3"}, true, 1, 35, true, ""},
      {{"--bot"}, false, 0, 0, false, "--levels"},
      {{"--bot", "--levels"}, false, 0, 0, false, "--levels"},
      {{"--bot", "--levels", "0-3"}, false, 0, 0, false, "--levels"},
      {{"--bot", "--levels", "5-2"}, false, 0, 0, false, "--levels"},
      {{"--bot", "--levels", "a-b"}, false, 0, 0, false, "--levels"},
      {{"--bot", "--levels", "1-"}, false, 0, 0, false, "--levels"},
      {{"--levels", "1-2"}, false, 0, 0, false, "--levels"},
      {{"--json", "--frames", "3"}, false, 0, 0, false, "--json"},
      {{"--window"}, false, 0, 0, false, "--window"},
      {{"--from-map", "--save", "x"}, false, 0, 0, false, "--from-map"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    std::string error;
    auto o = ParseOptions(c.args, error);
    ASSERT_EQ(o.has_value(), c.ok) << joined << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.named), std::string::npos) << joined << ": \"" << error << "\"";
      continue;
    }
    EXPECT_TRUE(o->bot) << joined;
    EXPECT_EQ(o->levelFirst, c.first) << joined;
    EXPECT_EQ(o->levelLast, c.last) << joined;
    EXPECT_EQ(o->json, c.json) << joined;
  }
  std::string error;
  auto w = ParseOptions({"--bot", "--levels", "1", "--window"}, error);
  ASSERT_TRUE(w) << error;
  EXPECT_TRUE(w->botWindow);
  EXPECT_FALSE(w->fromMap);
  auto m = ParseOptions({"--bot", "--from-map", "--levels", "1-10", "--save", "x"}, error);
  ASSERT_TRUE(m) << error;
  EXPECT_TRUE(m->fromMap);
  const std::string help = HelpText();
  for (const char* flag : {"--bot", "--levels A-B", "--json", "--window", "--from-map"})
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

// A board with a full top row of colour 1 and whatever else a case adds; the launcher below
// the middle, where the game keeps it.
struct Fixture {
  struct Put {
    int row, col, colour;
  };
  // A later entry for a cell replaces an earlier one.
  static AimBoard Make(const std::vector<Put>& extra) {
    AimBoard b;
    std::vector<Put> all;
    for (int c = 0; c < grid::RowWidth(0); ++c) all.push_back({0, c, 1});
    for (const Put& p : extra) {
      std::erase_if(all, [&](const Put& q) { return q.row == p.row && q.col == p.col; });
      all.push_back(p);
    }
    b.snap.Reset();
    for (const Put& p : all) {
      const eng::Vec2 at = grid::CellPosition(p.row, p.col);
      b.snap.AddBubble({at.x, at.y, p.row, p.col, false, false, false});
      b.snap.SetCell(p.row, p.col, true, false, false);
      b.At(p.row, p.col) = p.colour;
    }
    b.snap.Finish();
    b.start = {0, -4.3f};
    return b;
  }
};

bool Touches(Cell a, Cell b) {
  for (const Cell& n : grid::Neighbours(a.row, a.col))
    if (n == b) return true;
  return false;
}

TEST(BotAim, LandsBesideTheTwoOfItsColourAndSwapsWhenOnlyTheOtherBubbleMatches) {
  // Two colour-2 bubbles hang off the left of row 1 with a gap between them: only the gap
  // makes a group of three. Everything else is colour 1.
  const AimBoard board = Fixture::Make({{1, 1, 2}, {1, 3, 2}, {1, 6, 1}, {1, 7, 1}});
  struct Case {
    int front, second;
    bool swap;
  } cases[] = {{2, 3, false}, {3, 2, true}, {2, kEmpty, false}};
  for (const Case& c : cases) {
    const AimChoice choice = ChooseAim(board, c.front, c.second);
    ASSERT_TRUE(choice.found);
    EXPECT_EQ(choice.swap, c.swap) << c.front << "/" << c.second;
    EXPECT_EQ(choice.value.group, 3) << c.front << "/" << c.second;
    // The angle itself must land beside the pair: the same prediction the shot makes.
    const float rad = choice.degrees * 3.14159265f / 180.0f;
    shot::PredictOptions opt;
    opt.offsetStep = board.offsetStep;
    const shot::Landing l = shot::PredictLanding(board.snap, board.start, {std::cos(rad), std::sin(rad)}, opt);
    const Cell at{l.row, l.col};
    EXPECT_TRUE(Touches(at, {1, 1}) && Touches(at, {1, 3})) << "landed at " << at.row << "," << at.col;
    EXPECT_GT(choice.degrees, 90) << "the pair is on the left";
  }
}

TEST(BotAim, ValuesPopsWithWhatFallsAboveBareGroupsAboveNeighbours) {
  // A stalk of colour 2 hangs from the top row and holds a colour-1 bubble below it.
  const AimBoard board = Fixture::Make({{1, 3, 2}, {2, 3, 2}, {3, 3, 1}});
  const LandingValue drop = ValueOf(board, {2, 2}, 2);
  EXPECT_EQ(drop.group, 3);
  EXPECT_EQ(drop.dropped, 1);
  const LandingValue pair = ValueOf(board, {4, 3}, 1);
  EXPECT_EQ(pair.group, 2);
  EXPECT_EQ(pair.dropped, 0);
  const LandingValue lone = ValueOf(board, {5, 9}, 1);
  EXPECT_EQ(lone.group, 1);
  EXPECT_GT(drop.Score(), pair.Score());
  EXPECT_GT(pair.Score(), lone.Score());
  // A shot that isn't a colour joins no group.
  EXPECT_EQ(ValueOf(board, {2, 2}, kNoMatch).group, 0);
}

TEST(BotAim, FreesElvesFirstAndKnowsWhatHangsFromAHangingPoint) {
  // An elf of colour 3 in the top row beside one more of its colour; a bigger colour-2 group
  // elsewhere holds a bubble below it; a hanging point holds one bubble of its own.
  AimBoard board =
      Fixture::Make({{0, 4, 3}, {0, 5, 3}, {1, 7, 2}, {1, 8, 2}, {1, 9, 2}, {2, 8, 1}, {5, 2, kNoMatch}, {6, 2, 1}});
  board.SetElf(0, 5);
  board.beside[static_cast<size_t>(grid::Index(5, 2))] = AimBoard::kAnchor;
  struct Case {
    Cell at;
    int colour;
    int group, dropped, freed, taken;
  } cases[] = {
      {{1, 4}, 3, 3, 0, 1, 0},  // pops the elf with its neighbour
      {{2, 9}, 2, 4, 1, 0, 0},  // pops four, the colour-1 bubble under them falls
      {{5, 3}, 3, 1, 2, 0, 1},  // takes the hanging point: its bubble and the shot fall
      {{7, 2}, 3, 1, 0, 0, 0},  // under the hanging point's bubble: nothing happens
  };
  std::vector<long> scores;
  for (const Case& c : cases) {
    const LandingValue v = ValueOf(board, c.at, c.colour);
    EXPECT_EQ(v.group, c.group) << c.at.row << "," << c.at.col;
    EXPECT_EQ(v.dropped, c.dropped) << c.at.row << "," << c.at.col;
    EXPECT_EQ(v.freed, c.freed) << c.at.row << "," << c.at.col;
    EXPECT_EQ(v.taken, c.taken) << c.at.row << "," << c.at.col;
    scores.push_back(v.Score());
  }
  EXPECT_GT(scores[0], scores[1]) << "freeing the elf beats a bigger pop";
  EXPECT_GT(scores[2], scores[3]) << "taking the hanging point beats a bare landing";
}

TEST(BotAim, CoverCountsTheThinnestWallOverEachElf) {
  // The elf at (0, 5) is reached through (1, 4) or (1, 5); walling both off below leaves one
  // bubble to dig through, not four.
  AimBoard open = Fixture::Make({{2, 0, 2}});
  open.SetElf(0, 5);
  EXPECT_EQ(CoverOf(open), 0);
  AimBoard walled = Fixture::Make({{1, 4, 2}, {1, 5, 2}, {2, 4, 2}, {2, 5, 2}});
  walled.SetElf(0, 5);
  EXPECT_EQ(CoverOf(walled), 1);
  // A colour-2 shot under the wall pops it all and bares the elf.
  EXPECT_EQ(ValueOf(walled, {3, 4}, 2).cover, 0);
  EXPECT_EQ(ValueOf(walled, {3, 4}, 3).cover, 1);
  AimBoard none = Fixture::Make({{1, 4, 2}});
  EXPECT_EQ(CoverOf(none), 0) << "no elves, nothing to dig";

  // The flying elf below the board flies through empty cells only: the full top row stands in
  // its way until a shot of its colour brings the row down.
  AimBoard fly = Fixture::Make({{1, 2, 2}});
  fly.fly = {4, 5};
  EXPECT_EQ(CoverOf(fly), 1);
  const LandingValue opens = ValueOf(fly, {1, 5}, 1);
  EXPECT_EQ(opens.cover, 0);
  EXPECT_EQ(opens.freed, 1);
  const LandingValue blocks = ValueOf(fly, {1, 5}, 2);
  EXPECT_EQ(blocks.cover, 1);
  EXPECT_EQ(blocks.freed, 0);
}

TEST(BotAim, PopsBesideTheBossBeatBiggerPopsAwayFromIt) {
  // The boss in row 1, a pair of colour 2 below it, a bigger colour-3 group far to the side.
  AimBoard board = Fixture::Make({{1, 5, kNoMatch}, {2, 4, 2}, {2, 5, 2}, {1, 0, 3}, {1, 1, 3}, {2, 0, 3}});
  board.boss[static_cast<size_t>(grid::Index(1, 5))] = 1;
  const LandingValue beside = ValueOf(board, {3, 5}, 2);
  const LandingValue away = ValueOf(board, {2, 1}, 3);
  EXPECT_EQ(beside.group, 3);
  EXPECT_GE(beside.bossHits, 1) << "the pair below the boss touches it";
  EXPECT_EQ(away.group, 4);
  EXPECT_EQ(away.bossHits, 0);
  EXPECT_GT(beside.Score(), away.Score());
}

// Level 1 of the shipped data, played through the real scene.
class BotRun : public ::testing::Test {
 protected:
  void TearDown() override { LevelManager::Get().Reset(); }
};

TEST_F(BotRun, LevelOneEndsWithinTheCapAndRepeatsForASeed) {
  BotConfig cfg;
  cfg.seed = 5;
  cfg.frameCap = 20000;
  auto play = [&] {
    eng::Engine engine;
    RegisterScenes(engine);
    return PlayLevel(engine, 1, cfg);
  };
  const LevelRun a = play();
  EXPECT_FALSE(a.capped) << "frames " << a.frames;
  EXPECT_LE(a.frames, cfg.frameCap);
  EXPECT_GT(a.shots, 0);
  EXPECT_LE(a.shots, a.budget);
  const std::string line = FormatRun(a, false);
  EXPECT_EQ(line.rfind("level 1: ", 0), 0u) << line;
  EXPECT_NE(line.find("shots " + std::to_string(a.shots) + "/" + std::to_string(a.budget)), std::string::npos) << line;

  const LevelRun b = play();
  EXPECT_EQ(b.frames, a.frames);
  EXPECT_EQ(b.shots, a.shots);
  EXPECT_EQ(b.won, a.won);
}

TEST_F(BotRun, AShotRefusedUnderAButtonIsFiredFartherAlongTheLine) {
  // A wide panel over the launcher, kept across the scene change, swallows every press within
  // about 350 px of the front bubble, which is where the game's own scripted aim puts the finger.
  eng::Engine engine;
  RegisterScenes(engine);
  eng::GameObject* canvas = eng::GameObject::Create("WideButtonCanvas");
  canvas->AddComponent<eng::Canvas>();
  eng::DontDestroyOnLoad(canvas);
  eng::GameObject* wide = eng::CreateUiObject("WideButton", canvas, {700, 700});
  wide->AddComponent<eng::Image>();
  auto* rt = wide->GetComponent<eng::RectTransform>();
  rt->SetAnchor({0.5f, 0});
  rt->SetAnchoredPosition({0, 210});
  BotConfig cfg;
  cfg.frameCap = 20000;
  int framesOverIt = 0;
  cfg.frame = [&] {
    engine.Tick(1.0 / 60);
    framesOverIt += engine.input().pointerOverUI() && engine.input().GetPointer();
    return true;
  };
  const LevelRun r = PlayLevel(engine, 1, cfg);
  EXPECT_GT(framesOverIt, 0) << "the panel took presses";
  EXPECT_FALSE(r.capped);
  EXPECT_GT(r.shots, 0);
  EXPECT_TRUE(r.won || r.shots == r.budget) << "the shots kept being fired until the level ended";
}

TEST_F(BotRun, CommandPrintsJsonLinesAndASummary) {
  testing_support::TempDir save;
  Options o;
  o.bot = true;
  o.json = true;
  o.levelFirst = o.levelLast = 1;
  o.save_dir = save.path().string();
  std::ostringstream out, err;
  EXPECT_EQ(RunBot(o, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string first, summary, extra;
  ASSERT_TRUE(std::getline(lines, first));
  ASSERT_TRUE(std::getline(lines, summary));
  EXPECT_FALSE(std::getline(lines, extra));
  const auto j = nlohmann::json::parse(first);
  for (const char* key : {"level", "won", "shots", "budget", "score", "stars", "frames", "wall_ms"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["won"], true) << "the bot plays the first level to its win";
  EXPECT_GE(j["stars"].get<int>(), 1);
  const auto s = nlohmann::json::parse(summary);
  EXPECT_EQ(s["summary"], true);
  EXPECT_EQ(s["played"], 1);
  EXPECT_EQ(s["frames"], j["frames"]);
  EXPECT_TRUE(s.contains("frames_per_wall_second"));
  EXPECT_TRUE(std::filesystem::exists(save.path() / "prefs.db")) << "the profile went where --save said";

  // A level without a document is an internal error, after the summary.
  o.levelFirst = o.levelLast = 601;
  std::ostringstream out2, err2;
  EXPECT_EQ(RunBot(o, out2, err2), 1);
  EXPECT_NE(err2.str().find("601"), std::string::npos) << err2.str();
}

// The bot's JSON lines for a range on seed 1, wall times left out (they differ run to run).
std::vector<nlohmann::json> BotJsonLines(int first, int last) {
  Options o;
  o.bot = true;
  o.json = true;
  o.seed = 1;
  o.seed_given = true;
  o.levelFirst = first;
  o.levelLast = last;
  std::ostringstream out, err;
  EXPECT_EQ(RunBot(o, out, err), 0) << err.str();
  std::vector<nlohmann::json> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line);
    j.erase("wall_ms");
    j.erase("frames_per_wall_second");
    lines.push_back(j);
  }
  return lines;
}

// The tutorial stretch of the map is what every player meets first: the bot must win all of it
// on seed 1, and a second run of the same seed must play every level the same way.
TEST_F(BotRun, WinsTheFirstThirtyFiveLevelsOnSeedOneTheSameWayTwice) {
  auto run = [] { return BotJsonLines(1, 35); };
  const std::vector<nlohmann::json> first = run();
  ASSERT_EQ(first.size(), 36u) << "a line a level and the summary";
  for (size_t i = 0; i < 35; ++i) {
    EXPECT_EQ(first[i]["level"], static_cast<int>(i) + 1);
    EXPECT_EQ(first[i]["won"], true) << first[i].dump();
    EXPECT_GE(first[i]["stars"].get<int>(), 1) << first[i].dump();
  }
  EXPECT_EQ(first.back()["won"], 35);
  const std::vector<nlohmann::json> second = run();
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i], first[i]);
}

}  // namespace

// Challenge stages carry their shots and score from one stage to the next. Stages the bot picks
// by number are each a challenge of their own, so a stage plays the same inside a range as alone.
TEST_F(BotRun, ChallengeStagesInARangePlayAsTheyDoAlone) {
  const std::vector<nlohmann::json> range = BotJsonLines(10001, 10005);
  ASSERT_EQ(range.size(), 6u) << "a line a stage and the summary";
  for (int level = 10001; level <= 10005; ++level)
    EXPECT_EQ(BotJsonLines(level, level).front(), range[static_cast<size_t>(level - 10001)]);
}
