/*
 * Checks the in-memory level data: a palette that keeps its keys in insertion order, the sorting
 * of grid cell strings into empty, water and cube, the grouping of ant boxes, and the state of a
 * default-constructed level. The tests share no state. Each builds its own values, with Shade
 * giving colours that can be told apart and Keys exposing the order in which a palette iterates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/AntBox.h"
#include "model/LevelDef.h"
#include "model/Palette.h"

namespace cakeants {
namespace {

// All channels but alpha follow from v, so different values give unequal results and a lookup that
// returns the wrong entry is noticed. For 0.2 the greys are 0.2, 0.1 and 0.2, the last at half
// alpha.
ColorData Shade(float v) {
  return ColorData{{v, v, v, 1.0f}, {v / 2, v / 2, v / 2, 1.0f}, {v, v, v, 0.5f}};
}

std::vector<std::string> Keys(const Palette& palette) {
  std::vector<std::string> keys;
  for (const auto& [key, colors] : palette) keys.push_back(key);
  return keys;
}

TEST(PaletteTest, KeepsInsertionOrderAndReplacesInPlace) {
  Palette palette;
  palette.Set("zebra", Shade(0.1f));
  palette.Set("apple", Shade(0.2f));
  palette.Set("mango", Shade(0.3f));
  EXPECT_EQ(Keys(palette), (std::vector<std::string>{"zebra", "apple", "mango"}));

  palette.Set("zebra", Shade(0.9f));  // an existing key keeps its place
  EXPECT_EQ(Keys(palette), (std::vector<std::string>{"zebra", "apple", "mango"}));
  ASSERT_NE(palette.Find("zebra"), nullptr);
  EXPECT_EQ(*palette.Find("zebra"), Shade(0.9f));

  EXPECT_TRUE(palette.Erase("apple"));
  // Erase reports whether the key was there, so a repeat returns false and must leave the other
  // entries alone.
  EXPECT_FALSE(palette.Erase("apple"));
  EXPECT_EQ(Keys(palette), (std::vector<std::string>{"zebra", "mango"}));
  // Lookups still find the right entry after the indices behind the erased one moved.
  ASSERT_NE(palette.Find("mango"), nullptr);
  EXPECT_EQ(*palette.Find("mango"), Shade(0.3f));
  // A key set again after being erased counts as new and goes to the end, not back between zebra
  // and mango.
  palette.Set("apple", Shade(0.4f));
  EXPECT_EQ(Keys(palette), (std::vector<std::string>{"zebra", "mango", "apple"}));
}

TEST(PaletteTest, KeysCompareExactly) {
  Palette palette;
  palette.Set("Red", Shade(0.5f));
  EXPECT_TRUE(palette.Contains("Red"));
  EXPECT_FALSE(palette.Contains("red"));
  EXPECT_FALSE(palette.Contains("Red "));
}

TEST(CellTest, EmptyWaterAndCubeCellsAreDistinct) {
  struct Case {
    std::string cell;
    bool empty;
    bool water;
    bool cube;
  };
  // Matching is exact: only upper-case WATER is water, and a single space is not empty, so it
  // counts as a cube.
  const Case cases[] = {
      {"", true, false, false},    {"WATER", false, true, false}, {"water", false, false, true},
      {"red", false, false, true}, {" ", false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsEmptyCell(c.cell), c.empty) << '"' << c.cell << '"';
    EXPECT_EQ(IsWaterCell(c.cell), c.water) << '"' << c.cell << '"';
    EXPECT_EQ(IsCubeCell(c.cell), c.cube) << '"' << c.cell << '"';
  }
  // In memory an absent cell is a default (empty) string.
  LevelDef level;
  level.Grid = {{"", "a"}, {std::string(), "WATER"}};
  EXPECT_TRUE(IsEmptyCell(level.Grid[1][0]));
  EXPECT_EQ(level.Rows(), 2);
  EXPECT_EQ(level.Cols(), 2);
}

TEST(AntBoxTest, OnlyPositiveGroupNumbersFormGroups) {
  // Zero and all negative numbers mean that the box stands alone.
  const struct {
    int group;
    bool grouped;
  } cases[] = {{0, false}, {-3, false}, {-1, false}, {1, true}, {7, true}};
  for (const auto& c : cases) {
    AntBox box{"a", 1, false, c.group};
    EXPECT_EQ(box.InGroup(), c.grouped) << c.group;
  }
}

TEST(LevelDefTest, ConstructedLevelHasNothingSet) {
  const LevelDef level;
  EXPECT_TRUE(level.Id.empty());
  EXPECT_EQ(level.Rows(), 0);
  // With no rows there is no first row to measure, and the column count must still come out as 0.
  EXPECT_EQ(level.Cols(), 0);
  EXPECT_TRUE(level.AntStacks.empty());
  EXPECT_TRUE(level.Palette.empty());
}

}  // namespace
}  // namespace cakeants
