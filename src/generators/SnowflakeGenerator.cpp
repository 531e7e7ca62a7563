/*
 * Generate draws six arms onto a shared Canvas, which records for each cell whether it is filled
 * and at what branch depth, and then turns those depths into palette keys. RasterizeArm calls
 * itself for the side branches. The core is stamped after the arms because it must overwrite their
 * depths.
 */
#include "generators/SnowflakeGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Rounding.h"

namespace cakeants {

// Walks from the start point in unit steps, angle 0 pointing up and larger angles turning
// clockwise, and sets off a pair of branches halfway and at the tip.
void SnowflakeGenerator::RasterizeArm(Canvas& canvas, double startRow, double startCol, double angleDeg,
                                      double length, double width, int depth, int maxDepth, double shrink,
                                      GeneratorRandom& rng) {
  const double radians = angleDeg * std::numbers::pi / 180.0;
  const double s = std::sin(radians);
  const double c = std::cos(radians);
  // Halves go to the even neighbour, so an arm of 12.5 takes 12 steps.
  const int steps = RoundToInt(length);
  // Drawn before the early return, so a call uses one number even when it draws nothing.
  const double u = rng.NextDouble();
  if (steps < 0) return;

  const double spread = 50.0 + 20.0 * u;
  const double branchLength = length * shrink;
  const double branchWidth = width * 0.7;
  // Never under 0.5, so that deep, thin branches still mark cells.
  const double halfWidth = std::max((1.0 - 0.2 * depth) * width, 0.5);
  const int reach = static_cast<int>(std::ceil(halfWidth));

  for (int h = 0; h <= steps; ++h) {
    const double row = startRow - c * h;
    const double col = startCol + s * h;
    for (int i = -reach; i <= reach; ++i) {
      for (int j = -reach; j <= reach; ++j) {
        // At angle 0 this is just |j|, the sideways distance; along the axis the stamp runs on
        // past both ends by reach.
        if (std::abs(s * i + c * j) > halfWidth) continue;  // farther from the arm's axis
        const int rr = RoundToInt(row + i);
        const int cc = RoundToInt(col + j);
        if (rr < 0 || cc < 0 || rr >= canvas.size || cc >= canvas.size) continue;
        const std::size_t at = static_cast<std::size_t>(rr) * static_cast<std::size_t>(canvas.size) +
                               static_cast<std::size_t>(cc);
        canvas.filled[at] = true;
        // The lowest depth wins, so a branch crossing its parent arm does not recolour it,
        // whichever is drawn first.
        if (canvas.depth[at] == DEPTH_NONE || depth < canvas.depth[at]) canvas.depth[at] = depth;
      }
    }
    if (depth < maxDepth && (h == steps || h == steps / 2)) {
      RasterizeArm(canvas, row, col, angleDeg + spread, branchLength, branchWidth, depth + 1, maxDepth,
                   shrink, rng);
      RasterizeArm(canvas, row, col, angleDeg - spread, branchLength, branchWidth, depth + 1, maxDepth,
                   shrink, rng);
    }
  }
}

GeneratorResult SnowflakeGenerator::Generate(const SnowflakeConfig& config) {
  GeneratorRandom rng = GeneratorRandom::FromSeed(config.Seed);
  const int n = std::max(config.GridSize, 0);
  PictureStart start = StartPicture(n, config.ColorCount, rng);
  const std::vector<std::string>& keys = start.Keys;
  const int colorCount = static_cast<int>(keys.size());
  Grid& picture = start.Result.Picture;

  Canvas canvas;
  canvas.size = n;
  canvas.filled.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), false);
  canvas.depth.assign(canvas.filled.size(), DEPTH_NONE);

  const double a = (n - 1) / 2.0;
  const double fillRadius = n * 0.5 * config.FillDensity;
  // One call can start four more, so depth 3 already means 1 + 4 + 16 + 64 = 85 calls per arm; the
  // cap bounds that growth.
  const int maxDepth = std::min(config.BranchDepth, MAX_BRANCH_DEPTH);
  for (int arm = 0; arm < 6; ++arm)
    RasterizeArm(canvas, a, a, 60.0 * arm, fillRadius, config.ArmWidth, 0, maxDepth, 0.55, rng);

  // A side of 50 gives a core radius of 3; small pictures keep 2.
  const double coreRadius = std::max(0.06 * n, 2.0);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const std::size_t at =
          static_cast<std::size_t>(r) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c);
      const double d = std::sqrt((r - a) * (r - a) + (c - a) * (c - a));
      if (d <= coreRadius) {
        canvas.filled[at] = true;
        canvas.depth[at] = DEPTH_CORE;
      }
      // Branch tips may reach past the fill radius; like every generator's
      // picture, the snowflake stays inside it.
      if (d > fillRadius) continue;
      // Gaps take the last key and the core the first; arms at depth 0 take key 1, their branches
      // key 2, and so on round the palette.
      std::string& cell = picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (!canvas.filled[at])
        cell = keys[static_cast<std::size_t>(colorCount - 1)];
      else if (canvas.depth[at] == DEPTH_CORE)
        cell = keys[0];
      else
        cell = keys[static_cast<std::size_t>((canvas.depth[at] + 1) % colorCount)];
    }
  }
  return std::move(start.Result);
}

}  // namespace cakeants
