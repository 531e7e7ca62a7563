// Small helpers shared by the generator tests: cell access, distances from the
// picture centre and the set of keys a picture uses.
#pragma once

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/LevelDef.h"
#include "model/PaletteColor.h"

namespace cakeants::testing {

inline const std::string& At(const Grid& picture, int r, int c) {
  return picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

inline double CentreDistance(int size, int r, int c) {
  const double a = (size - 1) / 2.0;
  return std::sqrt((r - a) * (r - a) + (c - a) * (c - a));
}

inline std::set<std::string> UsedKeys(const Grid& picture) {
  std::set<std::string> keys;
  for (const auto& row : picture)
    for (const std::string& cell : row)
      if (!cell.empty()) keys.insert(cell);
  return keys;
}

inline Grid EmptyGrid(int rows, int cols) {
  return Grid(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
}

inline std::vector<PaletteColor> Keys(const std::vector<std::string>& keys) {
  std::vector<PaletteColor> palette;
  for (const std::string& key : keys) palette.push_back({key, "#000000", "#000000", "#000000"});
  return palette;
}

}  // namespace cakeants::testing
