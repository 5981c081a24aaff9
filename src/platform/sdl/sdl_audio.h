#pragma once
// Audio on SDL2_mixer. Effects are decoded once and kept; music streams from its file.
// When no audio device opens (no sound card, a server, a broken driver) the game goes on
// exactly as with SilentAudio: everything is tracked, nothing is heard, and the log says why.
#include <memory>

#include "platform/audio.h"

namespace eng {

struct SdlAudioOptions {
  int frequency = 44100;
  int chunkSize = 1024;   // samples per mix; small enough that a pop follows the tap
  int loopChannels = 8;   // the fire loop, the wheel loop and room to spare
  int shotChannels = 32;  // a big cluster pops many bubbles at once; the oldest gives way
};

class SdlAudio final : public Audio {
 public:
  explicit SdlAudio(const Resources& resources, SdlAudioOptions options = {});
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool deviceOpen() const;
  // What the mixer is doing right now (tests).
  int soundsPlaying() const;
  bool musicPlaying() const;
  // A new track waits for the old one's fade-out to end.
  bool musicChangePending() const;

 protected:
  bool LoadClip(const std::string& key, bool music, std::string& why) override;
  void DevicePlayOneShot(const std::string& key, float volume) override;
  void DeviceStartLoop(LoopId id, const std::string& key, float volume) override;
  void DeviceSetLoopVolume(LoopId id, float volume) override;
  void DeviceStopLoop(LoopId id, float fade_out) override;
  void DeviceStopOneShots() override;
  void DevicePlayMusic(const std::string& key, float volume, float fade_in, float fade_out_old) override;
  void DeviceSetMusicVolume(float volume) override;
  void DeviceStopMusic(float fade_out) override;
  void DevicePause(bool paused) override;
  void DeviceAdvance(double dt) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
