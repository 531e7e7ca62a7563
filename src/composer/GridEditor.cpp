/*
 * Maps a board of rows x cols to container units through a cell size and a top-left corner, and
 * keeps one cached colour per cell beside it. Reading goes outwards through CellAt and CellColor;
 * a pointer position comes back through HitCell or CellUnder and then paints through PaintCell,
 * which writes the document first and the cache after it. The cache has no cells until BuildGrid
 * has run, and a document change made elsewhere shows only after BuildGrid or RefreshAllCells.
 */
#include "composer/GridEditor.h"

#include <algorithm>
#include <cmath>

#include "composer/ColorHex.h"
#include "composer/ComposerManager.h"
#include "composer/GridDrawing.h"

namespace cakeants {

void GridEditor::SetContainerSize(float width, float height) {
  containerWidth = std::max(width, 0.0f);
  containerHeight = std::max(height, 0.0f);
}

void GridEditor::SetFitInsets(float top, float bottom) {
  insetTop = std::max(top, 0.0f);
  insetBottom = std::max(bottom, 0.0f);
}

void GridEditor::BuildGrid(int newRows, int newCols, const cakeants::Grid& grid) {
  // Compared before rows and cols are overwritten below. The container size counts too, so a
  // resized panel fits the board again even when its dimensions stay.
  const bool sameBoard = built && newRows == rows && newCols == cols && viewWidth == containerWidth &&
                         viewHeight == containerHeight;
  rows = std::max(newRows, 0);
  cols = std::max(newCols, 0);
  built = true;
  // Resets every cell first, so cells that a short or ragged grid does not reach show as empty.
  cellColors.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), emptyColor);
  if (!sameBoard) FitView();
  CellColors colorsOf(composer);
  for (int r = 0; r < rows && r < static_cast<int>(grid.size()); ++r) {
    const auto& line = grid[static_cast<std::size_t>(r)];
    for (int c = 0; c < cols && c < static_cast<int>(line.size()); ++c) {
      const std::string& key = line[static_cast<std::size_t>(c)];
      if (!key.empty()) cellColors[static_cast<std::size_t>(r * cols + c)] = colorsOf(key);
    }
  }
}

float GridEditor::FitCellSize() const {
  const float height = containerHeight - insetTop - insetBottom;
  if (rows <= 0 || cols <= 0 || containerWidth <= 0.0f || height <= 0.0f) return MIN_CELL_SIZE;
  const float fit = std::min(containerWidth / static_cast<float>(cols), height / static_cast<float>(rows));
  // 500 units over 40 columns give 12.5, floored to 12; 250 units give 6.25, which stays as it is.
  return fit >= MIN_CELL_SIZE ? std::floor(fit) : fit;
}

void GridEditor::FitView() {
  viewWidth = containerWidth;
  viewHeight = containerHeight;
  cellSize = FitCellSize();
  x0 = (containerWidth - cellSize * static_cast<float>(cols)) / 2.0f;
  // The space left over is split evenly between the insets: height 600, insets 40 and 20 and 10
  // rows of 50 leave 40, so y0 is 40 + 20 = 60.
  y0 = insetTop + (containerHeight - insetTop - insetBottom - cellSize * static_cast<float>(rows)) / 2.0f;
}

void GridEditor::ZoomAt(float x, float y, float factor) {
  // Written as a negation so that a NaN factor is turned away as well.
  if (!(factor > 0.0f) || cellSize <= 0.0f) return;
  // Out to the fitted board (or 4-unit cells, for a small board), in to
  // 64-unit cells.
  const float fit = FitCellSize();
  const float size =
      std::clamp(cellSize * factor, std::min(fit, MIN_CELL_SIZE / 2.0f), std::max(MAX_CELL_SIZE, fit));
  // Taken from the clamped size, not from factor, so the board stays put at a zoom limit. With
  // cell size 16, x0 20 and x 100 the point lies at column 5; factor 1.25 gives size 20 and x0 0,
  // and 100 / 20 is column 5 again.
  const float ratio = size / cellSize;
  x0 = x - (x - x0) * ratio;
  y0 = y - (y - y0) * ratio;
  cellSize = size;
}

void GridEditor::PanBy(float dx, float dy) {
  x0 += dx;
  y0 += dy;
}

float GridEditor::ZoomFactor() const {
  const float fit = FitCellSize();
  return fit > 0.0f ? cellSize / fit : 1.0f;
}

// The colour each key shows, as SetCellColor gives it, looked up once per key:
// a board of 40 000 cells over a palette of many thousand entries otherwise
// scans the palette for every cell.
GridEditor::CellColors::CellColors(const ComposerManager* owner) : composer(owner) {
  if (!composer) return;
  // try_emplace keeps the first of duplicate keys. The map points into the document's palette, so
  // this object must not outlive a palette change.
  for (const PaletteColor& pc : composer->Document().Palette) fills.try_emplace(pc.Key, &pc.FillHex);
}

Color GridEditor::CellColors::operator()(const std::string& key) {
  if (key.empty() || !composer) return emptyColor;
  const auto known = seen.find(key);
  if (known != seen.end()) return known->second;
  const auto fill = fills.find(key);
  const Color color = key != WATER_KEY && fill != fills.end() ? HtmlColorOrGrey(*fill->second)
                                                              : composer->GetPaletteFillColor(key);
  seen.emplace(key, color);
  return color;
}

void GridEditor::SetCellColor(int row, int col, const std::string& key) {
  if (!OnBoard(row, col)) return;
  cellColors[static_cast<std::size_t>(row * cols + col)] =
      key.empty() || !composer ? emptyColor : composer->GetPaletteFillColor(key);
}

void GridEditor::RefreshAllCells() {
  if (!composer) return;
  const cakeants::Grid& grid = composer->GetGrid();
  CellColors colorsOf(composer);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const bool inDoc = r < static_cast<int>(grid.size()) && c < static_cast<int>(grid[r].size());
      cellColors[static_cast<std::size_t>(r * cols + c)] = inDoc ? colorsOf(grid[r][c]) : emptyColor;
    }
}

void GridEditor::PaintCell(int row, int col) {
  if (!composer) return;
  // An empty stroke key still overrides the selected one: only an unset optional falls back to it.
  const std::string key = strokeKey.value_or(composer->GetSelectedColorKey());
  const bool waterTool = key == WATER_KEY || (key.empty() && composer->ActiveTab() == TAB_WATER);
  // Integer halving gives the reach to each side: 1 paints a single cell, 2 and 3 both paint 3 x
  // 3.
  const int h = waterTool ? composer->WaterBrushSize / 2 : 0;
  for (int i = -h; i <= h; ++i)
    for (int j = -h; j <= h; ++j)
      if (OnBoard(row + i, col + j)) PaintSingleCell(row + i, col + j, key);
}

void GridEditor::OnPointerDown(int row, int col) {
  PaintCell(row, col);
  strokeAt = {row, col};
}

void GridEditor::OnPointerEnter(int row, int col, bool primaryHeld) {
  if (!primaryHeld) return;
  // Held without a last cell means no press was seen here, so this cell starts the stroke.
  if (!strokeAt) {
    OnPointerDown(row, col);
    return;
  }
  const std::vector<GridCellPos> path = LineCells({strokeAt->first, strokeAt->second}, {row, col});
  // Starts at 1 because the previous event painted path[0]. Cells off the board are passed on too,
  // since a wide brush centred there can still reach it.
  for (std::size_t i = 1; i < path.size(); ++i) PaintCell(path[i].row, path[i].col);
  strokeAt = {row, col};
}

void GridEditor::PaintSingleCell(int row, int col, const std::string& key) {
  if (!composer) return;
  composer->SetGridCell(row, col, key);
  SetCellColor(row, col, key);
}

CellRect GridEditor::CellAt(int row, int col) const {
  return {x0 + cellSize * static_cast<float>(col), y0 + cellSize * static_cast<float>(row), cellSize};
}

std::optional<std::pair<int, int>> GridEditor::HitCell(float x, float y) const {
  if (rows <= 0 || cols <= 0 || cellSize <= 0.0f) return std::nullopt;
  const float col = std::floor((x - x0) / cellSize);
  const float row = std::floor((y - y0) / cellSize);
  // Tested as floats, before the casts, so a far-off point never overflows an int. The floor above
  // matters as well: -0.5 becomes -1, where a plain cast would give cell 0.
  if (row < 0.0f || col < 0.0f || row >= static_cast<float>(rows) || col >= static_cast<float>(cols))
    return std::nullopt;
  return std::make_pair(static_cast<int>(row), static_cast<int>(col));
}

std::pair<int, int> GridEditor::CellUnder(float x, float y) const {
  if (cellSize <= 0.0f) return {0, 0};
  // Clamped far outside so the conversion to int stays defined.
  const float limit = 1.0e6f;
  return {static_cast<int>(std::clamp(std::floor((y - y0) / cellSize), -limit, limit)),
          static_cast<int>(std::clamp(std::floor((x - x0) / cellSize), -limit, limit))};
}

Color GridEditor::CellColor(int row, int col) const {
  if (!OnBoard(row, col)) return emptyColor;
  return cellColors[static_cast<std::size_t>(row * cols + col)];
}

}  // namespace cakeants
