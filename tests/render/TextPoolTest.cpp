/*
 * Checks how a frame's text items are handed out to fixed sets of text objects, and how those
 * objects are then drawn. Most tests fill a vector of items, pass it to Assign with a placement,
 * and read back the outlined, plain and box-font pools or the calls a recording backend received.
 * Several tests call Assign repeatedly on one pool, so they also check that text from one call
 * does not stay behind in the next. Setup has to come first: a pool without it takes no items and
 * draws nothing.
 */
#include "render/TextPool.h"

#include <gtest/gtest.h>

#include <string>

#include "core/RecordingDrawBackend.h"

namespace cakeants {
namespace {

// The text is the index itself, so an assertion on an object's Text tells which item landed there.
TextItem Item(int index, bool outline, bool boxFont) {
  TextItem item;
  item.Text = std::to_string(index);
  item.FontSize = 20;
  item.HasOutline = outline;
  item.UseBoxFont = boxFont;
  return item;
}

// Empty text marks an object as unused, so an item with empty text would not be counted.
int CountWithText(const std::vector<TextObject>& pool) {
  int n = 0;
  for (const TextObject& o : pool) n += o.Text.empty() ? 0 : 1;
  return n;
}

TEST(ScaleFontSize, RoundsHalvesToEvenWithAnEightPixelFloor) {
  struct Case {
    float viewScale;
    int size;
    float extra;
    int expected;
  };
  // 0.5 * 25 = 12.5 goes down to 12 while 13 * 1.5 = 19.5 goes up to 20, which neither truncation
  // nor rounding halves up would give together. Size 0 still yields the floor of 8.
  const Case cases[] = {
      {1.0f, 22, 1.0f, 22}, {0.5f, 25, 1.0f, 12},  // 12.5
      {1.0f, 13, 1.5f, 20},                        // 19.5
      {2.5f, 11, 1.0f, 28},                        // 27.5
      {1.0f, 4, 1.0f, 8},   {0.3f, 20, 1.0f, 8},   // 6 -> 8
      {1.0f, 0, 1.0f, 8},   {2.77f, 22, 3.0f, 183},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleFontSize(c.viewScale, c.size, c.extra), c.expected)
        << c.viewScale << " x " << c.size << " x " << c.extra;
  }
}

class TextPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { pool.Setup(true); }
  TextPool pool;
  TextPlacement placement{1.0f, 0.0f, 0.0f, 844};
};

TEST_F(TextPoolTest, PoolsHaveTheirSizesAndNames) {
  ASSERT_EQ(pool.OutlinePool().size(), 32u);
  ASSERT_EQ(pool.PlainPool().size(), 32u);
  ASSERT_EQ(pool.BoxPool().size(), 16u);
  EXPECT_EQ(pool.OutlinePool()[31].Name, "TO31");
  EXPECT_EQ(pool.PlainPool()[0].Name, "TP0");
  EXPECT_EQ(pool.BoxPool()[15].Name, "TB15");
  EXPECT_EQ(pool.LevelLabel().Name, "LevelLabel");
  EXPECT_EQ(pool.BoxStyle().Font, "LilitaOne");
}

TEST_F(TextPoolTest, OverflowIsDroppedAndBoxFontFallsBack) {
  struct Case {
    const char* name;
    int count;
    bool outline;
    bool boxFont;
    int expectOutline, expectPlain, expectBox;
  };
  // With 60 outlined box-font items, 16 take the box pool, 32 fall back to the outlined pool and
  // the last 12 are dropped. The outline flag picks the fallback pool.
  const Case cases[] = {
      {"40 outlined", 40, true, false, 32, 0, 0},          {"40 plain", 40, false, false, 0, 32, 0},
      {"20 outlined box-font", 20, true, true, 4, 0, 16},  {"20 plain box-font", 20, false, true, 0, 4, 16},
      {"60 outlined box-font", 60, true, true, 32, 0, 16},
  };
  for (const Case& c : cases) {
    std::vector<TextItem> items;
    for (int i = 0; i < c.count; ++i) items.push_back(Item(i, c.outline, c.boxFont));
    pool.Assign(items, placement);
    EXPECT_EQ(CountWithText(pool.OutlinePool()), c.expectOutline) << c.name;
    EXPECT_EQ(CountWithText(pool.PlainPool()), c.expectPlain) << c.name;
    EXPECT_EQ(CountWithText(pool.BoxPool()), c.expectBox) << c.name;
  }
}

TEST_F(TextPoolTest, FirstItemsWinAndFallBackKeepsOrder) {
  std::vector<TextItem> items;
  for (int i = 0; i < 40; ++i) items.push_back(Item(i, true, false));
  pool.Assign(items, placement);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(pool.OutlinePool()[i].Text, std::to_string(i));

  items.clear();
  for (int i = 0; i < 20; ++i) items.push_back(Item(i, true, true));
  pool.Assign(items, placement);
  EXPECT_EQ(pool.BoxPool()[15].Text, "15");
  // Items 0 to 15 fill the box pool, so item 16 is the first to fall back and takes outlined
  // object 0.
  EXPECT_EQ(pool.OutlinePool()[0].Text, "16");
  EXPECT_EQ(pool.OutlinePool()[3].Text, "19");
}

TEST_F(TextPoolTest, ObjectsWithoutAnItemThisFrameAreEmptied) {
  std::vector<TextItem> items;
  // Items 0 and 2 go to the outlined pool, 1 and 3 to the plain one, and 4 to the box pool.
  for (int i = 0; i < 5; ++i) items.push_back(Item(i, i % 2 == 0, i == 4));
  pool.Assign(items, placement);
  EXPECT_EQ(
      CountWithText(pool.OutlinePool()) + CountWithText(pool.PlainPool()) + CountWithText(pool.BoxPool()), 5);
  items.resize(1);
  pool.Assign(items, placement);
  EXPECT_EQ(CountWithText(pool.OutlinePool()), 1);
  EXPECT_EQ(CountWithText(pool.PlainPool()), 0);
  EXPECT_EQ(CountWithText(pool.BoxPool()), 0);
}

TEST_F(TextPoolTest, PlacesItemsInPixelsFromTheBottom) {
  TextItem item = Item(7, false, false);
  item.GameX = 195;
  item.GameY = 68;
  item.FontSize = 18;
  item.Scale = 1.5f;
  item.Color = {0.2f, 0.4f, 0.6f, 0.5f};
  pool.Assign({item}, {2.0f, 150.0f, 10.0f, 1708});
  const TextObject& o = pool.PlainPool()[0];
  EXPECT_FLOAT_EQ(o.X, 150 + 195 * 2);
  // Y is turned from bottom-up to top-down: 10 + 68 * 2 = 146 above the bottom is 1562 below the
  // top. The font size is 18 * 1.5 * 2 = 54.
  EXPECT_FLOAT_EQ(o.Y, 1708 - (10 + 68 * 2));
  EXPECT_EQ(o.FontSizePx, 54);
  EXPECT_EQ(o.Color, item.Color);
  EXPECT_FLOAT_EQ(o.BoxW, 600);
  EXPECT_FLOAT_EQ(o.BoxH, 120);
}

TEST_F(TextPoolTest, DrawsEachPoolWithItsFontAndOutline) {
  std::vector<TextItem> items = {Item(0, true, false), Item(1, false, false), Item(2, true, true)};
  items[0].Color = {1, 1, 1, 0.5f};
  pool.Assign(items, placement);
  pool.LevelLabel().Text = "LEVEL 3";
  RecordingDrawBackend backend(390, 844);
  pool.Draw(backend, 844);
  // Three items and the label make four calls, so unused objects are not drawn. The indexes below
  // rely on the order outlined, plain, box, label.
  ASSERT_EQ(backend.texts.size(), 4u);
  const auto& outlined = backend.texts[0].style;
  EXPECT_EQ(outlined.font, "OpenSans");
  EXPECT_GT(outlined.outlinePx, 0.0f);
  EXPECT_EQ(outlined.outlineColor, (Color{0.15f, 0.15f, 0.15f, 0.5f})) << "faded with the text";
  EXPECT_EQ(backend.texts[1].style.outlinePx, 0.0f);
  EXPECT_EQ(backend.texts[2].style.font, "LilitaOne");
  EXPECT_EQ(backend.texts[2].style.outlineColor, (Color{0.25f, 0.18f, 0.12f, 1.0f}));
  EXPECT_EQ(backend.texts[3].text, "LEVEL 3");
  EXPECT_EQ(backend.texts[3].style.font, "LilitaOne");
}

TEST(TextPoolSetup, BoxFontFallsBackToOpenSans) {
  TextPool pool;
  pool.Setup(false);
  EXPECT_EQ(pool.BoxStyle().Font, "OpenSans");
  EXPECT_TRUE(pool.BoxStyle().Outline);
}

TEST(TextPoolSetup, UnbuiltPoolIgnoresItems) {
  TextPool pool;
  pool.Assign({Item(0, true, false)}, {});
  RecordingDrawBackend backend;
  pool.Draw(backend, 844);
  EXPECT_FALSE(pool.IsBuilt());
  EXPECT_TRUE(backend.texts.empty());
}

}  // namespace
}  // namespace cakeants
