#pragma once
// The map's own panels: the map overview (every map with its stars and rewards, tap to go
// there), the star rewards of one map, and the chest of a level button.
#include <string>
#include <string_view>
#include <vector>

#include "app/panel_stack.h"
#include "locale_audio/texts.h"
#include "map/map_context.h"
#include "platform/object.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

// The frame every map panel shares: the cream plate `bg` of `size`, the ribbon title
// ("bg/Title/TitleText") and a close button. Returns the plate.
eng::GameObject* MapPanelFrame(eng::GameObject* root, BasePanel* panel, eng::Vec2 size, std::string_view titleKey);

// Registers the templates of the overview and the star-reward panel.
void RegisterMapPanels();

// The star-reward panel of a map (number 1..26); with `thenPlay` the pre-play panel opens when it
// closes.
void OpenMapRewards(int mapNumber, bool thenPlay = false);
// Claims a star reward: the taken mark and the grant are written in the same frame, so the
// store commits both or neither; a taken or unreachable reward grants nothing. True when granted.
// The reward pops up from `from` (the middle of the screen when null).
bool ClaimMapReward(int mapNumber, int index, eng::GameObject* from = nullptr);
// The chest of a level button: grants the "LevelReward" row once, popping it up from `from`; the
// map scene `map` (may be null) shows the new counts and the opened chest.
bool OpenLevelReward(int level, MapContext* map, eng::GameObject* from = nullptr);

// The overview's progress line of a map with s stars and thresholds t1..t3: fill and stage.
struct MapProgress {
  float fill = 0;
  int stage = 0;
};
MapProgress MapProgressLine(int s, int t1, int t2, int t3);

// What opens a map the player has not reached: "finish the map before it" in their language.
std::string LockedMapText(int mapIndex);

class MapOverviewPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/maplistPanel";
  void Awake() override;
  void OnDestroy() override;
  void InitUI() override;
  void OnResume() override { RefreshRewardDots(); }
  void RefreshRewardDots();
  eng::Ref<eng::GameObject> entryList;
  std::vector<eng::Ref<eng::GameObject>> mapEntries;

 private:
  MapSceneContext map_;
  LanguageRefresh languageRefresh_;
};

class StarRewardPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/MapRewardUIPanel";
  void InitUI() override;
  void OnExit() override;
  void Refresh();
  eng::Ref<eng::GameObject> list;
  // Opened by the way to level 5: the pre-play panel follows when it closes.
  bool openPlayOnExit = false;

 private:
  MapSceneContext map_;
  LanguageRefresh languageRefresh_;
};

}  // namespace hexpop
