#include "generators/GeneratorRandom.h"

#include <atomic>
#include <chrono>
#include <random>

namespace cakeants {

GeneratorRandom GeneratorRandom::FromSeed(std::int64_t seed) {
  if (seed >= 0) return GeneratorRandom(static_cast<std::uint64_t>(seed));
  // Two calls within one clock tick must still differ, hence the counter.
  static std::atomic<std::uint64_t> calls{0};
  std::uint64_t mixed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  mixed ^= static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 1;
  mixed += (calls.fetch_add(1) + 1) * 0xD1B54A32D192ED03ull;
  try {
    std::random_device device;
    mixed ^= static_cast<std::uint64_t>(device()) << 32;
  } catch (...) {
    // No entropy source: the clock and the counter are enough here.
  }
  GeneratorRandom scramble(mixed);
  return GeneratorRandom(scramble.NextU64());
}

std::uint64_t GeneratorRandom::NextU64() {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int GeneratorRandom::NextInt(int n) {
  if (n <= 0) return 0;
  // Lemire's multiply-and-reject: the top 32 bits of a draw scaled by n, with
  // the few low products that would favour small results drawn again.
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  std::uint64_t product = (NextU64() >> 32) * range;
  std::uint32_t low = static_cast<std::uint32_t>(product);
  if (low < range) {
    const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - range) % range);
    while (low < threshold) {
      product = (NextU64() >> 32) * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(product >> 32);
}

double GeneratorRandom::NextDouble() {
  return static_cast<double>(NextU64() >> 11) * 0x1.0p-53;
}

}  // namespace cakeants
