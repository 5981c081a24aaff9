// SDL2_mixer audio on the dummy driver: clips written by the test, played through the mixer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_audio.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit PCM sine tone.
void WriteWav(const fs::path& file, double seconds, double hz) {
  const uint32_t rate = 22050;
  const auto n = static_cast<uint32_t>(seconds * rate);
  std::vector<int16_t> samples(n);
  for (uint32_t i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate));
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t data_bytes = n * 2;
  out.write("RIFF", 4);
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), data_bytes);
}

// Waits (in real time, the mixer runs on its own thread) until `done` holds or 5 s pass.
bool WaitFor(SdlAudio& a, const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    a.Advance(0.01);
  }
  return true;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

  void SetUp() override {
    root = fs::temp_directory_path() / ("hexpop_sdl_audio_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "Audio");
    // Long enough that nothing ends on its own while a test looks at it.
    WriteWav(root / "Audio" / "b_pop.wav", 3.0, 880);
    WriteWav(root / "Audio" / "b_fire.wav", 0.5, 220);
    WriteWav(root / "Audio" / "bg_menu.wav", 3.0, 330);
    WriteWav(root / "Audio" / "bg_play.wav", 3.0, 440);
    WriteWav(root / "Audio" / "tick.wav", 0.05, 1000);
    std::ofstream(root / "Audio" / "broken.wav") << "RIFF but not really a wave file";
    res = std::make_unique<Resources>(std::vector<fs::path>{root});
    hook = Log::AddHook([this](LogLevel level, const std::string& m, const std::string&) {
      if (level >= LogLevel::Warning) logged.push_back(m);
    });
  }
  void TearDown() override {
    Log::RemoveHook(hook);
    fs::remove_all(root);
  }

  fs::path root;
  std::unique_ptr<Resources> res;
  int hook = 0;
  std::vector<std::string> logged;
};

TEST_F(SdlAudioTest, OneShotsOverlapAndTheOldestGivesWayWhenChannelsRunOut) {
  SdlAudioOptions opts;
  opts.shotChannels = 3;
  SdlAudio a(*res, opts);
  ASSERT_TRUE(a.deviceOpen()) << "the dummy driver always opens";
  a.PlaySound("b_pop");
  a.PlaySound("b_pop", 0.5f);
  EXPECT_EQ(a.soundsPlaying(), 2);
  a.PlaySound("b_pop");
  a.PlaySound("b_pop");
  EXPECT_EQ(a.soundsPlaying(), 3);
  EXPECT_EQ(a.PlayCount("b_pop"), 4) << "a pop that takes an old one's channel still played";
  a.SetSoundOn(false);
  EXPECT_EQ(a.soundsPlaying(), 0) << "muting cuts what is sounding";
}

TEST_F(SdlAudioTest, ClipsEndAndLoopsRunUntilStopped) {
  SdlAudio a(*res);
  ASSERT_TRUE(a.deviceOpen());
  a.PlaySound("tick");
  LoopId fire = a.StartLoop("b_fire");
  EXPECT_TRUE(WaitFor(a, [&] { return a.soundsPlaying() == 1; })) << "the short clip never ended";
  // The 0.5 s loop outlives its length.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(a.soundsPlaying(), 1);

  a.SetSoundOn(false);
  EXPECT_EQ(a.soundsPlaying(), 1) << "a muted loop keeps running";
  a.SetSoundOn(true);
  a.StopLoop(fire, 0.05f);
  EXPECT_TRUE(WaitFor(a, [&] { return a.soundsPlaying() == 0; })) << "the loop never faded out";
  EXPECT_FALSE(a.IsLooping(fire));
}

TEST_F(SdlAudioTest, MusicLoopsReplacesWithAFadeAndStops) {
  SdlAudio a(*res);
  ASSERT_TRUE(a.deviceOpen());
  a.PlayMusic("bg_menu", 0.3f);
  EXPECT_TRUE(a.musicPlaying());
  a.PlayMusic("bg_play", 0.19f, 0.2f);
  EXPECT_EQ(a.music().key, "bg_play");
  EXPECT_TRUE(a.musicPlaying()) << "the old track fades out first";
  EXPECT_TRUE(a.musicChangePending());
  EXPECT_TRUE(WaitFor(a, [&] { return !a.musicChangePending() && a.musicPlaying(); }))
      << "the new track never took over";
  a.StopMusic();
  EXPECT_FALSE(a.musicPlaying());
  a.PlayMusic("bg_menu", 0.3f, 0.1f);
  a.StopMusic(0.05f);
  EXPECT_TRUE(WaitFor(a, [&] { return !a.musicPlaying(); })) << "the fade-out never ended";
}

TEST_F(SdlAudioTest, MissingAndBrokenClipsAreReportedOnceByKey) {
  SdlAudio a(*res);
  ASSERT_TRUE(a.deviceOpen());
  struct Case {
    const char* key;
    const char* expected;  // in the one error
  };
  const Case cases[] = {{"b_nothere", "Audio/b_nothere"}, {"broken", "broken.wav"}};
  for (const auto& c : cases) {
    logged.clear();
    a.PlaySound(c.key);
    a.PlaySound(c.key);
    EXPECT_EQ(a.StartLoop(c.key), kNoLoop);
    ASSERT_EQ(logged.size(), 1u) << c.key;
    EXPECT_NE(logged[0].find(c.expected), std::string::npos) << logged[0];
    EXPECT_EQ(a.soundsPlaying(), 0);
    EXPECT_EQ(a.PlayCount(c.key), 0);
  }
}

TEST_F(SdlAudioTest, WithoutADeviceItTracksLikeTheSilentOne) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    SdlAudio a(*res);
    EXPECT_FALSE(a.deviceOpen());
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged[0].find("not heard"), std::string::npos) << logged[0];
    a.PlaySound("b_pop");
    LoopId fire = a.StartLoop("b_fire");
    a.PlayMusic("bg_menu", 0.3f);
    EXPECT_TRUE(a.IsLooping(fire));
    EXPECT_EQ(a.PlayCount("b_pop"), 1);
    EXPECT_EQ(a.music().key, "bg_menu");
    EXPECT_FALSE(a.musicPlaying());
    logged.clear();
    a.PlaySound("b_nothere");
    EXPECT_EQ(logged.size(), 1u) << "a missing file is still an error without a device";
  }
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
