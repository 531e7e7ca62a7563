/*
 * Draws a palette by shuffling the pool's indexes with the caller's generator. The whole pool is
 * shuffled whatever the count, so from the same generator state a larger count only extends the
 * palette a smaller one gives.
 */
#include "generators/ColorPool.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

namespace cakeants {

std::vector<PaletteColor> GeneratePalette(int colorCount, GeneratorRandom& rng) {
  std::array<int, COLOR_POOL.size()> order{};
  std::iota(order.begin(), order.end(), 0);
  for (int i = static_cast<int>(order.size()) - 1; i >= 1; --i) {
    const int j = rng.NextInt(i + 1);
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  }
  // Keeps the loop inside order: 40 gives 30 colours, -1 gives none.
  const int count = std::clamp(colorCount, 0, static_cast<int>(order.size()));
  std::vector<PaletteColor> palette;
  palette.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const PoolColor& pool = COLOR_POOL[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
    palette.push_back(PaletteColor{std::string(pool.Key), std::string(pool.Fill), std::string(pool.Dark),
                                   std::string(pool.Light)});
  }
  return palette;
}

}  // namespace cakeants
