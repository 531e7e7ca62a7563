// The composer's grid panel drawn with ImGui: the board's cells at the grid
// editor's zoom and pan, the tools' row, the shape, selection and floating
// block over the board, the cell readout, and the pointer turned into zoom,
// pan and tool events. A thin view: the tools and the view live in
// ComposerManager's grid editor and board tools. Owned by ComposerScene.
#pragma once

#include <optional>
#include <utility>

#include "composer/ComposerLayout.h"
#include "composer/ComposerManager.h"

namespace cakeants {

struct InputState;

class GridPanelView {
 public:
  // Inside the screen's window; `input` gives the held keys (Space, Alt, Shift).
  void Draw(const ComposerLayout& layout, ComposerManager& manager, const InputState* input);

 private:
  void DrawCells(const ComposerLayout& layout, const GridEditor& editor);
  void DrawToolOverlay(const ComposerLayout& layout, ComposerManager& manager);
  void DrawToolbar(const ComposerLayout& layout, ComposerManager& manager);

  // What a press on the board does until its release.
  enum class DragMode { None, Tool, Pan };
  DragMode dragMode = DragMode::None;
  std::optional<std::pair<int, int>> strokeCell;  // the cell under the pointer during a drag
};

}  // namespace cakeants
