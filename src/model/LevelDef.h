// One level in memory: picture grid, box stacks and palette. Owned by whoever
// built it (the level file reader or the composer); play copies the stacks and
// never changes a LevelDef it was handed.
#pragma once

#include <string>
#include <vector>

#include "model/AntBox.h"
#include "model/Palette.h"

namespace cakeants {

// Rows of cells, row 0 at the top, column 0 at the left. A cell is "" (empty,
// open for ants), "WATER" (blocks ants, never eaten) or a cube's colour key.
using Grid = std::vector<std::vector<std::string>>;

struct LevelDef {
  std::string Id;
  // Layout values kept for the composer and the file; play computes its own.
  float OffsetY = 0.0f;
  float CubeSize = 0.0f;
  float Gap = 0.0f;
  cakeants::Grid Grid;
  std::vector<AntStack> AntStacks;  // leftmost column first
  cakeants::Palette Palette;

  int Rows() const { return static_cast<int>(Grid.size()); }
  int Cols() const { return Grid.empty() ? 0 : static_cast<int>(Grid[0].size()); }

  friend bool operator==(const LevelDef&, const LevelDef&) = default;
};

inline bool IsEmptyCell(const std::string& cell) {
  return cell.empty();
}
inline bool IsWaterCell(const std::string& cell) {
  return cell == WATER_KEY;
}
inline bool IsCubeCell(const std::string& cell) {
  return !cell.empty() && cell != WATER_KEY;
}

}  // namespace cakeants
