// The seeded random generator each picture generator and space filler makes
// for itself. SplitMix64 over a 64-bit state with both draws written out in
// integer arithmetic, so a seed gives the same numbers on every platform.
#pragma once

#include <cstdint>

namespace cakeants {

class GeneratorRandom {
 public:
  explicit GeneratorRandom(std::uint64_t seed) : state(seed) {}

  // A seed of 0 or more is used as it is; a negative one means "no fixed
  // seed" and takes one from the clock and the system's entropy source.
  static GeneratorRandom FromSeed(std::int64_t seed);

  std::uint64_t NextU64();
  // Uniform in [0, n) without bias; 0 when n <= 0.
  int NextInt(int n);
  // Uniform in [0, 1) in steps of 2^-53.
  double NextDouble();

 private:
  std::uint64_t state = 0;
};

}  // namespace cakeants
