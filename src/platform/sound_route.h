#pragma once
// The way the layers below the game's sound player reach it. The player (locale_audio/sound.h)
// puts itself in place when it starts, so an effect asked for by the board, the shot or the play
// screen passes its repeat guard and switches like any other. Until it does (and in the tests of
// those layers, which build them alone) an effect goes straight to the engine's audio, and a
// music cue plays the track the cue names at its own volume.
#include <functional>
#include <string_view>

namespace eng {

// The situations of a level that choose its music.
enum class MusicCue {
  Level,     // the level's own track
  Combo,     // a combo streak, and the win's drop
  LevelEnd,  // a result dialog opens over the level
};

struct SoundRoute {
  std::function<void(std::string_view key, double guard)> effect;
  std::function<void(MusicCue)> music;
};

// Replaces the route; an empty route sends everything straight to the engine again.
void SetSoundRoute(SoundRoute route);

// An effect by key, through the route: the same key again within `guard` seconds is dropped
// (guard 0 always plays). Without a route the engine plays it at once.
inline constexpr double kEffectGuard = 0.3;
void PlaySoundEffect(std::string_view key, double guard = kEffectGuard);
void PlayMusicCue(MusicCue cue);

}  // namespace eng
