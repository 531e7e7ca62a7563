/*
 * Edits a ComposerDocument in place, each function being one complete tool that needs no earlier
 * call. Centring, background, outline and frame first pad or cut the grid to Rows by Cols, then
 * work on the cells directly; the space fillers hand grid, size and palette to a generator. An
 * empty string is a blank cell, so order matters between tools: after a background fill nothing is
 * left to outline. Merging changes grid, stacks and palette together so that the keys in all three
 * keep matching.
 */
#include "composer/PictureTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "composer/AntStackEditor.h"
#include "composer/ColorHex.h"
#include "core/Numbers.h"
#include "generators/MandalaGenerator.h"
#include "generators/PatternFillGenerator.h"
#include "generators/TribalGenerator.h"

namespace cakeants {
namespace {

std::string& CellOf(ComposerDocument& doc, int r, int c) {
  return doc.Grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

// The grid as Rows x Cols cells even if a row came in short.
void SquareUp(ComposerDocument& doc) {
  // Negative sizes count as 0, surplus rows and cells are cut off, and added cells are empty
  // strings. After this CellOf may index any row and column inside the document's size.
  doc.Grid.resize(static_cast<std::size_t>(std::max(doc.Rows, 0)));
  for (auto& row : doc.Grid) row.resize(static_cast<std::size_t>(std::max(doc.Cols, 0)));
}

}  // namespace

bool CenterObject(ComposerDocument& doc) {
  SquareUp(doc);
  // The bounds start inside out, so the first drawn cell sets all four. If r1 is still -1 after
  // the scan, nothing is drawn.
  int r0 = doc.Rows, r1 = -1, c0 = doc.Cols, c1 = -1;
  for (int r = 0; r < doc.Rows; ++r)
    for (int c = 0; c < doc.Cols; ++c)
      if (!CellOf(doc, r, c).empty()) {
        r0 = std::min(r0, r);
        r1 = std::max(r1, r);
        c0 = std::min(c0, c);
        c1 = std::max(c1, c);
      }
  if (r1 < 0) return false;
  const int h = r1 - r0 + 1;
  const int w = c1 - c0 + 1;
  int rows = std::max(doc.Rows, h);
  if ((rows - h) % 2 != 0) ++rows;  // an even picture needs an even grid to sit exactly in the middle
  int cols = std::max(doc.Cols, w);
  if ((cols - w) % 2 != 0) ++cols;
  // A picture 3 rows high in a grid of 10 leaves 7, which is odd, so rows becomes 11 and top is 4,
  // with 4 blank rows above and below.
  const int top = (rows - h) / 2;
  const int left = (cols - w) / 2;
  if (rows == doc.Rows && cols == doc.Cols && r0 == top && c0 == left) return false;

  // The picture is copied into a fresh grid because its old and new places may overlap.
  Grid grid(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (!CellOf(doc, r, c).empty())
        grid[static_cast<std::size_t>(r - r0 + top)][static_cast<std::size_t>(c - c0 + left)] =
            CellOf(doc, r, c);
  doc.Grid = std::move(grid);
  doc.Rows = rows;
  doc.Cols = cols;
  doc.CubeSize = AutoCubeSize(rows, cols);
  return true;
}

void FillBackground(ComposerDocument& doc, const std::string& key) {
  SquareUp(doc);
  for (auto& row : doc.Grid)
    for (std::string& cell : row)
      if (cell.empty()) cell = key;
}

bool AddOutlineToObject(ComposerDocument& doc, const std::string& key) {
  SquareUp(doc);
  // Hits are gathered first and coloured after the scan. Colouring during it would make a new
  // outline cell count as drawn for the cells right of and below it, and the colour would run on
  // across the grid.
  std::vector<std::pair<int, int>> outline;
  for (int r = 0; r < doc.Rows; ++r)
    for (int c = 0; c < doc.Cols; ++c) {
      if (!CellOf(doc, r, c).empty()) continue;
      bool touches = false;
      for (int dr = -1; dr <= 1 && !touches; ++dr)
        for (int dc = -1; dc <= 1 && !touches; ++dc) {
          const int nr = r + dr;
          const int nc = c + dc;
          if ((dr != 0 || dc != 0) && nr >= 0 && nc >= 0 && nr < doc.Rows && nc < doc.Cols)
            touches = !CellOf(doc, nr, nc).empty();
        }
      if (touches) outline.emplace_back(r, c);
    }
  // Cells coloured here make no further outline.
  for (const auto& [r, c] : outline) CellOf(doc, r, c) = key;
  return !outline.empty();
}

void AddFrame(ComposerDocument& doc, int width, const std::string& key) {
  SquareUp(doc);
  // A width of 0 or less colours nothing. In a grid of 4 rows, width 2 takes rows 0 and 1 by the
  // first test and 2 and 3 by the second, so the whole grid is covered.
  for (int r = 0; r < doc.Rows; ++r)
    for (int c = 0; c < doc.Cols; ++c)
      if (r < width || r >= doc.Rows - width || c < width || c >= doc.Cols - width) CellOf(doc, r, c) = key;
}

int FrameWidthFromText(std::string_view text) {
  const std::optional<int> value = ParseInteger<int>(text);
  return value && *value > 0 ? *value : DEFAULT_FRAME_WIDTH;
}

int MergeSimilarColors(ComposerDocument& doc) {
  int merged = 0;
  std::vector<PaletteColor>& palette = doc.Palette;
  // The earlier entry keeps its own colour, with no averaging, so closeness does not chain. For
  // greys 0.00, 0.05 and 0.10 the second is 0.087 from the first and is folded in; the third is
  // 0.173 from the first and stays.
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::optional<Color> a = ParseHtmlColor(palette[i].FillHex);
    if (!a) continue;
    for (std::size_t j = i + 1; j < palette.size();) {
      const std::optional<Color> b = ParseHtmlColor(palette[j].FillHex);
      // An unreadable fill gets exactly MERGE_DISTANCE, which the test below treats as too far.
      const double distance = b ? std::sqrt(std::pow(static_cast<double>(a->r) - b->r, 2) +
                                            std::pow(static_cast<double>(a->g) - b->g, 2) +
                                            std::pow(static_cast<double>(a->b) - b->b, 2))
                                : MERGE_DISTANCE;
      if (distance >= MERGE_DISTANCE) {
        ++j;
        continue;
      }
      const std::string from = palette[j].Key;
      const std::string into = palette[i].Key;
      for (auto& row : doc.Grid)
        for (std::string& cell : row)
          if (cell == from) cell = into;
      // Cells and boxes are renamed before the entry goes, so none is left naming the removed key.
      ReplaceColor(doc.Stacks, from, into);
      palette.erase(palette.begin() + static_cast<std::ptrdiff_t>(j));
      ++merged;  // the entry that moved up into j is looked at next
    }
  }
  return merged;
}

bool RemoveUnusedColors(ComposerDocument& doc) {
  // With no cube cell in the grid this set stays empty and the whole palette is removed.
  std::unordered_set<std::string> used;
  for (const auto& row : doc.Grid)
    for (const std::string& cell : row)
      if (IsCubeCell(cell)) used.insert(cell);
  return std::erase_if(doc.Palette, [&](const PaletteColor& pc) { return !used.contains(pc.Key); }) > 0;
}

void FillEmptyCells(ComposerDocument& doc, int symmetryOrder) {
  MandalaGenerator::FillSpace(doc.Grid, doc.Rows, symmetryOrder, doc.Palette);
}

void FillEmptyCellsGeo(ComposerDocument& doc, GeoPattern pattern, std::int64_t seed) {
  GeometricGenerator::FillSpace(doc.Grid, doc.Rows, doc.Cols, pattern, doc.Palette, seed);
}

void FillEmptyCellsTribal(ComposerDocument& doc, std::int64_t seed) {
  TribalGenerator::FillSpace(doc.Grid, doc.Rows, doc.Cols, doc.Palette, seed);
}

bool FillEmptyCellsPattern(ComposerDocument& doc, std::string_view type, std::int64_t seed) {
  // An unknown name gives an empty filler, which is caught before the grid is touched.
  const PatternFillGenerator::Filler filler = PatternFillGenerator::ByName(type);
  if (!filler) return false;
  filler(doc.Grid, doc.Rows, doc.Cols, doc.Palette, seed);
  return true;
}

}  // namespace cakeants
