#include "platform/random.h"

#include "platform/engine.h"

namespace eng {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  for (auto& s : s_) s = SplitMix(x);
}

uint64_t Random::NextU64() {  // xoshiro256**
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection sampling: no modulo bias.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t v;
  do v = NextU64();
  while (v >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(v % span));
}

float Random::Range(float lo, float hi) {
  if (!(hi > lo)) return lo;
  const double u = static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0);
  float v = static_cast<float>(lo + (hi - lo) * u);
  return v < hi ? v : lo;
}

size_t Random::Weighted(std::span<const int> weights, const std::string& what) {
  if (weights.empty()) throw std::invalid_argument(what + ": weighted draw from an empty list");
  int64_t total = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] < 0) throw std::invalid_argument(what + ": negative weight at index " + std::to_string(i));
    total += weights[i];
  }
  if (total <= 0) throw std::invalid_argument(what + ": weights sum to zero");
  const uint64_t span = static_cast<uint64_t>(total);
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t v;
  do v = NextU64();
  while (v >= limit);
  int64_t r = static_cast<int64_t>(v % span);
  for (size_t i = 0; i < weights.size(); ++i) {
    r -= weights[i];
    if (r < 0) return i;
  }
  return weights.size() - 1;
}

std::vector<int> Random::Distinct(int lo, int hi, int k) {
  std::vector<int> pool;
  for (int v = lo; v < hi; ++v) pool.push_back(v);
  std::vector<int> out;
  while (k-- > 0 && !pool.empty()) {
    size_t i = static_cast<size_t>(Range(0, static_cast<int>(pool.size())));
    out.push_back(pool[i]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return out;
}

Random& Random::Global() { return Engine::Get().random(); }

}  // namespace eng
