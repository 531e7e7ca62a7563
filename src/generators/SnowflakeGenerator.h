// Six branching arms round a core disc, like a snowflake. Stateless; called
// by the generate panel and cakeants-levels.
#pragma once

#include <cstdint>
#include <vector>

#include "generators/GeneratorResult.h"

namespace cakeants {

struct SnowflakeConfig {
  int GridSize = 25;
  int BranchDepth = 3;
  int ColorCount = 5;
  float ArmWidth = 1.5f;
  float FillDensity = 0.85f;
  std::int64_t Seed = -1;
};

struct SnowflakeGenerator {
  // Each arm makes four sub-arms, so the work grows as 4^depth; deeper
  // branching is cut here (the panel offers 1 to 4).
  static constexpr int MAX_BRANCH_DEPTH = 8;
  static constexpr int DEPTH_NONE = -1;
  static constexpr int DEPTH_CORE = -2;

  static GeneratorResult Generate(const SnowflakeConfig& config);

  // Working grids of one picture, size x size each, row-major.
  struct Canvas {
    int size = 0;
    std::vector<bool> filled;
    std::vector<int> depth;  // DEPTH_NONE, DEPTH_CORE or the shallowest arm depth
  };

  // Draws one arm of the given depth from (startRow, startCol), angle 0
  // towards row 0, and (below maxDepth) two branches each at its middle and
  // its tip, depth first. One NextDouble per arm, before anything else.
  static void RasterizeArm(Canvas& canvas, double startRow, double startCol, double angleDeg, double length,
                           double width, int depth, int maxDepth, double shrink, GeneratorRandom& rng);
};

}  // namespace cakeants
