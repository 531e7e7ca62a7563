/*
 * Gives the space fillers a scratch picture to draw on in full and merges it into the target
 * afterwards, so the pattern does not depend on which target cells are already taken.
 */
#include "generators/FillerCanvas.h"

#include <algorithm>

namespace cakeants {

std::vector<std::string> PaletteKeys(const std::vector<PaletteColor>& palette) {
  std::vector<std::string> keys;
  keys.reserve(palette.size());
  for (const PaletteColor& entry : palette) keys.push_back(entry.Key);
  return keys;
}

Grid BlankPicture(int rows, int cols) {
  if (rows < 1 || cols < 1) return {};
  return Grid(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
}

void CopyIntoEmptyCells(Grid& picture, const Grid& temp, int rows, int cols) {
  const std::size_t rowCount =
      std::min({picture.size(), temp.size(), static_cast<std::size_t>(std::max(rows, 0))});
  for (std::size_t r = 0; r < rowCount; ++r) {
    auto& target = picture[r];
    const auto& source = temp[r];
    // Taken afresh for each row because rows may differ in length; a negative size becomes 0
    // before the cast, which would otherwise make it huge.
    const std::size_t colCount =
        std::min({target.size(), source.size(), static_cast<std::size_t>(std::max(cols, 0))});
    for (std::size_t c = 0; c < colCount; ++c)
      if (target[c].empty() && !source[c].empty()) target[c] = source[c];
  }
}

}  // namespace cakeants
