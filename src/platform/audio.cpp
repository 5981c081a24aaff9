#include "platform/audio.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/resources.h"

namespace eng {
namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

Audio::Audio(const Resources* resources) : resources_(resources) {}
Audio::~Audio() = default;

std::string Audio::ResourcePath(std::string_view key) {
  std::string p = "Audio/";
  p += key;
  return p;
}

bool Audio::LoadClip(const std::string& key, bool /*music*/, std::string& why) {
  if (!resources_) return true;
  if (resources_->Resolve(ResourcePath(key), ResourceKind::Audio)) return true;
  why = "no file under the asset roots";
  for (const auto& r : resources_->roots()) why += (&r == &resources_->roots().front() ? ": " : ", ") + r.string();
  return false;
}

bool Audio::Ready(std::string_view key, bool music) {
  std::string k(key);
  if (missing_.count(k)) return false;
  std::string cache = (music ? "m:" : "s:") + k;
  if (loaded_.count(cache)) return true;
  std::string why;
  bool ok = !k.empty() && LoadClip(k, music, why);
  if (k.empty()) why = "empty sound key";
  if (!ok) {
    missing_.insert(k);
    Log::Error("audio clip \"" + ResourcePath(k) + "\" can't be played: " + why);
    return false;
  }
  loaded_.insert(std::move(cache));
  return true;
}

float Audio::EffectiveSound(float volume) const { return sound_on_ ? Clamp01(volume) * master_sound_ : 0.f; }

float Audio::EffectiveMusicVolume() const {
  if (music_.key.empty() || !music_on_) return 0;
  return Clamp01(music_.volume) * master_music_;
}

float Audio::EffectiveLoopVolume(LoopId id) const {
  auto it = loops_.find(id);
  return it == loops_.end() ? 0.f : EffectiveSound(it->second.volume);
}

// A game left running for days plays sounds for days: only the latest are kept. Trimming half
// at a time keeps the cost of a play constant.
void Audio::Remember(std::vector<PlayedSound>& list, PlayedSound sound) {
  if (list.size() >= 2 * kPlayedKept) list.erase(list.begin(), list.begin() + static_cast<long>(kPlayedKept));
  list.push_back(std::move(sound));
}

// ---- effects

void Audio::PlaySound(std::string_view key, float volume) {
  if (!sound_on_ || paused_) return;
  if (!Ready(key, false)) return;
  Remember(played_, {std::string(key), now_, volume});
  DevicePlayOneShot(std::string(key), EffectiveSound(volume));
}

void Audio::PlaySoundDelayed(std::string_view key, double delay, float volume) {
  if (delay <= 0) {
    PlaySound(key, volume);
    return;
  }
  delayed_.push_back({now_ + delay, delayed_seq_++, std::string(key), volume});
}

void Audio::CancelDelayed() { delayed_.clear(); }

LoopId Audio::StartLoop(std::string_view key, float volume) {
  if (!Ready(key, false)) return kNoLoop;
  LoopId id = next_loop_++;
  loops_[id] = {std::string(key), volume};
  if (sound_on_ && !paused_) Remember(played_, {std::string(key), now_, volume});
  DeviceStartLoop(id, std::string(key), EffectiveSound(volume));
  return id;
}

void Audio::StopLoop(LoopId id, float fade_out) {
  auto it = loops_.find(id);
  if (it == loops_.end()) return;
  loops_.erase(it);
  DeviceStopLoop(id, std::max(0.f, fade_out));
}

void Audio::SetLoopVolume(LoopId id, float volume) {
  auto it = loops_.find(id);
  if (it == loops_.end()) return;
  it->second.volume = volume;
  DeviceSetLoopVolume(id, EffectiveSound(volume));
}

void Audio::StopAllSounds() {
  delayed_.clear();
  auto loops = std::move(loops_);
  loops_.clear();
  for (const auto& [id, loop] : loops) DeviceStopLoop(id, 0);
  DeviceStopOneShots();
}

bool Audio::Preload(std::string_view key) { return Ready(key, false); }

void Audio::ApplyLoopVolumes() {
  for (const auto& [id, loop] : loops_) DeviceSetLoopVolume(id, EffectiveSound(loop.volume));
}

// ---- music

void Audio::PlayMusic(std::string_view key, float volume, float fade) {
  if (key == music_.key && !key.empty()) {
    SetMusicVolume(volume);
    return;
  }
  if (!Ready(key, true)) return;
  fade = std::max(0.f, fade);
  bool replacing = !music_.key.empty();
  music_ = {std::string(key), volume, replacing ? fade / 2 : fade};
  Remember(music_played_, {music_.key, now_, volume});
  DevicePlayMusic(music_.key, EffectiveMusicVolume(), music_.fadeIn, replacing ? fade / 2 : 0.f);
}

void Audio::SetMusicVolume(float volume) {
  if (music_.key.empty()) return;
  music_.volume = volume;
  DeviceSetMusicVolume(EffectiveMusicVolume());
}

void Audio::StopMusic(float fade_out) {
  if (music_.key.empty()) return;
  music_ = {};
  DeviceStopMusic(std::max(0.f, fade_out));
}

// ---- switches

void Audio::SetSoundOn(bool on) {
  if (on == sound_on_) return;
  sound_on_ = on;
  // A muted output cuts what is sounding now, not only what comes later.
  if (!on) DeviceStopOneShots();
  ApplyLoopVolumes();
}

void Audio::SetMusicOn(bool on) {
  if (on == music_on_) return;
  music_on_ = on;
  DeviceSetMusicVolume(EffectiveMusicVolume());
}

void Audio::SetMasterSoundVolume(float v) {
  master_sound_ = Clamp01(v);
  ApplyLoopVolumes();
}

void Audio::SetMasterMusicVolume(float v) {
  master_music_ = Clamp01(v);
  DeviceSetMusicVolume(EffectiveMusicVolume());
}

void Audio::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  DevicePause(paused);
}

// ---- clock

void Audio::Advance(double dt) {
  if (dt > 0 && !paused_) now_ += dt;
  if (!delayed_.empty()) {
    // Fire in due order; a play fired here may queue another, which waits for a later frame.
    std::vector<Delayed> due;
    // Frame times summed up drift a little; 0.1 + 0.2 s of frames must fire a 0.3 s delay.
    const double due_by = now_ + 1e-6;
    auto split =
        std::stable_partition(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.due > due_by; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(delayed_.end()));
    delayed_.erase(split, delayed_.end());
    std::sort(due.begin(), due.end(),
              [](const Delayed& a, const Delayed& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (const auto& d : due) PlaySound(d.key, d.volume);
  }
  DeviceAdvance(dt);
}

// ---- records

std::map<LoopId, std::string> Audio::loops() const {
  std::map<LoopId, std::string> out;
  for (const auto& [id, loop] : loops_) out[id] = loop.key;
  return out;
}

int Audio::PlayCount(std::string_view key) const {
  return static_cast<int>(
      std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& p) { return p.key == key; }));
}

void Audio::ClearPlayed() {
  played_.clear();
  music_played_.clear();
}

}  // namespace eng
