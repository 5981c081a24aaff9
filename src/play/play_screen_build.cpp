// The build of the play screen: the canvas with its pieces in their places, the tracker and the
// launcher girl in the world, the fit to the screen, and the life the level costs.
#include "board/board.h"
#include "board/bubble_look.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "platform/camera.h"
#include "platform/skeleton.h"
#include "play/booster_column.h"
#include "play/boss_health_bar.h"
#include "play/combo_banner.h"
#include "play/hud_math.h"
#include "play/hud_widgets.h"
#include "play/more_shots.h"
#include "play/objective_tracker.h"
#include "play/pause_button.h"
#include "play/play_screen.h"
#include "play/pre_level_boosters.h"
#include "play/ready_banner.h"
#include "play/score_popups.h"
#include "play/shots_counter.h"
#include "play/top_bar.h"

namespace hexpop {

using eng::GameObject;

namespace {
// Canvas px: the top bar's height, and how far a notch pushes it down.
constexpr float kTopBarHeight = 150, kNotchDrop = 65;
}  // namespace

PlayScreen* BuildPlayScreen(GameObject* root, PlayContext& ctx) {
  GameObject* canvasObj = GameObject::Create("GameUI", root);
  auto* canvas = canvasObj->AddComponent<eng::Canvas>();
  canvas->sortingOrder = 5;
  auto* screen = canvasObj->AddComponent<PlayScreen>();
  auto* topBar = canvasObj->AddComponent<TopBar>();
  auto* bossHealthBar = canvasObj->AddComponent<BossHealthBar>();
  auto* shotsCounter = canvasObj->AddComponent<ShotsCounter>();
  auto* comboBanner = canvasObj->AddComponent<ComboBanner>();
  auto* scorePopups = canvasObj->AddComponent<ScorePopups>();
  auto* readyBanner = canvasObj->AddComponent<ReadyBanner>();
  auto* preLevelBoosters = canvasObj->AddComponent<PreLevelBoosters>();
  auto* pauseButton = canvasObj->AddComponent<PauseButton>();
  auto* moreShots = canvasObj->AddComponent<MoreShots>();
  auto* boosterColumn = canvasObj->AddComponent<BoosterColumn>();

  // The tracker, the launcher girl and the flying elves live in the world under the camera.
  eng::Camera* cam = eng::Camera::main();
  GameObject* camObj = cam ? cam->gameObject() : root;
  GameObject* trackerObj = GameObject::Create("PassLevel", root);
  auto* tracker = trackerObj->AddComponent<ObjectiveTracker>();
  GameObject* flyFather = GameObject::Create("FlyFatherObj", camObj);
  flyFather->SetLocalPosition({0, 0, 0});
  GameObject* flyTo = GameObject::Create("FlyToObj", camObj);
  flyTo->SetLocalPosition({(88 - 360) / 100.0f, (1280 - 72 + 16 - 640) / 100.0f, 0});
  tracker->flyingElfLayer = flyFather;
  tracker->elfFlightTarget = flyTo;
  tracker->shotChangeBadges = GameObject::Create("AddAndCutObj", root);
  scorePopups->layer = GameObject::Create("ScorePopups", root);
  GameObject* area = GameObject::Find("moveObj");
  // She stands behind the buckets, so they hide her feet.
  tracker->girl = MakeSkeleton("jlxzObj", "girl", area ? area : camObj, {1.5f, -4.3f, -5}, "Board", -6);
  if (tracker->girl) tracker->girl->SetAnimation(0, "start", true);

  // The top: objective, level and score (or the boss's health) in the bar, shots on the right.
  GameObject* levelAndScore = topBar->Build(canvasObj, tracker);
  bossHealthBar->Build(levelAndScore);
  shotsCounter->Build(canvasObj);
  // The middle: the combo banner, the ready banner and the pre-level boosters' icons.
  GameObject* centre = hud::Ui("centre", canvasObj, {720, 600}, {0.5f, 0.5f}, {0, 120});
  comboBanner->Build(centre);
  readyBanner->Build(centre);
  preLevelBoosters->iconLayer = centre;
  // The sides: pause at the left, the +5 button and the low-shots tip, the booster column.
  pauseButton->Build(canvasObj);
  moreShots->Build(canvasObj);
  boosterColumn->Build(canvasObj);

  // Narrow and tall screens see at least the board's width; a notch pushes the top bar down.
  const play::ScreenFit fit =
      play::FitScreen(eng::Screen::width(), eng::Screen::height(), cam ? cam->orthographicSize : 6.4f, true);
  if (cam) cam->orthographicSize = fit.halfHeight;
  canvas->SetReferenceResolution({720, fit.referenceHeight});
  if (ctx.notchedScreen)
    for (const char* name : {"TopBg", "TopBgBoss", "goal", "score", "shots", "TipBubbleObj"})
      if (GameObject* o = canvasObj->FindChild(name))
        hud::Rect(o)->SetAnchoredPosition(hud::Rect(o)->anchoredPosition() + eng::Vec2{0, -kNotchDrop});
  // At rest, row 0 hangs below the top bar, whatever the screen's shape or notch.
  if (ctx.board && (ctx.board->lowerBoard || ctx.notchedScreen)) {
    const float barBottom = kTopBarHeight + (ctx.notchedScreen ? kNotchDrop : 0);
    ctx.board->HangBelow(
        play::BoardDropUnderBar(barBottom, fit.referenceHeight, fit.halfHeight, kCameraRestY, Board::kLowerDrop));
  }

  // The level costs its life as its play screen comes up. The attempt's number is stored with
  // it, so the win of this attempt is granted once (ObjectiveTracker::StoreDecidedWin).
  // A challenge is one attempt: its first stage takes the life, the stages after it take none.
  const LevelManager& lm = LevelManager::Get();
  const bool laterStage = LevelManager::IsChallengeStage(lm.selectedLevel) && lm.challengeStage > 0;
  if (lm.selectedLevel != kGalleryLevel && !laterStage) {
    StoreTransaction spend;
    Lives::SpendLife();
    AddKeyInt(kLevelAttemptKey, 1);
  }

  return screen;
}

}  // namespace hexpop
