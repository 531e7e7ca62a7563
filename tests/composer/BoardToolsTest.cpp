// The grid panel's drawing tools on a started composer: fill bucket,
// rectangle and line, eyedropper, the secondary button's eraser, and the
// selection's copy, cut, paste, move, mirror and delete; each a single undo
// step. Plus the cell geometry underneath them.
#include "composer/BoardTools.h"

#include <gtest/gtest.h>

#include "ComposerTestSupport.h"

namespace cakeants {
namespace {

// The tools are reached through the composer, so a gesture here takes in the grid, the palette,
// the tabs and the undo history together. The composer is started after the base SetUp, and the
// tests begin on a blank board.
class BoardToolsTest : public ComposerFixture {
 protected:
  void SetUp() override {
    ComposerFixture::SetUp();
    StartComposer();
  }
  BoardTools& Tools() { return composer->GetBoardTools(); }
  // A press, a drag through `path` and a release at its last cell.
  void Drag(std::vector<GridCellPos> path, PointerButton button = PointerButton::Primary,
            bool shift = false) {
    // The path needs at least one cell, because front() and back() are read without a check. With
    // a single cell the loop does not run and the gesture is a press and a release on the spot.
    Tools().OnPress(path.front(), button, false, shift);
    for (std::size_t i = 1; i < path.size(); ++i) Tools().OnDrag(path[i]);
    Tools().OnRelease(path.back());
    // Ends the stroke, so that what the next gesture paints does not join the undo step of this
    // one.
    composer->EndStroke();
  }
  // Alt is the third argument of OnPress, where Drag passes false; shift is the fourth and is left
  // at its default here. No EndStroke follows.
  void Click(GridCellPos at, bool alt = false) {
    Tools().OnPress(at, PointerButton::Primary, alt);
    Tools().OnRelease(at);
  }
  // The grid as text rows, '.' for empty and the first letter of each key.
  std::vector<std::string> Picture(int rows, int cols) {
    // Keys that begin with the same letter look alike in the picture, so the tests keep to red,
    // blue, green and WATER, whose letters r, b, g and W differ.
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
      std::string line;
      for (int c = 0; c < cols; ++c) line += Cell(r, c).empty() ? '.' : Cell(r, c)[0];
      out.push_back(line);
    }
    return out;
  }
  // Writes straight into the grid, past the tools, so no undo step is pushed and the counts
  // checked afterwards start from 0. Cells outside the drawn rows keep what they held.
  void Draw(const std::vector<std::string>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        const char k = rows[r][c];
        // A character that is not '.', 'r', 'b' or 'g' becomes WATER, so a mistyped letter draws
        // water and not an error.
        composer->GetGrid()[r][c] = k == '.'   ? ""
                                    : k == 'r' ? "red"
                                    : k == 'b' ? "blue"
                                    : k == 'g' ? "green"
                                               : "WATER";
      }
    // The editor holds cell colours of its own, read through CellColor, and they have to be
    // brought in line after the grid was changed behind its back.
    composer->GetGridEditor().RefreshAllCells();
  }
};

TEST_F(BoardToolsTest, TheFillBucketTakesTheTouchingCellsOfOneKeyInOneStep) {
  Draw({"bb.b",  //
        "b..b",  //
        ".bbb",  //
        "b..."});
  Tools().SetTool(DrawTool::Fill);
  composer->GetPalettePanel().SelectKey("green");
  Click({0, 0});  // the three blue cells at the top-left corner, not the diagonal one
  // From (0, 0) the fill reaches (0, 1) and (1, 0) by shared edges. The blue at (2, 1) meets (1,
  // 0) at a corner alone, so it stays blue.
  EXPECT_EQ(Picture(4, 4), (std::vector<std::string>{"gg.b", "g..b", ".bbb", "b..."}));
  EXPECT_EQ(composer->UndoCount(), 1);
  Click({0, 1});  // already green: nothing, no step
  EXPECT_EQ(composer->UndoCount(), 1);
  // The region is (1, 1), (1, 2) and (0, 2). Blue cells close it off to the right and below, and
  // the green of the first fill closes it on the left.
  Click({1, 1});  // the empty cells inside the blue wall
  EXPECT_EQ(Picture(4, 4), (std::vector<std::string>{"gggb", "gggb", ".bbb", "b..."}));
  EXPECT_EQ(Cell(20, 20), "") << "the empty region beyond the blue wall stays";
  EXPECT_EQ(composer->GetGridEditor().CellColor(1, 2), composer->GetPaletteFillColor("green"));
  // The Fill tool stays chosen across the switch of tab; what changes is the key it lays down. The
  // click below turns the six joined green cells into water.
  composer->SwitchTab(TAB_WATER);
  Click({0, 2});
  EXPECT_EQ(Cell(0, 2), "WATER") << "the Water tab fills with water";
  // The first undo takes back the water, the second the three green cells inside the wall. Two are
  // enough because changing the tab is no step of its own.
  composer->Undo();
  composer->Undo();
  EXPECT_EQ(Picture(4, 4), (std::vector<std::string>{"gg.b", "g..b", ".bbb", "b..."}));
}

TEST_F(BoardToolsTest, RectanglesAndLinesShowWhileDraggedAndLandAtTheRelease) {
  // The outline passes through (5, 2) before it ends at (3, 4), so cells left over from an earlier
  // corner would show. The filled one is dragged from bottom right to top left. The last line runs
  // out to column -7, and its part from column 2 down to 0 lands.
  const struct {
    const char* name;
    DrawTool tool;
    bool shift;
    std::vector<GridCellPos> path;
    std::vector<std::string> picture;
  } cases[] = {
      {"rectangle",
       DrawTool::Rectangle,
       false,
       {{1, 1}, {5, 2}, {3, 4}},
       {".....", ".rrrr", ".r..r", ".rrrr", "....."}},
      {"filled rectangle",
       DrawTool::Rectangle,
       true,
       {{3, 4}, {1, 1}},
       {".....", ".rrrr", ".rrrr", ".rrrr", "....."}},
      {"line", DrawTool::Line, false, {{0, 0}, {4, 4}}, {"r....", ".r...", "..r..", "...r.", "....r"}},
      {"line off the board",
       DrawTool::Line,
       false,
       {{2, 2}, {2, -7}},
       {".....", ".....", "rrr..", ".....", "....."}},
  };
  for (const auto& c : cases) {
    // Every round gets a fresh composer. gtest runs SetUp before the body and TearDown after it as
    // well, so both have to bear being called twice in a row.
    SetUp();
    Tools().SetTool(c.tool);
    // The gesture is spelled out instead of using Drag, because the preview has to be looked at
    // between the last drag and the release. Shift counts as it was at the press.
    Tools().OnPress(c.path.front(), PointerButton::Primary, false, c.shift);
    for (std::size_t i = 1; i < c.path.size(); ++i) Tools().OnDrag(c.path[i]);
    EXPECT_FALSE(Tools().Preview().empty()) << c.name;
    // The pressed cell belongs to the finished shape in all four cases, so finding it empty shows
    // that the grid is still untouched.
    EXPECT_EQ(Cell(c.path.front().row, c.path.front().col), "")
        << c.name << ": nothing lands before the release";
    Tools().OnRelease(c.path.back());
    EXPECT_EQ(Picture(5, 5), c.picture) << c.name;
    EXPECT_TRUE(Tools().Preview().empty()) << c.name;
    EXPECT_EQ(composer->UndoCount(), 1) << c.name;
    composer->Undo();
    EXPECT_EQ(Picture(5, 5), std::vector<std::string>(5, ".....")) << c.name;
    TearDown();
  }
}

TEST_F(BoardToolsTest, TheEyedropperAndAltClickTakeTheColourUnderThePointer) {
  Draw({"bW.g"});
  // A key that no palette entry has, placed in column 4 beside blue, water, an empty cell and
  // green.
  composer->GetGrid()[0][4] = "mystery";
  Click({0, 0}, /*alt=*/true);
  EXPECT_EQ(composer->GetSelectedColorKey(), "blue") << "Alt+click with the pencil";
  EXPECT_EQ(Cell(0, 0), "blue") << "and it paints nothing";
  Tools().SetTool(DrawTool::Eyedropper);
  Click({0, 3});
  EXPECT_EQ(composer->GetSelectedColorKey(), "green");
  Click({0, 2});
  // An index of -1 means that no palette entry is selected, which is how the eraser is
  // represented.
  EXPECT_EQ(composer->GetPalettePanel().SelectedIndex(), -1) << "an empty cell picks the eraser";
  Click({0, 1});
  EXPECT_EQ(composer->ActiveTab(), TAB_WATER);
  EXPECT_EQ(composer->GetSelectedColorKey(), "WATER");
  Click({0, 3});
  EXPECT_EQ(composer->ActiveTab(), TAB_COLORS) << "a colour is painted from the Colors tab";
  EXPECT_EQ(composer->GetSelectedColorKey(), "green");
  // The unknown key leaves the earlier choice, green, in place and is reported by name.
  Click({0, 4});
  EXPECT_EQ(composer->GetSelectedColorKey(), "green");
  EXPECT_EQ(composer->NotificationText(), "No palette colour has the key \"mystery\"");
  // Picking changes what will be painted and not the document, so none of these clicks is an undo
  // step.
  EXPECT_EQ(composer->UndoCount(), 0);
}

TEST_F(BoardToolsTest, TheSecondaryButtonErasesWithAnyToolAndTheWaterBrushKeepsItsSize) {
  Draw({"rrrrr", "rrrrr", "rrrrr"});
  Tools().SetTool(DrawTool::Fill);
  // With Fill chosen, a flood from (0, 0) would empty all fifteen red cells. Four are emptied, so
  // the secondary button overrides the tool. The path jumps from column 0 to 3, and the cells
  // between are erased too.
  Drag({{0, 0}, {0, 3}}, PointerButton::Secondary);
  EXPECT_EQ(Picture(3, 5), (std::vector<std::string>{"....r", "rrrrr", "rrrrr"}));
  EXPECT_EQ(composer->UndoCount(), 1);
  EXPECT_EQ(composer->GetSelectedColorKey(), "red") << "the selection is not touched";
  Tools().SetTool(DrawTool::Pencil);
  composer->SwitchTab(TAB_WATER);
  // The 3 x 3 brush reaches one cell to each side, so this stroke along row 10 covers rows 9 to 11
  // and columns 9 to 13.
  Drag({{10, 10}, {10, 12}});
  EXPECT_EQ(Cell(9, 9), "WATER") << "the water brush of 3 x 3";
  EXPECT_EQ(Cell(11, 13), "WATER");
  // Centred on (10, 11), the square clears columns 10 to 12 and leaves the water in column 13.
  Drag({{10, 11}}, PointerButton::Secondary);
  EXPECT_EQ(Cell(9, 10), "") << "erasing on the Water tab uses the brush square";
  EXPECT_EQ(Cell(11, 12), "");
  EXPECT_EQ(Cell(11, 13), "WATER");
}

TEST_F(BoardToolsTest, ACopyPastesIntoAnotherLevelWithTheColoursItLacks) {
  Draw({"rb", "gr"});
  // Gives red a colour that is not its default, so that the paste can be seen to carry the copied
  // colour along.
  composer->GetPaletteColors()[0].FillHex = "#123456";
  Tools().SetTool(DrawTool::Select);
  Drag({{0, 0}, {1, 1}});
  // A GridRect is the top row, the left column, the number of rows and the number of columns.
  ASSERT_EQ(Tools().Selection(), (GridRect{0, 0, 2, 2}));
  EXPECT_TRUE(Tools().Copy());

  // Another level whose palette has only blue.
  ComposerDocument other;
  other.Palette = {{"blue", "#0000FF", "#000088", "#8888FF"}};
  LevelDef level = cakeants::BuildLevelDef(other, "other");
  level.Grid = Grid(6, std::vector<std::string>(6));
  composer->OpenLevel(level);
  ASSERT_EQ(composer->GetPaletteColors().size(), 1u);
  // Paste puts nothing into the grid yet. It makes a floating block that follows the pointer until
  // a press sets it down.
  ASSERT_TRUE(Tools().Paste({0, 0}));
  // Half of 2 is 1, so the top-left cell is (3 - 1, 4 - 1).
  Tools().OnHover({3, 4});  // the block hangs by its middle: top-left at (2, 3)
  EXPECT_EQ(Cell(2, 3), "") << "nothing lands before the click";
  Click({3, 4});
  EXPECT_EQ(Cell(2, 3), "red");
  EXPECT_EQ(Cell(2, 4), "blue");
  EXPECT_EQ(Cell(3, 3), "green");
  EXPECT_EQ(Cell(3, 4), "red");
  std::vector<std::string> keys;
  for (const PaletteColor& pc : composer->GetPaletteColors()) keys.push_back(pc.Key);
  // The missing colours go behind the ones the level has, so existing palette positions do not
  // shift.
  EXPECT_EQ(keys, (std::vector<std::string>{"blue", "red", "green"}));
  EXPECT_EQ(composer->GetPaletteColors()[1].FillHex, "#123456") << "with the colours it had";
  EXPECT_EQ(composer->GetPaletteColors()[0].FillHex, "#0000FF") << "a key the level has keeps its colour";
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (3)");
  EXPECT_EQ(composer->UndoCount(), 1);
  composer->Undo();
  EXPECT_EQ(composer->GetPaletteColors().size(), 1u) << "one step takes back cells and colours";
  EXPECT_EQ(Cell(2, 3), "");
}

TEST_F(BoardToolsTest, SelectionsMoveMirrorCutAndDeleteInOneStepEach) {
  Draw({"rb...", "gg...", "....."});
  Tools().SetTool(DrawTool::Select);
  Drag({{0, 0}, {1, 1}});
  // Dragged from inside the selection: moved by one row and two columns.
  Drag({{0, 1}, {1, 2}, {1, 3}});
  // The move is the release cell less the pressed one: (1, 3) - (0, 1) = (1, 2). The selection
  // goes along with its cells, which the mirrors below rely on.
  EXPECT_EQ(Picture(3, 5), (std::vector<std::string>{".....", "..rb.", "..gg."}));
  EXPECT_EQ(Tools().Selection(), (GridRect{1, 2, 2, 2}));
  EXPECT_EQ(composer->UndoCount(), 1);
  // True swaps left and right, false swaps top and bottom. The row of two greens looks the same
  // after the first, so the red and blue row tells them apart.
  Tools().Mirror(true);
  EXPECT_EQ(Picture(3, 5), (std::vector<std::string>{".....", "..br.", "..gg."}));
  Tools().Mirror(false);
  EXPECT_EQ(Picture(3, 5), (std::vector<std::string>{".....", "..gg.", "..br."}));
  EXPECT_TRUE(Tools().Cut());
  EXPECT_EQ(Picture(3, 5), std::vector<std::string>(3, "....."));
  ASSERT_TRUE(Tools().Paste({0, 1}));
  // Again half of 2 is 1, so the press at (1, 1) puts the top-left cell at (0, 0).
  Click({1, 1});  // the block hangs by its middle cell
  EXPECT_EQ(Picture(3, 5), (std::vector<std::string>{"gg...", "br...", "....."}));
  // Works without a new selection because the pasted block is the selection once it has landed.
  EXPECT_TRUE(Tools().DeleteSelection());
  EXPECT_EQ(Picture(3, 5), std::vector<std::string>(3, "....."));
  EXPECT_EQ(composer->UndoCount(), 6) << "move, two mirrors, cut, paste, delete";

  // Escape puts a block being moved back where it was, and clears the selection.
  composer->Undo();
  Tools().OnPress({0, 0}, PointerButton::Primary);
  Tools().OnDrag({2, 3});
  Tools().Cancel();
  EXPECT_EQ(Picture(3, 5), (std::vector<std::string>{"gg...", "br...", "....."}));
  // Cancel goes one stage at a time: the call above gave up the move, this one drops the
  // selection.
  Tools().Cancel();
  EXPECT_FALSE(Tools().Selection());
  EXPECT_FALSE(Tools().Copy()) << "nothing to copy";
  Tools().Mirror(true);  // no selection: the whole board
  // Column 0 of 21 goes to column 21 - 1 - 0 = 20.
  EXPECT_EQ(Cell(0, 20), "green");
}

TEST_F(BoardToolsTest, KeysChooseToolsAndRunTheSelectionCommands) {
  Draw({"rb"});
  composer->Update(0.016f, {.toolKey = DrawTool::Select});
  EXPECT_EQ(Tools().Tool(), DrawTool::Select);
  composer->Update(0.016f, {.controlHeld = true, .aPressed = true});
  EXPECT_EQ(Tools().Selection(), (GridRect{0, 0, 21, 21}));
  // The copy comes before the delete, as the delete empties the cells the paste further down
  // needs.
  composer->Update(0.016f, {.controlHeld = true, .cPressed = true});
  composer->Update(0.016f, {.deletePressed = true});
  EXPECT_EQ(Cell(0, 0), "");
  composer->Update(0.016f, {.controlHeld = true, .vPressed = true, .pointerCell = {10, 10}});
  ASSERT_TRUE(Tools().FloatingBlock());
  // Half of 21 rounds down to 10, so with the pointer at (10, 10) the block starts at (0, 0).
  EXPECT_EQ(Tools().FloatingBlock()->at, (GridCellPos{0, 0})) << "a whole-board block hangs by its middle";
  composer->Update(0.016f, {.escapePressed = true});
  EXPECT_FALSE(Tools().FloatingBlock());
  composer->Update(0.016f, {.controlHeld = true, .xPressed = true});
  composer->Update(0.016f, {.controlHeld = true, .toolKey = DrawTool::Fill});
  EXPECT_EQ(Tools().Tool(), DrawTool::Select) << "a letter with Ctrl is no tool key";
}

TEST(GridDrawingTest, RegionsRectanglesAndMirrors) {
  const Grid grid = {{"a", "a", "b"}, {"b", "a", "b"}, {"a", "b", "b"}};
  // The order in which the flood visits cells is not part of what is checked, so both sides are
  // compared in row and column order.
  auto sorted = [](std::vector<GridCellPos> v) {
    std::sort(v.begin(), v.end(),
              [](auto x, auto y) { return std::tie(x.row, x.col) < std::tie(y.row, y.col); });
    return v;
  };
  // The "a" at (2, 0) touches (1, 1) by a corner alone and is left out.
  EXPECT_EQ(sorted(FloodRegion(grid, {0, 0})), (std::vector<GridCellPos>{{0, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(sorted(FloodRegion(grid, {2, 2})), (std::vector<GridCellPos>{{0, 2}, {1, 2}, {2, 1}, {2, 2}}));
  // Row 3 lies just below a grid of three rows. A start outside the grid gives an empty region.
  EXPECT_TRUE(FloodRegion(grid, {3, 0}).empty());
  // The corners may come in either order and both belong to the rectangle: rows 2 to 4 and columns
  // 1 to 3 make 3 x 3.
  EXPECT_EQ(RectBetween({4, 1}, {2, 3}), (GridRect{2, 1, 3, 3}));
  // Rows -2 to 1 are cut to 0 and 1, and columns 1 to 9 to 1 and 2, which leaves 2 x 2.
  EXPECT_EQ(ClipToBoard({-2, 1, 4, 9}, 3, 3), (GridRect{0, 1, 2, 2}));
  EXPECT_EQ(RectCells({0, 0}, {2, 2}, false).size(), 8u);
  EXPECT_EQ(RectCells({0, 0}, {2, 2}, true).size(), 9u);
  Grid odd = {{"1", "2", "3"}};
  MirrorCells(odd, {0, 0, 1, 3}, true);
  // With an odd width the middle column stays where it is.
  EXPECT_EQ(odd, (Grid{{"3", "2", "1"}}));
}

}  // namespace
}  // namespace cakeants
