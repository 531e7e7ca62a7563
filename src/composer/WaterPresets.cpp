#include "composer/WaterPresets.h"

#include <algorithm>
#include <string>

#include "core/Random.h"

namespace cakeants {
namespace {

void SetWater(Grid& grid, int row, int col) {
  if (row < 0 || col < 0 || row >= static_cast<int>(grid.size())) return;
  auto& line = grid[static_cast<std::size_t>(row)];
  if (col >= static_cast<int>(line.size())) return;
  line[static_cast<std::size_t>(col)] = std::string(WATER_KEY);
}

}  // namespace

void WaterPresetBorder(Grid& grid, int rows, int cols) {
  for (int c = 0; c < cols; ++c) {
    SetWater(grid, 0, c);
    SetWater(grid, rows - 1, c);
  }
  for (int r = 0; r < rows; ++r) {
    SetWater(grid, r, 0);
    SetWater(grid, r, cols - 1);
  }
}

void WaterPresetHLine(Grid& grid, int rows, int cols) {
  for (int c = 0; c < cols; ++c) SetWater(grid, rows / 2, c);
}

void WaterPresetVLine(Grid& grid, int rows, int cols) {
  for (int r = 0; r < rows; ++r) SetWater(grid, r, cols / 2);
}

void WaterPresetRiver(Grid& grid, int rows, int cols, Random& random) {
  if (rows <= 0 || cols <= 0) return;
  int x = cols / 2;
  for (int r = 0; r < rows; ++r) {
    SetWater(grid, r, std::clamp(x, 0, cols - 1));
    if (r == rows - 1) break;
    x += random.Range(-1, 2);
    // The upper bound is applied last, so it wins on boards of one or two
    // columns (the cell itself is clamped onto the board above).
    if (x < 1) x = 1;
    if (x > cols - 2) x = cols - 2;
  }
}

void WaterClearAll(Grid& grid) {
  for (auto& row : grid)
    for (std::string& cell : row)
      if (cell == WATER_KEY) cell.clear();
}

}  // namespace cakeants
