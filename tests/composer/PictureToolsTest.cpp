/*
 * Tests the picture tools at two levels. The first tests call the functions on bare documents and
 * check cells, palettes and return values. The later ones go through the composer, where undo
 * snapshots, the selection and the text fields come into play. Several tools report whether they
 * changed anything, and the composer tests check that centring or merging with nothing to do
 * leaves no snapshot.
 */
#include <gtest/gtest.h>

#include "ComposerTestSupport.h"
#include "composer/PictureTools.h"

namespace cakeants {
namespace {

// Tests that need colours assign a palette afterwards.
ComposerDocument EmptyDocument(int rows, int cols) {
  ComposerDocument doc;
  InitGrid(doc, rows, cols);
  return doc;
}

TEST(PictureToolsTest, CenterMovesThePictureToTheMiddle) {
  // An odd grid has a true middle: with 21 rows and columns it is index 10.
  ComposerDocument single = EmptyDocument(21, 21);
  single.Grid[0][0] = "a";
  ASSERT_TRUE(CenterObject(single));
  EXPECT_EQ(single.Rows, 21);
  EXPECT_EQ(single.Cols, 21);
  EXPECT_EQ(single.Grid[10][10], "a");
  EXPECT_EQ(CountCells(single, "a"), 1);
  EXPECT_FALSE(CenterObject(single)) << "already centred";

  // A 2 x 3 picture: two rows need an even row count, three columns fit 21.
  ComposerDocument block = EmptyDocument(21, 21);
  for (int r = 3; r < 5; ++r)
    for (int c = 0; c < 3; ++c) block.Grid[r][c] = c == 0 ? "WATER" : "b";
  // Rows grow to 22 so that (22 - 2) / 2 = 10 empty rows lie on each side. Columns stay at 21,
  // with (21 - 3) / 2 = 9 on each side. The picture then covers rows 10 to 11 and columns 9 to 11.
  // Water counts as part of the picture.
  ASSERT_TRUE(CenterObject(block));
  EXPECT_EQ(block.Rows, 22);
  EXPECT_EQ(block.Cols, 21);
  EXPECT_EQ(block.Grid.size(), 22u);
  EXPECT_EQ(block.Grid[10][9], "WATER");
  EXPECT_EQ(block.Grid[11][11], "b");
  EXPECT_EQ(block.CubeSize, 14);

  ComposerDocument empty = EmptyDocument(5, 5);
  // With no filled cell there is nothing to centre, which is reported as no change.
  EXPECT_FALSE(CenterObject(empty));
}

TEST(PictureToolsTest, OutlineFrameAndBackground) {
  ComposerDocument doc = EmptyDocument(6, 6);
  EXPECT_FALSE(AddOutlineToObject(doc, "o"));
  doc.Grid[2][2] = "a";
  ASSERT_TRUE(AddOutlineToObject(doc, "o"));
  // Diagonal neighbours are outlined too, so a lone cell gets eight; in the corner only three of
  // them lie on the grid.
  EXPECT_EQ(CountCells(doc, "o"), 8);
  ComposerDocument corner = EmptyDocument(6, 6);
  corner.Grid[0][0] = "a";
  AddOutlineToObject(corner, "o");
  EXPECT_EQ(CountCells(corner, "o"), 3);

  struct Case {
    const char* text;
    int width;
  };
  // Text that is not a number of at least 1 falls back to a width of 2.
  for (const Case c : {Case{"0", 2}, Case{"abc", 2}, Case{"", 2}, Case{"-3", 2}, Case{"3", 3}, Case{"1", 1}})
    EXPECT_EQ(FrameWidthFromText(c.text), c.width) << c.text;
  ComposerDocument framed = EmptyDocument(6, 7);
  framed.Grid[0][0] = "a";
  AddFrame(framed, 2, "f");
  EXPECT_EQ(CountCells(framed, "f"), 6 * 7 - 2 * 3);  // over what was there, too
  EXPECT_EQ(framed.Grid[2][2], "");

  FillBackground(framed, "bg");
  // Only the 2 x 3 cells inside the frame were empty, so the background takes those six and leaves
  // the 36 frame cells alone.
  EXPECT_EQ(CountCells(framed, "bg"), 6);
  EXPECT_EQ(CountCells(framed, "f"), 36);
}

TEST(PictureToolsTest, MergeDistances) {
  struct Case {
    const char* second;
    bool merges;
  };
  // The cases pin the limit for a difference in red alone. E1 is 225, 30 below 255, and merges; E0
  // is 224, 31 below, and does not. A fill that cannot be parsed is never taken as similar.
  for (const Case c :
       {Case{"#F80000", true}, Case{"#E10000", true}, Case{"#E00000", false}, Case{"nonsense", false}}) {
    ComposerDocument doc = EmptyDocument(2, 2);
    doc.Palette = {{"red", "#FF0000", "#000000", "#000000"}, {"near", c.second, "#000000", "#000000"}};
    doc.Grid[0][0] = "near";
    // The box uses the later key, so a merge has to rewrite the stacks as well as the grid, or the
    // box would name a colour that is gone.
    doc.Stacks = {{{"near", 1, false, 0}}, {}};
    EXPECT_EQ(MergeSimilarColors(doc), c.merges ? 1 : 0) << c.second;
    EXPECT_EQ(doc.Palette.size(), c.merges ? 1u : 2u) << c.second;
    EXPECT_EQ(doc.Grid[0][0], c.merges ? "red" : "near") << c.second;
    EXPECT_EQ(doc.Stacks[0][0].Color, c.merges ? "red" : "near") << c.second;
  }
  // A chain: the entry that moves up is compared next, and the earlier key survives.
  ComposerDocument chain = EmptyDocument(1, 1);
  chain.Palette = {
      {"a", "#FF0000", "", ""}, {"b", "#FA0000", "", ""}, {"c", "#F50000", "", ""}, {"d", "#0000FF", "", ""}};
  // Red values are 255, 250 and 245. Once "b" is gone, "c" sits at index 1; a loop that stepped on
  // would go straight to "d" and merge only one entry.
  EXPECT_EQ(MergeSimilarColors(chain), 2);
  ASSERT_EQ(chain.Palette.size(), 2u);
  EXPECT_EQ(chain.Palette[0].Key, "a");
  EXPECT_EQ(chain.Palette[1].Key, "d");
}

TEST(PictureToolsTest, FetchColorsKeepsOnlyUsedKeys) {
  ComposerDocument doc = EmptyDocument(3, 3);
  doc.Palette = DefaultPalette();
  FillBackground(doc, "blue");
  // Use in a box does not count: red appears only in a stack and is still dropped, since just the
  // grid's cells decide.
  doc.Stacks = {{{"red", 2, false, 0}}, {}};
  ASSERT_TRUE(RemoveUnusedColors(doc));
  ASSERT_EQ(doc.Palette.size(), 1u);
  EXPECT_EQ(doc.Palette[0].Key, "blue");
  EXPECT_FALSE(RemoveUnusedColors(doc));
}

TEST(PictureToolsTest, FillersGuardNarrowAndTinyGrids) {
  // The sizes cover a single cell, a grid taller than wide, and grids only two rows or two columns
  // across, where a pattern can easily reach past an edge.
  for (auto [rows, cols] : {std::pair{1, 1}, std::pair{6, 3}, std::pair{2, 9}, std::pair{9, 2}}) {
    ComposerDocument doc = EmptyDocument(rows, cols);
    doc.Palette = DefaultPalette();
    // "Sym" fills the square of the first rows rows and columns, cut to the columns there are.
    FillEmptyCells(doc, 8);
    for (const auto& row : doc.Grid) {
      ASSERT_EQ(row.size(), static_cast<std::size_t>(cols));
      // For 2 x 9, columns 0 and 1 are filled and 2 to 8 stay empty. For 6 x 3 every column index
      // is below 6, so the whole grid is filled.
      for (int c = 0; c < cols; ++c)
        EXPECT_EQ(row[static_cast<std::size_t>(c)].empty(), c >= rows)
            << rows << "x" << cols << " column " << c;
    }
    for (const char* type : {"mosaic", "pixel", "maze", "spiral", "wave", "fractal", "celtic"}) {
      ComposerDocument other = EmptyDocument(rows, cols);
      other.Palette = DefaultPalette();
      EXPECT_TRUE(FillEmptyCellsPattern(other, type, 4)) << type;
      // For these patterns the test asks only that the type is known and the grid keeps its shape,
      // not which cells are filled.
      ASSERT_EQ(other.Grid.size(), static_cast<std::size_t>(rows));
      for (const auto& row : other.Grid) ASSERT_EQ(row.size(), static_cast<std::size_t>(cols)) << type;
    }
  }
  ComposerDocument doc = EmptyDocument(4, 4);
  doc.Palette = DefaultPalette();
  EXPECT_FALSE(FillEmptyCellsPattern(doc, "plaid", 1));
  EXPECT_EQ(CountCells(doc, ""), 16);
}

using ComposerPictureToolsTest = ComposerFixture;

TEST_F(ComposerPictureToolsTest, SnapshotsOfTheFooterTools) {
  StartComposer();
  composer->GetGrid()[0][0] = "red";
  const int before = composer->UndoCount();
  composer->CenterObject();
  EXPECT_EQ(Cell(10, 10), "red");
  EXPECT_EQ(composer->UndoCount(), before + 1);
  composer->CenterObject();  // already centred: no snapshot
  EXPECT_EQ(composer->UndoCount(), before + 1);

  // The eraser's key is empty, so the two tools below have no colour to draw with and return
  // without a snapshot.
  composer->GetPalettePanel().SelectEraser();
  composer->FillBackground();  // no colour: nothing
  composer->AddFrame();
  EXPECT_EQ(composer->UndoCount(), before + 1);

  composer->GetPalettePanel().Select(1);
  // This is not a number, so the width becomes 2: indexes 0 and 1 are painted, index 2 is not.
  composer->frameSizeField = "abc";
  composer->AddFrame();
  EXPECT_EQ(Cell(1, 1), "blue");
  EXPECT_EQ(Cell(2, 2), "");
  composer->Undo();
  EXPECT_EQ(Cell(1, 1), "");
}

// The order decides what undo restores: the snapshot already contains the new colour, so Undo
// clears the frame but the palette stays at four.
TEST_F(ComposerPictureToolsTest, NewColorIsMadeBeforeTheSnapshot) {
  StartComposer();
  composer->UseNewColor = true;
  composer->AddFrame();
  ASSERT_EQ(composer->GetPaletteColors().size(), 4u);
  const std::string key = composer->GetPaletteColors().back().Key;
  EXPECT_EQ(key, "color4");
  EXPECT_EQ(Cell(0, 0), key);
  composer->Undo();
  EXPECT_EQ(Cell(0, 0), "");
  EXPECT_EQ(composer->GetPaletteColors().size(), 4u) << "undo keeps the new colour";
  // Undo left the grid empty. The colour is created before the tool looks for an object, so the
  // palette still grows to five.
  composer->AddOutlineToObject();  // nothing to outline, but another colour all the same
  EXPECT_EQ(composer->GetPaletteColors().size(), 5u);
}

TEST_F(ComposerPictureToolsTest, FillersTakeASnapshotAndFillOnlyEmptyCells) {
  StartComposer();
  composer->GetGrid()[3][3] = "WATER";
  const int before = composer->UndoCount();
  composer->FillEmptyCellsPattern("maze", 9);
  EXPECT_EQ(composer->UndoCount(), before + 1);
  EXPECT_EQ(Cell(3, 3), "WATER");
  for (const auto& row : composer->GetGrid())
    for (const std::string& cell : row) EXPECT_FALSE(cell.empty());
  composer->Undo();
  EXPECT_EQ(Cell(0, 0), "");

  composer->FillEmptyCellsPattern("plaid", 9);  // unknown: a snapshot and nothing filled
  // Undo had taken the count back to its starting value, so this one extra snapshot belongs to the
  // unknown pattern.
  EXPECT_EQ(composer->UndoCount(), before + 1);
  EXPECT_EQ(Cell(0, 0), "");

  // With no palette entries a filler has nothing to pick from and must leave the cells empty.
  composer->GetPaletteColors().clear();
  composer->FillEmptyCellsTribal(1);
  EXPECT_EQ(Cell(0, 0), "");
}

TEST_F(ComposerPictureToolsTest, MergeSimilarColorsResetsTheSelection) {
  StartComposer();
  composer->GetPalettePanel().AddColor();
  composer->GetPaletteColors()[3].FillHex = "#E84B3B";  // next to red's #E74C3C
  composer->GetGrid()[0][0] = composer->GetPaletteColors()[3].Key;
  // Read after AddColor, which takes a snapshot of its own. AddColor also selected index 3, an
  // entry that disappears in the merge, so the selection goes back to 0.
  const int before = composer->UndoCount();
  composer->MergeSimilarColors();
  EXPECT_EQ(composer->UndoCount(), before + 1);
  EXPECT_EQ(composer->GetPaletteColors().size(), 3u);
  EXPECT_EQ(Cell(0, 0), "red");
  EXPECT_EQ(composer->GetPalettePanel().SelectedIndex(), 0);
  composer->MergeSimilarColors();
  EXPECT_EQ(composer->UndoCount(), before + 1);
}

TEST_F(ComposerPictureToolsTest, AGeneratedPictureReplacesTheDocument) {
  StartComposer();
  const std::vector<PaletteColor> palette = composer->GetPaletteColors();
  GeneratePanel& panel = composer->GetGeneratePanel();
  // Stands in for typing: the text is set and the edit ended before generating, so that the new
  // size is the one used.
  panel.FieldText(GenerateField::GridSize) = "40";
  panel.EndEdit(GenerateField::GridSize);
  panel.OnGenerate(*composer);
  EXPECT_EQ(composer->GetGridRows(), 40);
  EXPECT_EQ(composer->Document().CubeSize, 8);
  EXPECT_NE(composer->GetPaletteColors(), palette);
  // A single undo brings back the size and the palette together, so generating counts as one step.
  composer->Undo();
  EXPECT_EQ(composer->GetGridRows(), 21);
  EXPECT_EQ(composer->GetGridCols(), 21);
  EXPECT_EQ(composer->GetPaletteColors(), palette);
}

}  // namespace
}  // namespace cakeants
