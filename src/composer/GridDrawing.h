// The drawing tools' cell geometry and edits on a grid of colour keys: the
// cells of a straight line, rectangles, the contiguous region a fill bucket
// takes, and rectangular blocks of cells for selections (copy, paste, mirror).
// Plain functions: the grid editor's tools and tests run them; undo snapshots
// are the caller's business.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "composer/ComposerDocument.h"
#include "model/LevelDef.h"

namespace cakeants {

struct GridCellPos {
  int row = 0;
  int col = 0;
  friend bool operator==(const GridCellPos&, const GridCellPos&) = default;
};

// Every cell of the straight line from `from` to `to`, both included, each
// one a side or corner step from the one before (Bresenham); cells may lie
// off the board.
std::vector<GridCellPos> LineCells(GridCellPos from, GridCellPos to);

// A rectangle of cells, top-left corner and size; empty when either size is 0.
struct GridRect {
  int row = 0;
  int col = 0;
  int rows = 0;
  int cols = 0;
  bool Empty() const { return rows <= 0 || cols <= 0; }
  bool Contains(GridCellPos p) const {
    return p.row >= row && p.col >= col && p.row < row + rows && p.col < col + cols;
  }
  friend bool operator==(const GridRect&, const GridRect&) = default;
};

// The rectangle spanned by two corner cells (in any order).
GridRect RectBetween(GridCellPos a, GridCellPos b);
// The part of a rectangle that lies on a board of rows x cols.
GridRect ClipToBoard(GridRect rect, int rows, int cols);
// The cells of the rectangle spanned by a and b: its outline, or all of it.
std::vector<GridCellPos> RectCells(GridCellPos a, GridCellPos b, bool filled);

// The cells connected to `start` through side neighbours that hold the same
// key as it (an empty start takes the empty region); none off the board.
std::vector<GridCellPos> FloodRegion(const Grid& grid, GridCellPos start);

// A block of cells taken from a board, with the palette entries of the keys
// it holds, so that it pastes into another document with its colours.
struct GridClip {
  int rows = 0;
  int cols = 0;
  std::vector<std::string> cells;  // rows x cols, row-major
  std::vector<PaletteColor> palette;
  const std::string& At(int r, int c) const { return cells[static_cast<std::size_t>(r * cols + c)]; }
  friend bool operator==(const GridClip&, const GridClip&) = default;
};

GridClip CopyCells(const ComposerDocument& doc, GridRect rect);
// Every cell of the rectangle (on the board) becomes empty.
void ClearCells(Grid& grid, GridRect rect);
// The block's cells that are not empty are written with their top-left at
// (row, col); cells off the board are left out. Palette entries of the
// block whose keys the document lacks are appended first. Returns the
// number of palette entries added.
int PasteCells(ComposerDocument& doc, const GridClip& clip, GridCellPos at);
// The rectangle's cells mirrored left to right (horizontal) or top to bottom.
void MirrorCells(Grid& grid, GridRect rect, bool horizontal);

}  // namespace cakeants
