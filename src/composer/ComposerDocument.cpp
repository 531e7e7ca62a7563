/*
 * Converts between a level and the composer's editable document, resizes the grid and makes level
 * ids. DocumentFromLevel and BuildLevelDef mirror each other field by field, so a field added to
 * one needs its partner in the other or it is lost on the way through the composer. Nothing is
 * kept between calls, and InitGrid is the only function that changes a document passed to it.
 */
#include "composer/ComposerDocument.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "composer/ColorHex.h"
#include "core/DurableFile.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"

namespace cakeants {

std::vector<PaletteColor> DefaultPalette() {
  return {{"red", "#E74C3C", "#C0392B", "#FF6B6B"},
          {"blue", "#3498DB", "#2980B9", "#5DADE2"},
          {"green", "#2ECC71", "#27AE60", "#58D68D"}};
}

std::vector<AntStackEdit> DefaultStacks() {
  return std::vector<AntStackEdit>(3);
}

// Negative sizes count as 0. The overlap is measured on the grid itself, row by row, and not on
// doc.Rows and doc.Cols, so a new document whose grid is still empty, or one with rows of unequal
// length, works too. Keys are moved out of the old grid, which is then replaced whole.
void InitGrid(ComposerDocument& doc, int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  cakeants::Grid grid(static_cast<std::size_t>(rows),
                      std::vector<std::string>(static_cast<std::size_t>(cols)));
  const std::size_t keepRows = std::min(grid.size(), doc.Grid.size());
  for (std::size_t r = 0; r < keepRows; ++r) {
    const std::size_t keepCols = std::min(grid[r].size(), doc.Grid[r].size());
    for (std::size_t c = 0; c < keepCols; ++c) grid[r][c] = std::move(doc.Grid[r][c]);
  }
  doc.Grid = std::move(grid);
  doc.Rows = rows;
  doc.Cols = cols;
}

float AutoCubeSize(int rows, int cols) {
  // The 1 keeps the division defined for an empty grid. 30 x 20 gives floor(11.67) = 11; 21 x 21
  // gives 16, cut to 14.
  const int larger = std::max({rows, cols, 1});
  return std::clamp(std::floor(350.0f / static_cast<float>(larger)), 6.0f, 14.0f);
}

ComposerDocument DocumentFromLevel(const LevelDef& level) {
  ComposerDocument doc;
  doc.Grid = level.Grid;
  doc.Rows = level.Rows();
  doc.Cols = level.Cols();
  doc.OffsetY = level.OffsetY;
  doc.CubeSize = level.CubeSize;
  doc.Gap = level.Gap;
  for (const auto& [key, colors] : level.Palette)
    doc.Palette.push_back(
        {key, ToHexString(colors.Fill), ToHexString(colors.Dark), ToHexString(colors.Light)});
  for (const AntStack& stack : level.AntStacks) {
    AntStackEdit& edit = doc.Stacks.emplace_back();
    for (const AntBox& box : stack) edit.push_back({box.Color, box.Count, box.Secret, box.Group});
  }
  return doc;
}

LevelDef BuildLevelDef(const ComposerDocument& doc, const std::string& levelId) {
  LevelDef level;
  level.Id = levelId;
  level.OffsetY = doc.OffsetY;
  level.CubeSize = doc.CubeSize;
  level.Gap = doc.Gap;
  level.Grid = doc.Grid;
  for (const PaletteColor& pc : doc.Palette)
    level.Palette.Set(pc.Key, ColorData{HtmlColorOrGrey(pc.FillHex), HtmlColorOrGrey(pc.DarkHex),
                                        HtmlColorOrGrey(pc.LightHex)});
  for (const AntStackEdit& stack : doc.Stacks) {
    AntStack& out = level.AntStacks.emplace_back();
    for (const AntBoxEdit& box : stack) out.push_back({box.Color, box.Count, box.Secret, box.Group});
  }
  return level;
}

std::string GenerateLevelId(std::string_view prefix, const std::tm& t) {
  char stamp[32];
  // tm_mon counts from 0, hence the + 1. Nothing finer than a second goes in, so two ids with one
  // prefix made in the same second are equal.
  std::snprintf(stamp, sizeof stamp, "%02d%02d_%02d%02d%02d", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                t.tm_sec);
  return std::string(prefix) + "_" + stamp;
}

std::string GenerateLevelId(std::string_view prefix) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return GenerateLevelId(prefix, local);
}

bool IsValidLevelId(std::string_view id) {
  return LevelFileStore::IsSafeName(id) && !IsTemporaryFileName(id);
}

}  // namespace cakeants
