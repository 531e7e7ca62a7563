// Small levels for tests, written as rows of characters: '.' an empty cell,
// '~' water, any other character a cube of that one-letter colour key.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/AntBox.h"
#include "model/LevelDef.h"
#include "model/Palette.h"

namespace cakeants::test {

inline Grid MakeGrid(const std::vector<std::string>& rows) {
  Grid grid;
  for (const std::string& row : rows) {
    std::vector<std::string>& cells = grid.emplace_back();
    for (const char ch : row) {
      if (ch == '.')
        cells.emplace_back();
      else if (ch == '~')
        cells.emplace_back(WATER_KEY);
      else
        cells.emplace_back(1, ch);
    }
  }
  return grid;
}

// A rows x cols picture filled with cubes of colour `key` ("" leaves it empty).
inline Grid FilledGrid(int rows, int cols, const std::string& key) {
  return Grid(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols), key));
}

// A palette of the one-letter keys in `keys`, every one with default shades.
inline PaletteRef MakePalette(std::string_view keys) {
  auto palette = std::make_shared<Palette>();
  for (const char ch : keys) palette->Set(std::string(1, ch), ColorData{});
  return palette;
}

inline AntBox Box(const std::string& color, int count, int group = 0) {
  return AntBox{color, count, false, group};
}

// A level of the picture `rows`, the stacks given and, for each one-letter
// key in `paletteKeys`, a palette entry with default shades.
inline LevelDef MakeLevel(const std::vector<std::string>& rows, std::vector<AntStack> stacks,
                          std::string_view paletteKeys = "") {
  LevelDef level;
  level.Grid = MakeGrid(rows);
  level.AntStacks = std::move(stacks);
  for (const char ch : paletteKeys) level.Palette.Set(std::string(1, ch), ColorData{});
  return level;
}

// A fill with its dark shade at half and a white light shade.
inline ColorData Shades(Color fill) {
  return ColorData{fill, {fill.r / 2, fill.g / 2, fill.b / 2, 1.0f}, WHITE};
}

// One cube of colour a and one ant for it: solvable in one move.
inline LevelDef OneCubeLevel(const std::string& id) {
  LevelDef level;
  level.Id = id;
  level.Grid = {{"a"}};
  level.Palette.Set("a", {});
  level.AntStacks = {{AntBox{"a", 1, false, 0}}};
  return level;
}

// A level using every part of the file format: water, empty cells, secret
// and grouped boxes, an empty stack, a negative group, an unused palette entry.
inline LevelDef SampleLevel() {
  LevelDef level;
  level.Id = "sample level";
  level.OffsetY = 129.8f;
  level.CubeSize = 14.0f;
  level.Gap = 0.1f;
  level.Grid = {{"red", "", "WATER", "mint"}, {"", "red", "red", ""}, {"WATER", "mint", "", "red"}};
  level.AntStacks = {
      {{"red", 3, false, 0}, {"mint", 2, true, 1}}, {}, {{"red", 2, true, -4}, {"mint", 1, false, 1}}};
  level.Palette.Set("red", Shades({0.9f, 0.123f, 0.2f, 1.0f}));
  level.Palette.Set("mint", Shades({0.55f, 0.89f, 0.78f, 1.0f}));
  level.Palette.Set("amber", Shades({1.0f, 0.75f, 0.0f, 1.0f}));
  return level;
}

}  // namespace cakeants::test
