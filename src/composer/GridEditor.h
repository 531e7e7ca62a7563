// The composer's board: where each cell of the document grid lies inside the
// grid panel and which colour it shows (a cache refreshed from the document),
// and painting with the current tool. The document stays in ComposerManager;
// the screen draws and hit-tests the cells from the numbers kept here.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Color.h"
#include "model/LevelDef.h"

namespace cakeants {

class ComposerManager;

struct CellRect {
  float x = 0.0f;  // top-left corner, relative to the container's top-left
  float y = 0.0f;
  float size = 0.0f;
};

class GridEditor {
 public:
  static constexpr Color emptyColor{1.0f, 1.0f, 1.0f, 0.08f};
  static constexpr Color borderColor{1.0f, 1.0f, 1.0f, 0.15f};
  // Fitted cells of at least this size are whole units; smaller ones keep
  // their fraction so that a large board fits however small its cells.
  static constexpr float MIN_CELL_SIZE = 8.0f;
  static constexpr float MAX_CELL_SIZE = 64.0f;  // the closest zoom
  static constexpr float ZOOM_STEP = 1.25f;      // one wheel step

  void Init(ComposerManager* owner) { composer = owner; }
  // The size of the panel the cells are laid out in; takes effect at the next
  // BuildGrid.
  void SetContainerSize(float width, float height);
  // Bands along the container's top and bottom that Fit leaves free (the
  // screen's tool row and readout); none unless set.
  void SetFitInsets(float top, float bottom);

  // Colours rows x cols cells from grid. A board of another size (or the
  // first one) is fitted into the container; the same size keeps its zoom
  // and pan, so an undo or a tool does not move the view.
  void BuildGrid(int rows, int cols, const Grid& grid);

  // The view (not undone): "Fit" shows the whole board centred, cells as
  // large as the container allows; zoom keeps the board point under (x, y)
  // where it is; pan moves the board by (dx, dy). Units, relative to the
  // container's top-left.
  void FitView();
  void ZoomAt(float x, float y, float factor);
  void PanBy(float dx, float dy);
  float FitCellSize() const;
  // The cell size as a share of the fitted one (1 at Fit).
  float ZoomFactor() const;
  void SetCellColor(int row, int col, const std::string& key);
  void RefreshAllCells();
  // Applies the current tool at a cell: the selected key, or the water brush
  // square on the Water tab.
  void PaintCell(int row, int col);
  void PaintSingleCell(int row, int col, const std::string& key);

  // The pointer's cells during a stroke: a press paints its cell; moving on
  // while held paints every cell along the straight path from the cell it
  // was last seen on (a fast drag skips no cell), also where the path runs
  // off the board and back. EndStroke forgets the path.
  void OnPointerDown(int row, int col);
  void OnPointerEnter(int row, int col, bool primaryHeld);
  void EndStroke() {
    strokeAt.reset();
    strokeKey.reset();
  }
  // The key the stroke paints instead of the selected one (the secondary
  // button's eraser), until EndStroke.
  void SetStrokeKey(std::optional<std::string> key) { strokeKey = std::move(key); }

  int Rows() const { return rows; }
  int Cols() const { return cols; }
  float CellSize() const { return cellSize; }
  CellRect CellAt(int row, int col) const;
  // The cell under a point given relative to the container's top-left.
  std::optional<std::pair<int, int>> HitCell(float x, float y) const;
  // The cell a point falls in, also off the board (rows and columns beyond
  // the edges, negative before them).
  std::pair<int, int> CellUnder(float x, float y) const;
  Color CellColor(int row, int col) const;
  bool Built() const { return built; }

 private:
  class CellColors {
   public:
    explicit CellColors(const ComposerManager* owner);
    Color operator()(const std::string& key);

   private:
    const ComposerManager* composer;
    std::unordered_map<std::string, const std::string*> fills;  // first entry of each key
    std::unordered_map<std::string, Color> seen;
  };

  bool OnBoard(int row, int col) const { return row >= 0 && col >= 0 && row < rows && col < cols; }
  ComposerManager* composer = nullptr;
  float containerWidth = 0.0f;
  float containerHeight = 0.0f;
  int rows = 0;
  int cols = 0;
  float cellSize = MIN_CELL_SIZE;
  float x0 = 0.0f;  // the board's top-left corner in the container
  float y0 = 0.0f;
  float insetTop = 0.0f;
  float insetBottom = 0.0f;
  float viewWidth = 0.0f;  // the container size the view was fitted to
  float viewHeight = 0.0f;
  bool built = false;
  std::vector<Color> cellColors;                // rows x cols, row-major
  std::optional<std::pair<int, int>> strokeAt;  // the stroke's last pointer cell
  std::optional<std::string> strokeKey;
};

}  // namespace cakeants
