/*
 * Spreads a 64-bit seed over four state words and steps them once per number drawn. Value and both
 * Range overloads draw through NextU32, so the same seed and order of calls repeat the same
 * sequence.
 */
#include "core/Random.h"

namespace cakeants {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be 1 to 31, since 0 would shift by the full 32 bits, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

}  // namespace

Random::Random(std::uint64_t seed) {
  Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  const std::uint64_t a = SplitMix64(x);
  const std::uint64_t b = SplitMix64(x);
  s[0] = static_cast<std::uint32_t>(a);
  s[1] = static_cast<std::uint32_t>(a >> 32);
  s[2] = static_cast<std::uint32_t>(b);
  s[3] = static_cast<std::uint32_t>(b >> 32);
  // From an all-zero state the generator would return nothing but zeros.
  if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

std::uint32_t Random::NextU32() {
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

float Random::Value() {
  // 2^24 + 1 equally likely steps so that both 0 and 1 can come out.
  constexpr std::uint32_t STEPS = (1u << 24) + 1u;
  // The high half of the product scales the draw to 0..2^24: 0x80000000 gives 8388608, which
  // becomes 0.5.
  const std::uint32_t k = static_cast<std::uint32_t>((static_cast<std::uint64_t>(NextU32()) * STEPS) >> 32);
  return static_cast<float>(k) / static_cast<float>(1u << 24);
}

float Random::Range(float lo, float hi) {
  return lo + (hi - lo) * Value();
}

int Random::Range(int lo, int hi) {
  // Nothing is drawn here, so an empty range leaves the sequence where it was.
  if (hi <= lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  const std::uint64_t k = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(lo + static_cast<std::int64_t>(k));
}

Random& EngineRandom() {
  static Random shared;
  return shared;
}

}  // namespace cakeants
