// Small pictures for the simulation tests, written as rows of characters:
// '.' an empty cell, 'W' water, any other character a cube of that colour key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/LevelDef.h"
#include "model/Palette.h"

namespace cakeants::test {

inline Grid MakeGrid(const std::vector<std::string>& rows) {
  Grid grid;
  for (const std::string& row : rows) {
    std::vector<std::string> cells;
    for (char ch : row) {
      if (ch == '.') {
        cells.emplace_back();
      } else if (ch == 'W') {
        cells.emplace_back(WATER_KEY);
      } else {
        cells.emplace_back(1, ch);
      }
    }
    grid.push_back(std::move(cells));
  }
  return grid;
}

// A rows x cols picture filled with cubes of colour `key` ("" leaves it empty).
inline Grid FilledGrid(int rows, int cols, const std::string& key) {
  return Grid(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols), key));
}

inline PaletteRef MakePalette(const std::string& keys) {
  auto palette = std::make_shared<Palette>();
  for (char ch : keys) palette->Set(std::string(1, ch), ColorData{});
  return palette;
}

}  // namespace cakeants::test
