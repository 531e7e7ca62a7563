#include "composer/GridDrawing.h"

#include <cstdlib>

namespace cakeants {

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

}  // namespace cakeants
