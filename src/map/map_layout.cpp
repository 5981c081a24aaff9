#include "map/map_layout.h"

#include <algorithm>
#include <charconv>
#include "locale_audio/texts.h"

#include "data/data_manager.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "platform/engine.h"
#include "platform/resources.h"

namespace hexpop {

namespace {
constexpr float kStoredShrink = 2.9f;
// The art's reference point the layout tables measure from.
constexpr float kRefX = 696, kRefY = 1182;
// Room left free on the painting: the top bar and the map's name above the path (215 px down, and
// half a level button under it), the map buttons below it (up to the
// settings button's top, 263 px up, and half a level button over it).
constexpr float kTopRoom = 262, kBottomRoom = 310, kSideRoom = 90;

bool StoredShrunk(int map) { return map > 7 && map != 17; }

std::optional<int> Int(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}
}  // namespace

std::optional<eng::Vec2> ParseLayoutCell(std::string_view cell) {
  if (cell.empty() || cell == "0") return std::nullopt;
  const size_t dash = cell.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto x = Int(cell.substr(0, dash));
  auto y = Int(cell.substr(dash + 1));
  if (!x || !y) return std::nullopt;
  return eng::Vec2{static_cast<float>(*x), static_cast<float>(*y)};
}

eng::Vec2 PathPoint(int map, eng::Vec2 cell) {
  if (StoredShrunk(map)) cell = cell * kStoredShrink;
  cell.y += 10;
  return {cell.x - kRefX, cell.y - kRefY};
}

std::vector<eng::Vec2> ButtonPathPoints(const DataManager& dm, int map) {
  std::vector<eng::Vec2> out;
  if (map < 0 || map >= kMapCount) return out;
  const std::string col = "map" + std::to_string(map + 1);
  const int count = dm.levelsPerMap[static_cast<size_t>(map)];
  for (int k = 1; k <= count; ++k) {
    const std::string* cell = dm.mapButtonTable.TryGet(std::to_string(k), col);
    if (!cell) break;
    auto p = ParseLayoutCell(*cell);
    if (!p) break;
    out.push_back(PathPoint(map, *p));
  }
  return out;
}

std::vector<eng::Vec2> DotPathPoints(const DataManager& dm, int map, int level) {
  std::vector<eng::Vec2> out;
  for (int i = 1; i <= 3; ++i) {
    const std::string* cell = dm.mapButtonMinTable.TryGet(std::to_string(level), "Pos" + std::to_string(i));
    if (!cell) break;
    auto p = ParseLayoutCell(*cell);
    if (!p) break;
    out.push_back(PathPoint(map, *p));
  }
  return out;
}

MapFrame FitPath(const std::vector<eng::Vec2>& points, eng::Vec2 screen) {
  MapFrame f;
  f.contentSize = screen;
  if (points.empty()) return f;
  eng::Vec2 lo = points.front(), hi = points.front();
  for (eng::Vec2 p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const float w = std::max(hi.x - lo.x, 1.0f);
  const float h = std::max(hi.y - lo.y, 1.0f);
  f.pathScale = std::min((screen.x - 2 * kSideRoom) / w, 1.0f);
  // The painting keeps its shape: it grows until the path with its margins fits its height.
  const float need = h * f.pathScale + kTopRoom + kBottomRoom;
  const float grow = std::max(1.0f, need / screen.y);
  f.contentSize = screen * grow;
  const eng::Vec2 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
  const float bottomY = -f.contentSize.y / 2 + kBottomRoom;
  const float topY = f.contentSize.y / 2 - kTopRoom;
  const float centreY = (bottomY + topY) / 2;
  f.pathOffset = {-mid.x * f.pathScale, centreY - mid.y * f.pathScale};
  return f;
}

eng::Vec2 DragLimit(const MapFrame& frame, float zoom, eng::Vec2 screen) {
  return {std::max(0.0f, (frame.contentSize.x * zoom - screen.x) / 2),
          std::max(0.0f, (frame.contentSize.y * zoom - screen.y) / 2)};
}

LevelButtonState ButtonState(const UserManager& um, int level) {
  LevelButtonState s;
  s.level = level;
  const int passed = um.highestLevelPassed;
  if (level <= passed) {
    s.look = LevelLook::Open;
    s.stars = std::clamp(um.GetLevelStar(level), 0, 3);
  } else if (level == passed + 1) {
    s.look = LevelLook::Current;
  }
  return s;
}

int FirstLevelOfMap(const DataManager& dm, int map) {
  if (map < 0 || map >= kMapCount) return 0;
  return dm.levelsBeforeMap[static_cast<size_t>(map)] + 1;
}

int MapToShow(bool firstVisit, int profileMap, int lastLevel, bool exited, bool lost, bool restarted) {
  if (firstVisit) return std::clamp(profileMap, 0, kMapCount - 1);
  int level = lastLevel;
  if (!exited && !lost) ++level;
  if (restarted && level > 4) --level;
  level = std::clamp(level, 1, kMaxLevelID);
  const int number = DataManager::Instance().MapOfLevel(level);
  return std::clamp(number - 1, 0, kMapCount - 1);
}

std::string StarJarPicture(int stars, int maximum) {
  const float fill = maximum > 0 ? static_cast<float>(stars) / static_cast<float>(maximum) : 0.0f;
  static const char* const kJars[] = {"Img/levelmap/level_starcatcher_0", "Img/levelmap/level_starcatcher_1",
                                      "Img/levelmap/level_starcatcher_2", "Img/levelmap/level_starcatcher_3"};
  return kJars[fill <= 0 ? 0 : fill >= 1 ? 3 : fill >= 0.6f ? 2 : 1];
}

std::string ChestPicture(const DataManager& dm, int level, bool open) {
  const std::string key = std::to_string(level);
  const char* column = open ? (level == 251 ? "iconmax" : "icon") : "unicon";
  const std::string* named = dm.mapIconTable.TryGet(key, column);
  if (!named && level == 251) named = dm.mapIconTable.TryGet(key, "icon");
  if (named && !named->empty() && eng::Engine::Exists()) {
    const std::string path = "Img/mapicon/" + *named;
    if (eng::Engine::Get().resources().Exists(path)) return path;
  }
  std::string base = level == 251 ? "Img/mapicon/box_max" : "Img/mapicon/box_" + std::to_string(level % 3 + 1);
  return open ? base : base + "_un";
}

bool MapRewardClaimable(const DataManager& dm, const UserManager& um, int mapNumber, int index) {
  for (const MapRewardRow& r : MapRewards(dm, mapNumber)) {
    if (r.index != index) continue;
    const std::string flag = "DB_MapReward" + std::to_string(mapNumber) + "_" + std::to_string(index);
    return um.GetMapStar(mapNumber - 1) >= r.stars && GetKeyInt(flag, 0) != 1;
  }
  return false;
}

std::vector<MapRewardRow> MapRewards(const DataManager& dm, int mapNumber) {
  std::vector<MapRewardRow> out;
  const eng::TextTable& t = dm.mapRewardTable;
  for (const std::string& key : t.rows()) {
    if (t.TryGetInt(key, "Mapid").value_or(0) != mapNumber) continue;
    MapRewardRow r;
    r.index = t.TryGetInt(key, "inumber").value_or(0);
    r.stars = t.TryGetInt(key, "iStar").value_or(0);
    r.rewardId = t.TryGetInt(key, "Reward").value_or(0);
    r.count = t.TryGetInt(key, "RewardCount").value_or(0);
    out.push_back(r);
  }
  std::sort(out.begin(), out.end(), [](const MapRewardRow& a, const MapRewardRow& b) { return a.index < b.index; });
  return out;
}

std::string MapText(std::string_view id) { return LocalisedText(id); }

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
  return text;
}

}  // namespace hexpop
