// Where every region and control of the composer screen lies, in canvas units
// of a 1280 x 720 reference scaled to the window (width and height weighted
// equally). The one source of the rectangles the screen draws and the tests
// press; plain numbers, no widgets.
#pragma once

#include <array>
#include <utility>

#include "core/Color.h"

namespace cakeants {

// A rectangle in canvas units, origin top-left, y downwards.
struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  float CenterX() const { return x + w * 0.5f; }
  float CenterY() const { return y + h * 0.5f; }
};

struct FooterButton {
  const char* label;
  Color color;
  ScreenRect rect;
};

// Pixels per unit of a tool screen's 1280 x 720 reference canvas on a screen
// of sw x sh pixels: width and height matched equally (the geometric mean of
// the two ratios). The composer and the level browser scale by it.
float ToolCanvasScale(float sw, float sh);

struct ComposerLayout {
  static constexpr float REFERENCE_WIDTH = 1280.0f;
  static constexpr float REFERENCE_HEIGHT = 720.0f;
  static constexpr int SIZE_BUTTONS = 7;
  static constexpr int TOOL_BUTTONS = 10;

  float scale = 1.0f;             // pixels per unit
  float width = REFERENCE_WIDTH;  // canvas size in units
  float height = REFERENCE_HEIGHT;

  ScreenRect topBar, footer, gridPanel, rightPanel, scrollArea;
  // Inside the grid panel: the drawing tools' row along its top, the board's
  // area (the grid editor's cells are placed from the panel's top-left and
  // fitted into this area), and the cell readout along its bottom.
  ScreenRect gridToolbar, gridArea, gridReadout, fitButton;
  static constexpr int DRAW_TOOL_BUTTONS = 6;  // Pencil, Fill, Rect, Line, Pick, Select
  static constexpr int SELECTION_BUTTONS = 6;  // Copy, Cut, Paste, Flip H, Flip V, Delete
  std::array<ScreenRect, DRAW_TOOL_BUTTONS> toolButtons;
  std::array<ScreenRect, SELECTION_BUTTONS> selectionButtons;
  std::array<ScreenRect, 4> tabs;

  ScreenRect back, idLabel, idField, unsavedMark, rowsLabel, rowsField, colsLabel, colsField, apply;
  std::array<ScreenRect, SIZE_BUTTONS> sizeButtons;
  ScreenRect undo, redo, autoTest, save, play;

  // Footer, top row: Center, Fill BG, Outline, Frame, the frame size field, New Color.
  std::array<FooterButton, 4> pictureButtons;
  ScreenRect frameSizeLabel, frameSizeField, newColor;
  // Footer, bottom row: the ten space fillers.
  std::array<FooterButton, TOOL_BUTTONS> fillerButtons;

  ScreenRect notification;

  // Canvas units to pixels and back.
  float Px(float units) const { return units * scale; }
  float Units(float pixels) const { return scale > 0.0f ? pixels / scale : 0.0f; }
};

// The size of each top-bar square size button: 20, 25, ... 50.
inline constexpr std::array<int, ComposerLayout::SIZE_BUTTONS> SIZE_BUTTON_SIZES{20, 25, 30, 35, 40, 45, 50};

ComposerLayout ComputeComposerLayout(int screenWidth, int screenHeight);

// The controls of the Water tab, in units from the top-left of its scroll
// content, for a content `width` units wide.
struct WaterTabLayout {
  ScreenRect brush, eraser, minus, sizeLabel, plus, presetsLabel;
  std::array<ScreenRect, 5> presets;  // Border, H-Line, V-Line, River, Clear All Water
  float contentHeight = 0.0f;
};
WaterTabLayout ComputeWaterTabLayout(float width);

// The Colors tab: three buttons, then one entry per palette colour.
struct PaletteEntryLayout {
  ScreenRect entry, swatch, key, fillLabel, fill, darkLabel, dark, lightLabel, light, autoButton, copy, paste,
      rand, similar, remove;
};
struct PaletteTabLayout {
  ScreenRect addColor, fetchColors, eraser;
  float width = 0.0f;
  PaletteEntryLayout Entry(int index) const;
  float ContentHeight(int entries) const { return 110.0f + 73.0f * static_cast<float>(entries); }
};
PaletteTabLayout ComputePaletteTabLayout(float width);

// The Stacks tab: the action rows, the stack count row, then the stacks side
// by side with one row per box.
struct StackBoxRowLayout {
  ScreenRect up, down, swatch, color, count, secret, group, remove;
};
struct StacksTabLayout {
  ScreenRect autoFill;
  ScreenRect maxLabel, maxField, autoFillCapped;
  ScreenRect chunkLabel, chunkField, reorder;
  ScreenRect secretLabel, secretField, secret;
  ScreenRect colorLabel, colorField, splitLabel, splitField, split, merge;
  ScreenRect groupPercentLabel, groupPercentField, sizeLabel, groupMinField, groupMaxField, rowLabel,
      rowField, groups, clearGroups;
  ScreenRect removeStack, stackCountLabel, addStack;
  float width = 0.0f;
  int stacks = 0;
  ScreenRect ColumnTitle(int stack) const;
  // Narrow columns (four or five stacks) give each box two lines.
  bool TwoLineBoxes() const;
  float BoxRowHeight() const;
  StackBoxRowLayout BoxRow(int stack, int box) const;
  // The boxes [first, last) of a column of `boxes` whose rows meet the band
  // of the tab from `top` to `bottom` (units from the tab's top): the only
  // rows a frame needs to draw.
  std::pair<int, int> BoxesWithin(float top, float bottom, int boxes) const;
  ScreenRect AddBox(int stack, int boxes) const;
  float ContentHeight(int longestColumn) const;
};
StacksTabLayout ComputeStacksTabLayout(float width, int stacks);

// The Auto Test popup, centred on the canvas.
struct PopupLayout {
  ScreenRect popup, header, body, ok, autoPlay;
};
PopupLayout ComputePopupLayout(const ComposerLayout& layout, bool withAutoPlay);

}  // namespace cakeants
