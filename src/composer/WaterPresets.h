// The Water tab's presets as plain edits of a grid: a ring, a middle row or
// column, a random river from top to bottom, and clearing all water. Used by
// ComposerManager (which takes the undo snapshot first) and the command line.
#pragma once

#include "model/LevelDef.h"

namespace cakeants {

class Random;

// Each overwrites whatever the affected cells held. rows/cols are the grid's
// size; a grid with no rows or columns is left alone.
void WaterPresetBorder(Grid& grid, int rows, int cols);
void WaterPresetHLine(Grid& grid, int rows, int cols);
void WaterPresetVLine(Grid& grid, int rows, int cols);
// One cell per row along a random walk that starts in the middle column and,
// after the first row, keeps off the outer columns.
void WaterPresetRiver(Grid& grid, int rows, int cols, Random& random);
// Every water cell becomes empty; other cells stay as they are.
void WaterClearAll(Grid& grid);

}  // namespace cakeants
