#include <gtest/gtest.h>

#include <array>
#include <string>

#include "levels/LevelPreview.h"

namespace cakeants {
namespace {

LevelDef GridOf(int rows, int cols, const std::string& key = "a") {
  LevelDef level;
  level.Grid.assign(static_cast<std::size_t>(rows),
                    std::vector<std::string>(static_cast<std::size_t>(cols), key));
  return level;
}

std::array<int, 4> Pixel(const PreviewImage& image, int x, int y) {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

TEST(LevelPreviewTest, CellSizeFollowsTheBox) {
  struct Case {
    int rows, cols, maxW, maxH;
    int width, height;
  };
  const Case cases[] = {
      {10, 10, 182, 174, 69, 69},    // 6-pixel cells with 1-pixel gaps
      {40, 40, 182, 174, 160, 160},  // 4-pixel cells, no gaps
      {1, 100, 182, 174, 200, 2},    // only 1 would fit: 2 pixels, squeezed later
      {10, 10, 55, 999, 59, 59},     // 5 pixels: still gaps
      {10, 10, 30, 999, 30, 30},     // 3 pixels: no gaps
      {2, 3, 1000, 1000, 20, 13},    // never more than 6
  };
  for (const Case& c : cases) {
    const auto image = RenderPreview(GridOf(c.rows, c.cols), c.maxW, c.maxH);
    ASSERT_TRUE(image.has_value()) << c.rows << "x" << c.cols;
    EXPECT_EQ(image->width, c.width) << c.rows << "x" << c.cols << " in " << c.maxW << "x" << c.maxH;
    EXPECT_EQ(image->height, c.height) << c.rows << "x" << c.cols << " in " << c.maxW << "x" << c.maxH;
    EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(c.width * c.height * 4));
  }
  EXPECT_EQ(RenderPreview(GridOf(10, 10)).value().width, 69);  // the default box is a Levels card's
}

TEST(LevelPreviewTest, CellsAreFilledFromThePaletteTopRowFirst) {
  LevelDef level;
  level.Grid = {{"red", ""}, {"nokey", "WATER"}};
  level.Palette.Set("red", ColorData{{1.0f, 0.5f, 0.0f, 1.0f}, {}, {}});
  const auto image = RenderPreview(level, 182, 174);  // 6-pixel cells, pitch 7
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 13);
  const std::array<int, 4> red{255, 128, 0, 255};
  const std::array<int, 4> grey{128, 128, 128, 255};
  const std::array<int, 4> clear{0, 0, 0, 0};
  EXPECT_EQ(Pixel(*image, 0, 0), red);
  EXPECT_EQ(Pixel(*image, 5, 5), red);
  EXPECT_EQ(Pixel(*image, 6, 0), clear);   // the gap
  EXPECT_EQ(Pixel(*image, 7, 0), clear);   // an empty cell
  EXPECT_EQ(Pixel(*image, 0, 7), grey);    // a key without a palette entry
  EXPECT_EQ(Pixel(*image, 12, 12), grey);  // water has no palette entry either
}

TEST(LevelPreviewTest, NoPictureWithoutCells) {
  EXPECT_FALSE(RenderPreview(LevelDef{}).has_value());
  EXPECT_FALSE(RenderPreview(GridOf(3, 0)).has_value());
}

}  // namespace
}  // namespace cakeants
