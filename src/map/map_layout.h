#pragma once
// Where things go on a map and what state a level button is in, computed from the tables and
// the profile without any scene objects, so the map scene and its tests share one answer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace hexpop {

class DataManager;
class UserManager;

// "x-y" of a layout cell; nothing for "0", an empty cell or anything that isn't two whole numbers.
std::optional<eng::Vec2> ParseLayoutCell(std::string_view cell);

// The layout tables keep the later maps' coordinates divided by 2.9 (all maps from index 8 on,
// except index 17), and count y from the top of the art. The result is the point in the map's
// path space: x to the right of the path's reference line, y up, so later levels climb.
eng::Vec2 PathPoint(int map, eng::Vec2 cell);

// Path-space points of the level buttons of map `map` (0-based), in level order; the list ends
// at the first cell of "MapBtnConfig" that is "0" or empty, or at the map's level count.
std::vector<eng::Vec2> ButtonPathPoints(const DataManager& dm, int map);
// Path-space points of the up to three dots after the button of `level`.
std::vector<eng::Vec2> DotPathPoints(const DataManager& dm, int map, int level);

// How a map's path is drawn over its painting: path points are scaled by `pathScale` and moved
// by `pathOffset`; the content (painting) is `contentSize` reference px, centred on the layer.
struct MapFrame {
  float pathScale = 1;
  eng::Vec2 pathOffset{};
  eng::Vec2 contentSize{720, 1280};
  eng::Vec2 Place(eng::Vec2 path_point) const { return path_point * pathScale + pathOffset; }
};
// Fits the path across the painting's width (leaving room for the top bar and the bottom
// buttons) and grows the painting evenly when the path is taller than the screen.
MapFrame FitPath(const std::vector<eng::Vec2>& points, eng::Vec2 screen = {720, 1280});

// The drag range of the layer: the content always covers the screen at `zoom`.
eng::Vec2 DragLimit(const MapFrame& frame, float zoom, eng::Vec2 screen = {720, 1280});

enum class LevelLook { Locked, Open, Current };
struct LevelButtonState {
  int level = 0;
  LevelLook look = LevelLook::Locked;
  int stars = 0;  // shown only on passed levels
  bool clickable() const { return look != LevelLook::Locked; }
};
// A level is open up to one beyond the highest passed; the next one to play is "current".
LevelButtonState ButtonState(const UserManager& um, int level);

// The first level of map m (1-based numbers), and its level count.
int FirstLevelOfMap(const DataManager& dm, int map);

// The map to show when the scene opens: the profile's current map on the first visit of a run,
// otherwise the map of the level the player comes back from (the next one after a win); a restart
// from the pause dialog steps back one level, to the map of the level restarted.
int MapToShow(bool firstVisit, int profileMap, int lastLevel, bool exited, bool lost, bool restarted = false);

// Star summary of a map: the jar picture for a fill of stars / maximum.
std::string StarJarPicture(int stars, int maximum);

// The chest picture of a level with a reward: the table names it; pictures the art set lacks
// fall back to the set's chests, by level, greyed while the level is locked.
std::string ChestPicture(const DataManager& dm, int level, bool open);

// A star reward of a map is claimable: enough stars and not taken ("DB_MapReward" + map + "_" + index).
bool MapRewardClaimable(const DataManager& dm, const UserManager& um, int mapNumber, int index);
struct MapRewardRow {
  int index = 0, stars = 0, rewardId = 0, count = 0;
};
std::vector<MapRewardRow> MapRewards(const DataManager& dm, int mapNumber);

// A localised text in English until the language choice exists; the id itself when missing.
std::string MapText(std::string_view id);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace hexpop
