/*
 * Paints a star by comparing each cell's distance from the centre with two radii that zigzag in
 * opposite directions between inner and outer. One peaks in the middle of a sector and forms the
 * points, the other peaks at the sector edges. The first matching branch wins, so lines are tested
 * before the areas they cross. Only the palette is random.
 */
#include "generators/IslamicStarGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace cakeants {

GeneratorResult IslamicStarGenerator::Generate(const IslamicStarConfig& config) {
  GeneratorRandom rng = GeneratorRandom::FromSeed(config.Seed);
  const int n = std::max(config.GridSize, 0);
  PictureStart start = StartPicture(n, config.ColorCount, rng);
  const std::vector<std::string>& keys = start.Keys;
  const int colorCount = static_cast<int>(keys.size());
  Grid& picture = start.Result.Picture;

  const int points = std::max(config.StarPoints, 1);
  const double fillRadius = n * 0.5 * config.FillDensity;
  const double outer = 0.9 * fillRadius;
  const double inner = outer * std::cos(std::numbers::pi / points) * 0.5;
  const double spread = outer - inner;
  const double sector = TWO_PI / points;
  const double line = 0.04 * fillRadius;
  const int others = colorCount - 1;  // colours after the outline colour
  const double a = (n - 1) / 2.0;

  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const double dy = r - a;
      const double dx = c - a;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > fillRadius) continue;
      const double theta = CellAngle(dx, dy);
      const int m = static_cast<int>(std::floor(theta / sector));
      // Angular distance from the middle of the sector, which makes both halves of a point alike:
      // with 8 points and theta at 30 degrees, m is 0 and g is 7.5 degrees.
      const double g = std::abs(theta - m * sector - sector / 2.0);
      const double ramp =
          spread * g / (sector / 2.0);  // 0 in the middle of a sector, the spread at its edges
      int index = 0;
      if (g < 0.03 && d < outer) {
        index = 0;  // spoke
      } else if (std::abs(d - (outer - ramp)) < line) {
        index = 0;  // outer outline
      } else if (std::abs(d - (inner + ramp)) < line && d > inner) {
        index = 0;  // inner outline
      } else if (d < 0.6 * inner) {
        index = (m + 1) % colorCount;  // rosette
      } else if (d < outer - ramp) {
        index = 1 + ModOr(m, others);  // star body
      } else if (outer - ramp < d && d < inner + ramp) {
        index = 1 + ModOr(m + points / 2, others);  // interlace
      } else {
        index = colorCount - 1;  // background
      }
      // With a single colour, others is 0 and ModOr returns its argument unchanged, so this modulo
      // is what keeps the index inside keys.
      picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
          keys[static_cast<std::size_t>(index % colorCount)];
    }
  }
  return std::move(start.Result);
}

}  // namespace cakeants
