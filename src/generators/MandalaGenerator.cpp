/*
 * Builds a mandala from concentric rings, each split into mirrored slices where a pattern chooses
 * between the ring's two colours. Generate draws the palette, ring widths, patterns and rotation
 * in that order from one random generator, then finds ring and slice for each cell and asks
 * EvaluatePattern. FillSpace draws nothing at random: it colours the empty cells of an existing
 * picture by distance and slice, sharing only the slice folding with Generate.
 */
#include "generators/MandalaGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cakeants {
namespace {

// Local angle inside a slice, neighbouring slices mirrored.
double LocalAngle(double theta, double sliceWidth) {
  // With slices of 45 degrees, 100 lies 10 into slice 2 and stays 10, while 80 lies 35 into slice
  // 1 and is mirrored to 10. Both sides of a slice border thus get the same local angle and
  // patterns join up.
  const double slice = std::floor(theta / sliceWidth);
  double phi = theta - slice * sliceWidth;
  if (static_cast<long long>(slice) % 2 != 0) phi = sliceWidth - phi;
  return phi;
}

}  // namespace

std::vector<RingDef> MandalaGenerator::ComputeRings(int ringCount, int gridSize, GeneratorRandom& rng) {
  std::vector<RingDef> rings;
  if (ringCount <= 0) return rings;
  std::vector<double> weights;
  weights.reserve(static_cast<std::size_t>(ringCount));
  double sum = 0.0;
  for (int i = 0; i < ringCount; ++i) {
    // Weights grow outwards by 0.3 a ring, varied by a factor of 0.8 to 1.2. Dividing by their sum
    // makes the rings fill half the grid size: weights 1 and 1.3 on a grid of 23 put the borders
    // at 5 and 11.5.
    const double weight = (1.0 + 0.3 * i) * (0.8 + 0.4 * rng.NextDouble());
    weights.push_back(weight);
    sum += weight;
  }
  float inner = 0.0f;
  for (double weight : weights) {
    RingDef ring;
    // Starting at the very float the previous ring ended on leaves no gap for the half-open test
    // in Generate.
    ring.InnerRadius = inner;
    ring.OuterRadius = inner + static_cast<float>(gridSize * 0.5 * weight / sum);
    rings.push_back(ring);
    inner = ring.OuterRadius;
  }
  return rings;
}

RingColors MandalaGenerator::AssignColorsToRings(int ringCount, int colorCount) {
  RingColors colors;
  const int n = std::max(colorCount, 1);
  for (int i = 0; i < ringCount; ++i) {
    // The values are indices into the keys. With 5 colours the pairs run 0 and 1, 2 and 3, 4 and
    // 0, 1 and 2; with one colour both are 0 and the pattern cannot be seen.
    const int primary = (2 * i) % n;
    int secondary = (2 * i + 1) % n;
    if (secondary == primary) secondary = (secondary + 1) % n;
    colors.Primary.push_back(primary);
    colors.Secondary.push_back(secondary);
  }
  return colors;
}

bool MandalaGenerator::EvaluatePattern(RingPattern pattern, double localAngle, double normalizedDist,
                                       double distance, const RingDef& ring, double sliceWidth,
                                       double ringWidth) {
  switch (pattern) {
    case RingPattern::Petals: {
      // Full ring width in the middle of a slice, its middle tenth at the slice edges.
      const double p = (std::sin(-std::numbers::pi * localAngle / sliceWidth) + 1.0) * 0.45 * ringWidth;
      return ring.InnerRadius + p <= distance && distance <= ring.OuterRadius - p;
    }
    case RingPattern::Dashed:
      // Cuts the slice into thirds: the outer two take the primary colour, the middle one the
      // secondary.
      return static_cast<long long>(std::floor(localAngle / (sliceWidth / 3.0))) % 2 == 0;
    case RingPattern::Diamonds:
      // A diamond centred in the ring and slice. The sum is 0 at its middle and reaches 1 at the
      // midpoint of each side, so 0.85 keeps it clear of the borders.
      return 2.0 * std::abs(normalizedDist - 0.5) + 2.0 * std::abs(localAngle / sliceWidth - 0.5) < 0.85;
    case RingPattern::Solid:
    default: return true;
  }
}

GeneratorResult MandalaGenerator::Generate(const MandalaConfig& config) {
  GeneratorRandom rng = GeneratorRandom::FromSeed(config.Seed);
  const int n = std::max(config.GridSize, 0);
  PictureStart start = StartPicture(n, config.ColorCount, rng);
  const std::vector<std::string>& keys = start.Keys;
  const int colorCount = static_cast<int>(keys.size());
  Grid& picture = start.Result.Picture;

  const std::vector<RingDef> rings = ComputeRings(config.RingCount, n, rng);
  const RingColors colors = AssignColorsToRings(config.RingCount, colorCount);
  std::vector<RingPattern> patterns(rings.size(), RingPattern::Solid);
  // Starts at 1, so the innermost ring stays Solid.
  for (std::size_t k = 1; k < rings.size(); ++k) patterns[k] = static_cast<RingPattern>(rng.NextInt(4));

  const double sliceWidth = TWO_PI / std::max(config.SymmetryOrder, 1);
  // One draw turns the whole mandala by less than a slice.
  const double offset = rng.NextDouble() * sliceWidth;
  const double a = (n - 1) / 2.0;
  const double fillRadius = n * 0.5 * config.FillDensity;

  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const double dy = r - a;
      const double dx = c - a;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > fillRadius) continue;
      std::size_t k = 0;
      while (k < rings.size() && !(rings[k].InnerRadius <= d && d < rings[k].OuterRadius)) ++k;
      // Beyond the last ring, or with no rings at all, a cell stays empty.
      if (k == rings.size()) continue;
      // atan2 gives -pi to pi and the offset is below a full turn, so a single correction brings
      // the angle into range.
      double theta = std::atan2(dx, -dy) + offset;
      if (theta < 0.0)
        theta += TWO_PI;
      else if (theta >= TWO_PI)
        theta -= TWO_PI;
      const double phi = LocalAngle(theta, sliceWidth);
      const double ringWidth = static_cast<double>(rings[k].OuterRadius) - rings[k].InnerRadius;
      const double t = ringWidth <= 0.0 ? 0.5 : (d - rings[k].InnerRadius) / ringWidth;
      const bool primary = EvaluatePattern(patterns[k], phi, t, d, rings[k], sliceWidth, ringWidth);
      const int index = primary ? colors.Primary[k] : colors.Secondary[k];
      picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
          keys[static_cast<std::size_t>(index)];
    }
  }
  // A small fill radius or a ring count of 0 can leave the middle empty, so it gets the first key.
  if (n > 0) {
    std::string& centre = picture[static_cast<std::size_t>(n / 2)][static_cast<std::size_t>(n / 2)];
    if (centre.empty()) centre = keys[0];
  }
  return std::move(start.Result);
}

void MandalaGenerator::FillSpace(Grid& picture, int size, int symmetryOrder,
                                 const std::vector<PaletteColor>& palette) {
  if (palette.empty() || size < 1) return;
  const int n = static_cast<int>(palette.size());
  const double sliceWidth = TWO_PI / std::max(symmetryOrder, 1);
  const double half = size * 0.5;
  const double a = (size - 1) / 2.0;
  // The pattern is centred on size, not on the picture, so a smaller picture shows its top left
  // part.
  const int rows = std::min(size, static_cast<int>(picture.size()));
  for (int r = 0; r < rows; ++r) {
    auto& row = picture[static_cast<std::size_t>(r)];
    const int cols = std::min(size, static_cast<int>(row.size()));
    for (int c = 0; c < cols; ++c) {
      std::string& cell = row[static_cast<std::size_t>(c)];
      if (!cell.empty()) continue;
      const double theta = CellAngle(c - a, r - a);
      const double phi = LocalAngle(theta, sliceWidth);
      // Splits the way from centre to edge into as many bands as there are colours: with size 12
      // and 3 colours, a distance of 4.5 falls in band 2. Corners lie beyond half and give higher
      // bands, which the modulo below wraps.
      const int ring =
          static_cast<int>(std::floor(std::sqrt((r - a) * (r - a) + (c - a) * (c - a)) / half * n));
      const int third = static_cast<int>(std::floor(phi / sliceWidth * 3.0));
      // The middle third of a slice moves on to the next colour, which breaks the plain rings into
      // a pattern.
      const int shift = third % 2;
      cell = palette[static_cast<std::size_t>((ring + shift) % n)].Key;
    }
  }
}

}  // namespace cakeants
