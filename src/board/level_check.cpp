/*
 * Checks level documents and the Bubble table, and turns what it finds into lines of text instead
 * of stopping at the first fault. CheckDataCommand calls RunDataCheck, which finds the folders,
 * reads and checks the table, then passes each level text through CheckLevelText to
 * CheckLevelContents. The table has to come first because the level checks take it as `kinds`;
 * with a null `kinds` the rules that look up keys are skipped and the rest still run. Problems are
 * appended to one shared list, and its size, the table problems and the number of documents decide
 * the exit code.
 */
#include "board/level_check.h"

#include "board/bubble_look.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "board/grid.h"
#include "data/table_check.h"
#include "platform/resources.h"

namespace hexpop {

namespace fs = std::filesystem;

namespace {

std::string Q(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string CellText(int r, int c) { return "(" + std::to_string(r) + ", " + std::to_string(c) + ")"; }

// Pairs a list with the name it has in the document, so the same loop can check all four and still
// report the name a level editor sees. It points into the LevelDocument and must not outlive it.
struct CheckedList {
  const char* name;
  const std::vector<BubbleEntry>* entries;
};

// Which entry of a list holds each cell (only cells inside the grid).
using CellMap = std::map<std::pair<int, int>, size_t>;

}  // namespace

// Appends to `problems` and never clears it. The order matters: the cell maps are built first,
// later rules skip entries whose cell was already reported, and everything below the `kinds` test
// needs the table.
void CheckLevelContents(const LevelDocument& doc, std::string_view name, const BubbleKinds* kinds,
                        std::vector<std::string>& problems) {
  auto problem = [&](const std::string& where, const std::string& what) {
    problems.push_back(std::string(name) + ": " + where + ": " + what);
  };
  auto at = [](const char* list, size_t idx) { return Q(list) + "[" + std::to_string(idx) + "]"; };

  // Cells: inside the grid, one entry per cell within a list.
  CellMap cells[4];
  // The order is relied on below: index 0 is the board itself, 1 the overlays and 3 the energy.
  const CheckedList lists[4] = {
      {"bubble", &doc.bubble}, {"sub", &doc.overlays}, {"kvsub", &doc.flyingElves}, {"down", &doc.energy}};
  for (int l = 0; l < 4; ++l) {
    const auto& v = *lists[l].entries;
    for (size_t k = 0; k < v.size(); ++k) {
      const BubbleEntry& e = v[k];
      // The row is tested before IsValidPos so that a bad row is reported as such and not as a bad
      // column. In the document "x" is the row and "y" the column.
      if (e.row < 0 || e.row >= grid::kRows) {
        problem(at(lists[l].name, k) + " \"x\"=" + std::to_string(e.row), "row outside 0..149");
        continue;
      }
      if (!grid::IsValidPos(e.row, e.col)) {
        problem(at(lists[l].name, k) + " \"y\"=" + std::to_string(e.col),
                std::string("column outside ") + (e.row % 2 ? "odd" : "even") + " row " + std::to_string(e.row));
        continue;
      }
      // emplace leaves an existing entry alone, so the first holder of a cell stays in the map and
      // each later one is reported against it. Three entries on one cell give two problems, both
      // naming the first.
      auto [it, fresh] = cells[l].emplace(std::make_pair(e.row, e.col), k);
      if (!fresh)
        problem(at(lists[l].name, k),
                "cell " + CellText(e.row, e.col) + " already holds " + at(lists[l].name, it->second));
    }
  }
  // The mapped value is an index into doc.bubble; the ring check uses it to get back to the entry.
  const CellMap& board = cells[0];

  // Overlays and energy need a bubble under them.
  for (int l : {1, 3}) {
    // Flying elves (list 2) are left out, as they may stand on a cell without a bubble.
    const auto& v = *lists[l].entries;
    for (size_t k = 0; k < v.size(); ++k) {
      const BubbleEntry& e = v[k];
      if (!grid::IsValidPos(e.row, e.col)) continue;
      // A random fill "@" counts as a bubble here, since the board map takes entries whatever
      // their key.
      if (!board.count({e.row, e.col}))
        problem(at(lists[l].name, k) + " " + CellText(e.row, e.col),
                std::string(l == 1 ? "overlay " : "energy ") + Q(e.key) + " on a cell that holds no bubble");
    }
  }
  for (size_t k = 0; k < doc.energy.size(); ++k)
    if (keys::EnergyBucket(doc.energy[k].key) == 0)
      problem(at("down", k) + " \"key\"=" + Q(doc.energy[k].key), "energy key must be MF1, MF2, MF3 or MF4");

  // The numbers of the level itself. A budget past 999 would make the win bonus (a shot per
  // bubble left) run for ever; a reversed star line can never be read.
  if (doc.shotBudget < 1 || doc.shotBudget > kMaxShotBudget)
    problem("\"BallNumber\"=" + std::to_string(doc.shotBudget), "shots outside 1.." + std::to_string(kMaxShotBudget));
  for (int k = 0; k < 3; ++k)
    if (doc.starScores[k] < 0)
      problem("\"Star\" \"star" + std::to_string(k + 1) + "\"=" + std::to_string(doc.starScores[k]), "negative score");
  // Equal scores pass: 100, 100, 300 is accepted, 100, 300, 200 is not.
  if (doc.starScores[0] > doc.starScores[1] || doc.starScores[1] > doc.starScores[2])
    problem("\"Star\"", "scores " + std::to_string(doc.starScores[0]) + ", " + std::to_string(doc.starScores[1]) +
                            ", " + std::to_string(doc.starScores[2]) + " are not in rising order");
  if (doc.objectiveType < 1 || doc.objectiveType > 3)
    problem("\"LevelType\" \"Type\"=" + std::to_string(doc.objectiveType), "objective type must be 1, 2 or 3");
  if (doc.objectiveTarget < 0)
    problem("\"LevelType\" \"Number\"=" + std::to_string(doc.objectiveTarget), "negative target");
  for (int l = 0; l < 4; ++l) {
    const auto& v = *lists[l].entries;
    for (size_t k = 0; k < v.size(); ++k)
      if (v[k].reserved != 0 && v[k].reserved != 1)
        problem(at(lists[l].name, k) + " \"s\"=" + std::to_string(v[k].reserved), "must be 0 or 1");
  }

  // Random fills need a palette to draw from, and the launcher draws its colours from it.
  int64_t weights = 0;
  // Summed in 64 bits so that a total past the 32-bit limit can be seen and reported: two weights
  // of 2000000000 give 4000000000 here. Negative weights are included, so 5 and -5 sum to 0 and
  // are reported below as well as by the per-entry test.
  for (const PaletteEntry& o : doc.palette) weights += o.weight;
  if (weights > std::numeric_limits<int32_t>::max())
    problem("\"ObjChance\"", "weights sum to " + std::to_string(weights) + ", past 2147483647");
  else if (!doc.palette.empty() && weights <= 0)
    problem("\"ObjChance\"", "weights sum to 0 or less");
  // The `continue` in the else branch moves on when the palette is usable; the break is reached
  // only after a report.
  for (size_t k = 0; k < doc.bubble.size(); ++k) {
    if (doc.bubble[k].key != keys::kRandom) continue;
    if (doc.palette.empty())
      problem(at("bubble", k) + " \"key\"=\"@\"", "random fill but \"ObjChance\" is empty");
    else if (weights <= 0)
      problem(at("bubble", k) + " \"key\"=\"@\"", "random fill but the \"ObjChance\" weights sum to 0 or less");
    else
      continue;
    break;  // once per document is enough
  }
  for (size_t k = 0; k < doc.palette.size(); ++k)
    if (doc.palette[k].weight < 0)
      problem(at("ObjChance", k) + " \"P\"=" + std::to_string(doc.palette[k].weight), "negative weight");

  // 0 is allowed beside the colours 1 to 5.
  for (int k = 0; k < 4; ++k)
    if (doc.presetShots[k] < 0 || doc.presetShots[k] > 5)
      problem("\"ReadyBubble\" \"R" + std::to_string(k + 1) + "\"=" + std::to_string(doc.presetShots[k]),
              "launcher colour outside 0..5");
  for (int k = 0; k < 5; ++k)
    if (doc.bucketBoosters[k] != 0 && doc.bucketBoosters[k] != 1)
      problem("\"Gang\" \"Gang" + std::to_string(k + 1) + "\"=" + std::to_string(doc.bucketBoosters[k]),
              "bucket flag must be 0 or 1");

  // What follows looks keys up. Without a table each key would seem unknown and bury the real
  // problems.
  if (!kinds) return;

  for (size_t k = 0; k < doc.palette.size(); ++k)
    if (!kinds->Has(doc.palette[k].key))
      problem(at("ObjChance", k) + " \"Key\"=" + Q(doc.palette[k].key), "not in the Bubble table");

  int elves = 0;
  bool boss = false;
  std::set<std::pair<int, int>> ringCells;  // hidden cells claimed by a complete or partial ring
  // First pass: unknown keys, elf and boss counts, and the ring around each multi-cell bubble.
  // Random fills are skipped because "@" is no table row, so they add nothing to the elf count.
  for (size_t k = 0; k < doc.bubble.size(); ++k) {
    const BubbleEntry& e = doc.bubble[k];
    if (e.key == keys::kRandom) continue;
    if (!kinds->Has(e.key)) {
      problem(at("bubble", k) + " \"key\"=" + Q(e.key), "not in the Bubble table");
      continue;
    }
    // Entries with a non-zero "i" are the hidden cells of a larger bubble. Skipping them makes a
    // multi-cell elf count once, by its centre, and keeps a ring cell from asking for a ring of
    // its own.
    if (e.ringIndex != 0) continue;
    if (e.key == keys::kBoss) boss = true;
    // TryGetInt gives no value for a cell that isn't an integer; CheckBubbleTable reports that, so
    // it is passed over here.
    auto a = kinds->table().TryGetInt(e.key, "attributes");
    if (a && (*a == attr::kSmallElf || *a == attr::kBigElf)) ++elves;
    auto shape = kinds->table().TryGetInt(e.key, "shape");
    // Shape 2 is the multi-cell bubble: its centre needs all neighbouring cells filled with hidden
    // entries of the same key.
    if (!shape || *shape != 2 || !grid::IsValidPos(e.row, e.col)) continue;
    for (const Cell& n : grid::RawNeighbours(e.row, e.col)) {
      if (!grid::IsValidPos(n)) {
        problem(at("bubble", k) + " " + Q(e.key) + " " + CellText(e.row, e.col),
                "ring cell " + CellText(n.row, n.col) + " leaves the grid");
        continue;
      }
      // Claimed before the entry there is checked, so a faulty ring is reported at its centre and
      // its hidden cells aren't reported a second time as strays.
      ringCells.insert({n.row, n.col});
      auto it = board.find({n.row, n.col});
      const BubbleEntry* there = it == board.end() ? nullptr : &doc.bubble[it->second];
      if (!there || there->key != e.key || there->ringIndex == 0)
        problem(at("bubble", k) + " " + Q(e.key) + " " + CellText(e.row, e.col),
                "ring incomplete: cell " + CellText(n.row, n.col) + " needs " + Q(e.key) + " with \"i\" non-zero");
    }
  }
  // A separate pass because a hidden cell may come before its centre in the list; ringCells is
  // complete only now.
  for (size_t k = 0; k < doc.bubble.size(); ++k) {
    const BubbleEntry& e = doc.bubble[k];
    if (e.ringIndex == 0 || !grid::IsValidPos(e.row, e.col) || ringCells.count({e.row, e.col})) continue;
    problem(at("bubble", k) + " " + Q(e.key) + " " + CellText(e.row, e.col),
            "hidden ring cell (\"i\" non-zero) of no multi-cell bubble");
  }

  // An elf that falls is lost without counting, so a rescue target above the elves on the
  // board can never be reached.
  const bool rescue = doc.flyingElves.empty() && !boss;
  // With 4 elf bubbles a target of 4 passes and 5 is reported. Levels with flying elves or a boss
  // are exempt.
  if (rescue && doc.objectiveTarget > elves)
    problem("\"LevelType\" \"Number\"=" + std::to_string(doc.objectiveTarget),
            "rescue target above the " + std::to_string(elves) + " elf bubbles on the board");
}

// The contents are checked only when parsing reported nothing, so a text that can't be parsed
// lists its parse problems alone. A null `kinds` is passed on and limits the checks as described
// there.
std::vector<std::string> CheckLevelText(std::string_view text, std::string_view name, const BubbleKinds* kinds) {
  std::vector<std::string> problems;
  LevelDocument doc = ParseLevelDocument(text, name, problems);
  if (problems.empty()) CheckLevelContents(doc, name, kinds, problems);
  return problems;
}

// Works from the columns to the single values and then to the rules between rows. A value that
// isn't an integer is reported once; the later rules get an empty optional for it and stay silent.
void CheckBubbleTable(const BubbleKinds& kinds, std::string_view name, std::vector<std::string>& problems) {
  auto problem = [&](const std::string& where, const std::string& what) {
    problems.push_back(std::string(name) + ": " + where + ": " + what);
  };
  const eng::TextTable& t = kinds.table();
  bool columnsOk = true;
  for (std::string_view c : kBubbleColumns)
    if (!t.HasColumn(c)) {
      problem("columns", "no column " + Q(c));
      columnsOk = false;
    }
  // With a column missing, each row would fail the integer test below for the same cause.
  if (!columnsOk) return;
  for (const std::string& row : t.rows())
    for (std::string_view c : kBubbleColumns)
      if (!t.TryGetInt(row, c)) problem("row " + Q(row) + " " + Q(c) + "=" + Q(t.Get(row, c)), "not a decimal integer");

  auto intOf = [&](std::string_view row, std::string_view col) { return t.TryGetInt(row, col); };
  for (size_t f = 0; f < kColourFamilies.size(); ++f) {
    const ColourFamily& fam = kColourFamilies[f];
    for (int c = 1; c <= 5; ++c) {
      // Colours count from 1 and keys from 0: colour 3 is keys[2], and its "type" must be 3.
      std::string_view key = fam.keys[static_cast<size_t>(c - 1)];
      if (!t.Has(key)) {
        problem("row " + Q(key), "missing (colour " + std::to_string(c) + " of the family of " + Q(fam.keys[0]) + ")");
        continue;
      }
      auto type = intOf(key, "type");
      auto img = intOf(key, "img");
      if (type && *type != c)
        problem("row " + Q(key) + " \"type\"=" + std::to_string(*type), "must be colour " + std::to_string(c));
      // FamilyOfImg has to return this family's own index, so a picture belonging to another
      // family is caught as well as one that belongs to none.
      if (img && FamilyOfImg(*img) != static_cast<int>(f))
        problem("row " + Q(key) + " \"img\"=" + std::to_string(*img),
                "outside its family's pictures " + std::to_string(fam.firstImg) + ".." + std::to_string(fam.lastImg));
    }
  }
  for (std::string_view key : {"A1", "B1", "C1", "D1", "E1"})
    if (t.Has(key))
      if (auto a = intOf(key, "attributes"); a && *a != attr::kColourChanging)
        problem("row " + Q(key) + " \"attributes\"=" + std::to_string(*a),
                "the colour-changing family needs attributes 1");

  // Every row shows a picture of the list the scene loads ("BBB" draws none but still names one).
  for (const std::string& row : t.rows())
    if (auto img = intOf(row, "img"); img && BubblePicture(*img).empty())
      problem("row " + Q(row) + " \"img\"=" + std::to_string(*img),
              "no such bubble picture (1.." + std::to_string(look::kPictureCount) + ")");

  static constexpr std::string_view kNamed[] = {"KV", "BB", "JZ", "JL", "BBB", "HBoss", "G", "H", "GR",
                                                "RS", "F",  "I",  "J",  "K",   "O",     "L", "M", "N"};
  for (std::string_view key : kNamed)
    if (!t.Has(key)) problem("row " + Q(key), "missing (a key the game names)");

  for (const std::string& row : t.rows()) {
    auto a = intOf(row, "attributes");
    auto type = intOf(row, "type");
    if (a && type && (*a == attr::kSmallElf || *a == attr::kBigElf) && *type >= kind::kFirstNonColour)
      problem("row " + Q(row) + " \"type\"=" + std::to_string(*type),
              "an elf bubble must be a plain colour (type below 6)");
  }
  if (t.Has(keys::kRandom)) problem("row \"@\"", "\"@\" is the random fill and must not be a table row");
}

// The id in a level's file name, or nullopt for other files. "Level_12_1.txt" is cut at its first
// dot, loses "Level_" and then "_1", and gives 12. The prefix goes first, underscore included, so
// "Level_1" leaves "1" and isn't taken for a suffixed name.
std::optional<int> LevelIdOfFileName(std::string_view file) {
  if (auto dot = file.find('.'); dot != std::string_view::npos) file = file.substr(0, dot);
  if (!file.starts_with("Level_")) return std::nullopt;
  file.remove_prefix(6);
  bool suffixed = file.ends_with("_1");
  if (suffixed) file.remove_suffix(2);
  int id = 0;
  auto [p, ec] = std::from_chars(file.data(), file.data() + file.size(), id);
  // The number must fill the rest of the name: "12x" stops early, an empty rest or an overflow
  // sets ec, "-5" is caught by the range, and "012" by its leading zero, so an id has one
  // spelling.
  if (ec != std::errc() || p != file.data() + file.size() || id <= 0 || file.empty() || file[0] == '0')
    return std::nullopt;
  return id;
}

namespace {

// Read in binary so the bytes arrive unchanged. An empty file gives an empty string; nullopt means
// it couldn't be opened.
std::optional<std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The name without extension wins when both exist. The error_code form makes a missing path count
// as "not found" instead of throwing.
std::optional<fs::path> TableFile(const fs::path& dataFolder) {
  for (const char* n : {"Bubble", "Bubble.txt"}) {
    std::error_code ec;
    if (fs::is_regular_file(dataFolder / n, ec)) return dataFolder / n;
  }
  return std::nullopt;
}

}  // namespace

// Given a folder, it accepts a root holding Data/level or the level folder itself; without one it
// checks the shipped data. Missing or unreadable input becomes a problem in the result.
DataCheckResult RunDataCheck(const std::optional<fs::path>& dataDir) {
  DataCheckResult res;
  std::error_code ec;
  fs::path levelDir;
  std::optional<fs::path> tablePath;
  std::string where;
  if (dataDir) {
    if (fs::is_directory(*dataDir / "Data" / "level", ec))
      levelDir = *dataDir / "Data" / "level";
    else
      levelDir = *dataDir;
    tablePath = TableFile(*dataDir / "Data");
    if (!tablePath) tablePath = TableFile(*dataDir);
    where = dataDir->string();
  }
  eng::Resources shipped;
  // Also used when a folder was given, so a folder holding only levels is checked against the
  // shipped table.
  if (!tablePath) {
    if (auto p = shipped.Resolve("Data/Bubble", eng::ResourceKind::Text)) tablePath = *p;
  }
  if (!dataDir) {
    for (const fs::path& root : shipped.roots())
      if (fs::is_directory(root / "Data" / "level", ec)) {
        // The first root with a level folder wins; later roots aren't merged in.
        levelDir = root / "Data" / "level";
        where = root.string();
        break;
      }
  }

  // The table first: every key rule of the documents reads it.
  std::optional<BubbleKinds> kinds;
  const std::string tableName = "Data/Bubble";
  if (!tablePath) {
    res.problems.push_back(tableName + ": missing (no Bubble table to check the keys against)");
  } else if (auto text = ReadFile(*tablePath)) {
    // Parse throws on a malformed table. `kinds` then stays empty, and the levels are still
    // checked without the key rules.
    try {
      kinds = BubbleKinds::Parse(*text, tableName);
      CheckBubbleTable(*kinds, tableName, res.problems);
    } catch (const eng::TableError& e) {
      res.problems.push_back(tableName + ": " + e.what());
    }
  } else {
    res.problems.push_back(tableName + ": can't be read from " + tablePath->string());
  }

  if (levelDir.empty() || !fs::is_directory(levelDir, ec)) {
    res.problems.push_back("Data/level: no level folder" + (where.empty() ? std::string() : " under " + where));
    res.summary = "check-data: nothing to check";
    // `documents` is still 0 here, which CheckDataCommand turns into exit code 2.
    return res;
  }

  std::vector<std::pair<int, fs::path>> docs;
  int skipped = 0;
  for (const auto& entry : fs::directory_iterator(levelDir, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().filename().string();
    if (auto id = LevelIdOfFileName(file))
      docs.emplace_back(*id, entry.path());
    else
      ++skipped;
  }
  // Directory order is unspecified, so sorting keeps the report stable. It also puts documents
  // with the same id side by side, "Level_3" ahead of "Level_3.txt", which makes the first the one
  // checked.
  std::sort(docs.begin(), docs.end());

  std::set<int> ids;
  for (const auto& [id, path] : docs) {
    const std::string stem = path.stem().string();
    const std::string name = "Data/level/" + stem;
    // Counted before the name is judged, so documents turned down below are part of the total.
    ++res.documents;
    // LevelResourceName decides whether an id carries the "_1" suffix. A mismatched document
    // doesn't enter `ids`, so the shipped check can still report its level as missing.
    if (LevelResourceName(id) != name) {
      res.problems.push_back(name + ": file name: level " + std::to_string(id) + " is read from " +
                             LevelResourceName(id) + ", so this document is never loaded");
      continue;
    }
    // Reached by names differing only in extension, as the stems are equal. The id is recorded
    // before reading, so an unreadable document isn't also reported missing.
    if (!ids.insert(id).second) {
      res.problems.push_back(name + ": file name: a second document for level " + std::to_string(id) + " (" +
                             path.filename().string() + ")");
      continue;
    }
    auto text = ReadFile(path);
    if (!text) {
      res.problems.push_back(name + ": can't be read");
      continue;
    }
    for (auto& p : CheckLevelText(*text, name, kinds ? &*kinds : nullptr)) res.problems.push_back(std::move(p));
  }

  // Only the shipped data must be complete: 600 + 14 + 10 = 624 levels. A folder given by the
  // caller may hold just a few.
  if (!dataDir) {
    auto need = [&](int id) {
      if (!ids.count(id)) res.problems.push_back(LevelResourceName(id) + ": missing (the game reads it)");
    };
    for (int id = 1; id <= 600; ++id) need(id);
    for (int id = 10001; id <= 10014; ++id) need(id);
    for (int id = 80001; id <= 80010; ++id) need(id);
  }

  res.summary =
      "check-data: " + std::to_string(res.documents) + " level documents" +
      (kinds ? " and the Bubble table (" + std::to_string(kinds->table().rows().size()) + " keys)" : std::string()) +
      " under " + where + ": " +
      (res.problems.empty()
           ? std::string("no problems")
           : std::to_string(res.problems.size()) + (res.problems.size() == 1 ? " problem" : " problems")) +
      (skipped ? " (" + std::to_string(skipped) + " other files skipped)" : std::string());
  return res;
}

// Returns 0 when levels and tables have no problems, 1 when either has some, and 2 when the folder
// doesn't exist or no level document was found. Reports go to `out`; only the bad folder goes to
// `err`.
int CheckDataCommand(const std::optional<std::string>& dataDir, std::ostream& out, std::ostream& err) {
  std::optional<fs::path> dir;
  if (dataDir) {
    dir = fs::path(*dataDir);
    std::error_code ec;
    if (!fs::is_directory(*dir, ec)) {
      err << "hexpop: --data " << *dataDir << ": not a folder\n";
      return 2;
    }
  }
  DataCheckResult r = RunDataCheck(dir);
  // The configuration tables are checked alongside: levels and tables refer to each other.
  const std::vector<std::string> tables = CheckTableFiles(dir);
  for (const std::string& p : r.problems) out << p << "\n";
  for (const std::string& p : tables) out << p << "\n";
  out << r.summary << "\n";
  out << "check-data: configuration tables: "
      << (tables.empty() ? std::string("no problems")
                         : std::to_string(tables.size()) + (tables.size() == 1 ? " problem" : " problems"))
      << "\n";
  // Tested before the problem lists, so finding no documents gives 2 even though it has also added
  // a problem.
  if (r.documents == 0) return 2;
  return r.problems.empty() && tables.empty() ? 0 : 1;
}

}  // namespace hexpop
