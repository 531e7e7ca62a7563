// The level composer's document: the value that undo restores exactly (grid,
// size, layout numbers, palette and ant stacks) and the plain operations on it
// that the composer screen and the command line share. The level id, the
// selection, the active tab and the brush are editing state and live outside.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "model/LevelDef.h"
#include "model/PaletteColor.h"

namespace cakeants {

// One box as the stack editor holds it; a new box has no colour and no ants.
struct AntBoxEdit {
  std::string Color;
  int Count = 0;
  bool Secret = false;
  int Group = 0;  // 0 or below: no group

  friend bool operator==(const AntBoxEdit&, const AntBoxEdit&) = default;
};

using AntStackEdit = std::vector<AntBoxEdit>;  // index 0 is the top box

// The document; a copy of it is an undo snapshot and shares nothing mutable.
struct ComposerDocument {
  cakeants::Grid Grid;  // Rows rows of Cols keys
  int Rows = 21;
  int Cols = 21;
  float OffsetY = 100.0f;
  float CubeSize = 14.0f;
  float Gap = 1.0f;
  std::vector<PaletteColor> Palette;
  std::vector<AntStackEdit> Stacks;

  friend bool operator==(const ComposerDocument&, const ComposerDocument&) = default;
};

using Snapshot = ComposerDocument;

// Grid sizes a level maker may type into the R and C fields.
inline constexpr int MIN_GRID_SIZE = 1;
inline constexpr int MAX_COMPOSER_GRID_SIZE = 200;

// "red", "blue", "green": the palette of a new document.
std::vector<PaletteColor> DefaultPalette();
// Three empty stacks: the stacks of a new document.
std::vector<AntStackEdit> DefaultStacks();

// Resizes to rows x cols, keeping every key that lies in both the old grid and
// the new one; added cells are empty.
void InitGrid(ComposerDocument& doc, int rows, int cols);
// floor(350 / max(rows, cols)) clamped to 6 ... 14.
float AutoCubeSize(int rows, int cols);

// The document of a level read from a file: grid, layout numbers, palette
// (colours written back as "#RRGGBB") and stacks, all copied.
ComposerDocument DocumentFromLevel(const LevelDef& level);
// The level of the document: a later palette entry with the same key replaces
// an earlier one; hex strings that do not parse give the fallback grey.
LevelDef BuildLevelDef(const ComposerDocument& doc, const std::string& levelId);

// prefix + "_" + "MMdd_HHmmss" of the given local time.
std::string GenerateLevelId(std::string_view prefix, const std::tm& localTime);
// The same with the current local time.
std::string GenerateLevelId(std::string_view prefix);

// An id that can be a file name: not empty, not "." or "..", no '/', '\\' or
// NUL, and not named like a save's temporary file ("x.tmp-1-2"), which the
// clean-up at start would take for a leftover.
bool IsValidLevelId(std::string_view id);

}  // namespace cakeants
