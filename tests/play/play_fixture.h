#pragma once
// A game scene with the board, the launcher and the play screen, stepped headless, with the
// player's store in a temporary folder.
#include <memory>
#include <optional>

#include "data/store.h"
#include "data/user_manager.h"
#include "platform/prefs.h"
#include "platform/skeleton.h"
#include "platform/ui/ui.h"
#include "play/objective_tracker.h"
#include "play/play_hooks.h"
#include "play/play_screen.h"
#include "shot/buckets.h"
#include "shot/pop_effects.h"
#include "shot/resolution.h"
#include "shot/resolve_hooks.h"
#include "shot/shot_fixture.h"
#include "test_support/temp_dir.h"

namespace hexpop::test {

class PlayScene : public ShotScene {
 protected:
  void SetUp() override {
    ShotScene::SetUp();
    PlayHooks::Reset();
    ResolveHooks::Reset();
    BonusThrow::Reset();
    ResetLevelScore();
    ChallengeCarry::carriedScore = 0;
    ResetProfile();
    engine.SetPrefs(std::make_unique<eng::SqlitePrefs>(save.path()));
    PlayHooks::levelEnded = [this](const LevelResult& r) {
      ends += 1;
      result = r;
    };
  }
  void TearDown() override {
    PlayHooks::Reset();
    ResolveHooks::Reset();
    ShotScene::TearDown();
    ResetProfile();
  }
  static void ResetProfile() {
    UserManager::ResetForTests();
    UserLevelManager::ResetForTests();
    RawStore::ResetForTests();
  }

  // A level of three full rows with `elves` elf bubbles in row 3, the given budget and target.
  void PlayLevel(int shots, int elves, nlohmann::json flyingElves = nlohmann::json::array()) {
    nlohmann::json bubbles = Rows(0, 2);
    for (int i = 0; i < elves; ++i) bubbles.push_back(Entry("AJ", 3, i * 2));
    nlohmann::json d = ValidLevel();
    d["BallNumber"] = shots;
    d["bubble"] = bubbles;
    d["kvsub"] = flyingElves;
    d["LevelType"] = {{"Type", 1}, {"Number", elves}};
    dir.Write("Data/level/Level_" + std::to_string(kLevel) + ".json", d.dump());
    engine.resources().ClearCache();
  }

  // Builds the scene with the play screen and runs it until the ready banner has closed.
  // withResolution: shots are resolved (pops, falls, buckets, the win drop) as in the game.
  void Start(bool withResolution = false) {
    guide = AddShotAndLauncher(root);
    if (withResolution) {
      InstallResolveHooks();
      BuildBuckets();
    }
    spawner = root->AddComponent<Board>();
    ASSERT_TRUE(spawner->Build()) << spawner->loadError;
    ui = BuildPlayScreen(root);
    for (int i = 0; i < 3000 && !(pass() && pass()->gameStarted); ++i) Frames(1);
    ASSERT_TRUE(pass() && pass()->gameStarted) << "the ready banner closed";
    for (int i = 0; i < 100 && spawner->launcherMoving; ++i) Frames(1);
  }
  ObjectiveTracker* pass() const { return ObjectiveTracker::action; }

  // Fires the front bubble straight up and waits for it to land.
  // Taps until the shot leaves (the launcher may still be refilling or the camera settling).
  void Shoot() {
    const int before = lm.shotsLeft;
    for (int tries = 0; tries < 200 && lm.shotsLeft == before; ++tries) {
      Shot* shot = FrontShot();
      if (!shot || spawner->launcherMoving) {
        Frames(1);
        continue;
      }
      Tap(AimPoint({0.05f, 1}));
      if (lm.shotsLeft != before) {
        ASSERT_TRUE(FlyUntilLanded(shot));
        return;
      }
    }
    FAIL() << "the shot never left (" << before << " shots left)";
  }
  // Runs the board's wait for a quiet board, as the resolution does after each shot.
  void SettleBoard() {
    spawner->resolving = true;
    eng::StartRoutine(spawner, spawner->WaitUntilQuiet());
    for (int i = 0; i < 200 && spawner->resolving; ++i) Frames(1);
  }
  void RunUntilEnded(int n = 2000) {
    for (int i = 0; i < n && ends == 0; ++i) Frames(1);
  }
  // An offer of more shots that stands until it is refused (the result screens' own is built
  // above the play library).
  void ConnectOffer() {
    PlayHooks::openOffer = [this] {
      ++offers;
      offerUp = true;
    };
    PlayHooks::offerOpen = [this] { return offerUp; };
    PlayHooks::declineOffer = [this] {
      offerUp = false;
      if (pass()) pass()->LevelLost();
    };
  }
  bool WaitOffer(int frames = 200) {
    for (int i = 0; i < frames && !offerUp; ++i) Frames(1);
    return offerUp;
  }
  std::string ShotsLabel() const { return ui->shotsLeftLabel->text; }
  bool Active(const eng::Ref<eng::GameObject>& o) const { return o && o->activeInHierarchy(); }
  static int Stored(const std::string& key) { return StoreGetInt(key, -1); }

  testing_support::TempDir save;
  PlayScreen* ui = nullptr;
  int ends = 0;
  LevelResult result;
  int offers = 0;
  bool offerUp = false;
};

}  // namespace hexpop::test
