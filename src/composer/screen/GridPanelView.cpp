/*
 * Draws the board panel with ImGui once a frame and turns mouse input over it into edits, panning
 * and zooming. Draw handles the pointer first, sending strokes to the manager's BoardTools and
 * view changes to its GridEditor, then paints cells, tool overlay, toolbar and readout, so a
 * stroke shows in the same frame. Cell positions come from the editor in units from the panel's
 * top-left and become pixels through the layout. Between frames the view itself keeps just the
 * kind of drag under way and the last cell it reached.
 */
#include "composer/screen/GridPanelView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "composer/ColorHex.h"
#include "composer/screen/ComposerWidgets.h"
#include "core/Input.h"

namespace cakeants {

void GridPanelView::Draw(const ComposerLayout& layout, ComposerManager& manager, const InputState* input) {
  const Widgets ui(layout, 0, 0);
  const ScreenRect& panel = layout.gridPanel;
  const ScreenRect& area = layout.gridArea;
  ui.Fill(panel, GRID_PANEL);
  GridEditor& editor = manager.GetGridEditor();
  ImGuiIO& io = ImGui::GetIO();

  // Pointer, in units from the panel's top-left (where the editor places the
  // cells). The board's area takes the left, right and middle buttons.
  ui.Place(area);
  // The hover, active, activated and deactivated queries below all refer to the last submitted
  // item, so no other widget may come between this button and the last of them.
  ImGui::InvisibleButton("##grid", ui.Size(area),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                             ImGuiButtonFlags_MouseButtonMiddle);
  const bool hovered = ImGui::IsItemHovered();
  const bool active = ImGui::IsItemActive();
  const float mx = layout.Units(io.MousePos.x) - panel.x;
  const float my = layout.Units(io.MousePos.y) - panel.y;
  const auto cell = editor.Built() ? editor.HitCell(mx, my) : std::nullopt;
  // A null input counts as no Space and, further down, no modifiers; the mouse still works because
  // it is read from ImGui.
  const bool spaceHeld = input && input->KeyHeld("Space");

  // The wheel (alone or with Ctrl) zooms about the pointer.
  if (hovered && io.MouseWheel != 0.0f && editor.Built())
    editor.ZoomAt(mx, my, std::pow(GridEditor::ZOOM_STEP, io.MouseWheel));
  BoardTools& tools = manager.GetBoardTools();
  const std::pair<int, int> under = editor.CellUnder(mx, my);
  const GridCellPos pointer{under.first, under.second};
  const KeyModifiers mods = input ? input->HeldModifiers() : KeyModifiers{};
  // The kind of drag is chosen once, on the frame of the press, and kept until the button is let
  // go, so releasing Space halfway does not turn a pan into a stroke.
  if (ImGui::IsItemActivated() && editor.Built()) {
    if (ImGui::IsMouseDown(ImGuiMouseButton_Middle) || spaceHeld) {
      dragMode = DragMode::Pan;
    } else {
      dragMode = DragMode::Tool;
      // With left and right both down, the press counts as primary.
      const bool secondary =
          ImGui::IsMouseDown(ImGuiMouseButton_Right) && !ImGui::IsMouseDown(ImGuiMouseButton_Left);
      tools.OnPress(pointer, secondary ? PointerButton::Secondary : PointerButton::Primary, mods.alt,
                    mods.shift);
      // Remembering the pressed cell means OnDrag is called only when the pointer enters a
      // different cell, not on each frame the button is held.
      strokeCell = under;
    }
  } else if (active && dragMode == DragMode::Pan) {
    editor.PanBy(layout.Units(io.MouseDelta.x), layout.Units(io.MouseDelta.y));
  } else if (active && dragMode == DragMode::Tool && strokeCell != under) {
    // The editor fills in the cells a fast drag skips between two frames.
    tools.OnDrag(pointer);
    strokeCell = under;
  }
  // On the release frame the button is no longer active, so this must run before the reset below
  // clears dragMode. A pan ends without a call to the tools, which saw no press for it.
  if (ImGui::IsItemDeactivated() && dragMode == DragMode::Tool) tools.OnRelease(pointer);
  if (!active) {
    dragMode = DragMode::None;
    strokeCell.reset();
    if (hovered) tools.OnHover(pointer);
  }

  // The overlay goes after the cells because ImGui paints in submission order.
  if (editor.Built()) {
    DrawCells(layout, editor);
    DrawToolOverlay(layout, manager);
  }
  DrawToolbar(layout, manager);
  char readout[96];
  // Rounds to a whole percentage: a factor of 1.254 reads as 125%.
  const int zoom = static_cast<int>(std::lround(editor.ZoomFactor() * 100.0f));
  if (hovered && cell)
    std::snprintf(readout, sizeof readout, "Row %d, Col %d   %d x %d   Zoom %d%%", cell->first, cell->second,
                  editor.Rows(), editor.Cols(), zoom);
  else
    std::snprintf(readout, sizeof readout, "%d x %d   Zoom %d%%", editor.Rows(), editor.Cols(), zoom);
  ui.Label(readout, layout.gridReadout, 0.85f);
}

void GridPanelView::DrawToolbar(const ComposerLayout& layout, ComposerManager& manager) {
  const Widgets ui(layout, 0, 0);
  GridEditor& editor = manager.GetGridEditor();
  BoardTools& tools = manager.GetBoardTools();
  auto tip = [](const char* text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
  };
  // The index picks both the tool and its rectangle, so DRAW_TOOLS and layout.toolButtons must
  // keep the same order.
  for (int i = 0; i < DRAW_TOOL_COUNT; ++i) {
    const DrawToolInfo& info = DRAW_TOOLS[i];
    const bool on = tools.Tool() == info.tool;
    // The label doubles as the ImGui id, so two buttons in this window must not share one.
    if (ui.Button(info.label, info.label, layout.toolButtons[static_cast<std::size_t>(i)],
                  on ? Color{0.35f, 0.5f, 0.7f, 1} : DEFAULT_BUTTON, 11.0f))
      tools.SetTool(info.tool);
    tip(info.tooltip);
  }
  const bool selected = tools.Selection().has_value();
  struct Command {
    const char* label;
    const char* tooltip;
    bool enabled;
  };
  // The position in this array ties three things together: the rectangle in
  // layout.selectionButtons, the entry here and the case number in the switch below. Reorder them
  // together.
  const Command commands[ComposerLayout::SELECTION_BUTTONS] = {
      {"Copy", "Copy the selection (Ctrl+C)", selected},
      {"Cut", "Cut the selection (Ctrl+X)", selected},
      {"Paste", "Paste (Ctrl+V): the block follows the pointer; click to put it down, Escape drops it", true},
      {"Flip H", "Mirror the selection (or the whole board) left to right", true},
      {"Flip V", "Mirror the selection (or the whole board) top to bottom", true},
      {"Delete", "Empty the selection's cells (Delete)", selected},
  };
  // The press is noted here and carried out after the loop, once every button is drawn; -1 falls
  // through to the default case.
  int pressed = -1;
  for (int i = 0; i < ComposerLayout::SELECTION_BUTTONS; ++i) {
    const Command& c = commands[i];
    // A disabled button never reports a click, so Copy, Cut and Delete are reached only with a
    // selection.
    ImGui::BeginDisabled(!c.enabled);
    if (ui.Button(c.label, c.label, layout.selectionButtons[static_cast<std::size_t>(i)], DEFAULT_BUTTON,
                  11.0f))
      pressed = i;
    ImGui::EndDisabled();
    // ImGui reports disabled items as not hovered unless this flag is given, and the tooltip
    // should show for them too.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", c.tooltip);
  }
  // A click on the toolbar has no board cell under it, so Paste is given the board's middle: row 5
  // of 10, or row 4 of 9.
  const GridCellPos middle{editor.Rows() / 2, editor.Cols() / 2};
  switch (pressed) {
    case 0: tools.Copy(); break;
    case 1: tools.Cut(); break;
    case 2: tools.Paste(middle); break;
    case 3: tools.Mirror(true); break;
    case 4: tools.Mirror(false); break;
    case 5: tools.DeleteSelection(); break;
    default: break;
  }
  if (ui.Button("fit", "Fit", layout.fitButton)) editor.FitView();
  tip("Show the whole board (F); the wheel zooms, a middle-button or Space drag pans");
}

void GridPanelView::DrawToolOverlay(const ComposerLayout& layout, ComposerManager& manager) {
  const GridEditor& editor = manager.GetGridEditor();
  const Widgets ui(layout, 0, 0);
  const ScreenRect& panel = layout.gridPanel;
  const ScreenRect& area = layout.gridArea;
  const BoardTools& tools = manager.GetBoardTools();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PushClipRect(ui.Min(area), ui.Max(area), true);
  // The top-left pixel of a cell, rounded as in DrawCells so that overlay edges meet cell edges.
  // It is also asked for the cell just past a block: 3 rows from row 2 end at the top of row 5.
  auto corner = [&](int row, int col) {
    const CellRect c = editor.CellAt(row, col);
    return ImVec2(std::round(layout.Px(panel.x + c.x)), std::round(layout.Px(panel.y + c.y)));
  };
  auto block = [&](int row, int col, int rows, int cols, ImU32 color) {
    const ImVec2 a = corner(row, col);
    const ImVec2 b = corner(row + rows, col + cols);
    draw->AddRectFilled(a, b, color);
  };
  auto outline = [&](const GridRect& r) {
    const ImVec2 a = corner(r.row, r.col);
    const ImVec2 b = corner(r.row + r.rows, r.col + r.cols);
    // A wide black line under a thin white one stays visible on both light and dark cells.
    draw->AddRect(a, b, ToU32({0, 0, 0, 0.9f}), 0.0f, 0, 3.0f);
    draw->AddRect(a, b, ToU32(WHITE), 0.0f, 0, 1.0f);
  };
  const std::string key = manager.GetSelectedColorKey();
  const Color paint =
      key.empty() ? Color{0.1f, 0.1f, 0.12f, 0.85f} : WithAlpha(manager.GetPaletteFillColor(key), 0.8f);
  for (const GridCellPos& p : tools.Preview()) block(p.row, p.col, 1, 1, ToU32(paint));
  if (const auto& f = tools.FloatingBlock()) {
    // The block's own colours, also for keys this palette does not have yet;
    // worked out once per key, not for each of a large block's cells.
    std::unordered_map<std::string_view, ImU32> colors;
    // The map's keys are views, so the clip's stored key strings must stay in place until drawing
    // ends.
    auto colorOf = [&](const std::string& k) {
      const auto known = colors.find(k);
      if (known != colors.end()) return known->second;
      Color color = FALLBACK_GREY;
      if (k == WATER_KEY) {
        color = ComposerManager::WATER_COLOR;
      } else {
        // The manager's colour is only the starting point; an entry for the same key in the clip's
        // own palette replaces it.
        color = manager.GetPaletteFillColor(k);
        for (const PaletteColor& pc : f->clip.palette)
          if (pc.Key == k) color = HtmlColorOrGrey(pc.FillHex);
      }
      return colors.emplace(k, ToU32(WithAlpha(color, 0.85f))).first->second;
    };
    for (int r = 0; r < f->clip.rows; ++r)
      for (int c = 0; c < f->clip.cols; ++c) {
        const std::string& k = f->clip.At(r, c);
        // Cells with an empty key are skipped, leaving the board visible through the block's gaps.
        if (!k.empty()) block(f->at.row + r, f->at.col + c, 1, 1, colorOf(k));
      }
    outline({f->at.row, f->at.col, f->clip.rows, f->clip.cols});
  } else if (const std::optional<GridRect> sel = tools.Selection()) {
    // The selection is outlined only while no block is floating.
    outline(*sel);
  }
  draw->PopClipRect();
}

void GridPanelView::DrawCells(const ComposerLayout& layout, const GridEditor& editor) {
  const Widgets ui(layout, 0, 0);
  const ScreenRect& panel = layout.gridPanel;
  const ScreenRect& area = layout.gridArea;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PushClipRect(ui.Min(area), ui.Max(area), true);
  const float size = editor.CellSize();
  const CellRect origin = editor.CellAt(0, 0);
  // Only the cells that show in the area are drawn.
  const float top = area.y - panel.y, bottom = top + area.h;
  // Converts the area's edges to row numbers, clamped to the board. With top 40, bottom 240,
  // origin.y -60 and size 20, rows 5 to 15 are drawn, or 5 to 11 on a board of 12 rows.
  const int firstRow = std::max(0, static_cast<int>(std::floor((top - origin.y) / size)));
  const int lastRow = std::min(editor.Rows() - 1, static_cast<int>(std::floor((bottom - origin.y) / size)));
  // Columns are measured from 0, which takes the area to start at the panel's left edge; rows
  // allow for an offset through top.
  const int firstCol = std::max(0, static_cast<int>(std::floor((0 - origin.x) / size)));
  const int lastCol = std::min(editor.Cols() - 1, static_cast<int>(std::floor((area.w - origin.x) / size)));
  // Edges on whole pixels: neighbouring cells share them, so cells of a few
  // pixels leave no seams between them.
  auto px = [&](float x, float y) {
    return ImVec2(std::round(layout.Px(panel.x + x)), std::round(layout.Px(panel.y + y)));
  };
  // Happens when the board is panned out of the area or has no cells. The clip rectangle must be
  // popped here too, since ImGui needs each push matched.
  if (firstRow > lastRow || firstCol > lastCol) {
    draw->PopClipRect();
    return;
  }
  if (layout.Px(size) >= 6.0f) {
    // Cells with a border, as the board has always looked.
    const float inset = layout.Px(1.0f);
    const ImU32 border = ToU32(GridEditor::borderColor);
    for (int r = firstRow; r <= lastRow; ++r)
      for (int c = firstCol; c <= lastCol; ++c) {
        const CellRect rect = editor.CellAt(r, c);
        const ImVec2 min = px(rect.x, rect.y);
        const ImVec2 max = px(rect.x + size, rect.y + size);
        // The whole cell is filled with the border colour, then the inset fill covers all but its
        // rim.
        draw->AddRectFilled(min, max, border);
        draw->AddRectFilled(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                            ToU32(editor.CellColor(r, c)));
      }
  } else {
    // Cells of a few pixels: no border, and each run of one colour along a
    // row is one rectangle over the empty board, so a whole 200 x 200 board
    // stays cheap to draw. Cells smaller than a pixel are drawn one per
    // pixel (the first of each step of rows and columns), so a fitted
    // 1000 x 1000 board costs what its pixels cost, not its cells.
    const int step = std::max(1, static_cast<int>(std::ceil(1.0f / std::max(layout.Px(size), 1e-6f))));
    const CellRect first = editor.CellAt(firstRow, firstCol);
    const CellRect last = editor.CellAt(lastRow, lastCol);
    // Painting the visible board in the empty colour first lets the loop skip empty runs.
    draw->AddRectFilled(px(first.x, first.y), px(last.x + size, last.y + size),
                        ToU32(GridEditor::emptyColor));
    for (int r = firstRow; r <= lastRow; r += step) {
      // The last strip is cut at the final visible row: with step 4, lastRow 9 and r 8 it is 2
      // rows high, not 4.
      const float rowsHigh = static_cast<float>(std::min(step, lastRow + 1 - r));
      int c = firstCol;
      while (c <= lastCol) {
        // Only every step-th cell is sampled. With cells of 0.25 pixels the step is 4: if columns
        // 0 and 4 match and 8 differs, the first run covers columns 0 to 7, 2 pixels wide.
        const Color color = editor.CellColor(r, c);
        int end = std::min(c + step, lastCol + 1);
        while (end <= lastCol && editor.CellColor(r, end) == color) end = std::min(end + step, lastCol + 1);
        if (!(color == GridEditor::emptyColor)) {
          const CellRect a = editor.CellAt(r, c);
          draw->AddRectFilled(px(a.x, a.y),
                              px(a.x + size * static_cast<float>(end - c), a.y + size * rowsHigh),
                              ToU32(color));
        }
        // Since step is at least 1, end is past c and the loop always moves on.
        c = end;
      }
    }
  }
  draw->PopClipRect();
}

}  // namespace cakeants
