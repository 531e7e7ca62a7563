/*
 * Turns presses, drags and releases on the grid panel into edits of the composer's grid. A press
 * chooses a gesture and keeps it in `drag`; drags update the preview, selection or floating block
 * belonging to it; the release commits what needs committing and sets `drag` back to None. Strokes
 * go to GridEditor, fills and shapes write grid and view cell by cell, and block edits write the
 * grid and then refresh the whole view. An undo step has to be pushed before the cells change.
 */
#include "composer/BoardTools.h"

#include "composer/ComposerManager.h"
#include "model/ComposerBridge.h"

namespace cakeants {

const DrawToolInfo DRAW_TOOLS[DRAW_TOOL_COUNT] = {
    {DrawTool::Pencil, "Pencil", "B", "Pencil (B): paint cells; right-drag erases"},
    {DrawTool::Fill, "Fill", "G", "Fill bucket (G): the touching cells of one colour"},
    {DrawTool::Rectangle, "Rect", "U", "Rectangle (U): drag from corner to corner; Shift fills it"},
    {DrawTool::Line, "Line", "L", "Line (L): drag from end to end"},
    {DrawTool::Eyedropper, "Pick", "I", "Eyedropper (I, or Alt+click with any tool): take a cell's colour"},
    {DrawTool::Select, "Select", "M", "Select (M): drag a rectangle; drag inside it to move it"},
};

namespace {

// The pointer form of any_cast gives null when the clipboard is empty or holds another type, so
// Paste can test the result instead of catching an exception.
GridClip* Clipboard() {
  return std::any_cast<GridClip>(&ComposerBridge().ComposerClipboard);
}

}  // namespace

void BoardTools::SetTool(DrawTool next) {
  // The preview belongs to the shape drag and goes with it. A block being moved keeps its drag,
  // because its cells are already cleared from the grid and it still has to be put down.
  if (drag == Drag::Shape) preview.clear();
  if (drag == Drag::Shape || drag == Drag::Selecting) drag = Drag::None;
  tool = next;
}

std::optional<GridRect> BoardTools::Selection() const {
  if (!selection || !composer) return std::nullopt;
  // An undo or a new size may have taken the selected cells away.
  const GridRect onBoard = ClipToBoard(*selection, composer->GetGridRows(), composer->GetGridCols());
  if (onBoard.Empty()) return std::nullopt;
  return onBoard;
}

std::string BoardTools::PaintKey() const {
  return composer ? composer->GetSelectedColorKey() : std::string();
}

void BoardTools::Repaint() {
  composer->GetGridEditor().RefreshAllCells();
}

void BoardTools::OnPress(GridCellPos cell, PointerButton button, bool alt, bool shift) {
  if (!composer) return;
  GridEditor& editor = composer->GetGridEditor();
  // Worked out once and tested per tool, because a press off the board still counts for some
  // gestures: it can put down a block, start a stroke or drop the selection.
  const bool onBoard = cell.row >= 0 && cell.col >= 0 && cell.row < composer->GetGridRows() &&
                       cell.col < composer->GetGridCols();
  // Comes before the button and tool tests, so a right or Alt press also places a pasted block.
  // The press is used up here and starts no gesture, so its release changes nothing.
  if (floating && !floating->moving) {
    floating->at = {cell.row - floating->grab.row, cell.col - floating->grab.col};
    PlaceFloating();
    return;
  }
  if (button == PointerButton::Secondary) {
    // The drag starts even when the press is off the board; OnDrag then hands the cells the
    // pointer enters to the editor. The empty stroke key stands for erasing and has to be set
    // before the first cell is painted.
    drag = Drag::Stroke;
    editor.SetStrokeKey(std::string());
    if (onBoard) editor.OnPointerDown(cell.row, cell.col);
    return;
  }
  if (alt || tool == DrawTool::Eyedropper) {
    if (onBoard) PickColor(cell);
    return;
  }
  switch (tool) {
    case DrawTool::Pencil:
      drag = Drag::Stroke;
      if (onBoard) editor.OnPointerDown(cell.row, cell.col);
      break;
    case DrawTool::Fill:
      if (onBoard) Fill(cell);
      break;
    case DrawTool::Rectangle:
    case DrawTool::Line:
      // A shape needs its anchor on the board, but its far end may leave it: CommitShape drops the
      // cells outside.
      if (!onBoard) break;
      drag = Drag::Shape;
      anchor = cell;
      filledShape = shift;
      preview = tool == DrawTool::Line ? LineCells(cell, cell) : RectCells(cell, cell, filledShape);
      break;
    case DrawTool::Select:
      if (const std::optional<GridRect> sel = Selection(); sel && sel->Contains(cell)) {
        // Lifted now, put down at the release: one undo step for the move.
        composer->PushUndo();
        // `grab` keeps the pointer's offset within the block, so it doesn't jump to the pointer.
        // With a selection at row 2, column 3 and a press on (4, 5), grab is (2, 2), and dragging
        // to (6, 5) puts the block at (4, 3).
        floating = Floating{CopyCells(composer->Document(), *sel),
                            {sel->row, sel->col},
                            {cell.row - sel->row, cell.col - sel->col},
                            true,
                            {sel->row, sel->col}};
        // The cells must be copied into the block before they are cleared here, as the block then
        // holds their content until PlaceFloating writes it back.
        ClearCells(composer->GetGrid(), *sel);
        Repaint();
        drag = Drag::Moving;
      } else if (onBoard) {
        drag = Drag::Selecting;
        anchor = cell;
        // A click without a drag therefore selects one cell.
        selection = RectBetween(cell, cell);
      } else {
        selection.reset();
      }
      break;
    case DrawTool::Eyedropper: break;
  }
}

void BoardTools::OnDrag(GridCellPos cell) {
  if (!composer) return;
  switch (drag) {
    case Drag::Stroke: composer->GetGridEditor().OnPointerEnter(cell.row, cell.col, true); break;
    case Drag::Shape:
      preview = tool == DrawTool::Line ? LineCells(anchor, cell) : RectCells(anchor, cell, filledShape);
      break;
    case Drag::Selecting:
      selection = ClipToBoard(RectBetween(anchor, cell), composer->GetGridRows(), composer->GetGridCols());
      break;
    case Drag::Moving:
      floating->at = {cell.row - floating->grab.row, cell.col - floating->grab.col};
      // Left unclipped so that it matches the block even when part of it hangs over the edge;
      // Selection() clips it when it is read.
      selection = GridRect{floating->at.row, floating->at.col, floating->clip.rows, floating->clip.cols};
      break;
    case Drag::None: break;
  }
}

void BoardTools::OnRelease(GridCellPos cell) {
  if (!composer) return;
  // A stroke has painted up to its last cell already (and the release may
  // have ended it first).
  if (drag != Drag::Stroke) OnDrag(cell);
  switch (drag) {
    case Drag::Stroke: composer->EndStroke(); break;
    case Drag::Shape: CommitShape(); break;
    case Drag::Moving: PlaceFloating(); break;
    // A finished selection has nothing to commit: the grid is untouched and `selection` is already
    // up to date.
    case Drag::Selecting:
    case Drag::None: break;
  }
  drag = Drag::None;
}

void BoardTools::OnHover(GridCellPos cell) {
  if (floating && !floating->moving && drag == Drag::None)
    floating->at = {cell.row - floating->grab.row, cell.col - floating->grab.col};
}

void BoardTools::PickColor(GridCellPos cell) {
  // The cell must lie on the board, since it indexes the grid unchecked; OnPress tests that before
  // calling.
  const std::string key =
      composer->GetGrid()[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.col)];
  if (key == WATER_KEY) {
    composer->SwitchTab(TAB_WATER);
    composer->SetWaterBrushActive(true);
    return;
  }
  // An empty cell picks erasing. On the Water tab that means switching the water brush off,
  // elsewhere choosing the palette's eraser.
  if (key.empty()) {
    if (composer->ActiveTab() == TAB_WATER)
      composer->SetWaterBrushActive(false);
    else
      composer->GetPalettePanel().SelectEraser();
    return;
  }
  if (!composer->GetPalettePanel().SelectKey(key)) {
    composer->ShowNotification("No palette colour has the key \"" + key + "\"");
    return;
  }
  // The Water tab paints water: the picked colour is painted from the Colors tab.
  if (composer->ActiveTab() == TAB_WATER) composer->SwitchTab(TAB_COLORS);
}

void BoardTools::PaintCells(const std::vector<GridCellPos>& cells, const std::string& key) {
  Grid& grid = composer->GetGrid();
  GridEditor& editor = composer->GetGridEditor();
  for (const GridCellPos& p : cells) {
    grid[static_cast<std::size_t>(p.row)][static_cast<std::size_t>(p.col)] = key;
    editor.SetCellColor(p.row, p.col, key);
  }
}

void BoardTools::Fill(GridCellPos cell) {
  const std::string key = PaintKey();
  Grid& grid = composer->GetGrid();
  // Filling with the colour already there would change nothing, so it leaves before an undo step
  // is taken.
  if (grid[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.col)] == key) return;
  const std::vector<GridCellPos> region = FloodRegion(grid, cell);
  composer->PushUndo();
  PaintCells(region, key);
}

void BoardTools::CommitShape() {
  const std::string key = PaintKey();
  std::vector<GridCellPos> cells = std::move(preview);
  preview.clear();
  Grid& grid = composer->GetGrid();
  // Drops cells off the board, which must not reach PaintCells, and cells that already have the
  // colour. The bounds are tested first because the grid lookup relies on them. If nothing is
  // left, the shape costs no undo step.
  std::erase_if(cells, [&](const GridCellPos& p) {
    return p.row < 0 || p.col < 0 || p.row >= composer->GetGridRows() || p.col >= composer->GetGridCols() ||
           grid[static_cast<std::size_t>(p.row)][static_cast<std::size_t>(p.col)] == key;
  });
  if (cells.empty()) return;
  composer->PushUndo();
  PaintCells(cells, key);
}

void BoardTools::PlaceFloating() {
  // Needs a floating block to be present. It is moved out and the member reset first, so from here
  // on the board no longer counts as having one.
  Floating block = std::move(*floating);
  floating.reset();
  // A moved selection took its undo step when it was lifted.
  if (!block.moving) composer->PushUndo();
  const int added = PasteCells(composer->Document(), block.clip, block.at);
  // Pasting can add palette entries for the block's colours, as when it comes from another level,
  // and the palette's users have to hear of it.
  if (added > 0) composer->OnPaletteChanged();
  selection = ClipToBoard(GridRect{block.at.row, block.at.col, block.clip.rows, block.clip.cols},
                          composer->GetGridRows(), composer->GetGridCols());
  if (selection->Empty()) selection.reset();
  Repaint();
}

bool BoardTools::Copy() {
  const std::optional<GridRect> sel = Selection();
  if (!composer || !sel) return false;
  ComposerBridge().ComposerClipboard = CopyCells(composer->Document(), *sel);
  return true;
}

bool BoardTools::Cut() {
  if (!Copy()) return false;
  return DeleteSelection();
}

bool BoardTools::Paste(GridCellPos at) {
  const GridClip* clip = Clipboard();
  if (!composer || !clip || clip->rows <= 0 || clip->cols <= 0) return false;
  // A block still being moved holds cells already taken off the grid, so it is put down before the
  // pasted one takes its place.
  if (floating && floating->moving) PlaceFloating();
  drag = Drag::None;
  // The block hangs from the pointer by its middle.
  const GridCellPos grab{clip->rows / 2, clip->cols / 2};
  // For a clip of 3 rows and 5 columns pasted at (10, 10), grab is (1, 2) and the top-left cell is
  // (9, 8). `moving` is false, so the undo step is taken at placement.
  floating = Floating{*clip, {at.row - grab.row, at.col - grab.col}, grab, false, {}};
  return true;
}

bool BoardTools::DeleteSelection() {
  const std::optional<GridRect> sel = Selection();
  if (!composer || !sel) return false;
  composer->PushUndo();
  ClearCells(composer->GetGrid(), *sel);
  Repaint();
  return true;
}

void BoardTools::Mirror(bool horizontal) {
  if (!composer) return;
  const GridRect all{0, 0, composer->GetGridRows(), composer->GetGridCols()};
  const GridRect rect = Selection().value_or(all);
  if (rect.Empty()) return;
  composer->PushUndo();
  MirrorCells(composer->GetGrid(), rect, horizontal);
  Repaint();
}

void BoardTools::Cancel() {
  if (floating) {
    if (floating->moving) {
      // Going back through PlaceFloating restores the cells cleared at the lift; just dropping the
      // block would lose them.
      floating->at = floating->origin;
      PlaceFloating();
    } else {
      floating.reset();
    }
    drag = Drag::None;
    return;
  }
  if (drag == Drag::Shape) {
    preview.clear();
    drag = Drag::None;
    return;
  }
  selection.reset();
}

void BoardTools::SelectAll() {
  if (!composer) return;
  selection = GridRect{0, 0, composer->GetGridRows(), composer->GetGridCols()};
}

}  // namespace cakeants
