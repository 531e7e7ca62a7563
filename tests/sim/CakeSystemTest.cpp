/*
 * Checks the cake simulation from the outside: rows of colour keys become cubes and water, which
 * are placed on the screen, searched for reachable cubes and taken one at a time. Fixture tests
 * call Init first, then change the picture by taking cubes and read back the cubes, paths and
 * crumbs. Which cubes can be reached depends on the cells that are empty at that moment, so an
 * expected path holds for the state after the last take. Grid keys, top placement and path
 * simplification are static functions and need no picture.
 */
#include "sim/CakeSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/LevelText.h"

namespace cakeants {
namespace {

using test::FilledGrid;
using test::MakeGrid;
using test::MakePalette;

// GoogleTest builds a new fixture for each test, so the random numbers restart from the same seed
// and no picture carries over from one test to the next.
class CakeSystemTest : public ::testing::Test {
 protected:
  // Init replaces the whole picture, so a cube reference obtained before it must not be used after
  // it.
  void Init(const std::vector<std::string>& rows) { cake.Init(MakeGrid(rows), MakePalette("abcrgx")); }
  // The cell must hold a cube. EXPECT_NE records a failure without leaving the function, and an
  // ASSERT would not compile here because the function returns a value.
  Cube& At(int row, int col) {
    Cube* cube = cake.GetAt(row, col);
    EXPECT_NE(cube, nullptr) << row << "," << col;
    return *cube;
  }
  // RemoveCube works on ids, so the cell is looked up first; taking a cell that is already empty
  // breaks the precondition of At.
  void Take(int row, int col) { cake.RemoveCube(At(row, col).Id); }

  // Declared before the cake because members are built in declaration order and the cake's
  // constructor takes this generator.
  Random random{42};
  CakeSystem cake{random};
};

// --- keys -------------------------------------------------------------------

TEST(CakeSystemKeys, EncodeAndDecodeOverTheWholeRange) {
  // The cases fit key = (row + 2) * 1000 + (col + 2): row 3, column 7 gives 5 * 1000 + 9 = 5009.
  // The offset of 2 keeps the key non-negative for the cells just outside the picture, and column
  // + 2 must stay below 1000 or it would run into the row part.
  struct Case {
    int row, col, key;
  };
  const Case cases[] = {{0, 0, 2002}, {-1, -1, 1001},     {-2, -2, 0},
                        {3, 7, 5009}, {997, 997, 999999}, {-1, 20, 1022}};
  for (const Case& c : cases) {
    EXPECT_EQ(CakeSystem::GridKey(c.row, c.col), c.key) << c.row << "," << c.col;
    // Decoding must undo the encoding for negative cells too: 1022 splits into 1 and 22, which
    // gives row -1 and column 20.
    EXPECT_EQ(CakeSystem::DecodeKey(c.key), (GridCell{c.row, c.col})) << c.key;
  }
}

// --- layout -----------------------------------------------------------------

TEST_F(CakeSystemTest, LayoutFollowsTheLargerSideOfTheGrid) {
  // Width is cols * cubeSize + (cols - 1) * gap, so 20 columns of 14 with a gap of 1 take 280 + 19
  // = 299. The cube size comes from the larger side, which is why 40 x 1 and 1 x 40 both get 7.
  struct Case {
    int rows, cols;
    float cubeSize, gap, width;
  };
  const Case cases[] = {
      {20, 20, 14.0f, 1.0f, 299.0f},
      // Never below 2, even when the picture is then wider than 331.5.
      {200, 200, 2.0f, 0.5f, 499.5f},
      // 7 would give 335 wide: shrunk to 6, and the gap drops to 0.5.
      {42, 42, 6.0f, 0.5f, 272.5f},
      {40, 1, 7.0f, 1.0f, 7.0f},
      {1, 40, 7.0f, 1.0f, 319.0f},
      // Small pictures stop at 15.
      {3, 5, 15.0f, 1.0f, 79.0f},
      {7, 7, 15.0f, 1.0f, 111.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    // Init runs again on the same object for each case, so a layout value left over from the
    // previous size would show up here.
    cake.Init(FilledGrid(c.rows, c.cols, "a"), MakePalette("a"));
    EXPECT_FLOAT_EQ(cake.CubeSize(), c.cubeSize);
    EXPECT_FLOAT_EQ(cake.Gap(), c.gap);
    EXPECT_FLOAT_EQ(cake.CellSize(), c.cubeSize + c.gap);
    // The picture is centred in a width of 390. At 200 columns the result is (390 - 499.5) / 2 =
    // -54.75, so the left edge may lie off the screen.
    EXPECT_FLOAT_EQ(cake.StartX(), (390.0f - c.width) / 2.0f);
    EXPECT_EQ(cake.GridRows(), c.rows);
    EXPECT_EQ(cake.GridCols(), c.cols);
    const Cube& last = cake.Cubes().back();
    // Cubes are listed row by row, so the last one sits in the last column. WorldX is the cube's
    // centre, hence half a cube is added to reach the right edge.
    EXPECT_FLOAT_EQ(last.WorldX + c.cubeSize / 2.0f, cake.StartX() + c.width);
  }
}

// Pins the horizontal formula with plain numbers: a cell centre is StartX + col * CellSize + half
// a cube, here with a cube of 14 and a cell of 15.
TEST_F(CakeSystemTest, TwentyByTwentyStartsAtFortyFiveAndAHalf) {
  cake.Init(FilledGrid(20, 20, "a"), MakePalette("a"));
  EXPECT_FLOAT_EQ(cake.StartX(), 45.5f);
  const Vec2 centre = cake.CellToWorld(0, 0);
  EXPECT_FLOAT_EQ(centre.x, 45.5f + 7.0f);
  EXPECT_FLOAT_EQ(cake.CellToWorld(0, 19).x, 45.5f + 19 * 15.0f + 7.0f);
}

TEST(CakeSystemPlacement, TopLeavesAFifthOfTheRoomAboveThePicture) {
  EXPECT_FLOAT_EQ(CakeSystem::PlacedTop(200.0f), 131.2f);
  EXPECT_FLOAT_EQ(CakeSystem::PlacedTop(456.0f), 80.0f);
  EXPECT_FLOAT_EQ(CakeSystem::PlacedTop(499.5f), 80.0f);
  EXPECT_FLOAT_EQ(CakeSystem::PlacedTop(0.0f), 171.2f);
}

// The top and bottom are taken from the occupied rows, not from the whole grid, and the picture is
// then shifted so that this extent starts at its placed top.
TEST_F(CakeSystemTest, PictureIsMovedToItsPlacedTop) {
  struct Case {
    const char* name;
    Grid grid;
    float top, bottom;
  };
  Grid rowsFiveToNine = FilledGrid(20, 20, "");
  // Five cubes in one column are enough to set the extent: 5 * 14 + 4 * 1 = 74, although the cube
  // size still follows the 20 x 20 grid.
  for (int r = 5; r <= 9; ++r) rowsFiveToNine[static_cast<std::size_t>(r)][3] = "a";
  Grid waterOnly = FilledGrid(20, 20, "");
  waterOnly[0][0] = "WATER";
  Grid waterBelow = FilledGrid(20, 20, "");
  waterBelow[0][0] = "a";
  waterBelow[19][0] = "WATER";
  const Case cases[] = {
      // 299 high: 80 + 0.2 * (456 - 299) = 111.4.
      {"full 20x20", FilledGrid(20, 20, "a"), 111.4f, 111.4f + 299.0f},
      // Only rows 5-9 count: 74 high, top 156.4.
      {"rows 5-9", rowsFiveToNine, 156.4f, 156.4f + 74.0f},
      // Taller than 456: top at 80.
      {"200x200", FilledGrid(200, 200, "a"), 80.0f, 80.0f + 499.5f},
      // 352 high wants 100.8, within 1 of 100: left where it is.
      {"141x1", FilledGrid(141, 1, "a"), 100.0f, 452.0f},
      // No cube: not moved, water still gives the extent.
      {"water only", waterOnly, 100.0f, 114.0f},
      // Water widens the extent that is placed.
      {"water below", waterBelow, 111.4f, 111.4f + 299.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cake.Init(c.grid, MakePalette("a"));
    // A tolerance is used because the shift is a float sum, and results such as 111.4 have no
    // exact float value.
    EXPECT_NEAR(cake.GetTopY(), c.top, 1e-3f);
    EXPECT_NEAR(cake.GetBottomY(), c.bottom, 1e-3f);
    // Cubes, water and the cell formula move together.
    for (const Cube& cube : cake.Cubes()) {
      // Cube positions are stored while CellToWorld computes them, so both must take in the same
      // vertical shift. If one missed it, ants would walk beside the cubes.
      EXPECT_FLOAT_EQ(cube.WorldY, cake.CellToWorld(cube.Row, cube.Col).y);
    }
    for (const WaterCell& water : cake.WaterPositions()) {
      EXPECT_FLOAT_EQ(water.Y, cake.CellToWorld(water.Row, water.Col).y);
    }
  }
}

TEST_F(CakeSystemTest, InitBuildsCubesWaterAndCountsInScanOrder) {
  Init({"a.~", "~ba", "..a"});
  ASSERT_EQ(cake.Cubes().size(), 4u);
  // Row by row, left to right. Ids are handed out in this order and skip empty and water cells, so
  // an id is also the cube's index in the list.
  const int expected[][2] = {{0, 0}, {1, 1}, {1, 2}, {2, 2}};
  for (std::size_t i = 0; i < 4; ++i) {
    const Cube& cube = cake.Cubes()[i];
    EXPECT_EQ(cube.Id, static_cast<int>(i));
    EXPECT_EQ(cube.Row, expected[i][0]);
    EXPECT_EQ(cube.Col, expected[i][1]);
    // The map points at the cube in the list and not at a copy, so a change made through one is
    // seen through the other.
    EXPECT_EQ(cake.GridMap().at(CakeSystem::GridKey(cube.Row, cube.Col)), &cube);
    EXPECT_TRUE(cube.OnGrid);
    EXPECT_FALSE(cube.Reserved || cube.Eaten);
    EXPECT_EQ(cube.ReservedBy, -1);
  }
  EXPECT_EQ(cake.RemainingCubes(), 4);
  EXPECT_EQ(cake.UneatenCount("a"), 3);
  EXPECT_EQ(cake.UneatenCount("b"), 1);
  // Water is kept apart from the colour counts; counted as a colour, it would be something left to
  // eat that no ant can take.
  EXPECT_FALSE(cake.HasUneatenColor("WATER"));
  ASSERT_EQ(cake.WaterPositions().size(), 2u);
  EXPECT_EQ(cake.WaterPositions()[0].Row, 0);
  EXPECT_EQ(cake.WaterPositions()[0].Col, 2);
  EXPECT_EQ(cake.WaterPositions()[1].Row, 1);
  EXPECT_EQ(cake.WaterPositions()[1].Col, 0);
  EXPECT_TRUE(cake.WaterCells().contains(CakeSystem::GridKey(1, 0)));
  EXPECT_EQ(cake.GetAt(1, 0), nullptr);
  // Water is neither a cube nor open: GetAt finds nothing there, yet a path may not cross it. A
  // null result from GetAt is therefore not enough to call a cell walkable.
  EXPECT_FALSE(cake.IsOpen(1, 0));
  EXPECT_TRUE(cake.IsOpen(0, 1));
  // Cells outside the picture count as open, which lets paths run around it.
  EXPECT_TRUE(cake.IsOpen(-1, 5));
}

TEST_F(CakeSystemTest, InitAgainStartsOverWithIdsFromZero) {
  Init({"aa", "aa"});
  // Leaves crumbs and a changed count behind, so that the second Init has something to clear.
  Take(0, 0);
  ASSERT_FALSE(cake.Crumbs().empty());
  Init({".b"});
  ASSERT_EQ(cake.Cubes().size(), 1u);
  EXPECT_EQ(cake.Cubes()[0].Id, 0);
  EXPECT_TRUE(cake.Crumbs().empty());
  EXPECT_EQ(cake.RemainingCubes(), 1);
  EXPECT_FALSE(cake.HasUneatenColor("a"));
  // Id 1 existed in the first picture. A lookup that kept old entries would return a cube that is
  // gone.
  EXPECT_EQ(cake.FindCube(1), nullptr);
}

TEST_F(CakeSystemTest, EmptyAndRaggedGridsAreSafe) {
  // With no rows there is no row 0 to take a width from, so the searches must cope with a grid of
  // no size and return nothing.
  cake.Init({}, MakePalette("a"));
  EXPECT_EQ(cake.RemainingCubes(), 0);
  EXPECT_EQ(cake.FindNearestAvailable("a", 0, 0), nullptr);
  EXPECT_TRUE(cake.FindPathFromCube(5, 5).empty());

  // Short rows end in empty cells; cells past the width of row 0 are ignored.
  cake.Init({{"a", "", "a"}, {"a"}, {"", "", "", "a"}}, MakePalette("a"));
  // Row 0 sets the width of 3, so the cube in column 3 of the last row is dropped and the count is
  // 2 + 1 + 0 = 3.
  EXPECT_EQ(cake.GridCols(), 3);
  EXPECT_EQ(cake.RemainingCubes(), 3);
  EXPECT_TRUE(cake.IsOpen(1, 2));
}

// --- reachability and accessibility -------------------------------------------

TEST_F(CakeSystemTest, AccessibilityOfCubes) {
  // A cube is accessible when it lies on the border beside a cell outside the picture, or when one
  // of its four neighbours is an empty cell connected to the outside. Water next to it gives no
  // way in.
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int row, col;
    bool accessible;
  };
  const Case cases[] = {
      {"border cube walled in by cubes", {"aaa", "aaa", "aaa"}, 0, 1, true},
      {"corner cube", {"aaa", "aaa", "aaa"}, 2, 2, true},
      {"enclosed by cubes", {"aaa", "aba", "aaa"}, 1, 1, false},
      {"enclosed by water", {"~~~", "~b~", "~~~"}, 1, 1, false},
      {"border water is no entry", {".~.", "~b~", ".~."}, 1, 1, false},
      {"open neighbour on the border", {"aaa", ".ba", "aaa"}, 1, 1, true},
      {"pocket not connected to the border", {"aaaaa", "abbba", "ab.ba", "abbba", "aaaaa"}, 1, 2, false},
      {"corridor to the border", {"aaaaa", "aabaa", "aa.aa", "aa.aa"}, 1, 2, true},
      {"corridor blocked by water", {"aaaaa", "aabaa", "aa.aa", "aa~aa"}, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Init(c.rows);
    Cube& cube = At(c.row, c.col);
    EXPECT_EQ(cake.IsAccessible(cube), c.accessible);
    // Three calls answer the same question and must agree; otherwise a cube could be offered to an
    // ant that then gets no path to it.
    EXPECT_EQ(cake.FindPathToCube(cube).has_value(), c.accessible);
    // The search starts at the cube's own centre, where its distance is 0, so another cube of the
    // same colour cannot win if this one is accessible.
    EXPECT_EQ(cake.FindNearestAvailable(cube.Color, cube.WorldX, cube.WorldY) == &cube, c.accessible);
  }
}

TEST_F(CakeSystemTest, ReachableSetFollowsTakenCubes) {
  // A ring of a around a ring of b, with one empty cell in the middle that has no link to the
  // outside yet.
  Init({"aaaaa", "abbba", "ab.ba", "abbba", "aaaaa"});
  EXPECT_FALSE(cake.IsReachable(2, 2));
  EXPECT_FALSE(cake.IsReachable(0, 0));  // a cube, not an open cell
  EXPECT_EQ(cake.FindNearestAvailable("b", 0, 0), nullptr);

  Take(0, 2);
  EXPECT_TRUE(cake.IsReachable(0, 2));
  // The new gap at the top touches (1, 2) but not the pocket, since that cube still lies between
  // them.
  EXPECT_FALSE(cake.IsReachable(2, 2));
  EXPECT_EQ(cake.FindNearestAvailable("b", 0, 0), &At(1, 2));
  EXPECT_FALSE(cake.IsAccessible(At(2, 1)));

  // Opening the way into the pocket frees the cubes around it.
  Take(1, 2);
  EXPECT_TRUE(cake.IsReachable(2, 2));
  EXPECT_TRUE(cake.IsAccessible(At(2, 1)));
  EXPECT_TRUE(cake.IsAccessible(At(3, 2)));
  // (3, 3) touches the pocket at (2, 2) by a corner only; neighbours are counted in four
  // directions, not diagonally.
  EXPECT_FALSE(cake.IsAccessible(At(3, 3)));
}

// --- nearest cube -------------------------------------------------------------

TEST_F(CakeSystemTest, NearestCubeTiesGoToTheCubeCreatedFirst) {
  Init({"..a..", ".b.b.", "..a..", "....."});
  // The centre of an empty cell with one b on the left and right and one a above and below, all
  // one cell away, so the order of creation has to decide.
  const Vec2 middle = cake.CellToWorld(1, 2);
  EXPECT_EQ(cake.FindNearestAvailable("b", middle.x, middle.y), &At(1, 1));
  EXPECT_EQ(cake.FindNearestAvailable("a", middle.x, middle.y), &At(0, 2));
  // A nearer cube beats list order.
  const Vec2 right = cake.CellToWorld(1, 4);
  // From column 4 the cube at (1, 3) is one cell away and the one at (1, 1) three, so distance is
  // compared before creation order.
  EXPECT_EQ(cake.FindNearestAvailable("b", right.x, right.y), &At(1, 3));
  EXPECT_EQ(cake.FindNearestAvailable("c", middle.x, middle.y), nullptr);
}

TEST_F(CakeSystemTest, ReservedAndTakenCubesAreNeverOffered) {
  Init({"a.a", "..."});
  Cube& first = At(0, 0);
  Cube& second = At(0, 2);
  // A reservation hides the cube from other searches but leaves it on the grid, so two ants are
  // not sent to the same cube.
  cake.ReserveCube(first.Id, 7);
  EXPECT_TRUE(first.Reserved);
  EXPECT_EQ(first.ReservedBy, 7);
  // Searched from the centre of the reserved cube, so the other cube is offered although it is two
  // cells further away.
  EXPECT_EQ(cake.FindNearestAvailable("a", first.WorldX, first.WorldY), &second);
  cake.RemoveCube(second.Id);
  // One cube is reserved and the other taken, so nothing is left to offer even though the first
  // still stands.
  EXPECT_EQ(cake.FindNearestAvailable("a", second.WorldX, second.WorldY), nullptr);
  cake.ReserveCube(999, 1);  // unknown ids are ignored
}

// --- paths in -------------------------------------------------------------------

TEST_F(CakeSystemTest, PathInFromBelowEndsShortOfTheCube) {
  Init({"aaaaa", "aabaa", "aa.aa", "aa.aa"});
  const Cube& cube = At(1, 2);
  const auto path = cake.FindPathToCube(cube);
  ASSERT_TRUE(path.has_value());
  const float s = cake.CubeSize();
  // The grid has rows 0 to 3, so row 4 is the ring below it, where the ant starts. The way up is
  // straight, and its middle cell is simplified away.
  const Vec2 entry = cake.CellToWorld(4, 2);
  const Vec2 front = cake.CellToWorld(2, 2);
  ASSERT_EQ(path->size(), 2u);
  EXPECT_EQ((*path)[0], entry);
  EXPECT_FLOAT_EQ((*path)[1].x, front.x);
  // The last point lies 0.6 of a cube from the centre of the cell in front, on the side away from
  // the target. With a cube of 15 that is 9 units, so the ant stops before it overlaps the cube.
  EXPECT_FLOAT_EQ((*path)[1].y, front.y + 0.6f * s);
}

TEST_F(CakeSystemTest, BottomRowCubeIsApproachedFromTheRingBelow) {
  Init({"...", ".a."});
  const auto path = cake.FindPathToCube(At(1, 1));
  ASSERT_TRUE(path.has_value());
  // The start cell and the cell in front of the cube are the same here, so the path has one point
  // and callers may not count on two.
  ASSERT_EQ(path->size(), 1u);
  const Vec2 below = cake.CellToWorld(2, 1);
  EXPECT_FLOAT_EQ((*path)[0].x, below.x);
  EXPECT_FLOAT_EQ((*path)[0].y, below.y + 0.6f * cake.CubeSize());
}

TEST_F(CakeSystemTest, TopEntryIsReachedOnlyFromTheSideRing) {
  // The only open neighbour is above the cube; ants never start on the ring
  // row above the picture, they walk into it from the left side ring.
  Init({"a.a", "aba", "aaa"});
  const auto path = cake.FindPathToCube(At(1, 1));
  ASSERT_TRUE(path.has_value());
  const Vec2 front = cake.CellToWorld(0, 1);
  // From the left ring the ant goes up to the corner cell, along the row above the picture and
  // down into the gap. The stop offset points up here because the ant comes from above.
  const std::vector<Vec2> expected = {cake.CellToWorld(0, -1),
                                      cake.CellToWorld(-1, -1),
                                      cake.CellToWorld(-1, 1),
                                      {front.x, front.y - 0.6f * cake.CubeSize()}};
  ASSERT_EQ(path->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ((*path)[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ((*path)[i].y, expected[i].y) << i;
  }
}

TEST_F(CakeSystemTest, SideEntryWhenTheSideIsNearer) {
  Init({"aaaa", "..ba", "aaaa", "aaaa"});
  const auto path = cake.FindPathToCube(At(1, 2));
  ASSERT_TRUE(path.has_value());
  ASSERT_EQ(path->size(), 2u);
  // Column -1 is the ring on the left. Entering there takes two steps to (1, 1), while coming from
  // below would mean walking round the picture first.
  EXPECT_EQ((*path)[0], cake.CellToWorld(1, -1));
  const Vec2 front = cake.CellToWorld(1, 1);
  // The stop offset follows the direction of approach: coming from the left, it is taken off x and
  // y is unchanged.
  EXPECT_FLOAT_EQ((*path)[1].x, front.x - 0.6f * cake.CubeSize());
  EXPECT_FLOAT_EQ((*path)[1].y, front.y);
}

TEST_F(CakeSystemTest, PathsAreNewListsEachCall) {
  Init({"a.a", "aba", "aaa"});
  const auto first = cake.FindPathToCube(At(1, 1));
  // A search outwards between two identical inward searches would spoil the first result if the
  // paths shared one buffer.
  const auto pathOut = cake.FindPathFromCube(0, 1);
  const auto second = cake.FindPathToCube(At(1, 1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  EXPECT_FALSE(pathOut.empty());
}

// --- paths out ------------------------------------------------------------------

TEST_F(CakeSystemTest, WayOutOverTheTopLeavesByACornerCell) {
  Init({"aba", "aaa"});
  Take(0, 1);
  const std::vector<Vec2> path = cake.FindPathFromCube(0, 1);
  // The row above the picture is walked but is no exit, so the ant goes on to a side ring. Both
  // corners are two steps from (-1, 1), and the right one, column 3, is chosen.
  const std::vector<Vec2> expected = {cake.CellToWorld(0, 1), cake.CellToWorld(-1, 1),
                                      cake.CellToWorld(-1, 3)};
  EXPECT_EQ(path, expected);
}

TEST_F(CakeSystemTest, WaysOut) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int row, col;
    std::vector<GridCell> cells;  // expected corner cells; empty: no way out
  };
  // Grid cells instead of world points keep the table readable: {1, 1}, {3, 1} means from the
  // taken cube straight to the ring below a picture of three rows. In the second case the left
  // ring and the ring below are both two steps away, and the left one wins.
  const Case cases[] = {
      {"straight down", {"aaa", "aba", "a.a"}, 1, 1, {{1, 1}, {3, 1}}},
      // Right is tried first, but the left side ring is the first exit dequeued.
      {"to the nearer side", {"....", ".b..", "...."}, 1, 1, {{1, 1}, {1, -1}}},
      // Below the grid is found before the right side ring at the same distance.
      {"round a corner", {"aaaa", "ab.a", "aa.a", "aa.."}, 1, 1, {{1, 1}, {1, 2}, {4, 2}}},
      {"walled in", {"aaa", "aba", "aaa"}, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Init(c.rows);
    // The path starts in the cube's own cell, so the cube has to be gone before the way out is
    // searched.
    Take(c.row, c.col);
    std::vector<Vec2> expected;
    for (const GridCell& cell : c.cells) expected.push_back(cake.CellToWorld(cell.Row, cell.Col));
    EXPECT_EQ(cake.FindPathFromCube(c.row, c.col), expected);
  }
  // Row -5 lies beyond the ring around the picture, so there is no cell to start from and the
  // result is empty.
  EXPECT_TRUE(cake.FindPathFromCube(-5, 0).empty());
}

// --- SimplifyPath ---------------------------------------------------------------

TEST(CakeSystemSimplify, KeepsEndsAndCorners) {
  // A middle point is dropped when it and its neighbours share an x or a y to within less than 1
  // unit. The limit is strict: offsets of 0.5 and 0.4 count as one line, an offset of exactly 1
  // keeps the corner.
  struct Case {
    const char* name;
    std::vector<Vec2> in, out;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"two points", {{0, 0}, {0, 10}}, {{0, 0}, {0, 10}}},
      {"straight line of three", {{0, 0}, {0, 10}, {0, 20}}, {{0, 0}, {0, 20}}},
      {"horizontal line of four", {{0, 5}, {10, 5}, {20, 5}, {30, 5}}, {{0, 5}, {30, 5}}},
      {"L keeps its corner", {{0, 0}, {0, 10}, {10, 10}}, {{0, 0}, {0, 10}, {10, 10}}},
      {"steps keep every corner",
       {{0, 0}, {0, 10}, {10, 10}, {10, 20}},
       {{0, 0}, {0, 10}, {10, 10}, {10, 20}}},
      {"within one unit counts as a line", {{0, 0}, {0.5f, 10}, {0.9f, 20}}, {{0, 0}, {0.9f, 20}}},
      {"one unit apart is a corner", {{0, 0}, {1, 10}, {1, 20}}, {{0, 0}, {1, 10}, {1, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CakeSystem::SimplifyPath(c.in), c.out);
  }
}

// --- taking cubes and crumbs ----------------------------------------------------

TEST_F(CakeSystemTest, RemoveCubeTakesItOffTheGridOnce) {
  Init({"ab", "aa"});
  Cube& cube = At(0, 0);
  cake.ReserveCube(cube.Id, 3);
  // Kept as a pointer because GetAt no longer finds the cube once it is taken; it stays valid
  // because taking a cube does not remove it from the list.
  const Cube* taken = &cube;
  cake.RemoveCube(cube.Id);
  EXPECT_TRUE(taken->Eaten);
  EXPECT_FALSE(taken->OnGrid);
  EXPECT_FALSE(taken->Reserved);
  // Taking a cube also ends its reservation, so no ant is left recorded as its owner.
  EXPECT_EQ(taken->ReservedBy, -1);
  EXPECT_EQ(cake.GetAt(0, 0), nullptr);
  EXPECT_FALSE(cake.GridMap().contains(CakeSystem::GridKey(0, 0)));
  EXPECT_TRUE(cake.IsOpen(0, 0));
  EXPECT_EQ(cake.Cubes().size(), 4u);  // taken cubes stay listed
  EXPECT_EQ(cake.RemainingCubes(), 3);
  EXPECT_EQ(cake.UneatenCount("a"), 2);

  // A second take of the same cube, or an unknown id, changes nothing.
  cake.RemoveCube(taken->Id);
  cake.RemoveCube(42);
  EXPECT_EQ(cake.RemainingCubes(), 3);
  EXPECT_EQ(cake.UneatenCount("a"), 2);
  // One take drops three crumbs. A second take that was not ignored would make six and would lower
  // the counts again.
  EXPECT_EQ(cake.Crumbs().size(), 3u);

  Take(0, 1);
  EXPECT_FALSE(cake.HasUneatenColor("b"));
  EXPECT_TRUE(cake.HasUneatenColor("a"));
}

TEST_F(CakeSystemTest, CrumbsFallBelowTheCubeAndFade) {
  Init({"ab", "aa"});
  // A copy, so the position compared below cannot be affected by the take.
  const Cube cube = At(1, 0);
  Take(1, 0);
  const float s = cake.CubeSize();
  ASSERT_EQ(cake.Crumbs().size(), 3u);
  for (const CrumbData& crumb : cake.Crumbs()) {
    EXPECT_EQ(crumb.Color, "a");
    EXPECT_GE(crumb.X, cube.WorldX - s / 2);
    EXPECT_LE(crumb.X, cube.WorldX + s / 2);
    EXPECT_GE(crumb.Y, cube.WorldY + s / 2 + 2);
    EXPECT_LE(crumb.Y, cube.WorldY + s / 2 + 8);
    EXPECT_GE(crumb.Size, 1.0f);
    EXPECT_LE(crumb.Size, 2.0f);
    EXPECT_GE(crumb.Life, 3.0f);
    EXPECT_LE(crumb.Life, 5.0f);
  }
  // Lives lie between 3 and 5, so the first step of one second removes no crumb and index 0 still
  // means the same one. The second step then brings the shortest life to exactly 0, which counts
  // as over.
  const float shortest = std::min_element(cake.Crumbs().begin(), cake.Crumbs().end(), [](auto& a, auto& b) {
                           return a.Life < b.Life;
                         })->Life;
  const float before = cake.Crumbs()[0].Life;
  cake.Update(1.0f);
  EXPECT_FLOAT_EQ(cake.Crumbs()[0].Life, before - 1.0f);
  // A crumb whose life runs out exactly in a step is gone.
  cake.Update(shortest - 1.0f);
  EXPECT_EQ(cake.Crumbs().size(), 2u);
  // No life is longer than 5, so this step clears whatever is left.
  cake.Update(5.0f);
  EXPECT_TRUE(cake.Crumbs().empty());
}

}  // namespace
}  // namespace cakeants
