#pragma once
// Sound effects and music. The SDL back end plays them; the silent one only keeps track.
#include <string>
#include <vector>

namespace eng {

class Audio {
 public:
  virtual ~Audio() = default;
};

class SilentAudio final : public Audio {};

}  // namespace eng
