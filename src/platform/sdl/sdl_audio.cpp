#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "platform/log.h"
#include "platform/resources.h"

namespace eng {
namespace {

// Channel groups: loops live on their own channels so that a burst of pops can't cut them.
constexpr int kLoopTag = 1;
constexpr int kShotTag = 2;

int MixVolume(float v) {
  if (v <= 0) return 0;
  if (v >= 1) return MIX_MAX_VOLUME;
  return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

int Ms(float seconds) { return seconds <= 0 ? 0 : static_cast<int>(seconds * 1000 + 0.5f); }

}  // namespace

struct SdlAudio::Impl {
  const Resources& resources;
  SdlAudioOptions options;
  bool open = false;
  bool subsystem = false;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks;
  std::map<std::string, Mix_Music*, std::less<>> tracks;
  std::map<LoopId, int> loop_channels;
  struct Pending {
    Mix_Music* music;
    float volume;
    float fade_in;
  };
  std::optional<Pending> pending_music;  // waits for the old track's fade-out to end
  bool paused = false;

  Impl(const Resources& r, SdlAudioOptions o) : resources(r), options(o) {}

  void StartMusic(Mix_Music* m, float volume, float fade_in) {
    Mix_VolumeMusic(MixVolume(volume));
    int rc = fade_in > 0 ? Mix_FadeInMusic(m, -1, Ms(fade_in)) : Mix_PlayMusic(m, -1);
    if (rc != 0) Log::Warning(std::string("music could not start: ") + Mix_GetError());
    if (paused) Mix_PauseMusic();
  }
};

SdlAudio::SdlAudio(const Resources& resources, SdlAudioOptions options)
    : Audio(&resources), impl_(std::make_unique<Impl>(resources, options)) {
  auto& s = *impl_;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no audio device (") + SDL_GetError() + "): sounds and music are tracked but not heard");
    return;
  }
  s.subsystem = true;
  if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.chunkSize) != 0) {
    Log::Warning(std::string("the audio device could not be opened (") + Mix_GetError() +
                 "): sounds and music are tracked but not heard");
    return;
  }
  s.open = true;
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    Log::Warning(std::string("no Ogg decoder (") + Mix_GetError() + "): only .wav music plays");
  int loops = std::max(1, options.loopChannels);
  int shots = std::max(1, options.shotChannels);
  Mix_AllocateChannels(loops + shots);
  Mix_ReserveChannels(loops);
  Mix_GroupChannels(0, loops - 1, kLoopTag);
  Mix_GroupChannels(loops, loops + shots - 1, kShotTag);
}

SdlAudio::~SdlAudio() {
  auto& s = *impl_;
  if (s.open) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [k, c] : s.chunks) Mix_FreeChunk(c);
    for (auto& [k, m] : s.tracks) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (s.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::deviceOpen() const { return impl_->open; }
int SdlAudio::soundsPlaying() const { return impl_->open ? Mix_Playing(-1) : 0; }
bool SdlAudio::musicPlaying() const { return impl_->open && Mix_PlayingMusic() != 0; }
bool SdlAudio::musicChangePending() const { return impl_->pending_music.has_value(); }

bool SdlAudio::LoadClip(const std::string& key, bool music, std::string& why) {
  auto& s = *impl_;
  auto path = s.resources.Resolve(ResourcePath(key), ResourceKind::Audio);
  if (!path) return Audio::LoadClip(key, music, why);  // the same "no file" message
  if (!s.open) return true;
  std::string file = path->string();
  if (music) {
    if (s.tracks.count(key)) return true;
    Mix_Music* m = Mix_LoadMUS(file.c_str());
    if (!m) {
      why = "can't decode " + file + ": " + Mix_GetError();
      return false;
    }
    s.tracks[key] = m;
  } else {
    if (s.chunks.count(key)) return true;
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) {
      why = "can't decode " + file + ": " + Mix_GetError();
      return false;
    }
    s.chunks[key] = c;
  }
  return true;
}

void SdlAudio::DevicePlayOneShot(const std::string& key, float volume) {
  auto& s = *impl_;
  if (!s.open) return;
  auto it = s.chunks.find(key);
  if (it == s.chunks.end()) return;
  int ch = Mix_GroupAvailable(kShotTag);
  if (ch < 0) {
    ch = Mix_GroupOldest(kShotTag);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
  }
  // Volume first: the mixer thread may start on the channel as soon as it plays.
  Mix_Volume(ch, MixVolume(volume));
  Mix_PlayChannel(ch, it->second, 0);
}

void SdlAudio::DeviceStartLoop(LoopId id, const std::string& key, float volume) {
  auto& s = *impl_;
  if (!s.open) return;
  auto it = s.chunks.find(key);
  if (it == s.chunks.end()) return;
  int ch = Mix_GroupAvailable(kLoopTag);
  if (ch < 0) {
    Log::Warning("no free loop channel for \"" + key + "\": it stays silent");
    return;
  }
  Mix_Volume(ch, MixVolume(volume));
  if (Mix_PlayChannel(ch, it->second, -1) < 0) return;
  if (s.paused) Mix_Pause(ch);
  s.loop_channels[id] = ch;
}

void SdlAudio::DeviceSetLoopVolume(LoopId id, float volume) {
  auto& s = *impl_;
  auto it = s.loop_channels.find(id);
  if (it != s.loop_channels.end()) Mix_Volume(it->second, MixVolume(volume));
}

void SdlAudio::DeviceStopLoop(LoopId id, float fade_out) {
  auto& s = *impl_;
  auto it = s.loop_channels.find(id);
  if (it == s.loop_channels.end()) return;
  if (fade_out > 0 && !s.paused)
    Mix_FadeOutChannel(it->second, Ms(fade_out));
  else
    Mix_HaltChannel(it->second);
  s.loop_channels.erase(it);
}

void SdlAudio::DeviceStopOneShots() {
  if (impl_->open) Mix_HaltGroup(kShotTag);
}

void SdlAudio::DevicePlayMusic(const std::string& key, float volume, float fade_in, float fade_out_old) {
  auto& s = *impl_;
  if (!s.open) return;
  auto it = s.tracks.find(key);
  if (it == s.tracks.end()) return;
  if (fade_out_old > 0 && Mix_PlayingMusic() && !s.paused) {
    // One music stream: the old track fades out, then the new one fades in (DeviceAdvance).
    if (Mix_FadingMusic() != MIX_FADING_OUT) Mix_FadeOutMusic(Ms(fade_out_old));
    s.pending_music = Impl::Pending{it->second, volume, fade_in};
    return;
  }
  s.pending_music.reset();
  Mix_HaltMusic();
  s.StartMusic(it->second, volume, fade_in);
}

void SdlAudio::DeviceSetMusicVolume(float volume) {
  auto& s = *impl_;
  if (!s.open) return;
  if (s.pending_music) {
    s.pending_music->volume = volume;
    if (volume <= 0) Mix_VolumeMusic(0);  // a mute is heard at once, even mid-fade
    return;
  }
  Mix_VolumeMusic(MixVolume(volume));
}

void SdlAudio::DeviceStopMusic(float fade_out) {
  auto& s = *impl_;
  if (!s.open) return;
  s.pending_music.reset();
  if (fade_out > 0 && Mix_PlayingMusic() && !s.paused) {
    if (Mix_FadingMusic() != MIX_FADING_OUT) Mix_FadeOutMusic(Ms(fade_out));
  } else {
    Mix_HaltMusic();
  }
}

void SdlAudio::DevicePause(bool paused) {
  auto& s = *impl_;
  s.paused = paused;
  if (!s.open) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

void SdlAudio::DeviceAdvance(double /*dt*/) {
  auto& s = *impl_;
  if (!s.open || !s.pending_music || s.paused) return;
  if (Mix_PlayingMusic()) return;
  auto p = *s.pending_music;
  s.pending_music.reset();
  s.StartMusic(p.music, p.volume, p.fade_in);
}

}  // namespace eng
