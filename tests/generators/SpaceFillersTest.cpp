/*
 * Tests the functions that colour the empty cells of an existing picture. AllFillers brings them
 * to one signature so that shared rules can be run over the whole list: occupied cells stay,
 * written keys come from the palette, the same seed repeats, and nothing is written outside the
 * grid. The later tests take single fillers and check the layout they draw. Where a seed chooses
 * between variants, several seeds are tried.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "GeneratorTestSupport.h"
#include "generators/GeometricGenerator.h"
#include "generators/MandalaGenerator.h"
#include "generators/PatternFillGenerator.h"
#include "generators/TribalGenerator.h"

namespace cakeants {
namespace {

using testing::At;
using testing::EmptyGrid;
using testing::UsedKeys;

using AnyFiller = std::function<void(Grid&, int, int, const std::vector<PaletteColor>&, std::int64_t)>;

// The name is there for failure messages only; the seven geometric entries share one.
struct NamedFiller {
  const char* name;
  AnyFiller fill;
};

// Functions that fit AnyFiller go in directly; the others are wrapped in a lambda that supplies or
// drops arguments.
std::vector<NamedFiller> AllFillers() {
  std::vector<NamedFiller> all;
  for (int p = 0; p <= 6; ++p)
    all.push_back({"geo", [p](Grid& g, int r, int c, const std::vector<PaletteColor>& pal, std::int64_t s) {
                     // p is captured by value, as the loop variable is gone when the filler runs.
                     GeometricGenerator::FillSpace(g, r, c, static_cast<GeoPattern>(p), pal, s);
                   }});
  all.push_back({"tribal", &TribalGenerator::FillSpace});
  for (const char* name : {"mosaic", "pixel", "maze", "spiral", "wave", "fractal", "celtic"})
    all.push_back({name, PatternFillGenerator::ByName(name)});
  // The mandala filler takes one size and no seed, so the column count and the seed are dropped
  // and the symmetry is fixed at 8.
  all.push_back({"sym", [](Grid& g, int r, int, const std::vector<PaletteColor>& pal, std::int64_t) {
                   MandalaGenerator::FillSpace(g, r, 8, pal);
                 }});
  return all;
}

TEST(SpaceFillersTest, OnlyEmptyCellsTakePaletteKeys) {
  const auto palette = testing::Keys({"a", "b", "c", "d"});
  for (const NamedFiller& filler : AllFillers()) {
    // More columns than rows, so a filler that confuses the two counts leaves gaps. Complete cover
    // is only asked of the first 17 columns below, because the mandala filler is told just the row
    // count.
    Grid picture = EmptyGrid(17, 19);
    picture[3][4] = "kept";
    picture[10][10] = "WATER";
    filler.fill(picture, 17, 19, palette, 7);
    EXPECT_EQ(picture[3][4], "kept") << filler.name;
    EXPECT_EQ(picture[10][10], "WATER") << filler.name;
    std::set<std::string> used = UsedKeys(picture);
    // The two keys placed beforehand are not in the palette and would fail the check that follows.
    used.erase("kept");
    used.erase("WATER");
    EXPECT_FALSE(used.empty()) << filler.name;
    for (const std::string& key : used)
      EXPECT_TRUE(key == "a" || key == "b" || key == "c" || key == "d") << filler.name;
    for (int r = 0; r < 17; ++r)
      for (int c = 0; c < 17; ++c)
        EXPECT_FALSE(At(picture, r, c).empty()) << filler.name << " " << r << "," << c;

    // Built anew, since the first picture has no empty cells left in the checked area for a second
    // run to colour.
    Grid again = EmptyGrid(17, 19);
    again[3][4] = "kept";
    again[10][10] = "WATER";
    filler.fill(again, 17, 19, palette, 7);
    EXPECT_EQ(again, picture) << filler.name << ": the same seed fills alike";
  }
}

TEST(SpaceFillersTest, FullPicturesEmptyPalettesAndTinyGridsAreSafe) {
  for (const NamedFiller& filler : AllFillers()) {
    Grid full(6, std::vector<std::string>(6, "x"));
    filler.fill(full, 6, 6, testing::Keys({"a", "b"}), 1);
    EXPECT_EQ(full, Grid(6, std::vector<std::string>(6, "x"))) << filler.name;

    Grid empty = EmptyGrid(6, 6);
    filler.fill(empty, 6, 6, {}, 1);
    EXPECT_EQ(empty, EmptyGrid(6, 6)) << filler.name;

    // Only the shape is checked for these sizes: a filler may leave cells empty but must not add
    // or remove any.
    for (auto [rows, cols] : {std::pair{1, 1}, std::pair{2, 5}, std::pair{5, 2}, std::pair{1, 9}}) {
      Grid small = EmptyGrid(rows, cols);
      filler.fill(small, rows, cols, testing::Keys({"a", "b", "c"}), 3);
      ASSERT_EQ(small.size(), static_cast<std::size_t>(rows)) << filler.name;
      for (const auto& row : small) ASSERT_EQ(row.size(), static_cast<std::size_t>(cols)) << filler.name;
    }
    // Told about more cells than the picture has: nothing is written outside it.
    Grid shorter = EmptyGrid(4, 3);
    filler.fill(shorter, 8, 8, testing::Keys({"a", "b"}), 2);
    ASSERT_EQ(shorter.size(), 4u) << filler.name;
    for (const auto& row : shorter) ASSERT_EQ(row.size(), 3u) << filler.name;
  }
}

TEST(SpaceFillersTest, MazePassagesJunctionsAndWalls) {
  for (std::int64_t seed : {1, 2, 3}) {
    Grid two = EmptyGrid(11, 11);
    PatternFillGenerator::FillMaze(two, 11, 11, testing::Keys({"wall", "way"}), seed);
    Grid three = EmptyGrid(11, 11);
    // The same seed carves the same maze, so the third colour reveals which cells of the first
    // picture are junctions.
    PatternFillGenerator::FillMaze(three, 11, 11, testing::Keys({"wall", "way", "junction"}), seed);
    int openWalls = 0;
    for (int r = 0; r < 11; ++r)
      for (int c = 0; c < 11; ++c) {
        // Maze cells sit at even rows and columns below 10, that is 0, 2, 4, 6 and 8, which makes
        // 5 x 5. Between two of them lies a place with one odd coordinate that may be opened. The
        // rest, both coordinates odd or the last row or column, is solid wall.
        const bool cell = r % 2 == 0 && c % 2 == 0 && r < 10 && c < 10;
        const bool between = (r % 2) != (c % 2) && r < 10 && c < 10;
        if (!cell && !between) {
          EXPECT_EQ(At(two, r, c), "wall") << r << "," << c;
        }
        if (between && At(two, r, c) == "way") ++openWalls;
        if (cell) {
          // With two colours a junction takes keys[2 mod 2] = keys[0].
          const bool junction = At(three, r, c) == "junction";
          EXPECT_EQ(At(two, r, c), junction ? "wall" : "way") << r << "," << c;
        }
      }
    // A tree joining 25 cells has 24 edges, and each edge is one opened wall. More would mean a
    // loop, fewer a part that cannot be reached.
    EXPECT_EQ(openWalls, 5 * 5 - 1) << "a 5 x 5 maze is a spanning tree";
  }
}

TEST(SpaceFillersTest, NestedFramesAndStripes) {
  Grid nested = EmptyGrid(5, 5);
  // The key index is the distance to the nearest edge: (1, 3) is 1 away and takes k1, the centre
  // is 2 away and takes k2.
  GeometricGenerator::FillSpace(nested, 5, 5, GeoPattern::Nested, testing::Keys({"k0", "k1", "k2"}), 1);
  const Grid expected = {{"k0", "k0", "k0", "k0", "k0"},
                         {"k0", "k1", "k1", "k1", "k0"},
                         {"k0", "k1", "k2", "k1", "k0"},
                         {"k0", "k1", "k1", "k1", "k0"},
                         {"k0", "k0", "k0", "k0", "k0"}};
  EXPECT_EQ(nested, expected);

  for (std::int64_t seed : {1, 2, 3, 4}) {
    Grid stripes = EmptyGrid(12, 12);
    GeometricGenerator::FillSpace(stripes, 12, 12, GeoPattern::Stripes, testing::Keys({"a", "b", "c"}), seed);
    // Stripes 4 wide, across or down.
    bool across = true;
    bool down = true;
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) {
        // Both directions start as possible and drop out at the first cell that disagrees. Rows 0
        // to 3 must be a, 4 to 7 b and 8 to 11 c; the next line asks the same of the columns.
        across = across && At(stripes, i, j) == std::string(1, static_cast<char>('a' + i / 4));
        down = down && At(stripes, i, j) == std::string(1, static_cast<char>('a' + j / 4));
      }
    EXPECT_TRUE(across || down) << seed;
  }
}

TEST(SpaceFillersTest, FractalIsACarpetOrATriangle) {
  std::set<std::string> kinds;
  for (std::int64_t seed = 0; seed < 12; ++seed) {
    // 9 is 3 x 3 squared, so the carpet divides twice and the corner can reach level 2.
    Grid picture = EmptyGrid(9, 9);
    PatternFillGenerator::FillFractal(picture, 9, 9, testing::Keys({"k0", "k1", "k2"}), seed);
    // Carpet: the middle square is level 0 and a corner level 2; triangle the other way round.
    const std::string pair = At(picture, 0, 0) + "/" + At(picture, 4, 4);
    EXPECT_TRUE(pair == "k2/k0" || pair == "k0/k2") << pair;
    kinds.insert(pair);
  }
  // Both shapes must turn up among the twelve seeds, or the choice would not depend on the seed.
  EXPECT_EQ(kinds.size(), 2u);
}

TEST(SpaceFillersTest, TribalCoversShortPictures) {
  // Many seeds, because the layout varies with the seed and each has to cover all 5 rows.
  for (std::int64_t seed = 0; seed < 20; ++seed) {
    Grid picture = EmptyGrid(5, 14);
    TribalGenerator::FillSpace(picture, 5, 14, testing::Keys({"a", "b", "c"}), seed);
    for (const auto& row : picture)
      for (const std::string& cell : row) ASSERT_FALSE(cell.empty()) << seed;
  }
}

TEST(SpaceFillersTest, GeometricGeneratePaintsANewPicture) {
  GeoConfig config;
  config.Seed = 9;
  config.Pattern = GeoPattern::Checker;
  const GeneratorResult result = GeometricGenerator::Generate(config);
  // The size and the three colours are defaults of GeoConfig: 14 rows of 12 cells.
  ASSERT_EQ(result.Picture.size(), 14u);
  ASSERT_EQ(result.Picture[0].size(), 12u);
  ASSERT_EQ(result.Palette.size(), 3u);
  std::set<std::string> palette;
  for (const PaletteColor& entry : result.Palette) palette.insert(entry.Key);
  // Equal sets ask for two things: no key from outside the palette, and each palette colour used
  // at least once.
  EXPECT_EQ(UsedKeys(result.Picture), palette);
  EXPECT_EQ(GeometricGenerator::Generate(config).Picture, result.Picture);
}

TEST(SpaceFillersTest, FillersByName) {
  EXPECT_EQ(PatternFillGenerator::ByName("maze"), &PatternFillGenerator::FillMaze);
  EXPECT_EQ(PatternFillGenerator::ByName("celtic"), &PatternFillGenerator::FillCelticKnot);
  // Names are matched exactly, case included, and an unknown one gives nullptr, so callers have to
  // test the result before calling it. The geometric filler is not found here; it needs a pattern
  // argument the others do not have.
  EXPECT_EQ(PatternFillGenerator::ByName("Maze"), nullptr);
  EXPECT_EQ(PatternFillGenerator::ByName("geo"), nullptr);
}

}  // namespace
}  // namespace cakeants
