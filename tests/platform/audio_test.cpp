// What the game hears: switches, music replacement, loop handles, delayed plays, missing clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Keys(const std::vector<PlayedSound>& v) {
  std::vector<std::string> out;
  for (const auto& p : v) out.push_back(p.key);
  return out;
}

TEST(SilentAudio, SoundSwitchDropsOneShotsButKeepsLoopsRunningSilently) {
  SilentAudio a;
  LoopId fire = a.StartLoop("b_fire", 0.5f);
  a.SetSoundOn(false);
  a.PlaySound("b_shoot");
  LoopId wheel = a.StartLoop("ui_wheel_loop");
  EXPECT_TRUE(a.IsLooping(fire));
  EXPECT_TRUE(a.IsLooping(wheel)) << "a loop started while muted must be heard once unmuted";
  EXPECT_EQ(a.EffectiveLoopVolume(fire), 0);
  EXPECT_EQ(Keys(a.played()), std::vector<std::string>{"b_fire"});

  a.SetSoundOn(true);
  EXPECT_FLOAT_EQ(a.EffectiveLoopVolume(fire), 0.5f);
  EXPECT_FLOAT_EQ(a.EffectiveLoopVolume(wheel), 1);
  a.PlaySound("b_shoot");
  EXPECT_EQ(a.PlayCount("b_shoot"), 1);
}

TEST(SilentAudio, MusicSwitchSilencesTheTrackWithoutForgettingIt) {
  SilentAudio a;
  a.PlayMusic("bg_menu", 0.3f);
  a.SetMusicOn(false);
  EXPECT_EQ(a.music().key, "bg_menu");
  EXPECT_EQ(a.EffectiveMusicVolume(), 0);
  // The level starts while music is off: the track changes, still unheard.
  a.PlayMusic("bg_play", 0.19f);
  EXPECT_EQ(a.music().key, "bg_play");
  EXPECT_EQ(a.EffectiveMusicVolume(), 0);
  a.SetMusicOn(true);
  EXPECT_FLOAT_EQ(a.EffectiveMusicVolume(), 0.19f);
  // The sound switch is another output.
  a.SetSoundOn(false);
  EXPECT_FLOAT_EQ(a.EffectiveMusicVolume(), 0.19f);
}

TEST(SilentAudio, EffectiveVolumes) {
  struct Case {
    float own, master;
    bool on;
    float expected;
  };
  const Case cases[] = {
      {0.3f, 1, true, 0.3f}, {0.3f, 0.5f, true, 0.15f}, {0.3f, 1, false, 0},
      {1.5f, 1, true, 1},    {-1, 1, true, 0},          {0.5f, 2, true, 0.5f},  // both clamp to 0..1
  };
  for (const auto& c : cases) {
    SilentAudio a;
    a.SetMasterMusicVolume(c.master);
    a.SetMasterSoundVolume(c.master);
    a.SetMusicOn(c.on);
    a.SetSoundOn(c.on);
    a.PlayMusic("track", c.own);
    LoopId id = a.StartLoop("loop", c.own);
    EXPECT_FLOAT_EQ(a.EffectiveMusicVolume(), c.expected) << c.own << " x " << c.master << " on " << c.on;
    EXPECT_FLOAT_EQ(a.EffectiveLoopVolume(id), c.expected) << c.own << " x " << c.master << " on " << c.on;
  }
}

TEST(SilentAudio, MusicReplacesAndTheSameTrackOnlyChangesVolume) {
  SilentAudio a;
  a.PlayMusic("bg_menu", 0.3f);
  a.PlayMusic("bg_play", 0.19f, 1.0f);
  EXPECT_EQ(a.music().key, "bg_play");
  EXPECT_FLOAT_EQ(a.music().fadeIn, 0.5f) << "a replacement fades in over the second half";
  a.PlayMusic("bg_play", 0.15f);
  EXPECT_EQ(Keys(a.musicPlayed()), (std::vector<std::string>{"bg_menu", "bg_play"}))
      << "asking again for the playing track must not restart it";
  EXPECT_FLOAT_EQ(a.music().volume, 0.15f);
  a.SetMusicVolume(0.2f);
  EXPECT_FLOAT_EQ(a.music().volume, 0.2f);

  a.StopMusic(0.5f);
  EXPECT_TRUE(a.music().key.empty());
  EXPECT_EQ(a.EffectiveMusicVolume(), 0);
  a.SetMusicVolume(0.9f);  // nothing plays: nothing to change
  a.PlayMusic("bg_play", 0.19f);
  EXPECT_EQ(a.musicPlayed().size(), 3u) << "after a stop the same track starts again";
  EXPECT_FLOAT_EQ(a.music().fadeIn, 0);
}

TEST(SilentAudio, LoopHandlesStopOnlyTheirOwnLoop) {
  SilentAudio a;
  LoopId a1 = a.StartLoop("b_fire");
  LoopId a2 = a.StartLoop("b_fire");
  LoopId w = a.StartLoop("wheel");
  ASSERT_NE(a1, kNoLoop);
  EXPECT_NE(a1, a2) << "two loops of one clip are two handles";
  a.StopLoop(a1);
  EXPECT_FALSE(a.IsLooping(a1));
  EXPECT_TRUE(a.IsLooping(a2));
  a.StopLoop(a1);       // twice
  a.StopLoop(kNoLoop);  // the handle of a missing clip
  a.SetLoopVolume(a1, 0.2f);
  EXPECT_EQ(a.loops(), (std::map<LoopId, std::string>{{a2, "b_fire"}, {w, "wheel"}}));
  LoopId again = a.StartLoop("b_fire");
  EXPECT_NE(again, a1) << "a stopped handle is never handed out again";

  a.PlaySoundDelayed("later", 1);
  a.StopAllSounds();
  EXPECT_TRUE(a.loops().empty());
  EXPECT_EQ(a.delayedCount(), 0);
}

TEST(SilentAudio, DelayedPlaysFireOnTheAudioClockInOrder) {
  SilentAudio a;
  a.PlaySoundDelayed("c", 0.30);
  a.PlaySoundDelayed("a", 0.10);
  a.PlaySoundDelayed("b", 0.10);
  a.PlaySoundDelayed("now", 0);
  EXPECT_EQ(Keys(a.played()), std::vector<std::string>{"now"});
  a.Advance(0.05);
  EXPECT_EQ(a.played().size(), 1u);
  a.Advance(0.05);
  a.Advance(0.5);
  EXPECT_EQ(Keys(a.played()), (std::vector<std::string>{"now", "a", "b", "c"}));
  EXPECT_DOUBLE_EQ(a.played()[1].time, 0.10);
  EXPECT_DOUBLE_EQ(a.played()[3].time, 0.60) << "a late frame plays it late, not never";
}

TEST(SilentAudio, DelayedPlaysReadTheSwitchesWhenTheyFire) {
  SilentAudio a;
  a.PlaySoundDelayed("muted", 0.1);
  a.PlaySoundDelayed("heard", 0.3);
  a.PlaySoundDelayed("cancelled", 0.5);
  a.SetSoundOn(false);
  a.Advance(0.2);
  a.SetSoundOn(true);
  a.SetPaused(true);
  a.Advance(1.0);  // the background holds the clock
  EXPECT_TRUE(a.played().empty());
  a.SetPaused(false);
  a.Advance(0.1);
  EXPECT_EQ(Keys(a.played()), std::vector<std::string>{"heard"});
  a.CancelDelayed();
  a.Advance(1.0);
  EXPECT_EQ(a.played().size(), 1u);
}

class AudioFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("hexpop_audio_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "Audio");
    for (const char* f : {"b_pop.wav", "bg_menu.ogg"}) std::ofstream(root / "Audio" / f) << "x";
    hook = Log::AddHook([this](LogLevel level, const std::string& m, const std::string&) {
      if (level >= LogLevel::Error) errors.push_back(m);
    });
  }
  void TearDown() override {
    Log::RemoveHook(hook);
    fs::remove_all(root);
  }
  fs::path root;
  int hook = 0;
  std::vector<std::string> errors;
};

TEST_F(AudioFilesTest, MissingClipLogsOnceNamingTheKeyAndPlaysNothing) {
  Resources res({root});
  SilentAudio a(res);
  a.PlayMusic("bg_menu", 0.3f);
  for (int i = 0; i < 3; ++i) a.PlaySound("b_nope");
  EXPECT_EQ(a.StartLoop("b_nope"), kNoLoop);
  a.PlayMusic("b_nope");
  a.PlaySound("b_pop");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Audio/b_nope"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(root.string()), std::string::npos) << "the roots searched: " << errors[0];
  EXPECT_EQ(Keys(a.played()), std::vector<std::string>{"b_pop"});
  EXPECT_EQ(a.music().key, "bg_menu") << "a missing track leaves the playing one alone";
  EXPECT_TRUE(a.missing().count("b_nope"));
  EXPECT_TRUE(a.Preload("b_pop"));
  EXPECT_FALSE(a.Preload(""));
}

TEST(AudioInEngine, TheFrameAdvancesTheAudioClock) {
  Engine e;
  auto owned = std::make_unique<SilentAudio>();
  SilentAudio* a = owned.get();
  e.SetAudio(std::move(owned));
  a->PlaySoundDelayed("ui_star", 0.1);
  e.Tick(0.06);
  EXPECT_TRUE(a->played().empty());
  e.Tick(0.06);
  ASSERT_EQ(a->played().size(), 1u);
  EXPECT_DOUBLE_EQ(a->played()[0].time, e.time().unscaledTime);
}

TEST(SilentAudio, ThePlayedListStaysBoundedAndKeepsTheLatest) {
  SilentAudio a;
  for (size_t i = 0; i < 5 * Audio::kPlayedKept; ++i) a.PlaySound(i % 2 ? "b_shoot" : "b_pop");
  a.PlaySound("b_fire");
  EXPECT_LE(a.played().size(), 2 * Audio::kPlayedKept);
  EXPECT_GE(a.played().size(), Audio::kPlayedKept);
  EXPECT_EQ(a.played().back().key, "b_fire");
}

}  // namespace
