// The grid panel's drawing tools over the composer's document: the tool in
// use (pencil, fill bucket, rectangle, line, eyedropper, rectangle select),
// the shape being dragged, the selection and a floating block being placed
// (a paste, or a selection being moved). This is editing state that undo
// leaves alone; every finished action is one undo step taken through
// ComposerManager. The screen passes pointer events as cells (which may lie
// off the board); tests call the same functions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "composer/GridDrawing.h"

namespace cakeants {

class ComposerManager;

enum class DrawTool { Pencil, Fill, Rectangle, Line, Eyedropper, Select };
inline constexpr int DRAW_TOOL_COUNT = 6;

enum class PointerButton { Primary, Secondary };  // left, right

struct DrawToolInfo {
  DrawTool tool;
  const char* label;    // the tool row's button
  const char* key;      // its shortcut key
  const char* tooltip;  // what the button's tooltip says
};
// The tools in the tool row's order.
extern const DrawToolInfo DRAW_TOOLS[DRAW_TOOL_COUNT];

class BoardTools {
 public:
  // A block on its way to the board: it follows the pointer (`at` is its
  // top-left cell) until a click, or for a moved selection the release,
  // puts it down.
  struct Floating {
    GridClip clip;
    GridCellPos at;
    GridCellPos grab;     // the pointer's cell within the block
    bool moving = false;  // a lifted selection (its cells already cleared)
    GridCellPos origin;   // where a lifted selection came from
  };

  void Init(ComposerManager* owner) { composer = owner; }

  DrawTool Tool() const { return tool; }
  // Another tool drops a shape being dragged.
  void SetTool(DrawTool next);

  // The pointer on the board. The secondary button erases along its path
  // whatever the tool; Alt with the primary button picks the colour under
  // it; Shift makes a rectangle filled. A floating block is put down by a
  // press with any tool.
  void OnPress(GridCellPos cell, PointerButton button, bool alt = false, bool shift = false);
  void OnDrag(GridCellPos cell);
  void OnRelease(GridCellPos cell);
  // The pointer moving without a button: a pasted block follows it.
  void OnHover(GridCellPos cell);

  // What the screen draws over the board.
  const std::vector<GridCellPos>& Preview() const { return preview; }
  std::optional<GridRect> Selection() const;
  const std::optional<Floating>& FloatingBlock() const { return floating; }

  // The selection's commands; each change is one undo step. Copy and Cut
  // fill the composer's clipboard (kept for the run, so a block can go from
  // one level into another); false without a selection.
  bool Copy();
  bool Cut();
  // A floating block of the clipboard at `at`; false when the clipboard is empty.
  bool Paste(GridCellPos at);
  bool DeleteSelection();
  // Mirrors the selection, or the whole board without one.
  void Mirror(bool horizontal);
  // Escape: a pasted block is dropped, a moved one goes back where it was,
  // else the selection goes.
  void Cancel();
  void SelectAll();

 private:
  void PickColor(GridCellPos cell);
  void Fill(GridCellPos cell);
  void CommitShape();
  // Cells on the board take `key`, in the document and on the board's view.
  void PaintCells(const std::vector<GridCellPos>& cells, const std::string& key);
  void PlaceFloating();
  void Repaint();
  std::string PaintKey() const;

  ComposerManager* composer = nullptr;
  DrawTool tool = DrawTool::Pencil;
  enum class Drag { None, Stroke, Shape, Selecting, Moving };
  Drag drag = Drag::None;
  GridCellPos anchor;
  bool filledShape = false;
  std::vector<GridCellPos> preview;
  std::optional<GridRect> selection;
  std::optional<Floating> floating;
};

}  // namespace cakeants
