/*
 * Colours a rectangle by turning each cell's position into a palette index or, for Blocks, by
 * cutting it into ever smaller rectangles. DrawPattern serves both entry points: FillSpace lets it
 * draw on a scratch picture and copies the result into empty cells, while Generate lets it draw on
 * the new picture directly. One random generator runs through a whole call, so adding or
 * reordering draws changes the picture a seed gives. DrawPattern needs at least one key, hence the
 * early return for an empty palette and the lower bound of 1 on the colour count.
 */
#include "generators/GeometricGenerator.h"

#include <algorithm>
#include <array>
#include <utility>

#include "generators/ColorPool.h"
#include "generators/FillerCanvas.h"

namespace cakeants {
namespace {

// Cuts a region in two recursively and paints the final pieces. The counter runs on across them,
// so consecutive pieces take consecutive keys. It holds references, so the picture, keys and
// generator must outlive it.
struct Partition {
  Grid& temp;
  const std::vector<std::string>& keys;
  GeneratorRandom& rng;
  int counter = 0;

  void Fill(int top, int left, int h, int w) {
    const std::string& key = keys[static_cast<std::size_t>(counter % static_cast<int>(keys.size()))];
    ++counter;
    for (int i = top; i < top + h; ++i)
      for (int j = left; j < left + w; ++j)
        temp[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = key;
  }

  // Regions are finished top or left part first, so the colours follow that order.
  // The depth drops by one per level and starts at 5 at most.
  void Split(int top, int left, int h, int w, int depth) {
    if (depth <= 0 || (h <= 2 && w <= 2)) return Fill(top, left, h, w);
    bool rows = false;
    // The longer side is cut, a square by coin toss. Both parts must keep 2 cells or more, so a
    // side of 3 or less ends the recursion.
    if (w < h) {
      if (h <= 3) return Fill(top, left, h, w);
      rows = true;
    } else if (w > h) {
      if (w <= 3) return Fill(top, left, h, w);
    } else {
      rows = rng.NextInt(2) == 0;
      if ((rows && h <= 3) || (!rows && w <= 3)) return Fill(top, left, h, w);
    }
    if (rows) {
      // For h = 10 the draw is 0 to 6 and the cut 2 to 8; for h = 4 only a cut of 2 is possible.
      const int cut = 2 + rng.NextInt(h - 3);
      Split(top, left, cut, w, depth - 1);
      Split(top + cut, left, h - cut, w, depth - 1);
    } else {
      const int cut = 2 + rng.NextInt(w - 3);
      Split(top, left, h, cut, depth - 1);
      Split(top, left + cut, h, w - cut, depth - 1);
    }
  }
};

// Draws the pattern over the whole temporary picture.
void DrawPattern(Grid& temp, int rows, int cols, GeoPattern pattern, const std::vector<std::string>& keys,
                 GeneratorRandom& rng) {
  const int n = static_cast<int>(keys.size());
  if (pattern == GeoPattern::Random) pattern = static_cast<GeoPattern>(1 + rng.NextInt(6));
  const auto set = [&](int i, int j, int index) {
    temp[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
        keys[static_cast<std::size_t>(index % n)];
  };
  switch (pattern) {
    case GeoPattern::Stripes: {
      const bool vertical = rng.NextInt(2) == 1;
      // Over 14 rows with 3 colours a stripe is 4 high, and rows 12 and 13 return to the first
      // colour through the modulo in set.
      const int width = std::max((vertical ? cols : rows) / n, 2);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) set(i, j, (vertical ? j : i) / width);
      break;
    }
    case GeoPattern::Blocks: {
      const int depth = 3 + rng.NextInt(3);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) set(i, j, 0);
      Partition partition{temp, keys, rng};
      partition.Split(0, 0, rows, cols, depth);
      break;
    }
    case GeoPattern::Nested:
      // The distance to the nearest edge numbers the frames, the outermost being 0.
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) set(i, j, std::min({i, rows - 1 - i, j, cols - 1 - j}));
      break;
    case GeoPattern::Checker: {
      const int s = 2 + rng.NextInt(4);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) set(i, j, i / s + j / s);
      break;
    }
    case GeoPattern::Diagonal: {
      const bool rising = rng.NextInt(2) == 1;
      const int band = std::max(std::max(rows, cols) / n, 2);
      // When rising, cells with equal i + j share a band, so bands climb to the right; otherwise
      // columns count from the right edge, which mirrors them.
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) set(i, j, ((rising ? j : cols - 1 - j) + i) / band);
      break;
    }
    case GeoPattern::Quadrants: {
      // With fewer than four colours the start indices repeat, for example 0, 1, 2, 0 for three.
      // The shuffle below decides which quadrant gets which.
      std::array<int, 4> q{0 % n, 1 % n, 2 % n, 3 % n};
      for (int k = 3; k >= 1; --k)
        std::swap(q[static_cast<std::size_t>(k)], q[static_cast<std::size_t>(rng.NextInt(k + 1))]);
      const bool byColumn = rng.NextInt(2) == 1;
      const int band = std::max(std::max(rows, cols) / (n + 2), 2);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
          // 0 is top left, 1 top right, 2 bottom left and 3 bottom right; the bands step on from
          // the quadrant's start index.
          const int quadrant = (j >= cols / 2 ? 1 : 0) + (i >= rows / 2 ? 2 : 0);
          set(i, j, q[static_cast<std::size_t>(quadrant)] + (byColumn ? j : i) / band);
        }
      break;
    }
    case GeoPattern::Random: break;
  }
}

}  // namespace

void GeometricGenerator::FillSpace(Grid& picture, int rows, int cols, GeoPattern pattern,
                                   const std::vector<PaletteColor>& palette, std::int64_t seed) {
  // The composer never calls this with an empty palette; it would leave the picture alone anyway.
  if (palette.empty() || rows < 1 || cols < 1) return;
  GeneratorRandom rng = GeneratorRandom::FromSeed(seed);
  Grid temp = BlankPicture(rows, cols);
  DrawPattern(temp, rows, cols, pattern, PaletteKeys(palette), rng);
  CopyIntoEmptyCells(picture, temp, rows, cols);
}

GeneratorResult GeometricGenerator::Generate(const GeoConfig& config) {
  GeneratorRandom rng = GeneratorRandom::FromSeed(config.Seed);
  GeneratorResult result;
  result.Picture = BlankPicture(config.Rows, config.Cols);
  result.Palette =
      GeneratePalette(std::clamp(config.ColorCount, 1, static_cast<int>(COLOR_POOL.size())), rng);
  if (!result.Picture.empty())
    DrawPattern(result.Picture, config.Rows, config.Cols, config.Pattern, PaletteKeys(result.Palette), rng);
  return result;
}

}  // namespace cakeants
