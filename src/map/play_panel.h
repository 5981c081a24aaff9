#pragma once
// The pre-play panel: the gate between the map and a level. It shows the level, its goal and
// the stars already earned, the four pre-level booster tiles and the start button. Start needs a
// life (or an unlimited period); a heart flies from the map's lives counter to the button, the
// panel closes and the game scene loads the level. The life itself is spent by the game scene.
#include <vector>

#include "app/panel_stack.h"
#include "locale_audio/texts.h"
#include "map/map_context.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

void RegisterPlayPanel();

// One pre-level booster tile (kinds 0..3).
class BoosterTile : public eng::Component {
 public:
  int kind = 0;
  bool selected = false;
  eng::Ref<eng::Image> icon, tick, countBg;
  eng::Ref<eng::Label> countLabel, lockedLabel;
  // Unlocked kinds: stored, or the level is past the kind's lesson.
  bool Unlocked() const;
  int Count() const;
  void ShowState();
  void OnPressed();
  void SetSelected(bool on);

 private:
  // The pre-play panel of the tile's scene.
  PlayPanel* panel() const;
  MapSceneContext map_;
};

class PlayPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/PlayPanel";
  // The lesson levels of the booster tiles 1..4 (kinds 1, 2, 3, 0).
  static constexpr int kLessonLevels[4] = {16, 28, 61, 81};
  void Awake() override;
  void OnDestroy() override;
  void InitUI() override;
  void OnResume() override;
  void OnExit() override;
  void OnCloseButton() override;

  void OnStartBtn() { StartLevel(false); }
  // b: start without the heart flight.
  void StartLevel(bool b);
  // The gift pack was offered on this opening (once, then the start goes on).
  bool saleOffered = false;
  int level() const { return level_; }

  eng::Ref<eng::GameObject> flyingHeart, buttonHeart, guideHand;
  eng::Ref<eng::Label> titleLabel, goalLabel, startLabel;
  eng::Ref<eng::Image> star[3];
  std::vector<eng::Ref<BoosterTile>> tiles;
  int lessonTile = 0;
  bool heartFlying = false;
  bool enterLevelOnExit = false;

 private:
  void LeaveForLevel(bool b);
  // The map UI of the panel's scene (its lives counter is where the heart flies from).
  MapUI* mapUI() const;
  MapSceneContext map_;
  int level_ = 0;
  LanguageRefresh languageRefresh_;
};

}  // namespace hexpop
