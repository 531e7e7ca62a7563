/*
 * Generate first tabulates the radii and petal count of each ring, then sorts every cell by its
 * distance and angle from the centre into hub, lead or glass. Cells beyond the fill radius stay as
 * StartPicture left them.
 */
#include "generators/RoseWindowGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cakeants {

GeneratorResult RoseWindowGenerator::Generate(const RoseWindowConfig& config) {
  GeneratorRandom rng = GeneratorRandom::FromSeed(config.Seed);
  const int n = std::max(config.GridSize, 0);
  PictureStart start = StartPicture(n, config.ColorCount, rng);
  const std::vector<std::string>& keys = start.Keys;
  const int colorCount = static_cast<int>(keys.size());
  Grid& picture = start.Result.Picture;

  const double fillRadius = n * 0.5 * config.FillDensity;
  const double hub = 0.08 * fillRadius;
  const int ringCount = std::max(config.RingCount, 0);
  std::vector<double> inner;
  std::vector<double> outer;
  std::vector<double> petals;
  double weightSum = 0.0;
  // Outer rings get more width: four rings weigh 1, 1.3, 1.6 and 1.9, so the last takes 1.9 / 5.8
  // of the space outside the hub.
  for (int i = 0; i < ringCount; ++i) weightSum += 1.0 + 0.3 * i;
  double from = hub;
  // A double, so that doubling it over many rings cannot overflow an int.
  double petalCount = std::max(config.BasePetals, 1);
  for (int i = 0; i < ringCount; ++i) {
    inner.push_back(from);
    from += (fillRadius - hub) * (1.0 + 0.3 * i) / weightSum;
    outer.push_back(from);
    petals.push_back(petalCount);
    petalCount *= 2.0;
  }

  const int glassColors = colorCount - 2;
  const double a = (n - 1) / 2.0;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const double dy = r - a;
      const double dx = c - a;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > fillRadius) continue;
      std::string& cell = picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (d <= hub) {
        cell = keys[0];
        continue;
      }
      int index = 1 % colorCount;  // lead: ring and petal borders, or no ring
      std::size_t k = 0;
      while (k < inner.size() && !(inner[k] <= d && d < outer[k])) ++k;
      if (k < inner.size()) {
        const double theta = CellAngle(dx, dy);
        const double petalWidth = TWO_PI / petals[k];
        const double m = std::floor(theta / petalWidth);
        // 0 on the petal's middle line, 1 at its sides. Halfway between, shape is about 0.35 and
        // the glass ends at t = 0.57 instead of 0.88, which gives the petal its point.
        const double shape =
            std::pow(std::abs(theta - m * petalWidth - petalWidth / 2.0) / (petalWidth / 2.0), 1.5);
        const double t = (d - inner[k]) / (outer[k] - inner[k]);
        if (t > 0.12 && t < (1.0 - shape) * 0.88) {
          // Two steps per ring; the + 2 below skips the hub and lead keys while the palette has
          // more than two.
          int x = (2 * static_cast<int>(k)) % std::max(glassColors, 1);
          if (std::fmod(m, 2.0) != 0.0) x = ModOr(x + 3, glassColors);
          index = (x + 2) % colorCount;
        }
      }
      cell = keys[static_cast<std::size_t>(index)];
    }
  }
  return std::move(start.Result);
}

}  // namespace cakeants
