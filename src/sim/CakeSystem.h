// The picture of the level being played: its cubes and water cells laid out
// on the logical canvas, the reachable set of open cells, the nearest-cube and
// path searches that steer the ants, the cube reservations, the counts of cubes
// left, and the crumbs left where cubes were taken. One per play scene,
// re-filled by Init for every level; used by the box system, the ants, the
// level manager and the drawing.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Random.h"
#include "core/Vec2.h"
#include "levels/Reachability.h"
#include "model/ColorData.h"
#include "model/LevelDef.h"
#include "model/Palette.h"
#include "sim/Cube.h"

namespace cakeants {

// A water cell: logical centre and grid cell. Blocks ants, is never eaten.
struct WaterCell {
  float X = 0.0f;
  float Y = 0.0f;
  int Row = 0;
  int Col = 0;
};

// A crumb particle left below a taken cube; Life in seconds.
struct CrumbData {
  float X = 0.0f;
  float Y = 0.0f;
  float Size = 0.0f;
  float Life = 0.0f;
  std::string Color;
};

// A decoded cell key.
struct GridCell {
  int Row = 0;
  int Col = 0;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

class CakeSystem {
 public:
  using ColorData = cakeants::ColorData;

  // Cell keys: (row + KEY_OFFSET) * KEY_STRIDE + (col + KEY_OFFSET), valid for
  // rows and columns from -2 to 997 (the grid and the ring of cells around it).
  static constexpr int KEY_STRIDE = 1000;
  static constexpr int KEY_OFFSET = 2;

  // Layout, logical units. The picture may be at most 85 % of the canvas wide.
  static constexpr float MAX_PICTURE_WIDTH = 331.5f;
  static constexpr float MIN_CUBE_SIZE = 2.0f;
  static constexpr float MAX_CUBE_SIZE = 15.0f;
  static constexpr float GRID_OFFSET_Y = 100.0f;
  static constexpr float MIN_PICTURE_TOP = 80.0f;
  // How far the last point of a path in is pushed back from the cube, in cube sizes.
  static constexpr float APPROACH_STANDOFF = 0.6f;

  // Crumbs use `random`, which must outlive this object.
  explicit CakeSystem(Random& random);

  // Lays out a level: creates the cubes (ids from 0), the water cells and the
  // layout, and keeps the shared palette. Rows shorter than row 0 are read as
  // ending in empty cells; cells beyond the width of row 0 are ignored.
  void Init(const Grid& grid, PaletteRef palette);
  // Ages the crumbs; dt in seconds.
  void Update(float dt);

  // The nearest (squared distance to the cube's centre) accessible cube of the
  // colour that is neither reserved nor taken; ties go to the cube created first.
  Cube* FindNearestAvailable(std::string_view color, float fromX, float fromY);
  // Centre points from outside the picture (below or beside it) to the open
  // cell next to the cube, corners only, the last point pushed back from the
  // cube by 0.6 cube sizes. None when the cube cannot be reached.
  std::optional<std::vector<Vec2>> FindPathToCube(const Cube& cube);
  // Centre points from the cell (row, col) out of the picture (below it or to
  // one side; over the top only through a corner of the ring), corners only.
  // Empty when there is no way out.
  std::vector<Vec2> FindPathFromCube(int row, int col);

  // Unknown ids are ignored.
  void ReserveCube(int cubeId, int antId);
  // Takes the cube: it leaves the grid, the counts drop and 3 crumbs appear.
  // Unknown ids and cubes already taken are ignored.
  void RemoveCube(int cubeId);

  bool HasUneatenColor(std::string_view color) const;
  int UneatenCount(std::string_view color) const;
  int RemainingCubes() const { return remainingCount; }
  float GetBottomY() const { return bottomY; }
  float GetTopY() const { return topY; }

  // Centre of a cell (ring cells included).
  Vec2 CellToWorld(int row, int col) const;
  // The cube standing in a cell, or null.
  Cube* GetAt(int row, int col) const;
  Cube* FindCube(int cubeId) const;

  static int GridKey(int row, int col) { return (row + KEY_OFFSET) * KEY_STRIDE + (col + KEY_OFFSET); }
  static GridCell DecodeKey(int key) {
    return {key / KEY_STRIDE - KEY_OFFSET, key % KEY_STRIDE - KEY_OFFSET};
  }

  // Open cells: every cell outside the grid; inside it, cells without water
  // and without a cube still on the grid.
  bool IsOpen(int row, int col) const;
  // Whether a grid cell is open and connected through open cells to an open
  // cell on the border of the grid (recomputed lazily after a cube is taken).
  bool IsReachable(int row, int col);
  // Whether some neighbour of the cube's cell lies outside the grid or is reachable.
  bool IsAccessible(const Cube& cube);

  // Keeps the first and last point and every corner of a cell-by-cell route:
  // an inner point goes when it lies on a line (within 1 unit) with the last
  // kept point and the following one.
  static std::vector<Vec2> SimplifyPath(const std::vector<Vec2>& points);
  // Logical y of the picture's top edge for a picture of the given height:
  // a fifth of the room left above the slot row, but never above y = 80.
  static float PlacedTop(float pictureHeight);

  // Cube size, gap, cell size and left edge of a picture of the given size,
  // as Init lays it out (for tools that only need the layout).
  struct Layout {
    float cubeSize = 0.0f;
    float gap = 0.0f;
    float cellSize = 0.0f;
    float startX = 0.0f;
  };
  static Layout LayoutFor(int rows, int cols);

  // Every cube of the level in creation order (row 0 first, left to right);
  // taken cubes stay in the list.
  const std::vector<Cube>& Cubes() const { return cubes; }
  // Cell key -> the cube standing there; taken cubes are removed.
  const std::unordered_map<int, Cube*>& GridMap() const { return gridMap; }
  const std::unordered_set<int>& WaterCells() const { return waterCells; }
  const std::vector<WaterCell>& WaterPositions() const { return waterPositions; }
  const std::vector<CrumbData>& Crumbs() const { return crumbs; }
  const PaletteRef& Palette() const { return palette; }
  float CubeSize() const { return cubeSize; }
  float Gap() const { return gap; }
  float CellSize() const { return cellSize; }
  float StartX() const { return startX; }
  float OffsetY() const { return offsetY; }
  int GridRows() const { return maxRow + 1; }
  int GridCols() const { return maxCol + 1; }

 private:
  bool InGrid(int row, int col) const { return row >= 0 && row <= maxRow && col >= 0 && col <= maxCol; }
  bool InSearchArea(int row, int col) const {
    return row >= -1 && row <= maxRow + 1 && col >= -1 && col <= maxCol + 1;
  }
  int GridIndex(int row, int col) const { return row * (maxCol + 1) + col; }
  // Index in the search area (grid plus its one-cell ring).
  int AreaIndex(int row, int col) const { return (row + 1) * (maxCol + 3) + (col + 1); }
  GridCell AreaCell(int index) const { return {index / (maxCol + 3) - 1, index % (maxCol + 3) - 1}; }
  void ComputeReachable();
  void BeginSearch();
  void Visit(int index, int parent);
  // Centre points from the seed of the search to `index`, simplified.
  std::vector<Vec2> TracePath(int index);

  Random* random = nullptr;
  std::vector<Cube> cubes;
  std::unordered_map<int, Cube*> gridMap;
  std::unordered_map<int, Cube*> cubeById;
  std::unordered_set<int> waterCells;
  std::vector<WaterCell> waterPositions;
  std::vector<CrumbData> crumbs;
  PaletteRef palette;
  float cubeSize = 0.0f;
  float gap = 0.0f;
  float cellSize = 0.0f;
  float startX = 0.0f;
  float offsetY = GRID_OFFSET_Y;
  int maxRow = -1;
  int maxCol = -1;
  float topY = GRID_OFFSET_Y;
  float bottomY = GRID_OFFSET_Y;
  int remainingCount = 0;
  std::map<std::string, int, std::less<>> uneatenColorCounts;
  // The cubes of each colour in creation order, so the nearest-cube search
  // walks only the colour asked for.
  std::map<std::string, std::vector<Cube*>, std::less<>> cubesByColor;

  // Dense per-cell views of the grid, row-major: the cube standing in each
  // cell (null when none or taken) and whether it holds water.
  std::vector<Cube*> cellCube;
  std::vector<char> cellWater;
  std::vector<char> cellBlocked;      // a cube still on the grid or water
  std::vector<char> cachedReachable;  // per grid cell
  bool reachableDirty = true;

  // Scratch of the searches, reused from call to call. `seen` holds the
  // search number that last reached a cell, so nothing is cleared per search.
  std::vector<int> queue;
  std::vector<int> reachOrder;
  std::vector<int> parent;
  std::vector<unsigned> seen;
  unsigned searchStamp = 0;
  std::vector<int> targets;
  std::vector<Vec2> points;
};

}  // namespace cakeants
