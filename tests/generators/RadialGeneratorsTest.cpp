/*
 * Tests the generators that work outward from the centre: kaleidoscope, snowflake, Islamic star
 * and rose window. Symmetry is checked by turning or mirroring a whole picture and comparing it
 * with itself, the other rules by looking up single cells whose angle and distance are known. The
 * angle 0 points straight up and grows clockwise. RasterizeArm is also driven directly on an empty
 * canvas, because its rounding and its use of random draws affect everything drawn after it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GeneratorTestSupport.h"
#include "generators/IslamicStarGenerator.h"
#include "generators/KaleidoscopeGenerator.h"
#include "generators/RoseWindowGenerator.h"
#include "generators/SnowflakeGenerator.h"

namespace cakeants {
namespace {

using testing::At;
using testing::CentreDistance;
using testing::UsedKeys;

// A clockwise quarter turn: cell (r, c) moves to (c, n - 1 - r), so the top left corner lands at
// the top right. Only for square pictures, since n is taken from the rows alone.
Grid Rotated90(const Grid& picture) {
  const int n = static_cast<int>(picture.size());
  Grid out = testing::EmptyGrid(n, n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      out[static_cast<std::size_t>(c)][static_cast<std::size_t>(n - 1 - r)] = At(picture, r, c);
  return out;
}

// Swaps left and right by reversing each row; rows keep their order.
Grid Mirrored(const Grid& picture) {
  Grid out = picture;
  for (auto& row : out) std::reverse(row.begin(), row.end());
  return out;
}

TEST(KaleidoscopeGeneratorTest, ColoursTheWholeDiscWithItsSymmetry) {
  for (std::int64_t seed : {1, 2, 3}) {
    KaleidoConfig config;
    config.Seed = seed;
    config.MirrorCount = 4;  // eight wedges: a quarter turn maps the picture onto itself
    const GeneratorResult result = KaleidoscopeGenerator::Generate(config);
    const int n = config.GridSize;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        EXPECT_EQ(At(result.Picture, r, c).empty(), CentreDistance(n, r, c) > n * 0.5 * config.FillDensity)
            << r << "," << c;
    EXPECT_EQ(Rotated90(result.Picture), result.Picture) << seed;
    EXPECT_EQ(Mirrored(result.Picture), result.Picture) << seed;

    // The seed stays as it was. With wedges of 90 degrees a quarter turn may swap unlike wedges,
    // so only the half turn is required here.
    config.MirrorCount = 2;  // four wedges: a half turn and the vertical mirror
    const GeneratorResult two = KaleidoscopeGenerator::Generate(config);
    EXPECT_EQ(Rotated90(Rotated90(two.Picture)), two.Picture) << seed;
    EXPECT_EQ(Mirrored(two.Picture), two.Picture) << seed;
    // An upper bound only, since a palette colour need not occur in the picture.
    EXPECT_LE(UsedKeys(two.Picture).size(), static_cast<std::size_t>(config.ColorCount));
  }
}

// Both arrays are flat with cell (r, c) at r * size + c and must have size * size entries.
// DEPTH_NONE marks cells that no arm has reached.
SnowflakeGenerator::Canvas EmptyCanvas(int size) {
  SnowflakeGenerator::Canvas canvas;
  canvas.size = size;
  canvas.filled.assign(static_cast<std::size_t>(size * size), false);
  canvas.depth.assign(canvas.filled.size(), SnowflakeGenerator::DEPTH_NONE);
  return canvas;
}

TEST(SnowflakeGeneratorTest, ArmLengthIsRoundedHalfToEven) {
  struct Case {
    double length;
    int steps;
  };
  // Halves go to the even neighbour: 12.5 to 12, 13.5 to 14 and 0.5 to 0. std::lround would give
  // 13, 14 and 1 and so lengthen some arms by a cell.
  for (const Case c : {Case{12.5, 12}, Case{13.5, 14}, Case{12.4, 12}, Case{12.6, 13}, Case{0.5, 0}}) {
    SnowflakeGenerator::Canvas canvas = EmptyCanvas(40);
    GeneratorRandom rng(1);
    // Straight up from row 30 with the thinnest arm: one column, one row either side of each step.
    SnowflakeGenerator::RasterizeArm(canvas, 30, 20, 0, c.length, 0.5, 0, 0, 0.55, rng);
    // One past the last row, so the first filled cell replaces it.
    int top = 40;
    int count = 0;
    for (int r = 0; r < 40; ++r)
      for (int col = 0; col < 40; ++col)
        if (canvas.filled[static_cast<std::size_t>(r * 40 + col)]) {
          EXPECT_EQ(col, 20);
          top = std::min(top, r);
          ++count;
        }
    EXPECT_EQ(top, 30 - c.steps - 1) << c.length;
    // Steps 0 to c.steps make c.steps + 1 cells, and one more is filled at either end. For 12
    // steps that is rows 17 to 31, 15 cells.
    EXPECT_EQ(count, c.steps + 3) << c.length;
  }
}

TEST(SnowflakeGeneratorTest, ArmDrawsBeforeLookingAtItsLength) {
  SnowflakeGenerator::Canvas canvas = EmptyCanvas(5);
  GeneratorRandom rng(3);
  // A negative length paints nothing but still uses up one random number. Returning before the
  // draw would shift the stream for the arms that follow.
  SnowflakeGenerator::RasterizeArm(canvas, 2, 2, 0, -4.0, 1.0, 0, 2, 0.55, rng);
  EXPECT_EQ(std::count(canvas.filled.begin(), canvas.filled.end(), true), 0);
  GeneratorRandom fresh(3);
  fresh.NextDouble();
  EXPECT_EQ(rng.NextU64(), fresh.NextU64());
}

TEST(SnowflakeGeneratorTest, BranchDepthLimitsTheColours) {
  // Colours: core keys[0], depth d keys[d + 1], background keys[C - 1].
  for (int depth : {1, 2}) {
    SnowflakeConfig config;
    config.Seed = 5;
    config.BranchDepth = depth;
    // Six colours keep the background, keys[5], apart from the key that must be missing: keys[3]
    // at depth 1 and keys[4] at depth 2.
    config.ColorCount = 6;
    config.FillDensity = 1.0f;
    const GeneratorResult result = SnowflakeGenerator::Generate(config);
    const auto& keys = result.Palette;
    const std::set<std::string> used = UsedKeys(result.Picture);
    for (int d = 0; d <= depth; ++d) EXPECT_TRUE(used.count(keys[static_cast<std::size_t>(d + 1)].Key)) << d;
    EXPECT_FALSE(used.count(keys[static_cast<std::size_t>(depth + 2)].Key))
        << "branched deeper than " << depth;
    const int n = config.GridSize;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        const double d = CentreDistance(n, r, c);
        if (d <= 2.0) {
          EXPECT_EQ(At(result.Picture, r, c), keys[0].Key) << "core at " << r << "," << c;
        }
        if (d > n * 0.5) {
          EXPECT_TRUE(At(result.Picture, r, c).empty()) << r << "," << c;
        }
        if (d <= n * 0.5) {
          EXPECT_FALSE(At(result.Picture, r, c).empty()) << r << "," << c;
        }
      }
    // Arm 0 runs straight up the middle column.
    for (int r = 0; r < 10; ++r) EXPECT_EQ(At(result.Picture, r, 12), keys[1].Key) << r;
  }
}

TEST(SnowflakeGeneratorTest, CoreGrowsWithThePicture) {
  SnowflakeConfig config;
  config.Seed = 2;
  // In a smaller picture the 0.06 share would fall below 2, the core radius the previous test
  // expects, so the growth only shows at a larger size.
  config.GridSize = 50;  // 0.06 x 50 = 3 cells
  const GeneratorResult result = SnowflakeGenerator::Generate(config);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 50; ++c)
      if (CentreDistance(50, r, c) <= 3.0) {
        EXPECT_EQ(At(result.Picture, r, c), result.Palette[0].Key);
      }
}

TEST(IslamicStarGeneratorTest, OutlinesAndBackground) {
  IslamicStarConfig config;
  config.Seed = 12;
  config.StarPoints = 8;
  config.ColorCount = 6;
  const GeneratorResult result = IslamicStarGenerator::Generate(config);
  const int n = config.GridSize;
  // Beyond this radius cells are empty; the star's points end at 0.9 of it, and the 0.04 below
  // leaves room for the outline drawn around them.
  const double radius = n * 0.5 * config.FillDensity;
  const double outer = 0.9 * radius;
  int outline = 0;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const double d = CentreDistance(n, r, c);
      const std::string& cell = At(result.Picture, r, c);
      EXPECT_EQ(cell.empty(), d > radius) << r << "," << c;
      // Beyond the star's points and their outline only the background is left.
      if (d > outer + 0.04 * radius && d <= radius) {
        EXPECT_EQ(cell, result.Palette[5].Key) << r << "," << c;
      }
      if (cell == result.Palette[0].Key) ++outline;
    }
  EXPECT_GT(outline, n);  // spokes and both outlines
  // Straight up lies on a sector edge: inside the inner radius is the star body of sector 0 ...
  EXPECT_EQ(At(result.Picture, 10, 11), result.Palette[1].Key);
  // ... and between the inner and outer radius the interlace of sector 4.
  EXPECT_EQ(At(result.Picture, 4, 11), result.Palette[5].Key);
}

TEST(RoseWindowGeneratorTest, OneRingOfPetals) {
  RoseWindowConfig config;
  config.Seed = 4;
  config.RingCount = 1;
  config.BasePetals = 4;
  config.ColorCount = 6;
  const GeneratorResult result = RoseWindowGenerator::Generate(config);
  const auto key = [&](int i) { return result.Palette[static_cast<std::size_t>(i)].Key; };
  EXPECT_EQ(At(result.Picture, 12, 12), key(0));  // hub
  // Four petals span 90 degrees each. (8, 16) lies 4 up and 4 right of the centre, so at 45
  // degrees, and the next two cells are at 135 and 225.
  EXPECT_EQ(At(result.Picture, 8, 16), key(2));   // middle of petal 0
  EXPECT_EQ(At(result.Picture, 16, 16), key(5));  // petal 1: three further on
  EXPECT_EQ(At(result.Picture, 16, 8), key(2));
  EXPECT_EQ(At(result.Picture, 6, 12), key(1));  // straight up: the lead between petals
  // An exact set: colours 3 and 4 stay unused, as the petals of one ring alternate between two
  // colours.
  EXPECT_EQ(UsedKeys(result.Picture), (std::set<std::string>{key(0), key(1), key(2), key(5)}));
}

TEST(RoseWindowGeneratorTest, TwoColoursAlternateThePetals) {
  RoseWindowConfig config;
  config.Seed = 4;
  config.RingCount = 1;
  config.ColorCount = 2;
  const GeneratorResult result = RoseWindowGenerator::Generate(config);
  // Two colours are too few to set hub and lead apart, so the glass starts at entry 0 and the lead
  // shares entry 1 with the odd petals.
  EXPECT_EQ(At(result.Picture, 8, 16), result.Palette[0].Key);
  EXPECT_EQ(At(result.Picture, 16, 16), result.Palette[1].Key);
  EXPECT_EQ(At(result.Picture, 6, 12), result.Palette[1].Key);
}

TEST(RoseWindowGeneratorTest, PetalsDoubleFromRingToRing) {
  RoseWindowConfig config;
  config.Seed = 4;
  config.GridSize = 49;
  config.RingCount = 2;
  config.ColorCount = 6;
  config.FillDensity = 1.0f;
  const GeneratorResult result = RoseWindowGenerator::Generate(config);
  // Around a circle inside each ring, count the changes between glass colours.
  const auto changes = [&](double d) {
    int count = 0;
    std::string last;
    std::string first;
    for (int step = 0; step < 720; ++step) {
      // Steps of half a degree. At 18.5 cells out a step is about 0.16 cells, so neighbouring
      // samples often hit the same cell, which adds no change.
      const double theta = step * TWO_PI / 720;
      const int r = static_cast<int>(std::lround(24 - d * std::cos(theta)));
      const int c = static_cast<int>(std::lround(24 + d * std::sin(theta)));
      const std::string& cell = At(result.Picture, r, c);
      // Counting the lead would add changes at the petal borders on top of those between the glass
      // colours.
      if (cell == result.Palette[1].Key) continue;  // lead
      if (first.empty()) first = cell;
      if (!last.empty() && cell != last) ++count;
      last = cell;
    }
    // Closes the circle: the walk from the last petal back to the first is a border too. Four
    // petals give 3 changes on the way and 1 here.
    return count + (last != first ? 1 : 0);
  };
  // Ring 0 spans 1.96 ... 11.7 and ring 1 11.7 ... 24.5 (weights 1 and 1.3).
  EXPECT_EQ(changes(7.0), 4);
  // Twice the 4 petals of the inner ring.
  EXPECT_EQ(changes(18.5), 8);
}

}  // namespace
}  // namespace cakeants
