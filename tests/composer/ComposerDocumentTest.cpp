/*
 * Checks the composer's document and the parts under it without a running composer: the undo
 * history, resizing, level ids, the conversion to and from a LevelDef, and hex colours. The
 * history tests pass the current document into Undo and Redo and carry the returned snapshot into
 * the next call, as the history does not hold the current state itself. The conversion tests go
 * one way each, with colours chosen so that parsing, fallback and rounding show in the result.
 */
#include <gtest/gtest.h>

#include "composer/ColorHex.h"
#include "composer/ComposerDocument.h"
#include "composer/PalettePanel.h"
#include "composer/UndoHistory.h"
#include "levels/LevelJsonSerializer.h"

namespace cakeants {
namespace {

// The number sits in cell (0, 0) as "k" and n, so a snapshot can be told from the others by one
// cell.
ComposerDocument Numbered(int n) {
  ComposerDocument doc;
  InitGrid(doc, 2, 2);
  doc.Grid[0][0] = "k" + std::to_string(n);
  return doc;
}

TEST(UndoHistoryTest, KeepsTheFiftyNewestAndUndoesThemNewestFirst) {
  UndoHistory history;
  // One push more than the limit of 50: k1 falls out and k2 to k51 remain.
  for (int i = 1; i <= 51; ++i) history.Push(Numbered(i));
  EXPECT_EQ(history.UndoCount(), UndoHistory::MAX_UNDO);
  // The state being edited is k52. It was not pushed, and the first Undo takes it as the state to
  // return to on Redo.
  ComposerDocument current = Numbered(52);
  for (int expected = 51; expected >= 2; --expected) {
    std::optional<Snapshot> s = history.Undo(current);
    ASSERT_TRUE(s) << expected;
    EXPECT_EQ(s->Grid[0][0], "k" + std::to_string(expected));
    current = *s;
  }
  EXPECT_FALSE(history.Undo(current)) << "the first snapshot was dropped";
}

TEST(UndoHistoryTest, RedoReturnsWhatUndoTookBackAndANewSnapshotClearsIt) {
  UndoHistory history;
  history.Push(Numbered(1));
  history.Push(Numbered(2));
  // Undo hands back k2 and keeps k3 for Redo. The next call passes k2 in and gets k1, so Redo
  // later gives k2 and then k3.
  std::optional<Snapshot> back = history.Undo(Numbered(3));
  ASSERT_TRUE(back);
  back = history.Undo(*back);
  EXPECT_EQ(back->Grid[0][0], "k1");
  std::optional<Snapshot> forward = history.Redo(*back);
  ASSERT_TRUE(forward);
  EXPECT_EQ(forward->Grid[0][0], "k2");
  forward = history.Redo(*forward);
  ASSERT_TRUE(forward);
  EXPECT_EQ(forward->Grid[0][0], "k3");
  EXPECT_FALSE(history.Redo(*forward));

  back = history.Undo(*forward);
  EXPECT_EQ(history.RedoCount(), 1);
  // An edit after an undo starts a new branch, so the state waiting for Redo is given up.
  history.Push(*back);
  EXPECT_EQ(history.RedoCount(), 0);
  EXPECT_FALSE(history.Redo(*back));
}

TEST(ComposerDocumentTest, InitGridKeepsTheOverlapAndEmptiesTheRest) {
  ComposerDocument doc;
  InitGrid(doc, 21, 21);
  for (int r = 0; r < 21; ++r)
    for (int c = 0; c < 21; ++c) doc.Grid[r][c] = std::to_string(r) + "_" + std::to_string(c);
  // Rows grow and columns shrink in one call, so keeping, adding and cutting are covered together.
  InitGrid(doc, 30, 10);
  ASSERT_EQ(doc.Grid.size(), 30u);
  for (int r = 0; r < 30; ++r) {
    ASSERT_EQ(doc.Grid[r].size(), 10u);
    for (int c = 0; c < 10; ++c)
      EXPECT_EQ(doc.Grid[r][c], r < 21 ? std::to_string(r) + "_" + std::to_string(c) : "") << r << "," << c;
  }
  EXPECT_EQ(doc.Rows, 30);
  EXPECT_EQ(doc.Cols, 10);
}

TEST(ComposerDocumentTest, AutoCubeSizeClampsToSixAndFourteen) {
  struct Case {
    int rows, cols;
    float size;
  };
  // The longer side decides: 25 x 40 gets 8, and 30 x 10 gets 11 where 10 x 10 gets 14. At 60 x 60
  // and 200 x 1 the lower limit of 6 holds.
  for (const Case& c : {Case{60, 60, 6}, Case{10, 10, 14}, Case{30, 10, 11}, Case{21, 21, 14},
                        Case{25, 40, 8}, Case{200, 1, 6}})
    EXPECT_EQ(AutoCubeSize(c.rows, c.cols), c.size) << c.rows << "x" << c.cols;
}

TEST(ComposerDocumentTest, GenerateLevelIdFormatsMonthDayAndTime) {
  std::tm t{};
  // tm_mon counts from 0, so 11 is written as month 12.
  t.tm_mon = 11;
  t.tm_mday = 18;
  t.tm_hour = 3;
  t.tm_min = 5;
  t.tm_sec = 12;
  EXPECT_EQ(GenerateLevelId("custom", t), "custom_1218_030512");
  // Minute and second keep their earlier values. Month, day and hour show the padding to two
  // digits: 0102 and 23.
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 23;
  EXPECT_EQ(GenerateLevelId("mandala", t), "mandala_0102_230512");
}

TEST(ComposerDocumentTest, IdsThatCannotBeFileNamesAreInvalid) {
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/abs", "a.json.tmp-1-2", "x.tmp-99-0"})
    EXPECT_FALSE(IsValidLevelId(bad)) << bad;
  // The length is given because a plain C string would end at the zero byte and read as the valid
  // id "a".
  EXPECT_FALSE(IsValidLevelId(std::string("a\0b", 3)));
  // The last three come close to a refused name. What is refused ends in ".tmp-" with two numbers;
  // one number, or more text behind the numbers, is fine.
  for (const char* good :
       {"heart", "custom_1218_030512", "my level", "a.b", "keep.json.tmp", "a.tmp-1", "a.tmp-1-2.v2"})
    EXPECT_TRUE(IsValidLevelId(good)) << good;
}

TEST(ComposerDocumentTest, BuildLevelDefUsesTheLaterOfTwoEqualKeysAndGreyForBadHex) {
  ComposerDocument doc;
  InitGrid(doc, 1, 2);
  doc.Grid[0] = {"a", "b"};
  doc.Palette = {{"a", "#FF0000", "#800000", "#FF8080"},
                 {"b", "not a colour", "#12", "#000000"},
                 {"a", "#00FF00", "#008000", "#80FF80"}};
  doc.Stacks = {{{"a", 3, true, 2}, {"b", 0, false, 0}}, {}};
  const LevelDef level = BuildLevelDef(doc, "x");
  EXPECT_EQ(level.Id, "x");
  ASSERT_EQ(level.Palette.size(), 2u);
  // The repeated key keeps its first place in the order and takes the later colour, green.
  EXPECT_EQ(level.Palette.Entries()[0].first, "a");
  EXPECT_EQ(level.Palette.Find("a")->Fill, (Color{0, 1, 0, 1}));
  EXPECT_EQ(level.Palette.Find("b")->Fill, FALLBACK_GREY);
  EXPECT_EQ(level.Palette.Find("b")->Dark, FALLBACK_GREY);
  ASSERT_EQ(level.AntStacks.size(), 2u);
  EXPECT_EQ(level.AntStacks[0], (AntStack{{"a", 3, true, 2}, {"b", 0, false, 0}}));
  // A stack without boxes stays in the level as an empty one, so the stacks keep their positions.
  EXPECT_TRUE(level.AntStacks[1].empty());
}

TEST(ComposerDocumentTest, DocumentFromLevelWritesUpperCaseHexAndCopiesStacks) {
  LevelDef level;
  level.Id = "lvl";
  level.OffsetY = 120;
  level.CubeSize = 9;
  level.Gap = 0.5f;
  level.Grid = {{"p", ""}, {"WATER", "p"}};
  // 0.5 of 255 is 127.5, which rounds to 128, or 80 in hex; 0.2 of 255 is 51, or 33.
  level.Palette.Set("p", ColorData{{1, 0.5f, 0, 1}, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}});
  level.AntStacks = {{{"p", 2, false, 1}}};
  const ComposerDocument doc = DocumentFromLevel(level);
  EXPECT_EQ(doc.Rows, 2);
  EXPECT_EQ(doc.Cols, 2);
  EXPECT_EQ(doc.Grid, level.Grid);
  EXPECT_EQ(doc.OffsetY, 120);
  EXPECT_EQ(doc.CubeSize, 9);
  EXPECT_EQ(doc.Gap, 0.5f);
  ASSERT_EQ(doc.Palette.size(), 1u);
  EXPECT_EQ(doc.Palette[0], (PaletteColor{"p", "#FF8000", "#333333", "#FFFFFF"}));
  EXPECT_EQ(doc.Stacks, (std::vector<AntStackEdit>{{{"p", 2, false, 1}}}));
}

TEST(ColorHexTest, ParsesHtmlFormsAndRefusesTheRest) {
  EXPECT_EQ(ParseHtmlColor("#FF0000"), (Color{1, 0, 0, 1}));
  // The last two digits are the alpha: 80 in hex is 128. Lower-case digits are accepted.
  EXPECT_EQ(ParseHtmlColor("#ff000080")->a, 128.0f / 255.0f);
  EXPECT_EQ(ParseHtmlColor("#0F0"), (Color{0, 1, 0, 1}));
  EXPECT_EQ(ParseHtmlColor("white"), (Color{1, 1, 1, 1}));
  for (const char* bad : {"", "#", "#12", "#12345", "#GGGGGG", "FF0000", "#FF00001", "reddish"})
    EXPECT_FALSE(ParseHtmlColor(bad)) << bad;
  EXPECT_EQ(HtmlColorOrGrey("#zzzzzz"), FALLBACK_GREY);
}

TEST(ColorHexTest, HsvRoundTripsAndGreyHasHueZero) {
  for (const char* hex : {"#E74C3C", "#3498DB", "#2ECC71", "#808080", "#000000", "#FFFFFF"}) {
    const Hsv hsv = RgbToHsv(*ParseHtmlColor(hex));
    EXPECT_EQ(HsvHex(hsv.h, hsv.s, hsv.v), hex);
  }
  const Hsv grey = RgbToHsv({0.5f, 0.5f, 0.5f, 1});
  // All components of a grey are equal, which leaves the hue undefined, so it is fixed at 0.
  EXPECT_EQ(grey.h, 0.0f);
  EXPECT_EQ(grey.s, 0.0f);
  EXPECT_EQ(HsvHex(0, 1, 1), "#FF0000");
  // The hue runs from 0 to 1 around the circle, so a third of the way is green.
  EXPECT_EQ(HsvHex(1.0f / 3.0f, 1, 1), "#00FF00");
}

TEST(ColorHexTest, HalvesGoToTheEvenNeighbourAsInTheLevelFile) {
  struct Case {
    float component;  // of 255
    const char* hex;
  };
  // An exact half goes to the even number: 4.5 to 4, 5.5 to 6, 254.5 to 254, or FE. Values outside
  // 0 to 255 are held at the ends.
  const Case cases[] = {
      {4.5f, "#040000"}, {5.5f, "#060000"}, {0.5f, "#000000"},  {254.5f, "#FE0000"},
      {4.6f, "#050000"}, {4.4f, "#040000"}, {-3.0f, "#000000"}, {300.0f, "#FF0000"},
  };
  for (const Case& c : cases) {
    const Color color{c.component / 255.0f, 0, 0, 1};
    EXPECT_EQ(ToHexString(color), c.hex) << c.component;
    // Both writers have to agree, or a colour could change between the composer and the saved
    // file.
    EXPECT_EQ(ToHexString(color), LevelJsonSerializer::ToHex(color)) << c.component;
  }
  // "Auto" darkens a fill of 6 to 4.5 of 255.
  PaletteColor dim{"d", "#060000", "", ""};
  AutoGenerateVariants(dim);
  // Rounding halves upwards would give 05 here.
  EXPECT_EQ(dim.DarkHex, "#040000");
}

}  // namespace
}  // namespace cakeants
