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
#include "play/hud_text.h"
#include "play/objective_tracker.h"
#include "play/play_context.h"
#include "play/play_screen.h"
#include "play/play_wiring.h"
#include "play/shots_counter.h"
#include "shot/buckets.h"
#include "shot/pop_effects.h"
#include "shot/resolution.h"
#include "shot/shared_rules.h"
#include "shot/shot_fixture.h"
#include "test_support/temp_dir.h"

namespace hexpop::test {

// The shot layer and the play screen on `root`, connected to each other as in the game; the seams
// into the result screens and the features above answered by nothing, on purpose, but for what
// a level needs to end: the texts (the play screen's own English, as this edition has it), the
// tutorial and the press lock (every shot and press may go), the win banner (gone at once) and
// the win presentation (the win is recorded at once, as when the scene has none).
inline PlayContext& PlayLayerAlone(eng::GameObject* root) {
  auto* ctx = root->AddComponent<PlayContext>();
  ConnectToShotLayer(*ctx);
  ConnectToPlayScreen(*ctx);
  ctx->shotSeams.tutorialAllowsShot = [] { return true; };
  ctx->playSeams.text = [](std::string_view key) { return HudText(key); };
  ctx->playSeams.acceptPress = [] { return true; };
  ctx->playSeams.winBanner = [](const std::function<void()>& gone) { gone(); };
  ctx->playSeams.winPresentation = [ctx] {
    if (ctx->tracker) ctx->tracker->RecordWin();
  };
  for (eng::SeamSet* set : ctx->SeamSets()) set->ConnectRestToNothing();
  return *ctx;
}

class PlayScene : public ShotScene {
 protected:
  void SetUp() override {
    ShotScene::SetUp();
    ResetProfile();
    engine.SetPrefs(std::make_unique<eng::SqlitePrefs>(save.path()));
  }
  ShotContext& MakeContext(eng::GameObject* sceneRoot) override {
    PlayContext& c = PlayLayerAlone(sceneRoot);
    play = &c;
    return c;
  }
  void TearDown() override {
    ShotScene::TearDown();
    ResetProfile();
  }
  static void ResetProfile() {
    UserManager::ResetForTests();
    UserLevelManager::ResetForTests();
    RawStore::ResetForTests();
    UserManager::Instance().seams.ConnectRestToNothing();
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
    guide = AddShotAndLauncher(root, *ctx);
    if (withResolution) {
      InstallResolution(*ctx);
      BuildBuckets(*ctx);
    }
    spawner = root->AddComponent<Board>();
    ASSERT_TRUE(spawner->Build()) << spawner->loadError;
    ui = BuildPlayScreen(root, *play);
    for (int i = 0; i < 3000 && !(pass() && ctx->gameStarted); ++i) Frames(1);
    ASSERT_TRUE(pass() && ctx->gameStarted) << "the ready banner closed";
    for (int i = 0; i < 100 && spawner->launcherMoving; ++i) Frames(1);
  }
  ObjectiveTracker* pass() const { return play->tracker; }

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
    for (int i = 0; i < n && !Ended(); ++i) Frames(1);
  }
  // An offer of more shots that stands until it is refused (the result screens' own is built
  // above the play library).
  void ConnectOffer() {
    play->playSeams.openOffer = [this] {
      ++offers;
      offerUp = true;
    };
    play->playSeams.offerOpen = [this] { return offerUp; };
    play->playSeams.declineOffer = [this] {
      offerUp = false;
      if (pass()) pass()->LevelLost();
    };
  }
  bool WaitOffer(int frames = 200) {
    for (int i = 0; i < frames && !offerUp; ++i) Frames(1);
    return offerUp;
  }
  std::string ShotsLabel() const { return play->shotsCounter->label->text; }
  bool Active(const eng::Ref<eng::GameObject>& o) const { return o && o->activeInHierarchy(); }
  static int Stored(const std::string& key) { return StoreGetInt(key, -1); }

  testing_support::TempDir save;
  PlayContext* play = nullptr;
  PlayScreen* ui = nullptr;
  // The level has ended, and how.
  bool Ended() const { return pass() && pass()->outcome() != LevelOutcome::Playing; }
  LevelResult result() const { return pass() ? pass()->Result() : LevelResult{}; }
  int offers = 0;
  bool offerUp = false;
};

}  // namespace hexpop::test
