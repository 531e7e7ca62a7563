// A small seedable random generator (xoshiro128**). Generators and tests own
// their own; the engine's shared one is EngineRandom(), seeded from --seed.
#pragma once

#include <cstdint>

namespace cakeants {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull);

  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();

  // Uniform in [0, 1], both ends included.
  float Value();
  // Uniform in [lo, hi], both ends included.
  float Range(float lo, float hi);
  // Uniform integer in [lo, hi); returns lo when hi <= lo.
  int Range(int lo, int hi);

 private:
  std::uint32_t s[4] = {};
};

// The engine's shared generator.
Random& EngineRandom();

}  // namespace cakeants
