/*
 * Turns a window size, a tab width or a stack count into the rectangles of the composer's
 * controls. The window is first scaled to a canvas in units; the bars are fixed to its top and
 * bottom, and the two panels share what lies between them. The tabs are laid out separately from
 * their own top-left corner, and rows that repeat are worked out on request from the width and
 * stack count stored in the tab's layout. Everything is plain arithmetic without shared state, so
 * equal input gives equal rectangles.
 */
#include "composer/ComposerLayout.h"

#include <algorithm>
#include <cmath>

namespace cakeants {
namespace {

constexpr float TOP_BAR_HEIGHT = 80.0f;
constexpr float TOP_CONTROL_Y = 5.0f;
constexpr float TOP_CONTROL_HEIGHT = 22.0f;
constexpr float FOOTER_HEIGHT = 54.0f;
constexpr float MAIN_TOP = 85.0f;
constexpr float PANEL_INSET = 5.0f;
constexpr float PANEL_INNER_INSET = 3.0f;
constexpr float TAB_HEIGHT = 26.0f;
constexpr float GRID_TOOLBAR_HEIGHT = 28.0f;
constexpr float GRID_READOUT_HEIGHT = 20.0f;

}  // namespace

// 1920 x 1080 gives sqrt(1.5 * 1.5) = 1.5. A window of another shape gets a canvas of another
// shape: 1280 x 1440 gives about 1.41, so the canvas is about 905 x 1018 units. Its area stays
// that of the reference.
float ToolCanvasScale(float sw, float sh) {
  return std::sqrt((sw / ComposerLayout::REFERENCE_WIDTH) * (sh / ComposerLayout::REFERENCE_HEIGHT));
}

ComposerLayout ComputeComposerLayout(int screenWidth, int screenHeight) {
  ComposerLayout l;
  // At least one pixel each way keeps the scale above zero for the two divisions below.
  const float sw = static_cast<float>(std::max(screenWidth, 1));
  const float sh = static_cast<float>(std::max(screenHeight, 1));
  l.scale = ToolCanvasScale(sw, sh);
  l.width = sw / l.scale;
  l.height = sh / l.scale;
  const float w = l.width;
  const float h = l.height;

  l.topBar = {0, 0, w, TOP_BAR_HEIGHT};
  auto top = [&](float x, float width) {
    // Negative positions count from the right edge.
    return ScreenRect{x < 0 ? w + x : x, TOP_CONTROL_Y, width, TOP_CONTROL_HEIGHT};
  };
  l.back = top(10, 55);
  l.idLabel = top(100, 20);
  l.idField = top(122, 100);
  l.unsavedMark = top(223, 7);
  // Seven buttons 40 units apart: the last one starts at 470 and ends at 508, just before the R
  // label at 510. An eighth would need the size fields moved.
  for (int i = 0; i < ComposerLayout::SIZE_BUTTONS; ++i)
    l.sizeButtons[static_cast<std::size_t>(i)] = top(230 + 40.0f * static_cast<float>(i), 38);
  l.rowsLabel = top(510, 10);
  l.rowsField = top(524, 35);
  l.colsLabel = top(562, 10);
  l.colsField = top(576, 35);
  l.apply = top(614, 50);
  l.undo = top(-420, 50);
  l.redo = top(-365, 50);
  l.autoTest = top(-220, 65);
  l.save = top(-145, 55);
  l.play = top(-80, 65);

  l.footer = {0, h - FOOTER_HEIGHT, w, FOOTER_HEIGHT};
  const float rowHeight = FOOTER_HEIGHT / 2.0f;
  // Takes a footer row (0 or 1) and the left and right edges as fractions of the canvas width, so
  // footer buttons stretch with the window while the top bar's keep their size. Each row is 27
  // units high, and 4 units of margin above and below leave controls of 19.
  auto footerRect = [&](int row, float from, float to) {
    const float rowTop = l.footer.y + rowHeight * static_cast<float>(row);
    return ScreenRect{from * w, rowTop + 4.0f, (to - from) * w, rowHeight - 8.0f};
  };
  l.pictureButtons = {{{"Center", {0.55f, 0.55f, 0.55f, 1}, footerRect(0, 0.005f, 0.1f)},
                       {"Fill BG", {0.3f, 0.55f, 0.65f, 1}, footerRect(0, 0.11f, 0.21f)},
                       {"Outline", {0.55f, 0.4f, 0.6f, 1}, footerRect(0, 0.22f, 0.32f)},
                       {"Frame", {0.5f, 0.5f, 0.35f, 1}, footerRect(0, 0.33f, 0.41f)}}};
  l.frameSizeLabel = footerRect(0, 0.413f, 0.433f);
  l.frameSizeField = footerRect(0, 0.435f, 0.49f);
  l.newColor = footerRect(0, 0.5f, 0.64f);
  const std::array<const char*, ComposerLayout::TOOL_BUTTONS> fillerLabels{
      "Sym", "Geo", "Tribal", "Mosaic", "Pixel", "Maze", "Spiral", "Wave", "Fractal", "Celtic"};
  const std::array<Color, ComposerLayout::TOOL_BUTTONS> fillerColors{{{0.4f, 0.55f, 0.3f, 1},
                                                                      {0.5f, 0.4f, 0.55f, 1},
                                                                      {0.6f, 0.4f, 0.3f, 1},
                                                                      {0.3f, 0.5f, 0.6f, 1},
                                                                      {0.6f, 0.35f, 0.5f, 1},
                                                                      {0.35f, 0.55f, 0.45f, 1},
                                                                      {0.55f, 0.45f, 0.6f, 1},
                                                                      {0.45f, 0.55f, 0.55f, 1},
                                                                      {0.5f, 0.5f, 0.35f, 1},
                                                                      {0.4f, 0.45f, 0.6f, 1}}};
  // Each button takes a tenth of the width less a gap of 0.006; the tenth runs from 0.905 to
  // 0.999. Labels and colours are matched by index, so both arrays must keep the same order.
  for (int i = 0; i < ComposerLayout::TOOL_BUTTONS; ++i) {
    const float from = 0.005f + 0.1f * static_cast<float>(i);
    const std::size_t k = static_cast<std::size_t>(i);
    l.fillerButtons[k] = {fillerLabels[k], fillerColors[k], footerRect(1, from, from + 0.094f)};
  }

  // From here on the panels depend on the footer's top, so the footer must be placed first. On the
  // 1280 x 720 canvas the grid panel is 760 x 571 at (5, 90) and the right panel is 504 wide at x
  // = 771, which leaves 6 units between them.
  const float mainBottom = l.footer.y;
  const float split = w * 0.6f;
  l.gridPanel = {PANEL_INSET, MAIN_TOP + PANEL_INSET, split - PANEL_INSET - PANEL_INNER_INSET,
                 mainBottom - MAIN_TOP - 2 * PANEL_INSET};
  l.gridToolbar = {l.gridPanel.x, l.gridPanel.y, l.gridPanel.w, GRID_TOOLBAR_HEIGHT};
  // The toolbar, this area and the readout fill the panel's height without overlap: 28 + 523 + 20
  // = 571 on the reference canvas.
  l.gridArea = {l.gridPanel.x, l.gridPanel.y + GRID_TOOLBAR_HEIGHT, l.gridPanel.w,
                l.gridPanel.h - GRID_TOOLBAR_HEIGHT - GRID_READOUT_HEIGHT};
  l.gridReadout = {l.gridPanel.x + 6, l.gridPanel.y + l.gridPanel.h - GRID_READOUT_HEIGHT, l.gridPanel.w - 12,
                   GRID_READOUT_HEIGHT};
  l.fitButton = {l.gridPanel.x + l.gridPanel.w - 48, l.gridPanel.y + 3, 44, GRID_TOOLBAR_HEIGHT - 6};
  // The drawing tools end 314 units into the panel and the selection buttons start at 330, so one
  // more tool button would run into them.
  for (int i = 0; i < ComposerLayout::DRAW_TOOL_BUTTONS; ++i)
    l.toolButtons[static_cast<std::size_t>(i)] = {l.gridPanel.x + 4 + 52.0f * static_cast<float>(i),
                                                  l.gridPanel.y + 3, 50, GRID_TOOLBAR_HEIGHT - 6};
  for (int i = 0; i < ComposerLayout::SELECTION_BUTTONS; ++i)
    l.selectionButtons[static_cast<std::size_t>(i)] = {l.gridPanel.x + 330 + 50.0f * static_cast<float>(i),
                                                       l.gridPanel.y + 3, 48, GRID_TOOLBAR_HEIGHT - 6};
  l.rightPanel = {split + PANEL_INNER_INSET, l.gridPanel.y, w - split - PANEL_INNER_INSET - PANEL_INSET,
                  l.gridPanel.h};
  const float tabWidth = l.rightPanel.w / 4.0f;
  for (int i = 0; i < 4; ++i)
    l.tabs[static_cast<std::size_t>(i)] = {l.rightPanel.x + tabWidth * static_cast<float>(i), l.rightPanel.y,
                                           tabWidth, TAB_HEIGHT};
  // From 26 units below the panel's top down to 8 % of its height above its bottom.
  l.scrollArea = {l.rightPanel.x, l.rightPanel.y + TAB_HEIGHT, l.rightPanel.w,
                  l.rightPanel.h * 0.92f - TAB_HEIGHT};

  l.notification = {w / 2.0f - 150.0f, h - 40.0f - 32.0f, 300.0f, 32.0f};
  return l;
}

WaterTabLayout ComputeWaterTabLayout(float w) {
  WaterTabLayout l;
  // Three margins of 5 units, left, middle and right, come off before halving: a width of 300
  // gives two buttons of 142.5.
  const float half = (w - 15.0f) / 2.0f;
  l.brush = {5, 5, half, 30};
  l.eraser = {10 + half, 5, half, 30};
  l.minus = {5, 45, 40, 30};
  l.sizeLabel = {50, 45, w - 100, 30};
  l.plus = {w - 45, 45, 40, 30};
  l.presetsLabel = {5, 85, w - 10, 20};
  for (int i = 0; i < 5; ++i)
    l.presets[static_cast<std::size_t>(i)] = {5, 110 + 35.0f * static_cast<float>(i), w - 10, 30};
  // The last preset ends at 280, so 285 leaves a margin of 5 below it.
  l.contentHeight = 110 + 35.0f * 5;
  return l;
}

PaletteTabLayout ComputePaletteTabLayout(float w) {
  PaletteTabLayout l;
  // Before the panel has a width its area counts as 300 units wide.
  l.width = w > 0.0f ? w : 300.0f;
  l.addColor = {0, 0, l.width, 30};
  l.fetchColors = {0, 35, l.width, 30};
  l.eraser = {0, 70, l.width, 30};
  return l;
}

PaletteEntryLayout PaletteTabLayout::Entry(int index) const {
  // The entries start 10 units below the eraser button, and 73 is the entry's height of 68 plus a
  // gap of 5, so entry 2 starts at 256. ContentHeight repeats both numbers and must change with
  // them.
  const float y = 110.0f + 73.0f * static_cast<float>(index);
  PaletteEntryLayout e;
  e.entry = {0, y, width, 68};
  e.swatch = {4, y + 4, 30, 20};
  e.key = {38, y + 4, 90, 20};
  e.fillLabel = {134, y + 4, 14, 20};
  e.fill = {148, y + 4, 80, 20};
  e.darkLabel = {4, y + 26, 14, 18};
  e.dark = {20, y + 26, 80, 18};
  e.lightLabel = {106, y + 26, 14, 18};
  e.light = {122, y + 26, 80, 18};
  e.autoButton = {208, y + 26, 50, 18};
  e.copy = {4, y + 47, 55, 18};
  e.paste = {63, y + 47, 55, 18};
  e.rand = {122, y + 47, 55, 18};
  e.similar = {181, y + 47, 60, 18};
  // The one control placed from the right edge; it needs the width that ComputePaletteTabLayout
  // stored.
  e.remove = {width - 26, y + 4, 22, 20};
  return e;
}

namespace {

constexpr float STACK_ROW = 31.0f;     // action rows
// The seven action rows end at 5 + 6 * 31 + 26 = 217. An eighth would end at 248, so adding one
// means moving this down too.
constexpr float COLUMNS_TOP = 226.0f;  // first column title
constexpr float BOX_ROW = 26.0f;
constexpr float BOX_ROW_TWO_LINES = 50.0f;

}  // namespace

StacksTabLayout ComputeStacksTabLayout(float width, int stacks) {
  StacksTabLayout l;
  const float w = width > 0.0f ? width : 300.0f;
  l.width = w;
  // At least one stack, because the column width is found by dividing by this number.
  l.stacks = std::max(stacks, 1);
  auto row = [](int i) { return 5.0f + STACK_ROW * static_cast<float>(i); };
  const float h = 26.0f;
  l.autoFill = {5, row(0), w - 10, h};
  l.maxLabel = {5, row(1), 34, h};
  l.maxField = {40, row(1), 45, h};
  l.autoFillCapped = {90, row(1), w - 95, h};
  l.chunkLabel = {5, row(2), 34, h};
  l.chunkField = {40, row(2), 45, h};
  l.reorder = {90, row(2), w - 95, h};
  l.secretLabel = {5, row(3), 34, h};
  l.secretField = {40, row(3), 45, h};
  l.secret = {90, row(3), w - 95, h};
  // Split and Merge share what is left right of the split field. At a width of 300, half is 50:
  // Split runs from 195 to 243 and Merge from 247 to 290.
  const float half = (w - 200.0f) / 2.0f;
  l.colorLabel = {5, row(4), 40, h};
  l.colorField = {46, row(4), 70, h};
  l.splitLabel = {120, row(4), 20, h};
  l.splitField = {140, row(4), 50, h};
  l.split = {195, row(4), half - 2, h};
  l.merge = {195 + half + 2, row(4), half - 7, h};
  l.groupPercentLabel = {5, row(5), 20, h};
  l.groupPercentField = {26, row(5), 34, h};
  l.sizeLabel = {64, row(5), 24, h};
  l.groupMinField = {88, row(5), 26, h};
  l.groupMaxField = {116, row(5), 26, h};
  l.rowLabel = {146, row(5), 32, h};
  l.rowField = {178, row(5), 30, h};
  l.groups = {212, row(5), w - 252, h};
  l.clearGroups = {w - 35, row(5), 30, h};
  l.removeStack = {5, row(6), 30, h};
  l.stackCountLabel = {40, row(6), w - 80, h};
  l.addStack = {w - 35, row(6), 30, h};
  return l;
}

ScreenRect StacksTabLayout::ColumnTitle(int stack) const {
  const float cw = width / static_cast<float>(stacks);
  return {cw * static_cast<float>(stack) + 2, COLUMNS_TOP, cw - 4, 20};
}

bool StacksTabLayout::TwoLineBoxes() const {
  // One line needs room for the buttons and fields that can show a key and a
  // count of three or four digits; narrower columns (four or five stacks)
  // give each box two lines.
  return width / static_cast<float>(stacks) < 158.0f;
}

float StacksTabLayout::BoxRowHeight() const {
  return TwoLineBoxes() ? BOX_ROW_TWO_LINES : BOX_ROW;
}

// Places the controls from left to right: each call of next puts one at `at` and moves `at` past
// it and a gap of 1, so the order of the calls is the order on screen. The box index isn't checked
// against a stack.
StackBoxRowLayout StacksTabLayout::BoxRow(int stack, int box) const {
  const float cw = width / static_cast<float>(stacks);
  const float x = cw * static_cast<float>(stack) + 2;
  const float y = COLUMNS_TOP + 22.0f + BoxRowHeight() * static_cast<float>(box);
  const float h = 22.0f;
  StackBoxRowLayout r;
  float at = x;
  auto next = [&](float wide, float top) {
    const ScreenRect rect{at, top, wide, h};
    at += wide + 1;
    return rect;
  };
  if (TwoLineBoxes()) {
    // The arrows, the swatch and the key on the first line; the count and
    // the S, G and X buttons under them.
    r.up = next(14, y);
    r.down = next(14, y);
    r.swatch = {at + 1, y + 4, 14, 14};
    at += 17;
    // The key takes what is left of the first line. In a column of 126 units it starts 47 in and
    // is 75 wide, ending 4 units before the next column; the lower limit of 20 stops it from
    // vanishing in a very narrow one.
    r.color = next(std::max(x + cw - 4 - at, 20.0f), y);
    at = x;
    const float buttons = 16 + 1 + 20 + 1 + 16;
    // The second line starts 24 units below the first and ends at y + 46, which leaves 4 units of
    // the 50 unit pitch free.
    r.count = next(std::max(cw - 4 - buttons - 1, 24.0f), y + h + 2);
    r.secret = next(16, y + h + 2);
    r.group = next(20, y + h + 2);
    r.remove = next(16, y + h + 2);
    return r;
  }
  // Fixed buttons, the rest shared by the colour (60 %) and count fields.
  const float fixed = 9 + 9 + 13 + 11 + 15 + 11 + 6;
  const float free = std::max(cw - 4 - fixed, 20.0f);
  const float colorW = free * 0.6f;
  const float countW = free - colorW;
  r.up = next(9, y);
  r.down = next(9, y);
  r.swatch = {at, y + 5, 12, 12};
  at += 13;
  r.color = next(colorW, y);
  r.count = next(countW, y);
  r.secret = next(11, y);
  r.group = next(15, y);
  r.remove = next(11, y);
  return r;
}

// With one-line rows, a band from 500 to 800 and 40 boxes, the result is [8, 23): rows 9 to 21
// meet the band, plus one spare on each side.
std::pair<int, int> StacksTabLayout::BoxesWithin(float top, float bottom, int boxes) const {
  const float firstRow = COLUMNS_TOP + 22.0f;
  const float pitch = BoxRowHeight();
  // A row reaches up to one pitch below its top; one more row either side
  // keeps a row cut by the edge.
  const float from = std::floor((top - firstRow) / pitch) - 1.0f;
  const float to = std::ceil((bottom - firstRow) / pitch) + 1.0f;
  const float all = static_cast<float>(std::max(boxes, 0));
  // Clamped while still a float, so that a band far outside the column can't overflow the
  // conversion to int. A band wholly above or below the rows gives an empty range.
  const int first = static_cast<int>(std::clamp(from, 0.0f, all));
  const int last = static_cast<int>(std::clamp(to, 0.0f, all));
  return {first, std::max(first, last)};
}

// The button takes the place of the row after the last box, so an empty stack shows it where its
// first box would be.
ScreenRect StacksTabLayout::AddBox(int stack, int boxes) const {
  const float cw = width / static_cast<float>(stacks);
  return {cw * static_cast<float>(stack) + 2,
          COLUMNS_TOP + 22.0f + BoxRowHeight() * static_cast<float>(boxes), cw - 4, 22};
}

float StacksTabLayout::ContentHeight(int longestColumn) const {
  // The + 1 is the row of the add button under the longest column, and 40 units of room follow.
  // Ten one-line boxes give 248 + 286 + 40 = 574.
  return COLUMNS_TOP + 22.0f + BoxRowHeight() * static_cast<float>(longestColumn + 1) + 40.0f;
}

PopupLayout ComputePopupLayout(const ComposerLayout& layout, bool withAutoPlay) {
  PopupLayout p;
  p.popup = {layout.width / 2 - 190, layout.height / 2 - 220, 380, 440};
  p.header = {p.popup.x, p.popup.y, p.popup.w, 30};
  p.body = {p.popup.x + 12, p.popup.y + 35, p.popup.w - 24, p.popup.h - 70};
  const float bottom = p.popup.y + p.popup.h - 8 - 24;
  const float centre = p.popup.x + p.popup.w / 2;
  // Alone, OK is centred. With Auto Play it moves 40 to the left, so the two run from 70 left of
  // the centre to 5 right of it and on to 75, with a gap of 15 between them.
  p.ok = {centre - 30 - (withAutoPlay ? 40.0f : 0.0f), bottom, 60, 24};
  // Filled in even without Auto Play, where it would overlap the centred OK; use it only when
  // withAutoPlay was true.
  p.autoPlay = {centre - 35 + 40, bottom, 70, 24};
  return p;
}

}  // namespace cakeants
