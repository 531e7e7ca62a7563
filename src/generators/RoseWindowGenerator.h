// A rose window: a hub and rings of petals whose number doubles from ring to
// ring, lead lines between them. Stateless; called by the generate panel and
// cakeants-levels.
#pragma once

#include <cstdint>

#include "generators/GeneratorResult.h"

namespace cakeants {

struct RoseWindowConfig {
  int GridSize = 25;
  int RingCount = 4;
  int ColorCount = 6;
  int BasePetals = 4;
  float FillDensity = 0.9f;
  std::int64_t Seed = -1;
};

struct RoseWindowGenerator {
  // keys[0] is the hub, keys[1] the lead lines, the others the glass.
  static GeneratorResult Generate(const RoseWindowConfig& config);
};

}  // namespace cakeants
