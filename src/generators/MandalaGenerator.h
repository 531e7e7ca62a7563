// Round, rotationally symmetric pictures of concentric patterned rings, and
// the ring-and-slice filler for the empty cells of an existing picture.
// Stateless; called by the generate panel, the composer's "Sym" fill and
// cakeants-levels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "generators/ColorPool.h"
#include "generators/GeneratorResult.h"

namespace cakeants {

struct MandalaConfig {
  int GridSize = 21;
  int SymmetryOrder = 8;
  int RingCount = 5;
  int ColorCount = 5;
  float FillDensity = 0.8f;
  std::int64_t Seed = -1;  // negative: a new picture every call
};

enum class RingPattern { Solid = 0, Petals = 1, Dashed = 2, Diamonds = 3 };

struct RingDef {
  float InnerRadius = 0.0f;
  float OuterRadius = 0.0f;
  RingPattern Pattern = RingPattern::Solid;  // always Solid as built; the drawn pattern is chosen per ring
};

struct RingColors {
  std::vector<int> Primary;
  std::vector<int> Secondary;
};

struct MandalaGenerator {
  static constexpr const auto& COLOR_POOL = cakeants::COLOR_POOL;

  static std::vector<PaletteColor> GeneratePalette(int colorCount, GeneratorRandom& rng) {
    return cakeants::GeneratePalette(colorCount, rng);
  }

  static GeneratorResult Generate(const MandalaConfig& config);

  // Rings tiling the radius gridSize / 2, outer ones wider on average, each
  // varied by +-20 % (one NextDouble per ring, inner ring first).
  static std::vector<RingDef> ComputeRings(int ringCount, int gridSize, GeneratorRandom& rng);
  static RingColors AssignColorsToRings(int ringCount, int colorCount);
  // Whether a cell of a ring takes the ring's primary colour.
  static bool EvaluatePattern(RingPattern pattern, double localAngle, double normalizedDist, double distance,
                              const RingDef& ring, double sliceWidth, double ringWidth);
  // Colours only the empty cells of the size x size square of the picture
  // (cells the picture lacks are skipped) with palette keys in rings and
  // mirrored slices. Nothing happens with an empty palette or size < 1.
  static void FillSpace(cakeants::Grid& picture, int size, int symmetryOrder,
                        const std::vector<PaletteColor>& palette);
};

}  // namespace cakeants
