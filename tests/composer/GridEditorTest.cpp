/*
 * Checks the grid editor's geometry, its painting strokes, and the water brush and presets. A
 * stroke runs from a press over the entered cells to EndStroke or an Update that reports the
 * button released, and counts as one undo step. Cells are addressed by row and column, points in
 * the panel by x and y. Painting tests call StartComposer first, which lays out a 21 x 21 board
 * with red selected. The preset functions run on plain grids, then once through the composer,
 * which adds the undo step and the repaint.
 */
#include <gtest/gtest.h>

#include "ComposerTestSupport.h"
#include "composer/WaterPresets.h"

namespace cakeants {
namespace {

using GridEditorTest = ComposerFixture;

int CountKey(const Grid& grid, const std::string& key) {
  int n = 0;
  for (const auto& row : grid)
    for (const std::string& cell : row) n += cell == key;
  return n;
}

TEST_F(GridEditorTest, CellsFitThePanelCentredHoweverSmallTheyGet) {
  GridEditor& editor = composer->GetGridEditor();
  struct Case {
    float w, h;
    int rows, cols;
    float size, x0, y0;
  };
  // The tighter side sets the cell size: 21 x 21 in 600 x 400 gives 400 / 21 = 19.05, rounded down
  // to 19, and the spare space is halved on both sides. In the last case 580 / 200 = 2.9 stays a
  // fraction, as rounding down to 2 would shrink the board to 400 of the 580 available.
  for (const Case& c : {Case{600, 400, 21, 21, 19, (600 - 19 * 21) / 2.0f, (400 - 19 * 21) / 2.0f},
                        Case{600, 400, 10, 30, 20, 0, 100}, Case{100, 100, 50, 50, 2, 0, 0},
                        Case{580, 580, 200, 200, 2.9f, 0, 0}}) {
    editor.SetContainerSize(c.w, c.h);
    Grid grid(c.rows, std::vector<std::string>(c.cols));
    editor.BuildGrid(c.rows, c.cols, grid);
    EXPECT_FLOAT_EQ(editor.CellSize(), c.size) << c.rows << "x" << c.cols;
    EXPECT_NEAR(editor.CellAt(0, 0).x, c.x0, 1e-3);
    EXPECT_NEAR(editor.CellAt(0, 0).y, c.y0, 1e-3);
    EXPECT_NEAR(editor.CellAt(2, 3).x, c.x0 + 3 * c.size, 1e-3);
    const CellRect last = editor.CellAt(c.rows - 1, c.cols - 1);
    // HitCell takes x before y but answers row before column. This point lies just inside the last
    // cell, the next one just past its right edge, where there is no cell.
    EXPECT_EQ(editor.HitCell(last.x + 1, last.y + last.size - 0.5f), std::make_pair(c.rows - 1, c.cols - 1));
    EXPECT_FALSE(editor.HitCell(last.x + last.size + 0.01f, last.y));
    EXPECT_LE(last.x + last.size, c.w + 1e-3) << "the whole board shows";
    EXPECT_LE(last.y + last.size, c.h + 1e-3);
  }
}

TEST_F(GridEditorTest, ZoomKeepsThePointUnderThePointerAndFitShowsTheWholeBoard) {
  GridEditor& editor = composer->GetGridEditor();
  editor.SetContainerSize(600, 460);
  editor.SetFitInsets(28, 20);  // Fit leaves the bands of the tool row and the readout free
  editor.BuildGrid(200, 200, Grid(200, std::vector<std::string>(200)));
  // Height is the limit here: 460 less the insets 28 and 20 leaves 412 for 200 rows, while the
  // width would allow 3 per cell. The board fills that height exactly, so its top sits at the
  // inset of 28.
  EXPECT_FLOAT_EQ(editor.CellSize(), 412.0f / 200.0f);
  EXPECT_NEAR(editor.CellAt(0, 0).y, 28.0f, 1e-3);
  // Three wheel steps in over cell (150, 120): it stays under the pointer.
  const CellRect target = editor.CellAt(150, 120);
  // A point off the cell's centre, so that a zoom which merely kept the cell centred would miss it
  // in the check below.
  const float px = target.x + target.size * 0.25f, py = target.y + target.size * 0.75f;
  for (int i = 0; i < 3; ++i) editor.ZoomAt(px, py, GridEditor::ZOOM_STEP);
  // Three steps of 1.25 multiply up: 1.25 x 1.25 x 1.25 = 1.953125.
  EXPECT_NEAR(editor.ZoomFactor(), 1.953125f, 1e-4);
  EXPECT_EQ(editor.HitCell(px, py), std::make_pair(150, 120));
  const CellRect zoomed = editor.CellAt(150, 120);
  EXPECT_NEAR(zoomed.x + zoomed.size * 0.25f, px, 1e-3);
  // Zooming is bounded both ways.
  for (int i = 0; i < 40; ++i) editor.ZoomAt(px, py, GridEditor::ZOOM_STEP);
  EXPECT_FLOAT_EQ(editor.CellSize(), GridEditor::MAX_CELL_SIZE);
  for (int i = 0; i < 80; ++i) editor.ZoomAt(px, py, 1.0f / GridEditor::ZOOM_STEP);
  EXPECT_FLOAT_EQ(editor.CellSize(), 412.0f / 200.0f) << "no further out than the whole board";
  // Moves the board away from its fitted place; otherwise a rebuild that wrongly refitted the view
  // could not be told from one that kept it.
  editor.PanBy(-30, 12);
  editor.BuildGrid(200, 200, Grid(200, std::vector<std::string>(200)));
  EXPECT_NE(editor.CellAt(0, 0).y, 28.0f) << "a rebuild of the same board keeps the view";
  editor.FitView();
  EXPECT_NEAR(editor.CellAt(0, 0).x, (600 - 412) / 2.0f, 1e-3);
  EXPECT_NEAR(editor.CellAt(0, 0).y, 28.0f, 1e-3);
  EXPECT_FLOAT_EQ(editor.ZoomFactor(), 1.0f);
  // Fitting 20 rows into 412 gives 20.6, rounded down to 20.
  editor.BuildGrid(20, 20, Grid(20, std::vector<std::string>(20)));
  EXPECT_FLOAT_EQ(editor.CellSize(), 20.0f) << "another size is fitted afresh";
}

TEST_F(GridEditorTest, TheFitKeyFitsAndCellsOfTheLastRowAndColumnTakePaint) {
  StartComposer();
  composer->ApplyGridSize(200, 200);
  GridEditor& editor = composer->GetGridEditor();
  // Zooms in first, so that the fit key has a view to reset.
  editor.ZoomAt(10, 10, 4.0f);
  composer->Update(0.016f, {.fitPressed = true});
  EXPECT_FLOAT_EQ(editor.ZoomFactor(), 1.0f);
  const CellRect corner = editor.CellAt(199, 199);
  const auto hit = editor.HitCell(corner.x + corner.size / 2, corner.y + corner.size / 2);
  ASSERT_TRUE(hit);
  editor.OnPointerDown(hit->first, hit->second);
  composer->EndStroke();
  EXPECT_EQ(Cell(199, 199), "red");
}

TEST_F(GridEditorTest, ATwentyCellDragIsOneUndoStep) {
  StartComposer();
  // A cube in the path of the drag: undo has to bring back the colour painted over, not just empty
  // the row.
  composer->GetGrid()[5][3] = "blue";
  const Grid before = composer->GetGrid();
  GridEditor& editor = composer->GetGridEditor();
  editor.OnPointerDown(5, 0);
  for (int c = 1; c < 20; ++c) editor.OnPointerEnter(5, c, true);
  composer->Update(0.016f, {.primaryReleased = true});
  editor.OnPointerEnter(6, 0, false);  // moving without the button paints nothing
  for (int c = 0; c < 20; ++c) EXPECT_EQ(Cell(5, c), "red") << c;
  EXPECT_EQ(Cell(6, 0), "");
  // CellColor is what the board shows. It is checked apart from the grid because both painting and
  // undo have to refresh it.
  EXPECT_EQ(editor.CellColor(5, 7), composer->GetPaletteFillColor("red"));
  EXPECT_EQ(composer->UndoCount(), 1);
  composer->Undo();
  EXPECT_EQ(composer->GetGrid(), before);
  EXPECT_EQ(editor.CellColor(5, 3), composer->GetPaletteFillColor("blue"));
  EXPECT_EQ(editor.CellColor(5, 4), GridEditor::emptyColor);
}

// The pointer seen at a few far-apart cells, as a fast drag reports it: every
// cell of the path between them is painted, in one undo step.
TEST_F(GridEditorTest, AFastDragPaintsEveryCellAlongItsPath) {
  // The longer axis sets the number of steps, and halves on the other round up: from (0, 4) to (4,
  // 6) the column runs 4.5, 5, 5.5, 6, giving 5, 5, 6, 6. A point off the board still counts as an
  // end of the path: (1, 24) to (3, 18) passes columns 23 to 21 unpainted and comes back in at (2,
  // 20).
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> seen;  // the first is the press
    std::vector<std::pair<int, int>> painted;
  } cases[] = {
      {"a row in two jumps",
       {{2, 1}, {2, 5}, {2, 9}},
       {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}}},
      {"a diagonal", {{0, 0}, {3, 3}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"a steep line", {{0, 4}, {4, 6}}, {{0, 4}, {1, 5}, {2, 5}, {3, 6}, {4, 6}}},
      {"off the board and back", {{1, 19}, {1, 24}, {3, 18}}, {{1, 19}, {1, 20}, {2, 20}, {3, 19}, {3, 18}}},
  };
  for (const auto& c : cases) {
    // Starting again clears the board and the undo count, so each case can be compared with a grid
    // holding its own path alone.
    StartComposer();
    GridEditor& editor = composer->GetGridEditor();
    editor.OnPointerDown(c.seen[0].first, c.seen[0].second);
    for (std::size_t i = 1; i < c.seen.size(); ++i)
      editor.OnPointerEnter(c.seen[i].first, c.seen[i].second, true);
    composer->Update(0.016f, {.primaryReleased = true});
    Grid expected(21, std::vector<std::string>(21));
    for (auto [r, col] : c.painted) expected[r][col] = "red";
    EXPECT_EQ(composer->GetGrid(), expected) << c.name;
    EXPECT_EQ(composer->UndoCount(), 1) << c.name;
  }
  // A new stroke does not join the last one.
  GridEditor& editor = composer->GetGridEditor();
  // The last case left 5 red cells and its stroke was released, so this adds one. A line drawn on
  // from (3, 18) would add 8 and give 13.
  editor.OnPointerEnter(10, 10, true);
  EXPECT_EQ(CountKey(composer->GetGrid(), "red"), 6);
}

TEST_F(GridEditorTest, WaterBrushSquaresAreClippedAtTheEdges) {
  StartComposer();
  composer->SwitchTab(TAB_WATER);
  GridEditor& editor = composer->GetGridEditor();
  // The brush starts at size 3. Around (0, 0) it covers rows and columns -1 to 1, of which the
  // four cells from 0 to 1 lie on the board.
  editor.OnPointerDown(0, 0);
  composer->EndStroke();
  EXPECT_EQ(CountKey(composer->GetGrid(), "WATER"), 4);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(Cell(r, c), "WATER");
  EXPECT_EQ(editor.CellColor(1, 1), ComposerManager::WATER_COLOR);

  // The eraser at size 5 clears a 5 x 5 square, cubes included.
  for (auto& row : composer->GetGrid())
    for (std::string& cell : row) cell = "blue";
  composer->SetWaterBrushActive(false);
  composer->WaterSizeUp();
  EXPECT_EQ(composer->WaterBrushSize, 5);
  editor.OnPointerDown(10, 10);
  composer->EndStroke();
  // Size 5 reaches two cells each way from (10, 10), rows and columns 8 to 12.
  EXPECT_EQ(CountKey(composer->GetGrid(), ""), 25);
  for (int r = 8; r <= 12; ++r)
    for (int c = 8; c <= 12; ++c) EXPECT_EQ(Cell(r, c), "");

  // Back on the Colors tab, the selected colour paints one cell again.
  composer->SwitchTab(TAB_COLORS);
  editor.OnPointerDown(10, 10);
  composer->EndStroke();
  EXPECT_EQ(CountKey(composer->GetGrid(), ""), 24);
  EXPECT_EQ(Cell(10, 10), "red");
}

TEST_F(GridEditorTest, WaterBrushSizesStepByTwoBetweenOneAndNine) {
  StartComposer();
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    composer->WaterSizeUp();
    seen.push_back(composer->WaterBrushSize);
  }
  for (int i = 0; i < 6; ++i) {
    composer->WaterSizeDown();
    seen.push_back(composer->WaterBrushSize);
  }
  // From the starting size 3 the first six values go up and stop at 9, the other six come down and
  // stop at 1. The size is a tool setting, so changing it leaves no undo step.
  EXPECT_EQ(seen, (std::vector<int>{5, 7, 9, 9, 9, 9, 7, 5, 3, 1, 1, 1}));
  EXPECT_EQ(composer->UndoCount(), 0);
}

TEST_F(GridEditorTest, PaintingWithThePaletteEraserEmptiesOneCell) {
  StartComposer();
  composer->GetGrid()[3][3] = "blue";
  composer->GetGrid()[3][4] = "blue";
  composer->GetPalettePanel().SelectEraser();
  // The stroke is left open on purpose of the check: the press alone already changes the cell.
  composer->GetGridEditor().OnPointerDown(3, 3);
  EXPECT_EQ(Cell(3, 3), "");
  EXPECT_EQ(Cell(3, 4), "blue");
}

TEST(WaterPresetsTest, MiddleLinesUseIntegerHalves) {
  struct Case {
    int rows, cols, row, col;
  };
  // The middle is size / 2 with the remainder dropped: 21 gives 10, 3 gives 1, and 20 gives 10,
  // the later of its two middle lines.
  for (const Case& c : {Case{21, 21, 10, 10}, Case{20, 20, 10, 10}, Case{3, 3, 1, 1}, Case{20, 3, 10, 1}}) {
    Grid grid(c.rows, std::vector<std::string>(c.cols, "k"));
    WaterPresetHLine(grid, c.rows, c.cols);
    for (int r = 0; r < c.rows; ++r)
      for (int col = 0; col < c.cols; ++col)
        EXPECT_EQ(grid[r][col], r == c.row ? "WATER" : "k") << c.rows << "x" << c.cols;
    Grid columns(c.rows, std::vector<std::string>(c.cols, "k"));
    WaterPresetVLine(columns, c.rows, c.cols);
    for (int r = 0; r < c.rows; ++r)
      for (int col = 0; col < c.cols; ++col)
        EXPECT_EQ(columns[r][col], col == c.col ? "WATER" : "k") << c.rows << "x" << c.cols;
  }
}

TEST(WaterPresetsTest, TheRiverStartsInTheMiddleAndKeepsOffTheOuterColumns) {
  // Width 3 is the narrowest case: the columns allowed, 1 to cols - 2, shrink to column 1 alone,
  // so the river has to run straight.
  for (int cols : {3, 20, 21}) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      Random random(seed);
      const int rows = 40;
      Grid grid(rows, std::vector<std::string>(cols, "k"));
      WaterPresetRiver(grid, rows, cols, random);
      int previous = -1;
      for (int r = 0; r < rows; ++r) {
        int water = -1;
        for (int c = 0; c < cols; ++c)
          if (grid[r][c] == "WATER") {
            EXPECT_EQ(water, -1) << "one cell per row";
            water = c;
          }
        // Stops the test at a row without water, because the column checks below would otherwise
        // work on -1.
        ASSERT_NE(water, -1) << cols << " row " << r;
        if (r == 0) {
          EXPECT_EQ(water, cols / 2);
        } else {
          EXPECT_GE(water, 1);
          EXPECT_LE(water, cols - 2);
          EXPECT_LE(std::abs(water - previous), 1);
        }
        if (cols == 3) {
          EXPECT_EQ(water, 1);
        }
        // Row 0 takes the other branch above, so the initial -1 is never compared with a column.
        previous = water;
      }
    }
  }
}

TEST(WaterPresetsTest, BorderRingAndClearAll) {
  Grid grid(4, std::vector<std::string>(5, "k"));
  WaterPresetBorder(grid, 4, 5);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      const bool edge = r == 0 || r == 3 || c == 0 || c == 4;
      EXPECT_EQ(grid[r][c], edge ? "WATER" : "k");
    }
  // An empty inner cell beside the cubes shows that clearing touches water alone. The edge cells
  // end up empty instead of turning back into "k", since the border overwrote them.
  grid[1][1] = "";
  WaterClearAll(grid);
  EXPECT_EQ(grid[0][0], "");
  EXPECT_EQ(grid[1][1], "");
  EXPECT_EQ(grid[1][2], "k");
  EXPECT_EQ(grid[2][3], "k");
}

TEST_F(GridEditorTest, EachPresetIsOneUndoStepAndRepaintsTheBoard) {
  StartComposer();
  // Lies on the top edge, where the border preset overwrites it, so clearing the water cannot
  // restore it and undo must.
  composer->GetGrid()[0][5] = "blue";
  const Grid before = composer->GetGrid();
  composer->WaterPresetRiver();
  // The river's first cell is fixed at 21 / 2 = 10 whatever the random source yields, so this
  // check does not depend on the seed.
  EXPECT_EQ(Cell(0, 10), "WATER");
  EXPECT_EQ(composer->GetGridEditor().CellColor(0, 10), ComposerManager::WATER_COLOR);
  composer->WaterPresetBorder();
  EXPECT_EQ(Cell(0, 5), "WATER");
  composer->WaterClearAll();
  EXPECT_EQ(CountKey(composer->GetGrid(), "WATER"), 0);
  EXPECT_EQ(composer->UndoCount(), 3);
  for (int i = 0; i < 3; ++i) composer->Undo();
  EXPECT_EQ(composer->GetGrid(), before);
}

}  // namespace
}  // namespace cakeants
