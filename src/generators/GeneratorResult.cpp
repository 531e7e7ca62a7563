/*
 * Sets up a generator's canvas and colours in one step, taking the palette from the caller's rng
 * so that later draws continue the same sequence.
 */
#include "generators/GeneratorResult.h"

#include <algorithm>

#include "generators/ColorPool.h"

namespace cakeants {

PictureStart StartPicture(int size, int colorCount, GeneratorRandom& rng) {
  PictureStart start;
  const std::size_t side = static_cast<std::size_t>(std::max(size, 0));
  // A size of zero or below leaves no rows, but the palette is still drawn.
  start.Result.Picture.assign(side, std::vector<std::string>(side));
  start.Result.Palette = GeneratePalette(std::clamp(colorCount, 1, static_cast<int>(COLOR_POOL.size())), rng);
  for (const PaletteColor& entry : start.Result.Palette) start.Keys.push_back(entry.Key);
  return start;
}

}  // namespace cakeants
