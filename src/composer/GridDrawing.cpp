/*
 * Works out which cells a line, a rectangle or a flood covers, and copies, clears, pastes and
 * mirrors blocks of cells. The shape functions only return positions and leave the writing to the
 * caller; clearing, pasting and mirroring change the grid or document they are given. No state is
 * kept between calls: a GridClip carries cells and their colours from CopyCells to PasteCells. A
 * GridRect is a top-left cell plus counts, so its last row is row + rows - 1.
 */
#include "composer/GridDrawing.h"

#include <algorithm>
#include <cstdlib>

namespace cakeants {

// Bresenham's line, both ends included and no board check. From row 0, col 0 to row 1, col 3 it
// yields columns 0 and 1 on row 0, then 2 and 3 on row 1.
std::vector<GridCellPos> LineCells(GridCellPos from, GridCellPos to) {
  std::vector<GridCellPos> cells;
  const int dc = std::abs(to.col - from.col);
  const int dr = -std::abs(to.row - from.row);
  const int stepC = from.col < to.col ? 1 : -1;
  const int stepR = from.row < to.row ? 1 : -1;
  int error = dc + dr;
  GridCellPos at = from;
  cells.reserve(static_cast<std::size_t>(std::max(dc, -dr)) + 1);
  while (true) {
    cells.push_back(at);
    if (at == to) break;
    // Both tests must read this one value, taken before error changes; when both pass, the step is
    // diagonal.
    const int twice = 2 * error;
    if (twice >= dr) {
      error += dr;
      at.col += stepC;
    }
    if (twice <= dc) {
      error += dc;
      at.row += stepR;
    }
  }
  return cells;
}

namespace {

// The row is checked before it indexes the grid, and the column against that row's own length.
bool OnBoard(const Grid& grid, int r, int c) {
  return r >= 0 && c >= 0 && r < static_cast<int>(grid.size()) &&
         c < static_cast<int>(grid[static_cast<std::size_t>(r)].size());
}

std::string& CellOf(Grid& grid, int r, int c) {
  return grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

}  // namespace

// The corners may come in any order and both count, hence the + 1: rows 4 and 2 give row 2 with 3
// rows.
GridRect RectBetween(GridCellPos a, GridCellPos b) {
  return {std::min(a.row, b.row), std::min(a.col, b.col), std::abs(a.row - b.row) + 1,
          std::abs(a.col - b.col) + 1};
}

GridRect ClipToBoard(GridRect rect, int rows, int cols) {
  const int top = std::max(rect.row, 0), left = std::max(rect.col, 0);
  const int bottom = std::min(rect.row + rect.rows, rows), right = std::min(rect.col + rect.cols, cols);
  // Without overlap the counts would be zero or negative, so a default rectangle is returned
  // instead.
  if (bottom <= top || right <= left) return {};
  return {top, left, bottom - top, right - left};
}

std::vector<GridCellPos> RectCells(GridCellPos a, GridCellPos b, bool filled) {
  const GridRect r = RectBetween(a, b);
  std::vector<GridCellPos> cells;
  for (int row = r.row; row < r.row + r.rows; ++row)
    for (int col = r.col; col < r.col + r.cols; ++col) {
      const bool edge =
          row == r.row || col == r.col || row == r.row + r.rows - 1 || col == r.col + r.cols - 1;
      if (filled || edge) cells.push_back({row, col});
    }
  return cells;
}

// Cells with the start's key joined through their sides, not diagonally; an empty start cell
// gathers empty cells.
std::vector<GridCellPos> FloodRegion(const Grid& grid, GridCellPos start) {
  std::vector<GridCellPos> region;
  if (!OnBoard(grid, start.row, start.col)) return region;
  const std::string key = grid[static_cast<std::size_t>(start.row)][static_cast<std::size_t>(start.col)];
  std::vector<std::vector<bool>> seen(grid.size());
  for (std::size_t r = 0; r < grid.size(); ++r) seen[r].assign(grid[r].size(), false);
  // An explicit stack: a 200 x 200 region would be too deep for recursion.
  std::vector<GridCellPos> todo{start};
  seen[static_cast<std::size_t>(start.row)][static_cast<std::size_t>(start.col)] = true;
  while (!todo.empty()) {
    const GridCellPos p = todo.back();
    todo.pop_back();
    region.push_back(p);
    const GridCellPos next[] = {
        {p.row, p.col + 1}, {p.row, p.col - 1}, {p.row + 1, p.col}, {p.row - 1, p.col}};
    for (const GridCellPos& n : next) {
      if (!OnBoard(grid, n.row, n.col)) continue;
      const auto r = static_cast<std::size_t>(n.row), c = static_cast<std::size_t>(n.col);
      if (seen[r][c] || grid[r][c] != key) continue;
      // Marked when pushed, not when popped, so no cell is queued twice.
      seen[r][c] = true;
      todo.push_back(n);
    }
  }
  return region;
}

GridClip CopyCells(const ComposerDocument& doc, GridRect rect) {
  GridClip clip;
  rect = ClipToBoard(rect, doc.Rows, doc.Cols);
  if (rect.Empty()) return clip;
  clip.rows = rect.rows;
  clip.cols = rect.cols;
  for (int r = rect.row; r < rect.row + rect.rows; ++r)
    for (int c = rect.col; c < rect.col + rect.cols; ++c) {
      const std::string& key = OnBoard(doc.Grid, r, c)
                                   ? doc.Grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]
                                   : std::string();
      // Pushed even when empty, so the clip keeps exactly rows * cols entries, row by row.
      clip.cells.push_back(key);
      if (!IsCubeCell(key)) continue;
      bool listed = false;
      for (const PaletteColor& pc : clip.palette) listed = listed || pc.Key == key;
      if (listed) continue;
      for (const PaletteColor& pc : doc.Palette)
        if (pc.Key == key) {
          clip.palette.push_back(pc);
          break;
        }
    }
  return clip;
}

void ClearCells(Grid& grid, GridRect rect) {
  for (int r = rect.row; r < rect.row + rect.rows; ++r)
    for (int c = rect.col; c < rect.col + rect.cols; ++c)
      if (OnBoard(grid, r, c)) CellOf(grid, r, c).clear();
}

// Returns how many colours were added. A key the document already has keeps the document's colour.
int PasteCells(ComposerDocument& doc, const GridClip& clip, GridCellPos at) {
  int added = 0;
  for (const PaletteColor& pc : clip.palette) {
    bool known = false;
    for (const PaletteColor& own : doc.Palette) known = known || own.Key == pc.Key;
    if (!known) {
      doc.Palette.push_back(pc);
      ++added;
    }
  }
  for (int r = 0; r < clip.rows; ++r)
    for (int c = 0; c < clip.cols; ++c) {
      const std::string& key = clip.At(r, c);
      // Empty clip cells leave the board as it is, and cells beyond its edge are dropped.
      if (!key.empty() && OnBoard(doc.Grid, at.row + r, at.col + c))
        CellOf(doc.Grid, at.row + r, at.col + c) = key;
    }
  return added;
}

void MirrorCells(Grid& grid, GridRect rect, bool horizontal) {
  rect =
      ClipToBoard(rect, static_cast<int>(grid.size()), grid.empty() ? 0 : static_cast<int>(grid[0].size()));
  for (int r = rect.row; r < rect.row + rect.rows; ++r)
    for (int c = rect.col; c < rect.col + rect.cols; ++c) {
      const int mr = horizontal ? r : rect.row + rect.rows - 1 - (r - rect.row);
      // With col 2 and 5 columns, 2 pairs with 6 and 3 with 5; column 4 meets itself and stays.
      const int mc = horizontal ? rect.col + rect.cols - 1 - (c - rect.col) : c;
      // Each pair is swapped once, from its first cell.
      const bool first = horizontal ? c < mc : r < mr;
      if (first && OnBoard(grid, r, c) && OnBoard(grid, mr, mc))
        std::swap(CellOf(grid, r, c), CellOf(grid, mr, mc));
    }
}

}  // namespace cakeants
