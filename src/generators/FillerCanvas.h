// Shared steps of the space fillers: the palette's keys, a full temporary
// picture of rows x cols and the copy of it into the empty cells of the
// target. Used by the geometric, tribal and pattern fillers.
#pragma once

#include <string>
#include <vector>

#include "model/LevelDef.h"
#include "model/PaletteColor.h"

namespace cakeants {

std::vector<std::string> PaletteKeys(const std::vector<PaletteColor>& palette);

// rows x cols empty cells (none for a size below 1).
Grid BlankPicture(int rows, int cols);

// Copies every non-empty temp cell into the picture where the picture cell
// is empty. Cells either picture lacks are skipped, so a target smaller than
// rows x cols is never written outside.
void CopyIntoEmptyCells(Grid& picture, const Grid& temp, int rows, int cols);

}  // namespace cakeants
