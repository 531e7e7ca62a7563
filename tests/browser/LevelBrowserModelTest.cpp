/*
 * Checks the browser's list logic without files or a screen: the model is opened from a folder
 * name, a list of file names and the sequence text. From these come the card order, the rectangles
 * of cards and buttons, and the rows of the sequence panel. Edits go through drop, add and remove,
 * whose results tell whether the sequence changed. The last test covers the separate text line
 * that describes a level on its card.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/LevelBrowserModel.h"

namespace cakeants {
namespace {

using Names = std::vector<std::string>;

TEST(LevelBrowserModelTest, CardOrderPutsTheSequenceFirstAndSkipsMissingFiles) {
  // The text is split at commas, names are trimmed and the empty piece between ",," is dropped.
  // Duplicates and names without a file stay in the sequence.
  const LevelBrowserModel levels = LevelBrowserModel::Open("", {"a", "b", "c", "d"}, " c , missing,a,, c");
  EXPECT_EQ(levels.currentFolder, "Levels");
  EXPECT_EQ(levels.sequence, (Names{"c", "missing", "a", "c"}));
  // "c" is listed twice and gives two cards; "missing" has no file and no card.
  EXPECT_EQ(levels.CardOrder(), (Names{"c", "a", "c", "b", "d"}));

  // Outside Levels the sequence text is ignored, so files keep the order given, here "z" before
  // "y", and get no number.
  const LevelBrowserModel generated = LevelBrowserModel::Open("Generated", {"z", "y"}, "y");
  EXPECT_TRUE(generated.sequence.empty());
  EXPECT_EQ(generated.CardOrder(), (Names{"z", "y"}));
  EXPECT_EQ(generated.NumberedName("y"), "y");
}

TEST(LevelBrowserModelTest, CardSizesAndPlacesFollowTheFolder) {
  const LevelBrowserModel levels = LevelBrowserModel::Open("Levels", {}, "");
  EXPECT_FLOAT_EQ(levels.CardW(), 190);
  EXPECT_FLOAT_EQ(levels.CardH(), 240);
  // Index 6 is row 1, column 1 of a grid five cards wide: x = 10 + 190 + 10 = 210 and y = 10 + 240
  // + 10 = 260.
  const CanvasRect seventh = levels.CardRect(6);
  EXPECT_FLOAT_EQ(seventh.x, 210);
  EXPECT_FLOAT_EQ(seventh.y, 260);
  // Six cards need two rows.
  EXPECT_FLOAT_EQ(levels.CardContentHeight(6), 2 * 250 + 10);

  const LevelBrowserModel deleted = LevelBrowserModel::Open("Deleted", {}, "");
  EXPECT_FLOAT_EQ(deleted.CardW(), 244);
}

TEST(LevelBrowserModelTest, EachFolderHasItsButtons) {
  struct Case {
    const char* folder;
    const char* name;
    Names labels;
  };
  // "+Seq" is offered just for a Levels card that is not in the sequence yet; "a" already is.
  const Case cases[] = {
      {"Levels", "a", {"Play", "Edit", "Copy", "Delete"}},
      {"Levels", "b", {"Play", "Edit", "+Seq", "Copy", "Delete"}},
      {"Generated", "a", {"Play", "Edit", "Copy", "To Levels", "Delete"}},
      {"Deleted", "a", {"Play", "Edit", "Copy", "To Levels", "Restore"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.name);
    const LevelBrowserModel model = LevelBrowserModel::Open(c.folder, {"a", "b"}, "a");
    const std::vector<CardButton> buttons = model.CardButtons(c.name, 190, 240);
    Names labels;
    for (const CardButton& b : buttons) labels.push_back(b.label);
    EXPECT_EQ(labels, c.labels);
    const float n = static_cast<float>(buttons.size());
    // The n buttons share the card width with n + 1 gaps of 2. For four buttons w = (190 - 10) / 4
    // = 45, the last starts at 143 and ends at 188, 2 short of the edge.
    const float w = (190 - (2 * n + 2)) / n;
    EXPECT_FLOAT_EQ(buttons.back().rect.x, 2 + (n - 1) * (w + 2));
    EXPECT_FLOAT_EQ(buttons.back().rect.w, w);
    EXPECT_FLOAT_EQ(buttons.back().rect.y + buttons.back().rect.h, 238);
  }
}

TEST(LevelBrowserModelTest, DroppedRowGoesIntoTheSlotUnderItsTopEdge) {
  struct Case {
    const char* what;
    const char* name;
    float localY;
    Names expected;
    bool changed;
  };
  // localY is the row's top edge, 0 at the top and negative below. At -60 the slot is 60 / 28 =
  // 2.1, so 2: "a" is taken out first and then inserted at index 2 of b, c, d. Values beyond
  // either end are clamped.
  const Case cases[] = {
      {"first row dragged down 60", "a", -60, {"b", "c", "a", "d"}, true},
      {"above the top stays first", "a", 40, {"a", "b", "c", "d"}, false},
      {"far below goes last", "a", -900, {"b", "c", "d", "a"}, true},
      {"within its own slot", "b", -28 - 20, {"a", "b", "c", "d"}, false},
      {"last row to the top", "d", 3, {"d", "a", "b", "c"}, true},
      {"a name not in the sequence", "zz", -60, {"a", "b", "c", "d"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelBrowserModel model = LevelBrowserModel::Open("Levels", {"a", "b", "c", "d"}, "a,b,c,d");
    // The result is false when the order ends up the same, even if the row was dragged.
    EXPECT_EQ(model.OnSeqRowDropped(c.name, c.localY), c.changed);
    EXPECT_EQ(model.sequence, c.expected);
  }
}

TEST(LevelBrowserModelTest, SequenceRowsEditingAndText) {
  LevelBrowserModel model = LevelBrowserModel::Open("Levels", {"a", "b", "c"}, "c,a");
  // Rows of the sequence come first, then the remaining files with index -1, set off by an extra
  // gap of 4.
  std::vector<SeqRow> rows = model.SeqRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].name, "a");
  EXPECT_EQ(rows[1].index, 1);
  EXPECT_FLOAT_EQ(rows[1].y, 28);
  EXPECT_EQ(rows[2].name, "b");
  EXPECT_EQ(rows[2].index, -1);
  EXPECT_FLOAT_EQ(rows[2].y, 2 * 28 + 4);
  EXPECT_FLOAT_EQ(model.SeqContentHeight(), 8 + 3 * 28);
  EXPECT_EQ(model.NumberedName("a"), "2. a");

  // Adding refuses a name already present, although opening from text keeps duplicates.
  EXPECT_FALSE(model.AddToSequence("a"));
  EXPECT_TRUE(model.AddToSequence("b"));
  EXPECT_EQ(model.SequenceText(), "c,a,b");
  EXPECT_TRUE(model.RemoveFromSequence("c"));
  EXPECT_FALSE(model.RemoveFromSequence("c"));
  EXPECT_EQ(model.SequenceText(), "a,b");
}

TEST(LevelBrowserModelTest, CardInfoNamesSizePaletteGroupsAndSecrets) {
  LevelDef level;
  EXPECT_EQ(CardInfoText(level), "0 col");
  // Twelve rows of ten cells; the text gives rows before columns, and empty cells count towards
  // the size.
  level.Grid = Grid(12, std::vector<std::string>(10));
  level.Palette.Set("a", {});
  // One box with a group number above 0 is enough for "connected".
  level.AntStacks = {{AntBox{"a", 3, false, 0}}, {AntBox{"a", 3, false, 1}}};
  EXPECT_EQ(CardInfoText(level), "12x10 | 1 col | connected");
  level.AntStacks[0][0].Secret = true;
  EXPECT_EQ(CardInfoText(level), "12x10 | 1 col | connected | secret");
}

}  // namespace
}  // namespace cakeants
