/*
 * Tests mandalas both as whole pictures and step by step. Generate draws a palette, lays rings
 * around the centre and colours the cells by ring, slice and pattern; ComputeRings,
 * AssignColorsToRings and EvaluatePattern are also called directly with small inputs whose results
 * can be worked out by hand. FillSpace is separate: it colours the empty cells of a picture that
 * already exists and draws nothing from a seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GeneratorTestSupport.h"
#include "generators/MandalaGenerator.h"

namespace cakeants {
namespace {

using testing::At;
using testing::CentreDistance;
using testing::UsedKeys;

// Fields other than the seed keep their defaults, and the tests lean on these: a palette of five
// colours and a picture whose centre is row 10, column 10.
MandalaConfig Seeded(std::int64_t seed) {
  MandalaConfig config;
  config.Seed = seed;
  return config;
}

TEST(MandalaGeneratorTest, SameSeedSamePictureAndNoSeedANewOne) {
  const GeneratorResult a = MandalaGenerator::Generate(Seeded(42));
  const GeneratorResult b = MandalaGenerator::Generate(Seeded(42));
  EXPECT_EQ(a.Picture, b.Picture);
  EXPECT_EQ(a.Palette, b.Palette);
  EXPECT_NE(MandalaGenerator::Generate(Seeded(43)).Picture, a.Picture);
  // The palette is the first thing drawn from the seed.
  GeneratorRandom rng(42);
  // Drawing anything before the palette would shift the stream and break this comparison, even if
  // the pictures still repeated.
  EXPECT_EQ(a.Palette, GeneratePalette(5, rng));

  const GeneratorResult c = MandalaGenerator::Generate(Seeded(-1));
  const GeneratorResult d = MandalaGenerator::Generate(Seeded(-1));
  // One difference is enough, since two unseeded runs may agree in either the picture or the
  // palette by chance.
  EXPECT_TRUE(c.Picture != d.Picture || c.Palette != d.Palette);
}

TEST(MandalaGeneratorTest, DensityBoundsTheColouredDisc) {
  for (float density : {0.5f, 0.8f, 1.0f}) {
    MandalaConfig config = Seeded(3);
    config.FillDensity = density;
    const GeneratorResult result = MandalaGenerator::Generate(config);
    const int n = config.GridSize;
    ASSERT_EQ(result.Picture.size(), static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        // Density scales the radius, not the share of coloured cells. For 21 cells and density 0.5
        // the limit is 21 x 0.5 x 0.5 = 5.25, so a cell 5 steps from the centre is coloured and
        // one 6 steps away is empty.
        const bool inside = CentreDistance(n, r, c) <= n * 0.5 * density;
        if (!inside) {
          EXPECT_TRUE(At(result.Picture, r, c).empty()) << density << " at " << r << "," << c;
        }
        // The rings tile the whole radius, so nothing inside stays empty.
        if (inside) {
          EXPECT_FALSE(At(result.Picture, r, c).empty()) << density << " at " << r << "," << c;
        }
      }
  }
}

TEST(MandalaGeneratorTest, OneRingIsASolidDiscOfTheFirstColour) {
  MandalaConfig config = Seeded(9);
  config.RingCount = 1;
  const GeneratorResult result = MandalaGenerator::Generate(config);
  // The first ring's primary colour is palette entry 0, and without further rings no other entry
  // is reached.
  EXPECT_EQ(UsedKeys(result.Picture), std::set<std::string>{result.Palette[0].Key});
  EXPECT_EQ(result.Palette.size(), 5u);  // unused colours stay in the palette
}

TEST(MandalaGeneratorTest, OneColourColoursEverythingWithIt) {
  MandalaConfig config = Seeded(4);
  config.ColorCount = 1;
  const GeneratorResult result = MandalaGenerator::Generate(config);
  ASSERT_EQ(result.Palette.size(), 1u);
  EXPECT_EQ(UsedKeys(result.Picture), std::set<std::string>{result.Palette[0].Key});
}

TEST(MandalaGeneratorTest, SmallestPictures) {
  MandalaConfig one = Seeded(1);
  one.GridSize = 1;
  const GeneratorResult single = MandalaGenerator::Generate(one);
  ASSERT_EQ(single.Picture.size(), 1u);
  ASSERT_EQ(single.Picture[0].size(), 1u);
  EXPECT_EQ(single.Picture[0][0], single.Palette[0].Key);

  // No rings: only the centre rule colours the centre.
  MandalaConfig none = Seeded(1);
  none.RingCount = 0;
  const GeneratorResult bare = MandalaGenerator::Generate(none);
  EXPECT_EQ(UsedKeys(bare.Picture).size(), 1u);
  EXPECT_EQ(bare.Picture[10][10], bare.Palette[0].Key);

  MandalaConfig empty = Seeded(1);
  // Size 0 gives a picture without rows, so callers must not index Picture[0] unchecked.
  empty.GridSize = 0;
  EXPECT_TRUE(MandalaGenerator::Generate(empty).Picture.empty());
}

TEST(MandalaGeneratorTest, RingsTileTheRadiusWithoutGaps) {
  GeneratorRandom rng(8);
  const std::vector<RingDef> rings = MandalaGenerator::ComputeRings(5, 21, rng);
  ASSERT_EQ(rings.size(), 5u);
  EXPECT_EQ(rings[0].InnerRadius, 0.0f);
  // Exact comparison on purpose: an outer radius and the next inner radius must be the same float,
  // or a cell could fall between two rings.
  for (std::size_t i = 1; i < rings.size(); ++i) EXPECT_EQ(rings[i].InnerRadius, rings[i - 1].OuterRadius);
  // The last radius is a sum of rounded widths, so it is compared with 21 / 2 = 10.5 within a
  // tolerance.
  EXPECT_NEAR(rings.back().OuterRadius, 10.5f, 1e-4);
  for (const RingDef& ring : rings) EXPECT_EQ(ring.Pattern, RingPattern::Solid);
  // Ring i is (1 + 0.3 i) x (0.8 ... 1.2) parts: the outermost is wider than the innermost.
  EXPECT_GT(rings[4].OuterRadius - rings[4].InnerRadius, rings[0].OuterRadius - rings[0].InnerRadius);
  EXPECT_TRUE(MandalaGenerator::ComputeRings(0, 21, rng).empty());
}

TEST(MandalaGeneratorTest, RingColoursStepThroughThePalette) {
  // The primary index is 2 x ring modulo the colour count and the secondary is one further on.
  // Ring 3 of five colours gets 6 mod 5 = 1 and then 2; with one colour both come to 0.
  const RingColors five = MandalaGenerator::AssignColorsToRings(6, 5);
  EXPECT_EQ(five.Primary, (std::vector<int>{0, 2, 4, 1, 3, 0}));
  EXPECT_EQ(five.Secondary, (std::vector<int>{1, 3, 0, 2, 4, 1}));
  const RingColors two = MandalaGenerator::AssignColorsToRings(2, 2);
  EXPECT_EQ(two.Primary, (std::vector<int>{0, 0}));
  EXPECT_EQ(two.Secondary, (std::vector<int>{1, 1}));
  const RingColors one = MandalaGenerator::AssignColorsToRings(2, 1);
  EXPECT_EQ(one.Secondary, (std::vector<int>{0, 0}));
}

TEST(MandalaGeneratorTest, RingPatterns) {
  const double w = std::numbers::pi / 4.0;  // symmetry 8
  // Supplies the radii only; the pattern under test is passed separately. The 2.0 in the call
  // below equals the ring's width, 6 - 4.
  const RingDef ring{4.0f, 6.0f, RingPattern::Solid};
  struct Case {
    RingPattern pattern;
    // phi is the angle within one slice, from 0 to w, d the distance from the centre and t the
    // position across the ring, 0 at its inner edge.
    double phi, t, d;
    bool primary;
  };
  // For the diamond at 0.3 w, the angle is 0.2 w off the middle of the slice, which is 0.4 of half
  // a slice. The last row has a value outside the enum, which is treated like a solid ring.
  const Case cases[] = {
      {RingPattern::Solid, 0.0, 0.0, 4.0, true},
      {RingPattern::Petals, w / 2, 0.0, 4.05, true},  // full width in the middle of a slice
      {RingPattern::Petals, 0.0, 0.0, 4.5, false},    // only the middle tenth at the edge
      {RingPattern::Petals, 0.0, 0.5, 5.0, true},
      {RingPattern::Dashed, w * 0.1, 0.5, 5.0, true},  // first third
      {RingPattern::Dashed, w * 0.5, 0.5, 5.0, false},
      {RingPattern::Dashed, w * 0.9, 0.5, 5.0, true},  // last third
      {RingPattern::Diamonds, w / 2, 0.5, 5.0, true},
      {RingPattern::Diamonds, 0.0, 0.0, 4.0, false},
      {RingPattern::Diamonds, w * 0.3, 0.5, 5.0, true},  // 0.4 < 0.85
      {static_cast<RingPattern>(7), 0.0, 0.0, 4.0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MandalaGenerator::EvaluatePattern(c.pattern, c.phi, c.t, c.d, ring, w, 2.0), c.primary)
        << static_cast<int>(c.pattern) << " phi " << c.phi << " d " << c.d;
}

TEST(MandalaGeneratorTest, FillSpaceGivesBandsAndShiftedMiddleThirds) {
  Grid picture = testing::EmptyGrid(21, 21);
  picture[0][0] = "kept";
  const auto palette = testing::Keys({"k0", "k1", "k2"});
  // Symmetry 4 makes slices of 90 degrees. Row 6 is 4 cells up and 4 / 3.5 falls in band 1; row 3
  // is exactly 7 up, where band 2 begins. Cell (5, 15) is in band 2 too, but the shift makes it 3
  // mod 3 = 0.
  MandalaGenerator::FillSpace(picture, 21, 4, palette);
  // Centre 10, half 10.5: bands of width 3.5 straight up the first slice's edge.
  struct Case {
    int r, c;
    const char* key;
  };
  const Case cases[] = {
      {0, 0, "kept"},
      {10, 10, "k0"},
      {7, 10, "k0"},
      {6, 10, "k1"},
      {4, 10, "k1"},
      {3, 10, "k2"},
      {0, 10, "k2"},
      // 45 degrees is in the middle third of a 90 degree slice: one colour on.
      {5, 15, "k0"},   // distance 7.07: band 2, shifted
      {8, 12, "k1"},   // distance 2.83: band 0, shifted
      {15, 15, "k0"},  // the mirrored neighbouring slice behaves alike
  };
  for (const Case& c : cases) EXPECT_EQ(At(picture, c.r, c.c), c.key) << c.r << "," << c.c;
  // The corners count as well: unlike Generate, FillSpace does not stop at the disc.
  for (const auto& row : picture)
    for (const std::string& cell : row) EXPECT_FALSE(cell.empty());
}

TEST(MandalaGeneratorTest, FillSpaceLeavesFullPicturesAndEmptyPalettesAlone) {
  Grid full(5, std::vector<std::string>(5, "x"));
  const Grid before = full;
  MandalaGenerator::FillSpace(full, 5, 8, testing::Keys({"a", "b"}));
  EXPECT_EQ(full, before);

  Grid empty = testing::EmptyGrid(5, 5);
  // Without a key there is nothing to write, so the cells stay empty and no index is taken modulo
  // 0.
  MandalaGenerator::FillSpace(empty, 5, 8, {});
  EXPECT_EQ(empty, testing::EmptyGrid(5, 5));
  MandalaGenerator::FillSpace(empty, 0, 8, testing::Keys({"a"}));
  EXPECT_EQ(empty, testing::EmptyGrid(5, 5));

  // A picture with fewer columns than rows: only the cells it has are filled.
  Grid narrow = testing::EmptyGrid(6, 3);
  // The size passed in is 6 while the rows hold 3 cells, so the column bound has to come from the
  // rows themselves.
  MandalaGenerator::FillSpace(narrow, 6, 8, testing::Keys({"a", "b"}));
  for (const auto& row : narrow) {
    ASSERT_EQ(row.size(), 3u);
    for (const std::string& cell : row) EXPECT_FALSE(cell.empty());
  }
}

}  // namespace
}  // namespace cakeants
