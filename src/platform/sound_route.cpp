#include "platform/sound_route.h"

#include "platform/audio.h"
#include "platform/engine.h"

namespace eng {
namespace {

SoundRoute& Route() {
  static SoundRoute route;
  return route;
}

}  // namespace

void SetSoundRoute(SoundRoute route) { Route() = std::move(route); }

void PlaySoundEffect(std::string_view key, double guard) {
  if (Route().effect) {
    Route().effect(key, guard);
    return;
  }
  if (Engine::Exists()) Engine::Get().audio().PlaySound(key);
}

void PlayMusicCue(MusicCue cue) {
  if (Route().music) {
    Route().music(cue);
    return;
  }
  if (!Engine::Exists()) return;
  switch (cue) {
    case MusicCue::Level: Engine::Get().audio().PlayMusic("music_play", 1, 0.5f); break;
    case MusicCue::Combo: Engine::Get().audio().PlayMusic("music_combo", 1, 0.5f); break;
    case MusicCue::LevelEnd: break;
  }
}

}  // namespace eng
