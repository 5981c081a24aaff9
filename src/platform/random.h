#pragma once
// The one seedable random source behind every draw of the game.
// Integer ranges are "from lo up to hi, hi excluded"; the sequence depends only on the seed
// (our own generator and reductions, so it is the same on every platform and library).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  uint64_t NextU64();
  // Uniform integer in [lo, hi); returns lo when hi <= lo.
  int Range(int lo, int hi);
  // Uniform float in [lo, hi).
  float Range(float lo, float hi);
  float Value() { return Range(0.0f, 1.0f); }
  // Index drawn with the given non-negative weights. Throws std::invalid_argument (naming
  // `what`) for an empty list, a negative weight, or weights that sum to zero or less.
  size_t Weighted(std::span<const int> weights, const std::string& what = "weights");
  // k distinct values from [lo, hi) in draw order (k is clamped to the range size).
  std::vector<int> Distinct(int lo, int hi, int k);

  // The running engine's source.
  static Random& Global();

 private:
  uint64_t seed_ = 1;
  uint64_t s_[4]{};
};

}  // namespace eng
