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

}  // namespace

ComposerLayout ComputeComposerLayout(int screenWidth, int screenHeight) {
  ComposerLayout l;
  const float sw = static_cast<float>(std::max(screenWidth, 1));
  const float sh = static_cast<float>(std::max(screenHeight, 1));
  // Width and height matched equally: the geometric mean of the two ratios.
  l.scale = std::sqrt((sw / ComposerLayout::REFERENCE_WIDTH) * (sh / ComposerLayout::REFERENCE_HEIGHT));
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
  auto footerRect = [&](int row, float from, float to) {
    const float rowTop = l.footer.y + rowHeight * static_cast<float>(row);
    return ScreenRect{from * w, rowTop + 4.0f, (to - from) * w, rowHeight - 8.0f};
  };
  l.pictureButtons = {{{"Center", {0.55f, 0.55f, 0.55f, 1}, footerRect(0, 0.005f, 0.1f)},
                       {"Fill BG", {0.3f, 0.55f, 0.65f, 1}, footerRect(0, 0.11f, 0.21f)},
                       {"Outline", {0.55f, 0.4f, 0.6f, 1}, footerRect(0, 0.22f, 0.32f)},
                       {"Frame", {0.5f, 0.5f, 0.35f, 1}, footerRect(0, 0.33f, 0.43f)}}};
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
  for (int i = 0; i < ComposerLayout::TOOL_BUTTONS; ++i) {
    const float from = 0.005f + 0.1f * static_cast<float>(i);
    const std::size_t k = static_cast<std::size_t>(i);
    l.fillerButtons[k] = {fillerLabels[k], fillerColors[k], footerRect(1, from, from + 0.094f)};
  }

  const float mainBottom = l.footer.y;
  const float split = w * 0.6f;
  l.gridPanel = {PANEL_INSET, MAIN_TOP + PANEL_INSET, split - PANEL_INSET - PANEL_INNER_INSET,
                 mainBottom - MAIN_TOP - 2 * PANEL_INSET};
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

}  // namespace cakeants
