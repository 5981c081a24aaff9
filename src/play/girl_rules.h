#pragma once
// What the launcher girl does when play asks her for an animation. The rules only decide; the
// tracker plays the result on the skeleton "Anim/girl".
#include <string>
#include <vector>

namespace hexpop::play {

struct GirlStep {
  std::string name;
  bool loop = false;
  bool operator==(const GirlStep&) const = default;
};

struct GirlChoice {
  bool set = false;  // `now` replaces the current animation at once
  GirlStep now;
  std::vector<GirlStep> queued;  // played after the current (or the new) one, in order
  std::string voice;             // "" none, "shoot" the shooting-voice cycle, else a clip key
  bool ignored() const { return !set && queued.empty(); }
};

// current: the animation playing now; combo: the board's combo streak; shotsLeft: shots left.
GirlChoice ChooseGirlAnimation(const std::string& current, const std::string& request, bool loop, int combo,
                               int shotsLeft);

// The voice clip for an animation name ("" for none; "shoot" for the shooting-voice cycle).
std::string GirlVoice(const std::string& name);

// The shooting-voice cycle over six shots: the chance (out of 99) that shot `position` (0..5)
// speaks; the third and sixth never do.
int ShootVoiceChance(int position);

}  // namespace hexpop::play
