/*
 * Tests quilts, which are built from square blocks. A block gets a pattern, a set of colours and,
 * on every other diagonal, a mirror image; EvalPattern turns a cell's place in the block into a
 * role from 0 to 2, and the role picks the colour. Because blocks differ in colour, the tests
 * compare which cells share a colour, using Classes to reduce a block to that and PatternsShown to
 * match it against the known patterns.
 */
#include <gtest/gtest.h>

#include <map>

#include "GeneratorTestSupport.h"
#include "generators/QuiltGenerator.h"

namespace cakeants {
namespace {

using testing::At;
using testing::CentreDistance;
using testing::UsedKeys;

// The tests count on the remaining defaults: 24 cells a side, blocks of 6 and so 4 x 4 blocks,
// with density 1.
QuiltConfig Seeded(std::int64_t seed) {
  QuiltConfig config;
  config.Seed = seed;
  return config;
}

TEST(QuiltGeneratorTest, PictureIsMadeOfWholeBlocks) {
  struct Case {
    int gridSize, blockSize, side;
  };
  // The side is the grid size rounded down to whole blocks: 24 / 5 gives 4 blocks and 20 cells. At
  // least one block is kept, so a grid of 5 with blocks of 6 grows to 6.
  for (const Case c : {Case{24, 5, 20}, Case{24, 2, 24}, Case{23, 6, 18}, Case{24, 6, 24}, Case{5, 6, 6}}) {
    QuiltConfig config = Seeded(1);
    config.GridSize = c.gridSize;
    config.BlockSize = c.blockSize;
    EXPECT_EQ(QuiltGenerator::PictureSide(config), c.side);
    const GeneratorResult result = QuiltGenerator::Generate(config);
    ASSERT_EQ(result.Picture.size(), static_cast<std::size_t>(c.side)) << c.gridSize << "/" << c.blockSize;
    for (const auto& row : result.Picture) {
      ASSERT_EQ(row.size(), static_cast<std::size_t>(c.side));
      for (const std::string& cell : row) EXPECT_FALSE(cell.empty());  // density 1 colours everything
    }
  }
}

TEST(QuiltGeneratorTest, DensityBelowOneKeepsToTheDisc) {
  QuiltConfig config = Seeded(2);
  config.FillDensity = 0.5f;
  const GeneratorResult result = QuiltGenerator::Generate(config);
  // The disc's radius is 24 x 0.5 x 0.5 = 6, measured from the middle of the picture and across
  // block borders.
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 24; ++c)
      EXPECT_EQ(At(result.Picture, r, c).empty(), CentreDistance(24, r, c) > 6.0) << r << "," << c;
}

// Which cells of block (bi, bj) share a colour, as the block's first-seen order of its keys.
std::vector<int> Classes(const Grid& picture, int bi, int bj, int bs, bool mirror) {
  std::map<std::string, int> id;
  std::vector<int> out;
  for (int lr = 0; lr < bs; ++lr)
    for (int lc = 0; lc < bs; ++lc) {
      const std::string& key = At(picture, bi * bs + lr, bj * bs + (mirror ? bs - 1 - lc : lc));
      // emplace leaves a known key alone and returns its number; a new key gets the current map
      // size, so numbers run 0, 1, 2 in reading order. Two blocks with different colours but the
      // same layout thus give equal vectors.
      out.push_back(id.emplace(key, static_cast<int>(id.size())).first->second);
    }
  return out;
}

TEST(QuiltGeneratorTest, OneVarietyMirrorsEveryOtherDiagonal) {
  for (std::int64_t seed : {1, 2, 3, 4, 5, 6}) {
    QuiltConfig config = Seeded(seed);
    config.Variety = 1;
    config.ColorCount = 5;
    const GeneratorResult result = QuiltGenerator::Generate(config);
    const auto even = Classes(result.Picture, 0, 0, 6, false);
    // A block is mirrored when bi + bj is odd. Block (1, 1) has sum 2 and reads like (0, 0), while
    // (0, 1) and (3, 0) have to be read from right to left to match.
    EXPECT_EQ(Classes(result.Picture, 1, 1, 6, false), even) << seed;
    EXPECT_EQ(Classes(result.Picture, 0, 1, 6, true), even) << seed;
    EXPECT_EQ(Classes(result.Picture, 3, 0, 6, true), even) << seed;
  }
}

// The patterns a picture's blocks show, told apart by which cells share a colour.
std::set<int> PatternsShown(const Grid& picture, int blocks, int bs) {
  std::set<int> shown;
  for (int bi = 0; bi < blocks; ++bi)
    for (int bj = 0; bj < blocks; ++bj) {
      const std::vector<int> seen = Classes(picture, bi, bj, bs, false);
      for (int p = 0; p < 6; ++p) {
        // Roles are renumbered in the same first-seen way as the keys in Classes; without that a
        // layout starting with role 2 would never match.
        std::map<int, int> id;
        std::vector<int> roles;
        for (int lr = 0; lr < bs; ++lr)
          for (int lc = 0; lc < bs; ++lc) {
            const int role =
                QuiltGenerator::EvalPattern(static_cast<QuiltPattern>(p), lr, lc, bs, (bi + bj) % 2 == 1);
            roles.push_back(id.emplace(role, static_cast<int>(id.size())).first->second);
          }
        // A match needs three different colours in the block. If two roles shared one, the block
        // would show fewer classes than its pattern has.
        if (roles == seen) shown.insert(p);
      }
    }
  return shown;
}

TEST(QuiltGeneratorTest, VarietyIsTheNumberOfPatterns) {
  struct Case {
    int variety;
    std::size_t patterns;
  };
  // Variety is held to 1 ... 6: 9 gives the six patterns there are and 0 gives one.
  for (const Case c : {Case{1, 1}, Case{3, 3}, Case{9, 6}, Case{0, 1}}) {
    QuiltConfig config = Seeded(11);
    config.Variety = c.variety;
    config.ColorCount = 5;  // three different colours in every block
    EXPECT_EQ(PatternsShown(QuiltGenerator::Generate(config).Picture, 4, 6).size(), c.patterns) << c.variety;
  }
}

TEST(QuiltGeneratorTest, BlockColourRules) {
  struct Case {
    int colors;
    std::size_t minPerBlock, maxPerBlock;
  };
  // With three colours or more the roles get different colours, so each block shows exactly three
  // here. With two colours some roles must share, and a block may even end up in a single colour.
  for (const Case c : {Case{3, 3, 3}, Case{2, 1, 2}, Case{1, 1, 1}}) {
    for (std::int64_t seed : {1, 2, 3}) {
      QuiltConfig config = Seeded(seed);
      config.ColorCount = c.colors;
      config.Variety = 6;
      const GeneratorResult result = QuiltGenerator::Generate(config);
      for (int bi = 0; bi < 4; ++bi)
        for (int bj = 0; bj < 4; ++bj) {
          std::set<std::string> keys;
          for (int lr = 0; lr < 6; ++lr)
            for (int lc = 0; lc < 6; ++lc) keys.insert(At(result.Picture, bi * 6 + lr, bj * 6 + lc));
          EXPECT_GE(keys.size(), c.minPerBlock) << c.colors << " colours, block " << bi << "," << bj;
          EXPECT_LE(keys.size(), c.maxPerBlock) << c.colors << " colours, block " << bi << "," << bj;
        }
      if (c.colors == 1) {
        EXPECT_EQ(UsedKeys(result.Picture), std::set<std::string>{result.Palette[0].Key});
      }
    }
  }
}

TEST(QuiltGeneratorTest, BlockPatterns) {
  struct Case {
    QuiltPattern pattern;
    int lr, lc, bs;
    bool flip;
    // Which of the block's three colours the cell takes.
    int role;
  };
  // The nine patch of size 6 has patches 2 cells wide: (0, 2) is in patch (0, 1) and gets role 1,
  // (5, 5) is in the corner patch (2, 2) and gets role 0. A mirrored cell is read at bs - 1 - lc.
  // The last row's value is outside the enum and falls back to role 0.
  const Case cases[] = {
      {QuiltPattern::HalfSquare, 2, 0, 3, false, 0},  // below the diagonal
      {QuiltPattern::HalfSquare, 1, 1, 3, false, 2},  {QuiltPattern::HalfSquare, 0, 2, 3, false, 1},
      {QuiltPattern::HalfSquare, 0, 2, 3, true, 2},  // mirrored: column 2 reads as 0
      {QuiltPattern::LogCabin, 0, 0, 6, false, 0},    {QuiltPattern::LogCabin, 2, 2, 6, false, 2},
      {QuiltPattern::LogCabin, 3, 3, 6, false, 0},  // right band: (6 - 3) mod 3
      {QuiltPattern::LogCabin, 5, 2, 6, false, 2},  // bottom band
      {QuiltPattern::LogCabin, 2, 0, 6, false, 0},  // left band
      {QuiltPattern::Pinwheel, 0, 0, 6, false, 0},    {QuiltPattern::Pinwheel, 2, 3, 6, false, 2},
      {QuiltPattern::Pinwheel, 0, 3, 6, false, 1},    {QuiltPattern::Pinwheel, 5, 2, 6, false, 2},
      {QuiltPattern::Pinwheel, 3, 0, 6, false, 0},    {QuiltPattern::Pinwheel, 3, 3, 6, false, 0},
      {QuiltPattern::Pinwheel, 3, 2, 6, false, 0},   // dr = lr is not below it
      {QuiltPattern::NinePatch, 2, 2, 6, false, 2},  // the middle patch
      {QuiltPattern::NinePatch, 0, 0, 6, false, 0},   {QuiltPattern::NinePatch, 0, 2, 6, false, 1},
      {QuiltPattern::NinePatch, 5, 5, 6, false, 0},   {QuiltPattern::FlyingGeese, 0, 0, 6, false, 2},
      {QuiltPattern::FlyingGeese, 2, 3, 6, false, 0}, {QuiltPattern::FlyingGeese, 4, 3, 6, false, 1},
      {QuiltPattern::BowTie, 2, 2, 5, false, 0},      {QuiltPattern::BowTie, 0, 4, 5, false, 2},
      {QuiltPattern::BowTie, 0, 0, 5, false, 1},      {static_cast<QuiltPattern>(9), 1, 1, 5, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuiltGenerator::EvalPattern(c.pattern, c.lr, c.lc, c.bs, c.flip), c.role)
        << static_cast<int>(c.pattern) << " at " << c.lr << "," << c.lc << " flip " << c.flip;
}

}  // namespace
}  // namespace cakeants
