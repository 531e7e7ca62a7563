/*
 * Scatters shapes over one wedge and colours each cell by the shape covering its mirror image
 * there. The shapes are drawn at random first; then every cell within the fill radius is folded
 * into the wedge and tested against them. The symmetry comes from the folding alone, so no shape
 * is ever copied.
 */
#include "generators/KaleidoscopeGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace cakeants {

GeneratorResult KaleidoscopeGenerator::Generate(const KaleidoConfig& config) {
  GeneratorRandom rng = GeneratorRandom::FromSeed(config.Seed);
  const int n = std::max(config.GridSize, 0);
  PictureStart start = StartPicture(n, config.ColorCount, rng);
  const std::vector<std::string>& keys = start.Keys;
  const int colorCount = static_cast<int>(keys.size());
  Grid& picture = start.Result.Picture;

  const double wedge = std::numbers::pi / std::max(config.MirrorCount, 1);
  const double half = n * 0.5;
  const int shapeCount = 5 + rng.NextInt(8);
  std::vector<Shape> shapes;
  for (int i = 0; i < shapeCount; ++i) {
    // Separate statements fix the order of the draws. u4 and u5 are taken for circles too, so a
    // shape's form does not shift the draws after it.
    const double u1 = rng.NextDouble();
    const double u2 = rng.NextDouble();
    const double u3 = rng.NextDouble();
    const int k = rng.NextInt(3);
    const double u4 = rng.NextDouble();
    const double u5 = rng.NextDouble();
    Shape shape;
    shape.dist = static_cast<float>(half * config.FillDensity * u1 * 0.9);
    shape.angle = static_cast<float>(wedge * u2);
    // On a grid of 23 the radius runs from 1.5 to about 4.4 cells.
    shape.radius = static_cast<float>(half * u3 * 0.25 + 1.5);
    shape.colorIdx = i % colorCount;
    shape.isRect = k == 0;
    shape.rectW = static_cast<float>(half * u4 * 0.2 + 1.0);
    shape.rectH = static_cast<float>(half * u5 * 0.2 + 1.0);
    shapes.push_back(shape);
  }

  const double a = (n - 1) / 2.0;
  const double fillRadius = n * 0.5 * config.FillDensity;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const double dy = r - a;
      const double dx = c - a;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > fillRadius) continue;
      // Fold the angle into the first wedge, mirrored in every second one.
      double g = std::fmod(CellAngle(dx, dy), 2.0 * wedge);
      if (g > wedge) g = 2.0 * wedge - g;
      const double x = d * std::cos(g);
      const double y = d * std::sin(g);
      int h = 0;
      for (const Shape& shape : shapes) {
        const double ox = x - shape.dist * std::cos(static_cast<double>(shape.angle));
        const double oy = y - shape.dist * std::sin(static_cast<double>(shape.angle));
        const bool covers = shape.isRect
                                ? std::abs(ox) < shape.rectW && std::abs(oy) < shape.rectH
                                : ox * ox + oy * oy < static_cast<double>(shape.radius) * shape.radius;
        if (covers) h = shape.colorIdx;  // the last covering shape wins
      }
      picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = keys[static_cast<std::size_t>(h)];
    }
  }
  // A member of a local is not moved implicitly; without std::move the picture and palette would
  // be copied.
  return std::move(start.Result);
}

}  // namespace cakeants
