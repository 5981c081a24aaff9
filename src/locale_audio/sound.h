#pragma once
// The one place the game plays its effects and music through.
//
// Effects are played by sound key (a row of the "Audio" table, whose "name" is the clip). The
// same key again within the repeat guard (0.3 s by default) is dropped, so one burst of pops or
// a double-bound button makes one sound. The girl's voice lines play once each until ClearPlay.
//
// Music is chosen by situation, each at its own volume: the menu track on the title screen and
// the map, the level's track, the combo streak's track and the quieter level end. Levels
// 10000-19999 have their own play and combo tracks.
//
// The switches are kept in the store ("DB_SoundSwitch", "DB_MusicSwitch": 1 on, 0 off) and read
// whenever a new engine starts, so a game muted in one run starts muted in the next. While an
// advert plays or the loading scene runs both outputs are silent; the switches are left as they
// are and the outputs are heard again when the advert or the loading scene ends.
//
// The guard runs on the audio clock, which only goes forward: a device clock set back or passing
// midnight cannot silence a key for hours.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/sound_route.h"

namespace hexpop {

class SoundPlayer {
 public:
  static constexpr double kRepeatGuard = eng::kEffectGuard;
  static constexpr float kMenuVolume = 0.3f;
  static constexpr float kLevelVolume = 0.19f;
  static constexpr float kComboVolume = 0.2f;
  static constexpr float kLevelEndVolume = 0.15f;
  static constexpr float kTrackFade = 0.5f;
  // The selected level numbers that play the special tracks.
  static constexpr int kSpecialFirst = 10000, kSpecialLast = 19999;

  // The player of the running engine; a new engine gets a fresh one that reads the switches.
  static SoundPlayer& Get();

  // Reads the switches again from the store, applies them and routes the lower layers' effects
  // and music cues through this player. Start-up calls it; Get() does it for a new engine.
  void Start();

  // ---- effects ----
  // Plays `key` unless it played less than `guard` seconds ago (or is a spent voice line).
  void Play(std::string_view key, double guard = kRepeatGuard);
  // After `delay` seconds of the audio clock, Play(key).
  void PlayDelayed(double delay, std::string_view key);
  // The voice lines may play once more each.
  void ClearPlay();

  // ---- music ----
  void MenuMusic();
  void LevelMusic();
  void ComboMusic();
  // A result dialog opens over the level: the current track goes on, quieter.
  void LevelEndMusic();
  // The level's track again after something else played over it.
  void ReturnToLevelMusic();

  // ---- switches (stored) ----
  void SetSoundOn(bool on);
  void SetMusicOn(bool on);
  bool soundOn() const { return sound_on_; }
  bool musicOn() const { return music_on_; }

  // ---- silences that leave the switches alone ----
  void SetAdvertPlaying(bool playing);
  void SetLoading(bool loading);
  bool advertPlaying() const { return advert_; }
  bool loading() const { return loading_; }

  // The clip a key plays: the "Audio" table's "name" without ".mp3", or the key itself.
  static std::string ClipOf(std::string_view key);

 private:
  enum class Track { None, Menu, Level, Combo };
  void ReadSwitches();
  void ApplyOutputs();
  void PlayTrack(Track track, const char* key, float volume);
  bool SpecialLevel() const;

  uint64_t engine_ = 0;
  bool sound_on_ = true, music_on_ = true;
  bool advert_ = false, loading_ = false;
  Track track_ = Track::None;
  // The level track last chosen, for ReturnToLevelMusic.
  std::string level_track_ = "music_play";
  std::map<std::string, double, std::less<>> last_played_;
  std::map<std::string, bool, std::less<>> voice_ready_;
};

// The switches, for the settings panel and the pause dialog.
void SetSoundOn(bool on);
void SetMusicOn(bool on);
// An effect by key through the player, with the repeat guard.
void PlaySoundEffect(std::string_view key);

}  // namespace hexpop
