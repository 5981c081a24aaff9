// The sound player on the shipped wiring: volumes, the repeat guard, the voice lines, the
// switches across a restart and the quiet of the loading scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/scene_flow.h"
#include "board/level_manager.h"
#include "data/store.h"
#include "locale_audio/sound.h"
#include "main/game_wiring.h"
#include "map/map_scene.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sound_route.h"
#include "test_support/temp_dir.h"

namespace hexpop {
namespace {

// Checks what reaches the engine's audio when the SoundPlayer singleton is called: counted plays,
// the current track with its volume, and the two switches. SetUp clears shared state and builds an
// engine on a store in a temporary folder, without a scene; tests that need one register and load
// it themselves. Restart repeats this on the same folder after a commit. Time passes through
// audio().Advance or engine ticks, and the level selected in LevelManager picks the music.
class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    Start();
    LevelManager::Get().selectedLevel = 1;
  }
  void Start() {
    engine_ = std::make_unique<eng::Engine>();
    engine_->SetPrefs(std::make_unique<eng::SqlitePrefs>(save.path()));
  }
  // The process ends and starts again on the same save folder.
  void Restart() {
    engine_->prefs()->Commit();
    engine_.reset();
    ResetAppState();
    Start();
  }
  void TearDown() override {
    // The level is global and one test leaves it at 20000, so it is put back here. The engine is
    // still alive at this point and goes with the fixture afterwards.
    LevelManager::Get().selectedLevel = 1;
    ResetAppState();
  }
  eng::Audio& audio() { return engine_->audio(); }
  eng::Engine& engine() { return *engine_; }
  testing_support::TempDir save;
  std::unique_ptr<eng::Engine> engine_;
};

// A gap of 0.2 s leaves one play, while 0.4 s and 1.5 s leave two. That puts the guard's length
// between 0.2 and 0.4 s without fixing the exact limit.
TEST_F(SoundPlayerTest, TheSameKeyWithinTheGuardIsDropped) {
  struct Case {
    double gap;
    int plays;
  } cases[] = {{0.2, 1}, {0.4, 2}, {1.5, 2}};
  for (const Case& c : cases) {
    audio().ClearPlayed();
    audio().Advance(10);  // clear of the last case
    SoundPlayer::Get().Play("b_shoot");
    audio().Advance(c.gap);
    SoundPlayer::Get().Play("b_shoot");
    EXPECT_EQ(audio().PlayCount("b_shoot"), c.plays) << "gap " << c.gap;
  }
  // The layers below reach the same guard through the route.
  audio().ClearPlayed();
  audio().Advance(10);
  eng::PlaySoundEffect("ui_star");
  eng::PlaySoundEffect("ui_star");
  eng::PlaySoundEffect("ui_coin");
  EXPECT_EQ(audio().PlayCount("ui_star"), 1);
  EXPECT_EQ(audio().PlayCount("ui_coin"), 1) << "the guard is per key";
}

TEST_F(SoundPlayerTest, AVoiceLinePlaysOnceUntilClearPlay) {
  SoundPlayer& p = SoundPlayer::Get();
  // The plays are 1 s apart, and a gap of 0.4 s already passes the repeat guard, so it is the
  // line's own flag that drops the second and third.
  for (int i = 0; i < 3; ++i) {
    p.Play("role_girl_win");
    audio().Advance(1);
  }
  p.Play("role_girl_cry");
  EXPECT_EQ(audio().PlayCount("role_girl_win"), 1);
  EXPECT_EQ(audio().PlayCount("role_girl_cry"), 1) << "each line has its own flag";
  p.ClearPlay();
  p.Play("role_girl_win");
  EXPECT_EQ(audio().PlayCount("role_girl_win"), 2);
}

TEST_F(SoundPlayerTest, EachSituationHasItsTrackAndVolume) {
  SoundPlayer& p = SoundPlayer::Get();
  p.MenuMusic();
  EXPECT_EQ(audio().music().key, "music_menu");
  EXPECT_FLOAT_EQ(audio().music().volume, 0.3f);

  p.LevelMusic();
  p.LevelMusic();
  EXPECT_EQ(audio().music().key, "music_play");
  EXPECT_FLOAT_EQ(audio().music().volume, 0.19f);
  p.ComboMusic();
  EXPECT_EQ(audio().music().key, "music_combo");
  EXPECT_FLOAT_EQ(audio().music().volume, 0.2f);
  p.LevelMusic();
  EXPECT_EQ(audio().music().key, "music_play") << "back to the level's track after a streak";
  // Menu, level, combo and level again make the four.
  EXPECT_EQ(audio().musicPlayed().size(), 4u) << "a second LevelMusic in a row starts nothing";

  p.LevelEndMusic();
  EXPECT_EQ(audio().music().key, "music_play") << "the level end keeps the track";
  EXPECT_FLOAT_EQ(audio().music().volume, 0.15f);

  LevelManager::Get().selectedLevel = 10000;
  p.LevelMusic();
  EXPECT_EQ(audio().music().key, "music_special");
  p.ComboMusic();
  EXPECT_EQ(audio().music().key, "music_special_combo");
  // 10000 has the special track and 20000 the ordinary one, so the choice is not a plain threshold
  // at 10000.
  LevelManager::Get().selectedLevel = 20000;
  p.LevelMusic();
  EXPECT_EQ(audio().music().key, "music_play");
}

TEST_F(SoundPlayerTest, SwitchesSurviveARestart) {
  SetSoundOn(false);
  SetMusicOn(false);
  Restart();
  RegisterScenes(engine());
  engine().LoadSceneNow(kTitleSceneName);
  // A few frames: the title's bar is full within a fifth of a second and the game moves on.
  for (int i = 0; i < 5; ++i) engine().Tick(1.0 / 60);
  EXPECT_FALSE(audio().soundOn());
  EXPECT_FALSE(audio().musicOn());
  EXPECT_EQ(audio().music().key, "music_menu") << "the track runs, silently";
  SoundPlayer::Get().Play("b_change");
  EXPECT_EQ(audio().PlayCount("b_change"), 0);
  SetSoundOn(true);
  EXPECT_EQ(GetKeyInt("DB_SoundSwitch", -1), 1);
  EXPECT_TRUE(audio().soundOn());
}

TEST_F(SoundPlayerTest, ADamagedSwitchIsLoggedAndCountsAsOn) {
  SetKeyInt("DB_MusicSwitch", 7);
  Restart();
  std::string logged;
  // Added after Restart, so the message is caught because the stored 7 is judged at the musicOn
  // call below, not while the engine starts. The hook writes to a local by reference and is
  // removed before that local goes.
  const int hook =
      eng::Log::AddHook([&](eng::LogLevel, const std::string& text, const std::string&) { logged += text; });
  EXPECT_TRUE(SoundPlayer::Get().musicOn());
  eng::Log::RemoveHook(hook);
  EXPECT_NE(logged.find("\"DB_MusicSwitch\""), std::string::npos) << logged;
  EXPECT_EQ(GetKeyInt("DB_MusicSwitch", -1), 1);
}

TEST_F(SoundPlayerTest, TheMapPlaysTheMenuMusicAndTheLoadingSceneIsQuiet) {
  RegisterScenes(engine());
  engine().LoadSceneNow(kTitleSceneName);
  for (int i = 0; i < 5; ++i) engine().Tick(1.0 / 60);
  EXPECT_EQ(audio().music().key, "music_menu");
  EXPECT_FLOAT_EQ(audio().music().volume, SoundPlayer::kMenuVolume);

  audio().StopMusic();
  SceneManager::Instance().ChangeScene(SceneKind::MapScene);
  bool quietWhileLoading = false;
  // Ends as soon as the map and its UI exist, or after 600 ticks, 10 s of game time.
  for (int i = 0; i < 600 && !(MapContext::Now() && MapContext::Now()->ui); ++i) {
    engine().Tick(1.0 / 60);
    // Rewritten on each tick that is still loading, so it keeps the answer of the last such tick
    // and stays false if no loading was seen.
    if (SoundPlayer::Get().loading()) quietWhileLoading = !audio().soundOn() && !audio().musicOn();
  }
  ASSERT_TRUE(MapContext::Now() && MapContext::Now()->ui) << "the map never came";
  engine().Tick(1.0 / 60);
  EXPECT_TRUE(quietWhileLoading);
  EXPECT_TRUE(audio().soundOn() && audio().musicOn()) << "heard again once the map is in";
  EXPECT_EQ(audio().music().key, "music_menu");
}

}  // namespace
}  // namespace hexpop
