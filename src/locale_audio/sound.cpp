/*
 * Decides which effect or music track reaches the audio engine and whether it may be heard.
 * Callers go through SoundPlayer::Get(), which ties one static player to the running engine and
 * resets it when the engine changes. Effects pass a voice-line check or a repeat guard before
 * their key becomes a clip name. Music calls share track_, which stops a repeated cue from
 * restarting its track. Stored switches and the temporary silences meet in ApplyOutputs, which
 * must run after a change to either.
 */
#include "locale_audio/sound.h"

#include <array>

#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sound_route.h"
#include "platform/tween.h"

namespace hexpop {
namespace {

constexpr std::array<const char*, 6> kVoiceLines = {"role_girl_win", "role_girl_anger", "role_girl_worry",
                                                    "role_girl_cry", "role_girl_happy", "role_girl_wait"};

SoundPlayer& Current() {
  static SoundPlayer player;
  return player;
}

// A stored switch: 1 on, 0 off. Anything else is a damaged value: it counts as on (the default)
// and is written back as 1.
bool ReadSwitch(std::string_view key) {
  const int32_t v = GetKeyInt(key, 1);
  if (v == 0 || v == 1) return v == 1;
  eng::Log::Error("store: \"" + std::string(key) + "\" holds " + std::to_string(v) + ", not 0 or 1; taken as on");
  // Writing the default back keeps the same error from being logged at the next read.
  SetKeyInt(key, 1);
  return true;
}

}  // namespace

SoundPlayer& SoundPlayer::Get() {
  SoundPlayer& p = Current();
  // Without an engine the serial counts as 0, the initial value of engine_, so a player not yet
  // tied to an engine is not started.
  const uint64_t serial = eng::Engine::Exists() ? eng::Engine::Get().serial() : 0;
  if (p.engine_ != serial) {
    // Assigned in place, so references from earlier Get() calls still point to the live player.
    // Guard times, spent voice lines, silences and the current track start afresh.
    p = SoundPlayer();
    // Set before Start(), so a Get() reached from inside it finds a matching serial and does not
    // start again.
    p.engine_ = serial;
    p.Start();
  }
  return p;
}

void SoundPlayer::Start() {
  ReadSwitches();
  ApplyOutputs();
  // The routes call Get() at each cue instead of capturing this player, so the engine check is
  // made for them too.
  eng::SetSoundRoute({[](std::string_view key, double guard) { SoundPlayer::Get().Play(key, guard); },
                      [](eng::MusicCue cue) {
                        SoundPlayer& p = SoundPlayer::Get();
                        switch (cue) {
                          case eng::MusicCue::Level: p.LevelMusic(); break;
                          case eng::MusicCue::Combo: p.ComboMusic(); break;
                          case eng::MusicCue::LevelEnd: p.LevelEndMusic(); break;
                        }
                      }});
}

void SoundPlayer::ReadSwitches() {
  sound_on_ = ReadSwitch("DB_SoundSwitch");
  music_on_ = ReadSwitch("DB_MusicSwitch");
}

void SoundPlayer::ApplyOutputs() {
  if (!eng::Engine::Exists()) return;
  eng::Audio& audio = eng::Engine::Get().audio();
  // Two separate flags: when an advert ends while loading still runs, the outputs stay silent
  // until loading ends as well.
  const bool quiet = advert_ || loading_;
  audio.SetSoundOn(sound_on_ && !quiet);
  audio.SetMusicOn(music_on_ && !quiet);
}

std::string SoundPlayer::ClipOf(std::string_view key) {
  if (!DataManager::Exists()) return std::string(key);
  const std::string* name = DataManager::Instance().soundTable.TryGet(key, "name");
  if (!name || name->empty()) return std::string(key);
  std::string clip = *name;
  constexpr std::string_view kMp3 = ".mp3";
  // "pop.mp3" becomes "pop". The comparison is strict, so a name that is only ".mp3" is not cut
  // down to nothing.
  if (clip.size() > kMp3.size() && clip.compare(clip.size() - kMp3.size(), kMp3.size(), kMp3) == 0)
    clip.resize(clip.size() - kMp3.size());
  return clip;
}

// ---- effects ----

void SoundPlayer::Play(std::string_view key, double guard) {
  if (!eng::Engine::Exists() || key.empty()) return;
  for (const char* line : kVoiceLines) {
    if (key != line) continue;
    // Inserts true only when the key is new, so the first call plays and marks the line spent, and
    // later ones return until ClearPlay empties the map.
    auto [it, fresh] = voice_ready_.try_emplace(std::string(key), true);
    if (!it->second) return;
    it->second = false;
  }
  eng::Audio& audio = eng::Engine::Get().audio();
  // The voice lines have their own rule; the guard is for everything else.
  if (key.find("role_girl") == std::string_view::npos) {
    const double now = audio.now();
    auto it = last_played_.find(key);
    // A dropped call does not move the stored time. With a guard of 0.3 and a play at 10.0, a call
    // at 10.2 is dropped and one at 10.4 plays. A guard of 0 lets each call through.
    if (guard > 0 && it != last_played_.end() && now - it->second <= guard) return;
    last_played_[std::string(key)] = now;
  }
  audio.PlaySound(ClipOf(key));
}

void SoundPlayer::PlayDelayed(double delay, std::string_view key) {
  // The serial is remembered so that a sound scheduled under one engine is not played in the next.
  // The key is copied because the caller's view may be gone by then.
  const uint64_t engine = engine_;
  eng::Tween::DelayedCall(static_cast<float>(delay), [engine, k = std::string(key)] {
    if (eng::Engine::Exists() && eng::Engine::Get().serial() == engine) SoundPlayer::Get().Play(k);
  }).SetUpdate(true);
}

void SoundPlayer::ClearPlay() { voice_ready_.clear(); }

// ---- music ----

bool SoundPlayer::SpecialLevel() const {
  const int level = LevelManager::Get().selectedLevel;
  return level >= kSpecialFirst && level <= kSpecialLast;
}

void SoundPlayer::PlayTrack(Track track, const char* key, float volume) {
  // Returns before track_ changes; otherwise a later cue would take the track for already playing.
  if (!eng::Engine::Exists()) return;
  ApplyOutputs();
  track_ = track;
  eng::Engine::Get().audio().PlayMusic(key, volume, kTrackFade);
}

void SoundPlayer::MenuMusic() { PlayTrack(Track::Menu, "music_menu", kMenuVolume); }

void SoundPlayer::LevelMusic() {
  if (track_ == Track::Level) return;
  // Chosen only when the level track starts, and kept so that ReturnToLevelMusic resumes the same
  // track after a combo.
  level_track_ = SpecialLevel() ? "music_special" : "music_play";
  PlayTrack(Track::Level, level_track_.c_str(), kLevelVolume);
}

void SoundPlayer::ComboMusic() {
  if (track_ == Track::Combo) return;
  PlayTrack(Track::Combo, SpecialLevel() ? "music_special_combo" : "music_combo", kComboVolume);
}

void SoundPlayer::LevelEndMusic() {
  if (!eng::Engine::Exists()) return;
  ApplyOutputs();
  // Counted as the combo track so that a late combo cue starts nothing over the dialog.
  track_ = Track::Combo;
  // Only the volume changes, so the track goes on from where it is.
  eng::Engine::Get().audio().SetMusicVolume(kLevelEndVolume);
}

// Has no check of track_, unlike LevelMusic: it asks for the track again and restores the level
// volume that LevelEndMusic lowered.
void SoundPlayer::ReturnToLevelMusic() {
  if (!eng::Engine::Exists()) return;
  ApplyOutputs();
  track_ = Track::Level;
  eng::Engine::Get().audio().PlayMusic(level_track_, kLevelVolume, kTrackFade);
}

// ---- switches ----

void SoundPlayer::SetSoundOn(bool on) {
  // The member must change first, since ApplyOutputs reads it and not the store. A switch turned
  // on during an advert is stored now and heard afterwards.
  sound_on_ = on;
  SetKeyInt("DB_SoundSwitch", on ? 1 : 0);
  ApplyOutputs();
}

void SoundPlayer::SetMusicOn(bool on) {
  music_on_ = on;
  SetKeyInt("DB_MusicSwitch", on ? 1 : 0);
  ApplyOutputs();
}

void SoundPlayer::SetAdvertPlaying(bool playing) {
  advert_ = playing;
  ApplyOutputs();
}

void SoundPlayer::SetLoading(bool loading) {
  loading_ = loading;
  ApplyOutputs();
}

void SetSoundOn(bool on) { SoundPlayer::Get().SetSoundOn(on); }
void SetMusicOn(bool on) { SoundPlayer::Get().SetMusicOn(on); }
void PlaySoundEffect(std::string_view key) { SoundPlayer::Get().Play(key); }

}  // namespace hexpop
