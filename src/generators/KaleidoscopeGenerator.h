// Random circles and rectangles in one wedge, mirrored round the centre into
// a kaleidoscope. Stateless; called by the generate panel and cakeants-levels.
#pragma once

#include <cstdint>

#include "generators/GeneratorResult.h"

namespace cakeants {

struct KaleidoConfig {
  int GridSize = 23;
  int MirrorCount = 3;
  int ColorCount = 8;
  float FillDensity = 0.85f;
  std::int64_t Seed = -1;
};

struct KaleidoscopeGenerator {
  // One shape in the fundamental wedge; dist and angle place its centre.
  struct Shape {
    float dist = 0.0f;
    float angle = 0.0f;
    float radius = 0.0f;
    int colorIdx = 0;
    bool isRect = false;
    float rectW = 0.0f;  // half extents of a rectangle
    float rectH = 0.0f;
  };

  // Every cell within the fill radius is coloured (keys[0] where no shape covers it).
  static GeneratorResult Generate(const KaleidoConfig& config);
};

}  // namespace cakeants
