// The tribal space filler: horizontal bands from the top down, each a solid
// stripe or one of nine repeating motifs in three neighbouring palette
// colours, written into the empty cells only. Called by the composer's "Tribal".
#pragma once

#include <cstdint>
#include <vector>

#include "model/LevelDef.h"
#include "model/PaletteColor.h"

namespace cakeants {

struct TribalGenerator {
  enum class Motif {
    Zigzag = 0,
    Triangles = 1,
    Diamonds = 2,
    Dots = 3,
    XCross = 4,
    Chevrons = 5,
    Sawtooth = 6,
    Solid = 7,
    SteppedDiamonds = 8,
    Arrows = 9
  };

  static void FillSpace(cakeants::Grid& picture, int rows, int cols, const std::vector<PaletteColor>& palette,
                        std::int64_t seed);
};

}  // namespace cakeants
