#pragma once
// The map scene: the hub between levels. One map (chapter) is shown at a time, its painting
// with the level buttons climbing along a path, the avatar on the next level, a top bar with
// lives and both currencies, and buttons to page between maps, open the overview and the star
// rewards. Tapping an open level opens the pre-play panel (play_panel.h).
//
//   RegisterMapScene(engine);   // "MapScene", replacing the frame's stand-in
//
// Four parts cooperate, each reachable through the scene's MapContext (map_context.h) while the
// scene lives:
//   MapUI             top bar, paging, map name, star summary, back key, boss entry
//   LevelButtons      level buttons, path dots, chests, the avatar and the unlock walk
//   MapLayer          the map layer: stock zoom per map, double tap reset, cloud cover
//   MapDrag / MapZoom on the layer: drag with limits and inertia; pinch and wheel zoom
#include <vector>
#include "economy/lives_shop.h"
#include "economy/shop_services.h"

#include "locale_audio/texts.h"
#include "map/map_context.h"
#include "map/map_layout.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

void RegisterMapScene(eng::Engine& engine);

// True while the input of the map scene `map` is taken by something else: a panel, the
// avatar's walk.
bool MapInputBlocked(const MapContext* map);

// Drag of the map layer: moves by the pointer's travel, stays inside the limits, and glides on
// after the release, slowing down.
class MapDrag : public eng::Component {
 public:
  static constexpr float kDecelerationRate = 0.135f;  // velocity kept after one second
  static constexpr float kStopSpeed = 8;              // px/s under which the glide ends
  static constexpr float kTapSlop = 24;               // px of travel after which a press is no tap
  void LateUpdate() override;
  // The layer's position put back inside the limits of the current zoom.
  void Clamp();
  eng::Vec2 velocity{};
  bool dragging() const { return held_; }
  // Pointer travel since the last press (a level tap is refused past kTapSlop).
  float travel() const { return travel_; }
  void Stop() { velocity = {}; }

 private:
  MapSceneContext map_;
  bool held_ = false;
  float travel_ = 0;
};

// Zoom of the map layer by a pinch of two touches, or the mouse wheel on the desktop.
class MapZoom : public eng::Component {
 public:
  static constexpr float kWheelStep = 1.1f;
  void LateUpdate() override;
  void ZoomBy(float factor);

 private:
  MapSceneContext map_;
};

class MapLayer : public eng::Component {
 public:
  static constexpr float kMinZoom = 1, kMaxZoom = 2;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void GoMap(int index);
  void PartClouds();
  float zoom() const;
  void SetZoom(float z);
  eng::Vec2 position() const;
  void SetPosition(eng::Vec2 p);
  // Moves the layer so that a point of the button layer is at the screen's centre (clamped).
  eng::Vec2 CentreOn(eng::Vec2 layerPoint) const;
  eng::Vec2 limit() const { return DragLimit(frame, zoom()); }

  int mapIndex = 0;
  MapFrame frame;
  eng::Ref<eng::GameObject> layer, painting, clouds;
  // Every map's button points (path space) and frame, laid out once when the scene opens, so
  // paging and the overview never parse the tables again.
  struct Page {
    MapFrame frame;
    std::vector<eng::Vec2> points;
  };
  std::vector<Page> pages;
  const Page& PageOf(int map);

 private:
  MapSceneContext map_;
  double lastPressTime_ = -10;
  eng::Vec2 lastPress_{};
};

// One level button.
class LevelButton : public eng::Component {
 public:
  int levelNumber = 0;
  LevelButtonState state;
  eng::Ref<eng::Image> face;
  eng::Ref<eng::Label> number;
  eng::Ref<eng::GameObject> stars, chest;
  void Show(const LevelButtonState& s);
  void OpenPlayPanel();
  void ClickLevelReward();

 private:
  MapSceneContext map_;
};

class LevelButtons : public eng::Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  void GoMap(int index);
  void BuildButtons();
  LevelButton* Button(int level) const;
  const std::vector<eng::Ref<LevelButton>>& buttons() const { return buttons_; }
  // The layer point of a level's button on the shown map.
  eng::Vec2 ButtonPoint(int level) const;
  // After a win that opened a new level: the avatar walks there and the button unlocks.
  void StartNewLevelSequence();
  eng::Ref<eng::GameObject> avatar;
  eng::Ref<eng::GameObject> btnLayer;
  int mapIndex = 0;
  // The level the unlock sequence is opening (0: none running).
  int unlocking = 0;

 private:
  eng::Routine WalkToNewLevel(int from, int to, bool mapChanged);
  void PlaceAvatar(eng::Vec2 at);
  void SetAvatarWalking(bool on);
  MapSceneContext map_;
  std::vector<eng::Ref<LevelButton>> buttons_;
  std::vector<std::pair<int, eng::Ref<eng::Image>>> dots_;  // level the dot follows, dot
};

class MapUI : public eng::Component {
 public:
  static constexpr int kBossOpensAfter = 30;
  static constexpr float kIdleFingerSeconds = 10;
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void GoMap(int index);
  void GoLeftMap();
  void GoRightMap();
  void ShowLives();
  void ShowCurrencies();
  // After a claim: the good of `rewardId` flies from `from` (the middle of the screen when null)
  // to its counter on the top bar (coins, diamonds, lives), which counts up when it lands. Goods
  // without a counter on the bar fly nowhere.
  void FlyRewardToCounter(int rewardId, eng::GameObject* from);
  // The texts that name the shown map, refilled after a language change.
  void ShowMapTexts();
  void RefreshStarSummary();
  void OnBack();
  // Thanks a player who went to rate the game, once.
  void ThankForRating();
  // The boss entry: level 80000 in the game scene.
  void OpenBoss();
  bool bossShown() const;
  // The daily challenge's button opens its start dialog.
  static constexpr int kChallengeOpensAfter = 20;
  static constexpr int kChallengesPerDay = 2;
  void OpenChallenge();
  bool challengeShown() const;
  // Waits, then switches to the game scene with the selected level.
  void EnterLevelLater();

  int mapIndex = 0;
  bool inputTaken = false;
  // True from the first frame the map answers the player (buttons built, input taken).
  bool interactive = false;
  eng::Ref<eng::Label> livesLabel, livesTimerLabel, coins, gems, mapName, starText;
  eng::Ref<eng::Image> starJar, rewardDot;
  eng::Ref<eng::GameObject> livesCounter, leftBtn, rightBtn, bossBtn, listDot, lockedNote, idleFinger;
  eng::Ref<eng::GameObject> challengeBtn;

 private:
  bool avatarWalking() const;
  MapSceneContext map_;
  LanguageRefresh languageRefresh_;
  float secondTimer_ = 0;
  float idle_ = 0;
};

}  // namespace hexpop
