// The drawing tools' cell geometry and edits on a grid of colour keys: the
// cells of a straight line, rectangles, the contiguous region a fill bucket
// takes, and rectangular blocks of cells for selections (copy, paste, mirror).
// Plain functions: the grid editor's tools and tests run them; undo snapshots
// are the caller's business.
#pragma once

#include <string>
#include <utility>
#include <vector>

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

}  // namespace cakeants
