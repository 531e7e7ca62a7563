// The pattern space fillers: Voronoi mosaic, tiled pixel sprites, maze,
// spiral arms, waves, fractals and knotwork in the palette's colours, each
// written into the empty cells only. Called by the composer's fill buttons.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/LevelDef.h"
#include "model/PaletteColor.h"

namespace cakeants {

struct PatternFillGenerator {
  using Filler = void (*)(cakeants::Grid& picture, int rows, int cols,
                          const std::vector<PaletteColor>& palette, std::int64_t seed);

  // Each leaves the picture alone when the palette is empty.
  static void FillMosaic(cakeants::Grid& picture, int rows, int cols,
                         const std::vector<PaletteColor>& palette, std::int64_t seed);
  static void FillPixelArt(cakeants::Grid& picture, int rows, int cols,
                           const std::vector<PaletteColor>& palette, std::int64_t seed);
  // Passages keys[1], walls keys[0], junctions keys[2] (all mod the palette
  // size). The smallest maze is 2 x 2 cells drawn on rows and columns 0 ... 2;
  // on a smaller picture the part that does not fit is left out.
  static void FillMaze(cakeants::Grid& picture, int rows, int cols, const std::vector<PaletteColor>& palette,
                       std::int64_t seed);
  static void FillSpiral(cakeants::Grid& picture, int rows, int cols,
                         const std::vector<PaletteColor>& palette, std::int64_t seed);
  static void FillWave(cakeants::Grid& picture, int rows, int cols, const std::vector<PaletteColor>& palette,
                       std::int64_t seed);
  static void FillFractal(cakeants::Grid& picture, int rows, int cols,
                          const std::vector<PaletteColor>& palette, std::int64_t seed);
  static void FillCelticKnot(cakeants::Grid& picture, int rows, int cols,
                             const std::vector<PaletteColor>& palette, std::int64_t seed);

  // Copies every non-empty temp cell into the picture where the picture cell is empty.
  static void WriteEmpty(cakeants::Grid& picture, const cakeants::Grid& temp, int rows, int cols);

  // The filler the composer names "mosaic", "pixel", "maze", "spiral", "wave",
  // "fractal" or "celtic"; null for any other name.
  static Filler ByName(std::string_view name);
};

}  // namespace cakeants
