#pragma once
// Sound effects and music. The SDL back end plays them; the silent one only keeps track.
//
// Clips are named by key and found as the resource "Audio/<key>" (.wav, music also .ogg).
// One output for effects: one-shots overlap freely, loops run under a handle until stopped.
// One music track at a time, looped; asking for another replaces it (with a fade when given).
//
// Switches: with sound off, one-shots are dropped and loops keep running silently; with music
// off the current track keeps running silently. Switching back on makes them heard again, so
// a mute for an advert or a loading screen doesn't lose the fire loop or the level music.
//
// Time: the engine advances the audio clock once a frame (Advance); delayed plays fire on it
// and every record of what played carries it.
//
// A key with no clip logs one error naming it and plays nothing, then and every later time.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Resources;

// A running loop; 0 is "no loop" (what a missing clip gives back).
using LoopId = int;
inline constexpr LoopId kNoLoop = 0;

struct PlayedSound {
  std::string key;
  double time = 0;   // the audio clock when it started
  float volume = 1;  // as asked, before the master volume
};

struct MusicState {
  std::string key;   // empty when no track is playing
  float volume = 1;  // the track's own volume, before the master volume and the switch
  float fadeIn = 0;  // the fade the track was started with
};

class Audio {
 public:
  virtual ~Audio();

  // ---- effects ----
  void PlaySound(std::string_view key, float volume = 1);
  // Plays in the first frame in which `delay` seconds of the audio clock have passed (0 or less:
  // now). The switches are read when it fires, not when it is asked for.
  void PlaySoundDelayed(std::string_view key, double delay, float volume = 1);
  // Drops every delayed play not yet fired.
  void CancelDelayed();
  int delayedCount() const { return static_cast<int>(delayed_.size()); }

  LoopId StartLoop(std::string_view key, float volume = 1);
  // Stopping a stopped or unknown loop does nothing.
  void StopLoop(LoopId id, float fade_out = 0);
  void SetLoopVolume(LoopId id, float volume);
  bool IsLooping(LoopId id) const { return loops_.count(id) != 0; }
  // Every one-shot and loop stops and the delayed plays are dropped; music goes on.
  void StopAllSounds();

  // Loads a clip ahead of its first play; false (and the one error) when it is missing.
  bool Preload(std::string_view key);

  // ---- music ----
  // Starts `key` looped. The track already playing fades out over the first half of `fade`
  // and the new one fades in over the second half (over all of it when nothing was playing).
  // Asking again for the track that is playing only changes its volume.
  void PlayMusic(std::string_view key, float volume = 1, float fade = 0);
  void SetMusicVolume(float volume);
  void StopMusic(float fade_out = 0);
  const MusicState& music() const { return music_; }

  // ---- switches and volumes ----
  void SetSoundOn(bool on);
  void SetMusicOn(bool on);
  bool soundOn() const { return sound_on_; }
  bool musicOn() const { return music_on_; }
  void SetMasterSoundVolume(float v);
  void SetMasterMusicVolume(float v);
  float masterSoundVolume() const { return master_sound_; }
  float masterMusicVolume() const { return master_music_; }
  // Holds everything (the application went to the background) without forgetting it.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  // What the device is asked to play at, 0..1, switches and master volumes included.
  float EffectiveMusicVolume() const;
  float EffectiveLoopVolume(LoopId id) const;

  // ---- the clock ----
  // Called by the engine once a frame with the real frame time.
  void Advance(double dt);
  double now() const { return now_; }

  // ---- what has played (tests and the bot) ----
  // The last kPlayedKept plays at least (older ones are dropped, so a long session doesn't grow).
  static constexpr size_t kPlayedKept = 4096;
  // One-shots and loop starts that were heard: with sound off or paused nothing is added.
  const std::vector<PlayedSound>& played() const { return played_; }
  // Every track start, in order (a volume change of the playing track is not one).
  const std::vector<PlayedSound>& musicPlayed() const { return music_played_; }
  // Keys of the running loops, by id.
  std::map<LoopId, std::string> loops() const;
  // Keys that were asked for and have no clip.
  const std::set<std::string, std::less<>>& missing() const { return missing_; }
  int PlayCount(std::string_view key) const;
  void ClearPlayed();

 protected:
  // `resources` may be null: then every key counts as present (the silent default).
  explicit Audio(const Resources* resources);

  static std::string ResourcePath(std::string_view key);
  const Resources* resources() const { return resources_; }

  // ---- back end ----
  // Makes a clip ready; on failure returns false and sets `why` (the error names the key).
  virtual bool LoadClip(const std::string& key, bool music, std::string& why);
  virtual void DevicePlayOneShot(const std::string& /*key*/, float /*volume*/) {}
  virtual void DeviceStartLoop(LoopId /*id*/, const std::string& /*key*/, float /*volume*/) {}
  virtual void DeviceSetLoopVolume(LoopId /*id*/, float /*volume*/) {}
  virtual void DeviceStopLoop(LoopId /*id*/, float /*fade_out*/) {}
  virtual void DeviceStopOneShots() {}
  // `fade_out_old` is for the track being replaced, 0 when none plays.
  virtual void DevicePlayMusic(const std::string& /*key*/, float /*volume*/, float /*fade_in*/,
                               float /*fade_out_old*/) {}
  virtual void DeviceSetMusicVolume(float /*volume*/) {}
  virtual void DeviceStopMusic(float /*fade_out*/) {}
  virtual void DevicePause(bool /*paused*/) {}
  virtual void DeviceAdvance(double /*dt*/) {}

 private:
  struct Loop {
    std::string key;
    float volume = 1;
  };
  struct Delayed {
    double due;
    long seq;
    std::string key;
    float volume;
  };

  bool Ready(std::string_view key, bool music);
  float EffectiveSound(float volume) const;
  void ApplyLoopVolumes();

  const Resources* resources_;
  std::set<std::string, std::less<>> loaded_;
  std::set<std::string, std::less<>> missing_;
  std::map<LoopId, Loop> loops_;
  LoopId next_loop_ = 1;
  std::vector<Delayed> delayed_;
  long delayed_seq_ = 0;
  MusicState music_;
  static void Remember(std::vector<PlayedSound>& list, PlayedSound sound);
  std::vector<PlayedSound> played_;
  std::vector<PlayedSound> music_played_;
  bool sound_on_ = true;
  bool music_on_ = true;
  bool paused_ = false;
  float master_sound_ = 1;
  float master_music_ = 1;
  double now_ = 0;
};

// Plays nothing and keeps track of everything. Without resources every key counts as present;
// with them a key whose file is missing behaves as it does on a device.
class SilentAudio final : public Audio {
 public:
  SilentAudio() : Audio(nullptr) {}
  explicit SilentAudio(const Resources& resources) : Audio(&resources) {}
};

}  // namespace eng
