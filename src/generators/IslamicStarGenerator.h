// A P-pointed star with spokes, interlaced outlines and a rosette, in the
// manner of geometric tilework. Stateless; called by the generate panel and
// cakeants-levels.
#pragma once

#include <cstdint>

#include "generators/GeneratorResult.h"

namespace cakeants {

struct IslamicStarConfig {
  int GridSize = 23;
  int StarPoints = 8;
  int ColorCount = 6;
  float FillDensity = 0.9f;
  std::int64_t Seed = -1;
};

struct IslamicStarGenerator {
  // Made for two colours or more; with one, every cell inside the radius takes it.
  static GeneratorResult Generate(const IslamicStarConfig& config);
};

}  // namespace cakeants
