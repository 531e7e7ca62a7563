// The geometric space filler: stripes, blocks of a recursive space partition,
// nested frames, checks, diagonal bands and quadrants in the palette's
// colours, written into the empty cells only. Called by the composer's "Geo".
#pragma once

#include <cstdint>
#include <vector>

#include "generators/GeneratorResult.h"

namespace cakeants {

enum class GeoPattern {
  Random = 0,
  Stripes = 1,
  Blocks = 2,
  Nested = 3,
  Checker = 4,
  Diagonal = 5,
  Quadrants = 6
};

struct GeoConfig {
  int Rows = 14;
  int Cols = 12;
  int ColorCount = 3;
  GeoPattern Pattern = GeoPattern::Random;
  std::int64_t Seed = -1;
};

struct GeometricGenerator {
  // Random is replaced by one of the six patterns (the first draw).
  static void FillSpace(cakeants::Grid& picture, int rows, int cols, GeoPattern pattern,
                        const std::vector<PaletteColor>& palette, std::int64_t seed);
  // The same patterns on a new Rows x Cols picture; the palette of ColorCount
  // pool colours is drawn first, the pattern after it from the same generator.
  static GeneratorResult Generate(const GeoConfig& config);
};

}  // namespace cakeants
