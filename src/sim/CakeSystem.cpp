/*
 * Turns a level grid into cubes and water on the canvas, then tells ants which cubes they can get
 * at and how to walk there and back. Init rebuilds the whole state and has to run before any
 * search. Taking a cube opens its cell and marks the reachable set as stale, and the next query
 * that needs the set recomputes it. Both path searches are breadth-first over the grid plus a
 * one-cell ring and share the same queue, parents and stamps, so a route must be traced before
 * another search begins.
 */
#include "sim/CakeSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sim/AntBoxSystem.h"

namespace cakeants {

namespace {

constexpr float CANVAS_WIDTH = 390.0f;
// Room kept free between the picture and the slot row, and the share of the
// remaining room that goes above the picture.
constexpr float SLOT_ROW_CLEARANCE = 50.0f;
constexpr float ROOM_SHARE_ABOVE = 0.2f;
constexpr int CRUMBS_PER_CUBE = 3;

float GapFor(float cubeSize) {
  return cubeSize > 6.0f ? 1.0f : 0.5f;
}

}  // namespace

CakeSystem::CakeSystem(Random& rng) : random(&rng) {}

// Sizes cubes by the longer side of the grid, keeping a tenth of the width spare for gaps. For 20
// x 20: 331.5 / 20 * 0.9 = 14.9, floored to 14; gap 1, cell 15, width 20 * 15 - 1 = 299, left edge
// (390 - 299) / 2 = 45.5.
CakeSystem::Layout CakeSystem::LayoutFor(int rows, int cols) {
  const int n = std::max(rows, cols);
  float s = MAX_CUBE_SIZE;
  if (n > 0) {
    s = std::floor((MAX_PICTURE_WIDTH / static_cast<float>(n)) * 0.9f);
    s = s < MIN_CUBE_SIZE ? MIN_CUBE_SIZE : std::min(s, MAX_CUBE_SIZE);
  }
  float g = GapFor(s);
  float c = s + g;
  float w = c * static_cast<float>(cols) - g;
  // The tenth kept spare does not always cover the gaps. With 42 columns the size starts at 7 and
  // the width is 42 * 8 - 1 = 335, too wide; size 6 has a gap of only 0.5 and gives 272.5. The
  // loop ends at the minimum size, so a very wide grid can still exceed the limit.
  while (s > MIN_CUBE_SIZE && w > MAX_PICTURE_WIDTH) {
    s -= 1.0f;
    g = GapFor(s);
    c = s + g;
    w = c * static_cast<float>(cols) - g;
  }
  return Layout{s, g, c, (CANVAS_WIDTH - w) / 2.0f};
}

void CakeSystem::Init(const Grid& grid, PaletteRef levelPalette) {
  cubes.clear();
  gridMap.clear();
  cubeById.clear();
  crumbs.clear();
  uneatenColorCounts.clear();
  cubesByColor.clear();
  waterCells.clear();
  waterPositions.clear();
  palette = std::move(levelPalette);

  const int rows = static_cast<int>(grid.size());
  const int cols = rows > 0 ? static_cast<int>(grid[0].size()) : 0;
  const Layout layout = LayoutFor(rows, cols);
  cubeSize = layout.cubeSize;
  gap = layout.gap;
  cellSize = layout.cellSize;
  const float s = cubeSize;
  const float c = cellSize;
  offsetY = GRID_OFFSET_Y;
  startX = layout.startX;
  maxRow = rows - 1;
  maxCol = cols - 1;

  // Cubes are created in place; reserving first keeps the pointers handed out
  // (GridMap, ants, the box system) valid until the next Init.
  std::size_t cubeCount = 0;
  for (const auto& row : grid) {
    const std::size_t width = std::min(row.size(), static_cast<std::size_t>(cols));
    for (std::size_t col = 0; col < width; ++col) cubeCount += IsCubeCell(row[col]) ? 1 : 0;
  }
  // The count must cover every cell that the loop below turns into a cube. One emplace_back past
  // this capacity would move the cubes and leave the pointers in gridMap, cubeById, cellCube and
  // cubesByColor dangling.
  cubes.reserve(cubeCount);

  const std::size_t cellCount = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  cellCube.assign(cellCount, nullptr);
  cellWater.assign(cellCount, 0);
  cellBlocked.assign(cellCount, 0);
  cachedReachable.assign(cellCount, 0);

  bool anyOccupied = false;
  float minY = 0.0f;
  float maxY = 0.0f;
  for (int r = 0; r < rows; ++r) {
    const auto& rowCells = grid[static_cast<std::size_t>(r)];
    const int width = std::min(static_cast<int>(rowCells.size()), cols);
    for (int col = 0; col < width; ++col) {
      const std::string& key = rowCells[static_cast<std::size_t>(col)];
      if (IsEmptyCell(key)) continue;
      const float x = startX + c * static_cast<float>(col) + s / 2.0f;
      const float y = offsetY + c * static_cast<float>(r) + s / 2.0f;
      if (IsWaterCell(key)) {
        waterCells.insert(GridKey(r, col));
        waterPositions.push_back({x, y, r, col});
        cellWater[static_cast<std::size_t>(GridIndex(r, col))] = 1;
        cellBlocked[static_cast<std::size_t>(GridIndex(r, col))] = 1;
      } else {
        // The id equals the cube's index in `cubes`, because the size is read before the cube is
        // added.
        Cube& cube = cubes.emplace_back(static_cast<int>(cubes.size()), r, col, key, x, y);
        gridMap[GridKey(r, col)] = &cube;
        cubeById[cube.Id] = &cube;
        cellCube[static_cast<std::size_t>(GridIndex(r, col))] = &cube;
        cellBlocked[static_cast<std::size_t>(GridIndex(r, col))] = 1;
        ++uneatenColorCounts[key];
        cubesByColor[key].push_back(&cube);
      }
      // Only occupied cells count towards the extent, so empty rows at the top or bottom of the
      // grid do not influence where the picture is placed.
      minY = anyOccupied ? std::min(minY, y) : y;
      maxY = anyOccupied ? std::max(maxY, y) : y;
      anyOccupied = true;
    }
  }
  // A picture without any cube or water has no extent; its edges sit at the
  // top of the grid so the hole still lands between the picture and the slots.
  topY = anyOccupied ? minY - s / 2.0f : offsetY;
  bottomY = anyOccupied ? maxY + s / 2.0f : offsetY;
  remainingCount = static_cast<int>(cubes.size());

  if (!cubes.empty()) {
    const float wantedTop = PlacedTop(bottomY - topY);
    // Shifts of up to one unit are skipped. Otherwise cubes, water, both edges and offsetY must
    // move by the same amount: CellToWorld works from offsetY, and paths would miss the cubes if
    // it stayed behind.
    if (std::fabs(wantedTop - topY) > 1.0f) {
      const float d = wantedTop - topY;
      for (Cube& cube : cubes) cube.WorldY += d;
      for (WaterCell& water : waterPositions) water.Y += d;
      topY += d;
      bottomY += d;
      offsetY += d;
    }
  }

  const std::size_t areaCount = static_cast<std::size_t>(rows + 2) * static_cast<std::size_t>(cols + 2);
  // Sized for the grid plus its ring, matching AreaIndex. Stamps start at 0 and BeginSearch raises
  // the counter to 1 first, so no cell looks visited in the first search.
  parent.assign(areaCount, -1);
  seen.assign(areaCount, 0);
  searchStamp = 0;
  reachableDirty = true;
}

// A room of 200 units puts the top at 80 + 0.2 * 200 = 120. A picture too tall for the space makes
// the room negative, and the maximum then holds the top at 80.
float CakeSystem::PlacedTop(float pictureHeight) {
  const float room = AntBoxSystem::SLOT_ROW_Y - SLOT_ROW_CLEARANCE - MIN_PICTURE_TOP - pictureHeight;
  return std::max(MIN_PICTURE_TOP, MIN_PICTURE_TOP + ROOM_SHARE_ABOVE * room);
}

void CakeSystem::Update(float dt) {
  // Runs backwards so that erasing a crumb shifts only those already handled.
  for (std::size_t i = crumbs.size(); i-- > 0;) {
    if (crumbs[i].Life - dt <= 0.0f) {
      crumbs.erase(crumbs.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      crumbs[i].Life -= dt;
    }
  }
}

bool CakeSystem::IsOpen(int row, int col) const {
  // Cells outside the grid must be answered before the arrays are indexed. Calling them open is
  // what lets the searches walk around the picture in the ring.
  if (!InGrid(row, col)) return true;
  const auto index = static_cast<std::size_t>(GridIndex(row, col));
  if (cellWater[index] != 0) return false;
  const Cube* cube = cellCube[index];
  return cube == nullptr || cube->Eaten;
}

// Whatever changes cellBlocked has to set reachableDirty as well, or the searches go on using the
// old set. Several cubes taken between two queries cost one recomputation.
void CakeSystem::ComputeReachable() {
  if (!reachableDirty) return;
  Reachability::FastReachable(cellBlocked, maxRow + 1, maxCol + 1, cachedReachable, reachOrder);
  reachableDirty = false;
}

bool CakeSystem::IsReachable(int row, int col) {
  if (!InGrid(row, col)) return false;
  ComputeReachable();
  return cachedReachable[static_cast<std::size_t>(GridIndex(row, col))] != 0;
}

bool CakeSystem::IsAccessible(const Cube& cube) {
  ComputeReachable();
  return Reachability::FastAccessible(cube.Row, cube.Col, maxRow + 1, maxCol + 1, cachedReachable);
}

// Does not reserve the cube it returns: until ReserveCube is called for it, the same search can
// return it again.
Cube* CakeSystem::FindNearestAvailable(std::string_view color, float fromX, float fromY) {
  const auto colorCubes = cubesByColor.find(color);
  if (colorCubes == cubesByColor.end()) return nullptr;
  ComputeReachable();
  Cube* best = nullptr;
  float bestDistance = 0.0f;
  for (Cube* cube : colorCubes->second) {
    if (cube->Reserved || cube->Eaten || !cube->OnGrid) continue;
    const float dx = cube->WorldX - fromX;
    const float dy = cube->WorldY - fromY;
    const float distance = dx * dx + dy * dy;
    // Strictly smaller, so the cube created first wins a tie; a cube that
    // cannot win needs no access check.
    if (best != nullptr && distance >= bestDistance) continue;
    if (!IsAccessible(*cube)) continue;
    best = cube;
    bestDistance = distance;
  }
  return best;
}

void CakeSystem::BeginSearch() {
  queue.clear();
  if (++searchStamp == 0) {
    // The counter wrapped: forget every earlier search.
    std::fill(seen.begin(), seen.end(), 0u);
    searchStamp = 1;
  }
}

// Cells are marked when queued, not when taken out, so each enters the queue once and keeps the
// parent that reached it first, which lies on a shortest route. A parent of -1 marks a seed, where
// TracePath stops.
void CakeSystem::Visit(int index, int from) {
  seen[static_cast<std::size_t>(index)] = searchStamp;
  parent[static_cast<std::size_t>(index)] = from;
  queue.push_back(index);
}

std::vector<Vec2> CakeSystem::TracePath(int index) {
  points.clear();
  for (int i = index; i != -1; i = parent[static_cast<std::size_t>(i)]) {
    const GridCell cell = AreaCell(i);
    points.push_back(CellToWorld(cell.Row, cell.Col));
  }
  std::reverse(points.begin(), points.end());
  return SimplifyPath(points);
}

// Searches from the outside inwards, so the traced points already run in walking order. All seeds
// start at distance 0, and the first target taken from the queue is therefore one with the fewest
// steps from outside.
std::optional<std::vector<Vec2>> CakeSystem::FindPathToCube(const Cube& cube) {
  ComputeReachable();
  targets.clear();
  for (int d = 0; d < 4; ++d) {
    const int nr = cube.Row + Reachability::DIR_R[d];
    const int nc = cube.Col + Reachability::DIR_C[d];
    // A neighbour outside the grid is a ring cell and needs no reachability check; testing InGrid
    // first also keeps the index in range. For a cube in column 0 the ring cell to its left is
    // both target and seed, so the path is a single point.
    if (!InGrid(nr, nc) || cachedReachable[static_cast<std::size_t>(GridIndex(nr, nc))] != 0) {
      targets.push_back(AreaIndex(nr, nc));
    }
  }
  if (targets.empty()) return std::nullopt;

  // Ants come in from below and from the sides: the ring row above the grid
  // is no seed and is only walked into from the side columns of the ring.
  BeginSearch();
  for (int c = -1; c <= maxCol + 1; ++c) Visit(AreaIndex(maxRow + 1, c), -1);
  for (int r = 0; r <= maxRow; ++r) {
    Visit(AreaIndex(r, -1), -1);
    Visit(AreaIndex(r, maxCol + 1), -1);
  }

  int found = -1;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int index = queue[head];
    if (std::find(targets.begin(), targets.end(), index) != targets.end()) {
      found = index;
      break;
    }
    const GridCell cell = AreaCell(index);
    for (int d = 0; d < 4; ++d) {
      const int nr = cell.Row + Reachability::DIR_R[d];
      const int nc = cell.Col + Reachability::DIR_C[d];
      if (!InSearchArea(nr, nc) || !IsOpen(nr, nc)) continue;
      const int next = AreaIndex(nr, nc);
      if (seen[static_cast<std::size_t>(next)] == searchStamp) continue;
      Visit(next, index);
    }
  }
  if (found < 0) return std::nullopt;

  std::vector<Vec2> path = TracePath(found);
  // Stop a little short of the cube so the ant stands in front of it.
  const Vec2 centre{cube.WorldX, cube.WorldY};
  Vec2& last = path.back();
  const Vec2 away = last - centre;
  const float length = away.Length();
  // With cube size 14 and cell size 15 the last point moves 0.6 * 14 = 8.4 units outwards, from 15
  // to 23.4 units from the cube's centre. The length check avoids a division by zero.
  if (length > 0.0f) last += away / length * (APPROACH_STANDOFF * cubeSize);
  return path;
}

// The start cell is not tested for being open, so a route is found even while a cube still stands
// there. The first exit cell taken from the queue ends the search, which gives a way out with the
// fewest steps.
std::vector<Vec2> CakeSystem::FindPathFromCube(int row, int col) {
  if (!InSearchArea(row, col)) return {};
  BeginSearch();
  Visit(AreaIndex(row, col), -1);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int index = queue[head];
    const GridCell cell = AreaCell(index);
    // The ring row above the grid is no exit, except for its corner cells.
    if (cell.Row > maxRow || cell.Col < 0 || cell.Col > maxCol) return TracePath(index);
    for (int d = 0; d < 4; ++d) {
      const int nr = cell.Row + Reachability::DIR_R[d];
      const int nc = cell.Col + Reachability::DIR_C[d];
      if (!InSearchArea(nr, nc) || !IsOpen(nr, nc)) continue;
      const int next = AreaIndex(nr, nc);
      if (seen[static_cast<std::size_t>(next)] == searchStamp) continue;
      Visit(next, index);
    }
  }
  return {};
}

std::vector<Vec2> CakeSystem::SimplifyPath(const std::vector<Vec2>& input) {
  if (input.size() < 3) return input;
  std::vector<Vec2> result;
  result.reserve(input.size());
  result.push_back(input.front());
  for (std::size_t i = 1; i + 1 < input.size(); ++i) {
    // Compares with the last kept point, not the previous input point, so a long straight run
    // collapses to its ends. (0,0), (15,0), (30,0), (30,15) becomes (0,0), (30,0), (30,15). The
    // tolerance of 1 stays below the smallest cell size, 2 + 0.5.
    const Vec2 prev = result.back();
    const Vec2 point = input[i];
    const Vec2 next = input[i + 1];
    const bool vertical = std::fabs(prev.x - point.x) < 1.0f && std::fabs(point.x - next.x) < 1.0f;
    const bool horizontal = std::fabs(prev.y - point.y) < 1.0f && std::fabs(point.y - next.y) < 1.0f;
    if (!vertical && !horizontal) result.push_back(point);
  }
  result.push_back(input.back());
  return result;
}

// A second reservation simply replaces the ant id of the first.
void CakeSystem::ReserveCube(int cubeId, int antId) {
  Cube* cube = FindCube(cubeId);
  if (cube == nullptr) return;
  cube->Reserved = true;
  cube->ReservedBy = antId;
}

void CakeSystem::RemoveCube(int cubeId) {
  Cube* cube = FindCube(cubeId);
  // Taking a cube twice would count it twice.
  if (cube == nullptr || cube->Eaten) return;
  cube->Reserved = false;
  cube->Eaten = true;
  cube->ReservedBy = -1;
  --remainingCount;
  // The entry stays in the map when its count reaches 0, and UneatenCount gives 0 for it just as
  // for a colour the level never had.
  if (auto it = uneatenColorCounts.find(cube->Color); it != uneatenColorCounts.end()) --it->second;

  for (int i = 0; i < CRUMBS_PER_CUBE; ++i) {
    CrumbData crumb;
    // Crumbs scatter around the cube's centre line and start 2 units below its lower edge. A draw
    // of 0.5 each time gives no sideways offset, 5 units below the edge, size 1.5 and a life of 4
    // seconds.
    crumb.X = cube->WorldX + (random->Value() - 0.5f) * cubeSize;
    crumb.Y = cube->WorldY + cubeSize / 2.0f + 2.0f + random->Value() * 6.0f;
    crumb.Size = random->Value() + 1.0f;
    crumb.Life = 2.0f * random->Value() + 3.0f;
    crumb.Color = cube->Color;
    crumbs.push_back(std::move(crumb));
  }

  // gridMap, cellCube and cellBlocked must change together, and the stale mark lets cubes behind
  // this one become accessible. The cube itself stays in `cubes`, cubeById and cubesByColor, so
  // pointers to it remain valid and the nearest-cube search has to filter it out by its flags.
  if (cube->OnGrid) {
    gridMap.erase(GridKey(cube->Row, cube->Col));
    cellCube[static_cast<std::size_t>(GridIndex(cube->Row, cube->Col))] = nullptr;
    cellBlocked[static_cast<std::size_t>(GridIndex(cube->Row, cube->Col))] = 0;
    cube->OnGrid = false;
    reachableDirty = true;
  }
}

bool CakeSystem::HasUneatenColor(std::string_view color) const {
  return UneatenCount(color) > 0;
}

int CakeSystem::UneatenCount(std::string_view color) const {
  const auto it = uneatenColorCounts.find(color);
  return it == uneatenColorCounts.end() ? 0 : it->second;
}

// Uses the offsetY already shifted by Init, so the result matches the cube centres. Ring cells
// work through negative or overshooting indices: column -1 lies one cell size left of column 0.
Vec2 CakeSystem::CellToWorld(int row, int col) const {
  return {startX + static_cast<float>(col) * cellSize + cubeSize / 2.0f,
          offsetY + static_cast<float>(row) * cellSize + cubeSize / 2.0f};
}

// Null covers several cases alike: outside the grid, empty, water, or a cube already taken.
Cube* CakeSystem::GetAt(int row, int col) const {
  if (!InGrid(row, col)) return nullptr;
  return cellCube[static_cast<std::size_t>(GridIndex(row, col))];
}

// Unlike GetAt, this also finds cubes that have been taken, so callers must check Eaten
// themselves.
Cube* CakeSystem::FindCube(int cubeId) const {
  const auto it = cubeById.find(cubeId);
  return it == cubeById.end() ? nullptr : it->second;
}

}  // namespace cakeants
