// The map scene run headless on a real store: the buttons the table lays out, their states
// from a stored profile (and after a restart), the drag with its limits and glide, the level
// tap into the pre-play panel, the start with and without lives, the boss entry and the walk
// to a newly opened level.
#include <cmath>
#include <ctime>

#include "app/exit_confirm.h"
#include "app/notice_panel.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "economy/counter_flight.h"
#include "map/map_fixture.h"
#include "platform/headless/offscreen.h"
#include "platform/ui/ui.h"

namespace maptest {
namespace {

using hexpop::LevelLook;

TEST_F(MapFixture, ButtonsSitWhereTheTableSaysForEveryKindOfMap) {
  Profile(0);
  OpenMap();
  hexpop::DataManager& dm = hexpop::DataManager::Instance();
  // Map index 0 (stored as is), 8 (stored shrunk) and 17 (the exception), each with its count.
  for (int map : {0, 8, 17}) {
    Map()->ui->GoMap(map);
    Frame();
    const int first = dm.levelsBeforeMap[map] + 1;
    const int count = dm.levelsPerMap[map];
    ASSERT_EQ(static_cast<int>(Map()->buttons->buttons().size()), count) << "map " << map;
    const hexpop::MapFrame& frame = Map()->layer->frame;
    const std::string col = "map" + std::to_string(map + 1);
    for (int k = 0; k < count; ++k) {
      // Read the cell here, independently of the scene's reader.
      const std::string& cell = dm.mapButtonTable.Get(std::to_string(k + 1), col);
      const size_t dash = cell.find('-');
      float x = std::stof(cell.substr(0, dash)), y = std::stof(cell.substr(dash + 1));
      if (map > 7 && map != 17) x *= 2.9f, y *= 2.9f;
      const eng::Vec2 want = eng::Vec2{x - 696, y + 10 - 1182} * frame.pathScale + frame.pathOffset;
      hexpop::LevelButton* b = Button(first + k);
      ASSERT_NE(b, nullptr) << "level " << first + k;
      const eng::Vec3 at = b->gameObject()->localPosition();
      EXPECT_NEAR(at.x, want.x, 0.01) << "level " << first + k;
      EXPECT_NEAR(at.y, want.y, 0.01) << "level " << first + k;
      // Inside the painting.
      EXPECT_LE(std::abs(at.x), frame.contentSize.x / 2) << "level " << first + k;
      EXPECT_LE(std::abs(at.y), frame.contentSize.y / 2) << "level " << first + k;
    }
  }
}

TEST_F(MapFixture, FirstLaunchOpensLevelOneOnlyWithTheAvatarOnIt) {
  Profile(0);
  OpenMap();
  EXPECT_EQ(Map()->ui->mapIndex, 0);
  EXPECT_EQ(Button(1)->state.look, LevelLook::Current);
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(Button(n)->state.look, LevelLook::Locked) << n;
  hexpop::LevelButtons* b = Map()->buttons;
  ASSERT_TRUE(b->avatar);
  const eng::Vec3 a = b->avatar->localPosition();
  EXPECT_NEAR(a.x, b->ButtonPoint(1).x, 0.01);
  EXPECT_NEAR(a.y, b->ButtonPoint(1).y, 0.01);
}

TEST_F(MapFixture, StatesAndStarsComeFromTheStoredProfileAndSurviveARestart) {
  Profile(12, {{11, 2}, {12, 3}}, 1);
  OpenMap();
  auto check = [this] {
    ASSERT_EQ(Map()->ui->mapIndex, 1);
    EXPECT_EQ(Button(11)->state.look, LevelLook::Open);
    EXPECT_EQ(Button(11)->state.stars, 2);
    EXPECT_EQ(Button(12)->state.stars, 3);
    EXPECT_EQ(Button(13)->state.look, LevelLook::Current);
    EXPECT_EQ(Button(14)->state.look, LevelLook::Locked);
    // Stars on the button pictures, not only in the state.
    eng::GameObject* stars = Button(11)->stars.get();
    EXPECT_TRUE(stars->activeSelf());
    EXPECT_EQ(stars->GetChild(1)->GetComponent<eng::Image>()->sprite, "Img/levelmap/star_small");
    EXPECT_EQ(stars->GetChild(2)->GetComponent<eng::Image>()->sprite, "Img/levelmap/star_small_empty");
    EXPECT_FALSE(Button(13)->stars->activeSelf());
    EXPECT_EQ(Map()->ui->starText->text, "5/30");
  };
  check();
  Restart();
  OpenMap();
  check();
}

TEST_F(MapFixture, TheLastLevelHasTheAvatarUntilItIsPassed) {
  Profile(599, {{599, 3}}, 25);
  OpenMap();
  ASSERT_EQ(Map()->ui->mapIndex, 25);
  EXPECT_EQ(Button(600)->state.look, LevelLook::Current);
  EXPECT_EQ(Button(576)->state.look, LevelLook::Open);  // the first of the last map
  ASSERT_TRUE(Map()->buttons->avatar);
  Restart();
  Profile(600, {{600, 2}}, 25);
  OpenMap();
  EXPECT_EQ(Button(600)->state.look, LevelLook::Open);
  EXPECT_EQ(Button(600)->state.stars, 2);
  EXPECT_FALSE(Map()->buttons->avatar);  // nothing left to play
}

TEST_F(MapFixture, BackFromALevelTheMapOfThatLevelShows) {
  Profile(30, {}, 3);
  OpenMap();
  EXPECT_EQ(Map()->ui->mapIndex, 3);  // the profile's map at first
  hexpop::LevelManager& lm = hexpop::LevelManager::Get();
  struct Case {
    int level;
    bool lost, exited;
    int map;
  } cases[] = {
      {12, true, false, 1},   // lost on map 2
      {10, false, false, 1},  // replayed and won the last of map 1: the next level's map
      {10, false, true, 0},   // left it
  };
  for (const Case& c : cases) {
    lm.loadedLevelId = c.level;
    lm.selectedLevel = c.level;
    lm.levelLost = c.lost;
    lm.quitToMap = c.exited;
    OpenMap();
    EXPECT_EQ(Map()->ui->mapIndex, c.map) << c.level;
    // A replayed win opens nothing by itself.
    Seconds(1);
    EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0) << c.level;
  }
}

TEST_F(MapFixture, PagingStopsAtTheFirstAndLastMapsAndCloudsCoverUnreachedOnes) {
  Profile(0);
  OpenMap();
  hexpop::MapUI* ui = Map()->ui;
  ui->GoLeftMap();
  EXPECT_EQ(ui->mapIndex, 0);
  EXPECT_FALSE(Map()->layer->clouds->activeSelf());
  ui->GoRightMap();
  EXPECT_EQ(ui->mapIndex, 1);
  EXPECT_EQ(Map()->buttons->mapIndex, 1);
  EXPECT_EQ(Map()->layer->mapIndex, 1);
  EXPECT_TRUE(Map()->layer->clouds->activeSelf());
  ui->GoMap(25);
  ui->GoRightMap();
  EXPECT_EQ(ui->mapIndex, 25);
  EXPECT_FALSE(ui->rightBtn->activeSelf());
}

TEST_F(MapFixture, DragStaysInsideTheLimitsAndGlidesOnAfterTheRelease) {
  Profile(0);
  OpenMap();
  hexpop::MapLayer* m = Map()->layer;
  const eng::Vec2 lim = m->limit();
  ASSERT_GT(lim.y, 50);  // the painting is taller than the screen
  // Start from the middle of the range so both directions have room.
  m->SetPosition({0, 0});
  eng::Input& in = engine->input();
  eng::Vec2 p{600, 700};  // open painting, right of the path
  in.QueuePointerDown(p);
  Frame();
  for (int i = 0; i < 6; ++i) {
    p.y -= 20;
    in.QueuePointerMove(p);
    Frame();
  }
  EXPECT_NEAR(m->position().y, -120, 1.0);
  // A fast flick: released while moving, the map goes on and slows down.
  for (int i = 0; i < 3; ++i) {
    p.y += 30;
    in.QueuePointerMove(p);
    Frame();
  }
  in.QueuePointerUp(p);
  Frame();
  const float atRelease = m->position().y;
  Frames(5);
  const float later = m->position().y;
  EXPECT_GT(later, atRelease + 5);
  const float speed1 = later - atRelease;
  Frames(5);
  EXPECT_LT(m->position().y - later, speed1);  // slower in the second stretch
  // It ends, and never past the limit.
  Seconds(4);
  const float rest = m->position().y;
  Frames(10);
  EXPECT_FLOAT_EQ(m->position().y, rest);
  EXPECT_LE(std::abs(rest), lim.y + 1e-3f);

  // A long drag hits the limit and stays there.
  in.QueuePointerDown(p);
  Frame();
  for (int i = 0; i < 40; ++i) {
    p.y -= 60;
    in.QueuePointerMove(p);
    Frame();
  }
  in.QueuePointerUp(p);
  Frames(30);
  EXPECT_FLOAT_EQ(m->position().y, -lim.y);
  EXPECT_FLOAT_EQ(m->position().x, 0);  // the painting is no wider than the screen at zoom 1

  // Zoomed in, the range grows; zoom is held to its bounds.
  m->SetZoom(5);
  EXPECT_FLOAT_EQ(m->zoom(), hexpop::MapLayer::kMaxZoom);
  EXPECT_GT(m->limit().x, 0);
  engine->input().QueueWheel(-50, {360, 640});
  Frame();
  EXPECT_FLOAT_EQ(m->zoom(), hexpop::MapLayer::kMinZoom);
}

TEST_F(MapFixture, PinchZoomsAboutTheCentreWithinItsRange) {
  Profile(0);
  OpenMap();
  hexpop::MapLayer* m = Map()->layer;
  eng::Input& in = engine->input();
  auto touch = [&](eng::InputEvent::Kind k, int id, eng::Vec2 at) {
    eng::InputEvent e{k, at};
    e.touch_id = id;
    in.Queue(e);
  };
  touch(eng::InputEvent::TouchDown, 1, {260, 640});
  touch(eng::InputEvent::TouchDown, 2, {460, 640});
  Frame();
  touch(eng::InputEvent::TouchMove, 1, {210, 640});
  touch(eng::InputEvent::TouchMove, 2, {510, 640});
  Frame();
  EXPECT_NEAR(m->zoom(), 1.5f, 1e-3);
  // Far apart: held at the top of the range; the drag range follows the zoom.
  touch(eng::InputEvent::TouchMove, 1, {0, 640});
  touch(eng::InputEvent::TouchMove, 2, {720, 640});
  Frame();
  EXPECT_FLOAT_EQ(m->zoom(), hexpop::MapLayer::kMaxZoom);
  EXPECT_LE(std::abs(m->position().x), m->limit().x);
  touch(eng::InputEvent::TouchUp, 1, {0, 640});
  touch(eng::InputEvent::TouchUp, 2, {720, 640});
  Frame();
  // A double tap brings the stock zoom back.
  Tap(eng::Vec2{600, 600});
  Frames(3);
  Tap(eng::Vec2{600, 600});
  Frame();
  EXPECT_FLOAT_EQ(m->zoom(), hexpop::MapLayer::kMinZoom);
}

TEST_F(MapFixture, DragOnTheTopBarDoesNotMoveTheMap) {
  Profile(0);
  OpenMap();
  hexpop::MapLayer* m = Map()->layer;
  m->SetPosition({0, 0});
  eng::Input& in = engine->input();
  eng::Vec2 p = Centre(Map()->ui->livesCounter.get());
  in.QueuePointerDown(p);
  Frame();
  for (int i = 0; i < 5; ++i) {
    p.y -= 30;
    in.QueuePointerMove(p);
    Frame();
  }
  in.QueuePointerUp(p);
  Frames(10);
  EXPECT_FLOAT_EQ(m->position().y, 0);
}

TEST_F(MapFixture, TapOnAnOpenLevelOpensThePrePlayPanelAndALockedOneDoesNothing) {
  Profile(2, {{1, 3}, {2, 1}});
  OpenMap();
  Tap(Button(5)->gameObject());
  Frames(20);
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
  PassLock();
  Tap(Button(2)->gameObject());
  ASSERT_TRUE(Until([] { return Map()->playPanel != nullptr; }, 60));
  Frames(20);
  EXPECT_EQ(TopPanel(), hexpop::UIPanelType::PrePlay);
  hexpop::PlayPanel* p = Map()->playPanel;
  EXPECT_EQ(p->level(), 2);
  EXPECT_EQ(p->titleLabel->text, "Level 2");
  EXPECT_EQ(p->star[0]->sprite, "Img/icon/star");
  EXPECT_EQ(p->star[1]->sprite, "Img/icon/star_empty");
  // Opening clears every pre-level choice.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(hexpop::GetKeyInt("DB_Skill_Select_" + std::to_string(k), -1), 0);
  // While it is open the map neither drags nor takes other level taps.
  EXPECT_TRUE(hexpop::MapInputBlocked(Map()));
}

TEST_F(MapFixture, StartWithALifeGoesToTheGameSceneWithTheLevel) {
  Profile(4);
  OpenMap();
  Tap(Button(5)->gameObject());
  ASSERT_TRUE(Until([] { return Map()->playPanel != nullptr; }, 60));
  Frames(30);
  PassLock();
  hexpop::PlayPanel* p = Map()->playPanel;
  const int lives = hexpop::Lives::Count();
  p->OnStartBtn();
  EXPECT_TRUE(p->heartFlying);
  p->OnStartBtn();  // a second press while the heart flies changes nothing
  ASSERT_TRUE(Until([] { return hexpop::SceneManager::Instance().targetScene == hexpop::SceneKind::GameScene; }, 300));
  EXPECT_EQ(hexpop::GameSceneLevel(), 5);
  EXPECT_EQ(hexpop::LevelManager::Get().selectedLevel, 5);
  // The life is the game scene's to spend.
  EXPECT_EQ(hexpop::Lives::Count(), lives);
  EXPECT_TRUE(Until([this] { return engine->activeScene().name() == hexpop::kGameSceneName; }, 600));
}

TEST_F(MapFixture, StartWithoutLivesOpensTheLivesShopAndStaysOnTheMap) {
  Profile(4);
  hexpop::SetKeyInt("DB_LoveCount", 0);
  hexpop::SetKeyInt("DB_FullLoveTime", static_cast<int>(std::time(nullptr)) + 5 * 1800);
  OpenMap();
  Tap(Button(5)->gameObject());
  ASSERT_TRUE(Until([] { return Map()->playPanel != nullptr; }, 60));
  Frames(30);
  Map()->playPanel->OnStartBtn();
  Frames(60);
  EXPECT_EQ(TopPanel(), hexpop::UIPanelType::BuyLivesChinaUI);
  EXPECT_FALSE(Map()->playPanel->heartFlying);
  EXPECT_NE(hexpop::SceneManager::Instance().targetScene, hexpop::SceneKind::GameScene);
  EXPECT_EQ(engine->activeScene().name(), hexpop::kMapSceneName);
}

TEST_F(MapFixture, UnlimitedLivesStartEvenWithNoneStored) {
  Profile(4);
  hexpop::SetKeyInt("DB_LoveCount", 0);
  hexpop::SetKeyInt("DB_FullLoveTime", static_cast<int>(std::time(nullptr)) + 5 * 1800);
  hexpop::Lives::AddUnlimitedLives(2);
  OpenMap();
  Tap(Button(5)->gameObject());
  ASSERT_TRUE(Until([] { return Map()->playPanel != nullptr; }, 60));
  Frames(30);
  Map()->playPanel->StartLevel(true);
  EXPECT_TRUE(Until([] { return hexpop::SceneManager::Instance().targetScene == hexpop::SceneKind::GameScene; }, 300));
}

TEST_F(MapFixture, BoosterLessonHoldsTheStartUntilItsTileIsTapped) {
  Profile(15);
  hexpop::SetKeyInt("DB_Skill_Count_1", 2);
  OpenMap();
  hexpop::LevelManager::Get().selectedLevel = 16;
  hexpop::UI::Instance().OpenPanel(hexpop::UIPanelType::PrePlay);
  Frames(30);
  hexpop::PlayPanel* p = Map()->playPanel;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->lessonTile, 1);
  p->OnStartBtn();
  EXPECT_FALSE(p->heartFlying);
  hexpop::BoosterTile* aim = nullptr;
  for (auto& s : p->tiles)
    if (s->kind == 1) aim = s.get();
  ASSERT_NE(aim, nullptr);
  aim->OnPressed();
  EXPECT_EQ(p->lessonTile, 0);
  EXPECT_TRUE(aim->selected);
  EXPECT_EQ(hexpop::GetKeyInt("DB_Skill_Select_1"), 1);
  p->OnStartBtn();
  EXPECT_TRUE(p->heartFlying);
}

TEST_F(MapFixture, LockedLevelPanelClosesAtOnce) {
  Profile(3);
  OpenMap();
  hexpop::LevelManager::Get().selectedLevel = 9;
  hexpop::UI::Instance().OpenPanel(hexpop::UIPanelType::PrePlay);
  Frames(40);
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
}

TEST_F(MapFixture, BossEntryAppearsOncePastLevelThirtyAndStartsTheBossLevel) {
  Profile(29, {}, 2);
  OpenMap();
  EXPECT_FALSE(Map()->ui->bossBtn->activeSelf());
  Restart();
  Profile(30, {}, 2);
  OpenMap();
  ASSERT_TRUE(Map()->ui->bossBtn->activeSelf());
  Tap(Map()->ui->bossBtn.get());
  ASSERT_TRUE(Until([] { return hexpop::SceneManager::Instance().targetScene == hexpop::SceneKind::GameScene; }, 120));
  EXPECT_EQ(hexpop::GameSceneLevel(), 80000);
  EXPECT_EQ(hexpop::LevelManager::Get().selectedLevel, 80000);
}

TEST_F(MapFixture, AWinThatOpenedALevelWalksThereUnlocksItAndOpensItsPanel) {
  Profile(3, {{1, 3}, {2, 3}, {3, 2}});
  hexpop::UserManager::Instance().newLevelOpened = true;
  hexpop::LevelManager::Get().selectedLevel = 3;
  OpenMap();
  EXPECT_TRUE(Map()->avatarWalking);
  EXPECT_EQ(Button(4)->state.look, LevelLook::Locked);  // until the avatar arrives
  // Taps are refused during the walk.
  Tap(Button(2)->gameObject());
  Frames(5);
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
  ASSERT_TRUE(Until([] { return !Map()->avatarWalking; }, 200));
  EXPECT_EQ(Button(4)->state.look, LevelLook::Current);
  EXPECT_FALSE(hexpop::UserManager::Instance().newLevelOpened);
  hexpop::LevelButtons* b = Map()->buttons;
  const eng::Vec3 a = b->avatar->localPosition();
  EXPECT_NEAR(a.x, b->ButtonPoint(4).x, 0.5);
  EXPECT_NEAR(a.y, b->ButtonPoint(4).y, 0.5);
  ASSERT_TRUE(Until([] { return Map()->playPanel != nullptr; }, 60));
  Frames(2);
  EXPECT_EQ(Map()->playPanel->level(), 4);
}

// Every map scene has pieces of its own: one opened again after the last was left during the
// avatar's walk sees none of the old pieces and is not held by the old walk.
TEST_F(MapFixture, AMapOpenedAgainHasOnlyItsOwnPiecesAndIsNotHeldByTheLastWalk) {
  Profile(3, {{1, 3}, {2, 3}, {3, 2}});
  hexpop::UserManager::Instance().newLevelOpened = true;
  hexpop::LevelManager::Get().selectedLevel = 3;
  OpenMap();
  ASSERT_TRUE(Map()->avatarWalking);
  const eng::Ref<hexpop::MapContext> first(Map());
  const eng::Ref<hexpop::LevelButtons> firstButtons(Map()->buttons);
  hexpop::UserManager::Instance().newLevelOpened = false;
  OpenMap();
  EXPECT_FALSE(first) << "the context went with its scene";
  EXPECT_FALSE(firstButtons);
  ASSERT_TRUE(Map() && Map()->ui && Map()->buttons && Map()->layer);
  EXPECT_FALSE(Map()->avatarWalking);
  EXPECT_FALSE(hexpop::MapInputBlocked(Map()));
  PassLock();
  Tap(Button(4)->gameObject());
  ASSERT_TRUE(Until([] { return Map()->playPanel != nullptr; }, 60));
  EXPECT_EQ(Map()->playPanel->level(), 4);
}

TEST_F(MapFixture, TheWayToLevelFiveShowsTheStarRewardsInstead) {
  Profile(4, {{1, 3}, {2, 3}, {3, 2}, {4, 2}});
  hexpop::UserManager::Instance().newLevelOpened = true;
  hexpop::LevelManager::Get().selectedLevel = 4;
  OpenMap();
  ASSERT_TRUE(Until([this] { return TopPanel() == hexpop::UIPanelType::StarRewards; }, 300));
  EXPECT_EQ(Map()->playPanel, nullptr);
}

TEST_F(MapFixture, AnIdleMapPointsAtTheNextLevelAndATapHidesTheFinger) {
  Profile(2, {{1, 3}, {2, 3}});
  OpenMap();
  hexpop::MapUI* ui = Map()->ui;
  Seconds(5);
  EXPECT_FALSE(ui->idleFinger->activeSelf());
  Seconds(6);
  ASSERT_TRUE(ui->idleFinger->activeSelf());
  const eng::Vec2 f = Centre(ui->idleFinger.get()), b = Centre(Button(3)->gameObject());
  EXPECT_NEAR(f.x, b.x + 30, 1);
  EXPECT_NEAR(f.y, b.y - 50, 1);
  // A wheel zoom moves the button; the finger follows it.
  engine->input().QueueWheel(3, {200, 300});
  Frames(3);
  ASSERT_GT(Map()->layer->zoom(), hexpop::MapLayer::kMinZoom);
  ASSERT_TRUE(ui->idleFinger->activeSelf());
  const eng::Vec2 f2 = Centre(ui->idleFinger.get()), b2 = Centre(Button(3)->gameObject());
  EXPECT_GT(std::hypot(b2.x - b.x, b2.y - b.y), 5) << "the zoom moved the button";
  EXPECT_NEAR(f2.x, b2.x + 30, 1);
  EXPECT_NEAR(f2.y, b2.y - 50, 1);
  Tap(eng::Vec2{600, 600});
  EXPECT_FALSE(ui->idleFinger->activeSelf());
}

TEST_F(MapFixture, RatingThanksArriveOnceOnTheMap) {
  Profile(2);
  hexpop::SetKeyInt("DB_bHaoping", 1);
  const int coins = hexpop::GetKeyInt("DB_GB");
  OpenMap();
  EXPECT_EQ(hexpop::GetKeyInt("DB_bHaoping"), 2);
  EXPECT_EQ(hexpop::GetKeyInt("DB_GB"), coins + 2500);
  EXPECT_EQ(hexpop::GetKeyInt("DB_Skill_Count_5"), 2);
  Restart();
  OpenMap();
  EXPECT_EQ(hexpop::GetKeyInt("DB_GB"), coins + 2500);
}

TEST_F(MapFixture, WinningTheLastLevelOfAMapOpensOnTheNextWithTheClouds) {
  Profile(10, {{10, 3}}, 0);
  hexpop::UserManager& um = hexpop::UserManager::Instance();
  um.newLevelOpened = true;
  um.movedToNextMap = true;
  hexpop::LevelManager::Get().selectedLevel = 10;
  OpenMap();
  EXPECT_EQ(Map()->ui->mapIndex, 1);
  ASSERT_TRUE(Until([] { return !Map()->avatarWalking; }, 300));
  EXPECT_EQ(um.currentMap, 1);
  EXPECT_EQ(Button(11)->state.look, LevelLook::Current);
  // A map change shows the new map; the panel doesn't open by itself.
  Seconds(1);
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
}

// The win is written the way the level's win check writes it, then the map opens as it does
// coming back from the level: the last level of a map, the first of the next, the last of all.
TEST_F(MapFixture, AWinOnAMapBoundaryOpensTheMapOfTheNextLevelWithItsStates) {
  struct Case {
    int passedBefore, mapBefore, won, stars;
    int shownMap;    // the map the scene opens on
    bool opens;      // a new level opens: the avatar walks there, or the clouds lift
    int panelLevel;  // the pre-play panel that opens by itself (0: none)
  } cases[] = {
      {9, 0, 10, 2, 1, true, 0},
      {10, 1, 11, 3, 1, true, 12},
      {599, 25, 600, 1, 25, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("won level " + std::to_string(c.won));
    Restart();
    Profile(c.passedBefore, {}, c.mapBefore);
    hexpop::LevelManager& lm = hexpop::LevelManager::Get();
    lm.selectedLevel = lm.loadedLevelId = c.won;
    lm.levelLost = lm.quitToMap = false;
    hexpop::UserManager& um = hexpop::UserManager::Instance();
    um.SetLevelStarAndScore(c.won, c.stars, 1000 * c.stars);
    // Today's sign-in has opened already: its own opening comes before the pre-play panel.
    hexpop::SetKeyInt("DB_SignOKDay1" + hexpop::GameClock::Today(), 1);
    OpenMap();
    ASSERT_EQ(Map()->ui->mapIndex, c.shownMap);
    EXPECT_EQ(Map()->avatarWalking, c.opens);
    ASSERT_TRUE(Until([] { return !Map()->avatarWalking && !Map()->buttons->unlocking; }, 300));
    Seconds(1);
    EXPECT_FALSE(um.newLevelOpened);
    EXPECT_EQ(um.currentMap, c.shownMap);
    if (c.won < 600) {
      ASSERT_TRUE(Button(c.won + 1));
      EXPECT_EQ(Button(c.won + 1)->state.look, LevelLook::Current);
    } else {
      EXPECT_FALSE(Map()->buttons->avatar) << "nothing left to play";
    }
    EXPECT_EQ(Map()->playPanel ? Map()->playPanel->level() : 0, c.panelLevel);
    // The level just won, on its own map, is open with its stars.
    if (Map()->playPanel) hexpop::UI::Instance().ClosePanel(hexpop::PanelExit::AtOnce);
    Map()->ui->GoMap(hexpop::DataManager::Instance().MapOfLevel(c.won) - 1);
    Frame();
    ASSERT_TRUE(Button(c.won));
    EXPECT_EQ(Button(c.won)->state.look, LevelLook::Open);
    EXPECT_EQ(Button(c.won)->state.stars, c.stars);
  }
}

// Wherever a drag or a fling ends, at either zoom, the painting still covers the screen.
TEST_F(MapFixture, NoDragOrZoomShowsPastThePaintingOnAnyKindOfMap) {
  Profile(600, {}, 25);
  OpenMap();
  hexpop::MapLayer* m = Map()->layer;
  eng::Input& in = engine->input();
  for (int map : {0, 1, 2, 8, 17, 25}) {
    Map()->ui->GoMap(map);
    Frame();
    for (float zoom : {hexpop::MapLayer::kMinZoom, hexpop::MapLayer::kMaxZoom}) {
      m->SetZoom(zoom);
      for (eng::Vec2 dir : {eng::Vec2{0, 1}, eng::Vec2{0, -1}, eng::Vec2{1, 0}, eng::Vec2{-1, 0}}) {
        SCOPED_TRACE("map " + std::to_string(map) + " zoom " + std::to_string(zoom) + " dir " + std::to_string(dir.x) +
                     "," + std::to_string(dir.y));
        m->SetPosition({0, 0});
        // A fast fling from the open painting, let go while moving.
        eng::Vec2 p{360, 640};
        in.QueuePointerDown(p);
        Frame();
        for (int i = 0; i < 8; ++i) {
          p = p + dir * 90;
          in.QueuePointerMove(p);
          Frame();
        }
        in.QueuePointerUp(p);
        Seconds(2);
        const eng::Rect painting = [&] {
          auto* rt = m->painting->GetComponent<eng::RectTransform>();
          const eng::Rect r = rt->rect();
          const eng::Vec2 a = rt->LocalToCanvasPoint({r.x, r.y}), b = rt->LocalToCanvasPoint({r.x + r.w, r.y + r.h});
          return eng::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        }();
        EXPECT_LE(painting.x, 0.5f);
        EXPECT_LE(painting.y, 0.5f);
        EXPECT_GE(painting.x + painting.w, 719.5f);
        EXPECT_GE(painting.y + painting.h, 1279.5f);
        const eng::Vec2 pos = m->position(), lim = m->limit();
        EXPECT_LE(std::abs(pos.x), lim.x + 0.01f);
        EXPECT_LE(std::abs(pos.y), lim.y + 0.01f);
      }
    }
    m->SetZoom(hexpop::MapLayer::kMinZoom);
  }
}

// Paging to a map shows where its path starts, its first level clear of the top bar and the
// bottom row.
TEST_F(MapFixture, PagingShowsTheStartOfTheMapsPath) {
  Profile(600, {}, 25);
  OpenMap();
  hexpop::DataManager& dm = hexpop::DataManager::Instance();
  for (int map : {0, 1, 4, 8, 17, 25}) {
    Map()->ui->GoMap(map);
    Frame();
    const int first = dm.levelsBeforeMap[static_cast<size_t>(map)] + 1;
    ASSERT_TRUE(Button(first)) << "map " << map;
    const eng::Vec2 c = Centre(Button(first)->gameObject());
    EXPECT_GT(c.y, 150) << "map " << map << ": level " << first << " is under the bottom row";
    EXPECT_LT(c.y, 1130) << "map " << map << ": level " << first << " is under the top bar";
  }
}

// A claim from the star-reward panel: the coins are stored at once, fly to the top bar's coin
// counter, and the counter counts up once, when they land; a second tap claims nothing more.
TEST_F(MapFixture, AClaimedStarRewardsCoinsFlyToTheirCounterWhichCountsUpOnceOnLanding) {
  Profile(10, {{1, 3}, {2, 3}, {3, 3}, {4, 1}}, 0);
  OpenMap();
  const int coins = hexpop::GetKeyInt("DB_GB", 0);
  hexpop::OpenMapRewards(1);
  ASSERT_TRUE(Until([this] { return TopPanel() == hexpop::UIPanelType::StarRewards; }, 300));
  Frames(30);
  auto* panel = dynamic_cast<hexpop::StarRewardPanel*>(hexpop::UI::Instance().TopPanel());
  ASSERT_NE(panel, nullptr);
  eng::GameObject* claim = panel->list->FindChild("Reward1/ClaimBtn");
  ASSERT_NE(claim, nullptr);
  eng::Label* counter = Map()->ui->coins.get();
  ASSERT_EQ(counter->text, std::to_string(coins));
  claim->GetComponent<hexpop::PanelButton>()->action();
  Frame();
  EXPECT_EQ(hexpop::GetKeyInt("DB_GB", 0), coins + 100) << "granted at the claim";
  ASSERT_TRUE(hexpop::CounterFlight::InFlightTo(counter));
  eng::GameObject* flight = eng::GameObject::Find(hexpop::kCounterFlightName);
  ASSERT_NE(flight, nullptr);
  EXPECT_EQ(counter->text, std::to_string(coins)) << "the counter waits for the coins";
  // Past the map's once-a-second refresh, still in flight: the counter still waits.
  Frames(static_cast<int>(hexpop::CounterFlight::kSeconds * 60) - 6);
  EXPECT_EQ(counter->text, std::to_string(coins));
  // The last piece stands on the counter as it lands.
  eng::GameObject* last = flight->FindChild("Piece" + std::to_string(hexpop::CounterFlight::kPieces));
  ASSERT_NE(last, nullptr);
  const eng::Vec2 at = last->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
  const eng::Vec2 goal = counter->gameObject()->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
  EXPECT_LT(std::hypot(at.x - goal.x, at.y - goal.y), 40.0f);
  Frames(12);
  EXPECT_FALSE(hexpop::CounterFlight::InFlightTo(counter));
  EXPECT_EQ(counter->text, std::to_string(coins + 100));
  EXPECT_EQ(eng::GameObject::Find(hexpop::kCounterFlightName), nullptr) << "the flight removed itself";
  if (eng::GameObject* again = panel->list->FindChild("Reward1/ClaimBtn"))
    if (auto* b = again->GetComponent<hexpop::PanelButton>(); b && b->action) b->action();
  Frames(60);
  EXPECT_EQ(hexpop::GetKeyInt("DB_GB", 0), coins + 100);
  EXPECT_EQ(counter->text, std::to_string(coins + 100));
}

TEST_F(MapFixture, StarRewardsAndChestsGrantOnce) {
  Profile(10, {{1, 3}, {2, 3}, {3, 3}, {4, 1}}, 0);
  OpenMap();
  const int coins = hexpop::GetKeyInt("DB_GB");
  // Map 1's first reward needs 10 stars: exactly 10 makes it claimable.
  EXPECT_TRUE(hexpop::MapRewardClaimable(hexpop::DataManager::Instance(), hexpop::UserManager::Instance(), 1, 1));
  EXPECT_FALSE(hexpop::MapRewardClaimable(hexpop::DataManager::Instance(), hexpop::UserManager::Instance(), 1, 2));
  EXPECT_TRUE(hexpop::ClaimMapReward(1, 1));
  EXPECT_FALSE(hexpop::ClaimMapReward(1, 1));
  EXPECT_FALSE(hexpop::ClaimMapReward(1, 2));
  EXPECT_EQ(hexpop::GetKeyInt("DB_GB"), coins + 100);
  EXPECT_EQ(hexpop::GetKeyInt("DB_MapReward1_1"), 1);
  // The chest of level 7 ("LevelReward": 300 coins), once.
  EXPECT_TRUE(hexpop::OpenLevelReward(7, Map()));
  EXPECT_FALSE(hexpop::OpenLevelReward(7, Map()));
  EXPECT_EQ(hexpop::GetKeyInt("DB_GB"), coins + 400);
  // Both marks are on disk after the frame, with the coins.
  Restart();
  EXPECT_EQ(hexpop::GetKeyInt("DB_GB"), coins + 400);
  EXPECT_FALSE(hexpop::OpenLevelReward(7, Map()));
}

// A reached map is a tap away; one past the player's map shows locked and its tap says what
// opens it, staying where it is.
TEST_F(MapFixture, OverviewGoesToAReachedMapAndNamesWhatOpensALockedOne) {
  Profile(60, {}, 4);
  OpenMap();
  hexpop::UI::Instance().OpenPanel(hexpop::UIPanelType::MapOverview);
  Frames(30);
  hexpop::MapOverviewPanel* list = Map()->overview;
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->mapEntries.size(), 26u);
  for (int i : {0, 4}) EXPECT_EQ(list->mapEntries[i]->FindChild("Pic/Lock"), nullptr) << "map " << i + 1;
  ASSERT_NE(list->mapEntries[5]->FindChild("Pic/Lock"), nullptr);
  const int shown = Map()->ui->mapIndex;
  list->mapEntries[5]->FindChild("Pic")->GetComponent<hexpop::PanelButton>()->action();
  Frames(30);
  EXPECT_EQ(Map()->ui->mapIndex, shown) << "a locked map is not shown";
  auto* notice = dynamic_cast<hexpop::NoticePanel*>(hexpop::UI::Instance().TopPanel());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->shownText(), hexpop::LockedMapText(5));
  EXPECT_NE(notice->shownText().find(hexpop::MapText("MapNameRemark5")), std::string::npos)
      << "names the map to finish: " << notice->shownText();
  hexpop::UI::Instance().ClosePanel(hexpop::PanelExit::AtOnce);
  Frames(30);
  list->mapEntries[2]->FindChild("Pic")->GetComponent<hexpop::PanelButton>()->action();
  Frames(30);
  EXPECT_EQ(Map()->ui->mapIndex, 2);
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
}

TEST_F(MapFixture, BackKeyClosesTheTopPanelFirst) {
  Profile(0);
  OpenMap();
  hexpop::UI::Instance().OpenPanel(hexpop::UIPanelType::MapOverview);
  Frames(30);
  engine->input().QueueKey(eng::Key::Back, true);
  Frame();
  engine->input().QueueKey(eng::Key::Back, false);
  Frames(30);
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
  EXPECT_FALSE(engine->quitRequested());
  // With nothing open the key asks first; the key again keeps the game going.
  Back();
  ASSERT_EQ(hexpop::UI::Instance().GetTopPanelType(), hexpop::UIPanelType::ExitUI);
  EXPECT_FALSE(engine->quitRequested());
  Back();
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
  EXPECT_FALSE(engine->quitRequested());
  // Asked again, the quit button ends the run.
  Back();
  auto* ask = dynamic_cast<hexpop::ExitConfirmPanel*>(hexpop::UI::Instance().TopPanel());
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->question->text, "Do you want to leave Hexpop?");
  ask->gameObject()->FindChild("bg/QuitBtn")->GetComponent<hexpop::PanelButton>()->action();
  Frames(5);
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(MapFixture, BackKeyLeavesAPanelWithoutAWayOutInPlace) {
  Profile(0);
  OpenMap();
  hexpop::UI::Instance().OpenPanel(hexpop::UIPanelType::PayMaskPanel);
  Frames(5);
  Back();
  EXPECT_EQ(hexpop::UI::Instance().GetTopPanelType(), hexpop::UIPanelType::PayMaskPanel)
      << "a purchase waiting for the store is not closed from under it";
  EXPECT_FALSE(engine->quitRequested());
}

// Going from map to map never holds more than three paintings: the one shown and its
// neighbours, which are read ahead.
TEST_F(MapFixture, OnlyTheShownPaintingAndItsNeighboursAreHeld) {
  Profile(300);
  OpenMap();
  auto device = eng::OffscreenRenderDevice::Create(180, 320);
  eng::UiSystem::Draw(*device);  // the device the map draws on is known from its first draw
  auto painting = [](int map) { return "Img/map/map_" + std::to_string(map + 1); };
  for (int map : {0, 1, 2, 3, 10, 9, 25}) {
    Map()->ui->GoMap(map);
    Frame();
    eng::UiSystem::Draw(*device);
    int held = 0;
    for (int i = 0; i < hexpop::kMapCount; ++i) held += device->Holds(painting(i));
    EXPECT_TRUE(device->Holds(painting(map))) << "map " << map;
    EXPECT_LE(held, 3) << "map " << map;
    if (map > 0) {
      EXPECT_NE(device->LoadTexture(painting(map - 1)), 0) << "the neighbour was read ahead";
      EXPECT_TRUE(device->Holds(painting(map - 1)));
    }
  }
  eng::UiForgetDevice(device.get());
}

}  // namespace
}  // namespace maptest
