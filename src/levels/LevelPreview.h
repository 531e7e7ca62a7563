// The level browser's pixel preview of a level's picture: one 2 to 6 pixel
// block per cell in its Fill colour, RGBA 8 bits per channel, rows from the
// top. Used by the browser cards and `cakeants-levels preview`.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/LevelDef.h"

namespace cakeants {

inline constexpr int PREVIEW_PX_PER_CUBE = 6;
// The preview box of a card in the "Levels" folder.
inline constexpr int PREVIEW_DEFAULT_MAX_W = 182;
inline constexpr int PREVIEW_DEFAULT_MAX_H = 174;

struct PreviewImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row-major from the top
};

// None when the grid has no rows or row 0 is empty.
std::optional<PreviewImage> RenderPreview(const LevelDef& level, int maxW = PREVIEW_DEFAULT_MAX_W,
                                          int maxH = PREVIEW_DEFAULT_MAX_H);

}  // namespace cakeants
