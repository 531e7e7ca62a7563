/*
 * Paints a level's grid into an RGBA buffer, with a solid square for each cell that has a key. The
 * cell size is fitted to the box first, then the buffer is allocated fully transparent and the
 * squares are painted over it. Empty cells and the gaps between squares therefore stay
 * see-through, and a key the palette lacks shows as mid grey.
 */
#include "levels/LevelPreview.h"

#include <algorithm>
#include <cmath>

#include "core/Rounding.h"

namespace cakeants {
namespace {

// NaN becomes 0 first, because std::clamp would pass it through to the rounding.
std::uint8_t ToByte(float v) {
  const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(RoundToInt(static_cast<double>(clamped) * 255.0));
}

// Rounds down where / truncates toward zero: -7 by 2 gives -4, not -3.
int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::optional<PreviewImage> RenderPreview(const LevelDef& level, int maxW, int maxH) {
  const int rows = level.Rows();
  const int cols = level.Cols();
  if (rows <= 0 || cols <= 0) return std::nullopt;

  int p = std::min(FloorDiv(maxW, cols), FloorDiv(maxH, rows));
  if (p < 3) p = 2;  // a wide picture keeps 2-pixel cells and is squeezed into its box
  p = std::min(p, PREVIEW_PX_PER_CUBE);
  // A 20 by 20 grid in the default box gets min(9, 8) = 8, capped to 6; with the gap the pitch is
  // 7 and each side is 20 * 7 - 1 = 139.
  const int gap = p >= 5 ? 1 : 0;
  const int pitch = p + gap;
  const long long width = static_cast<long long>(cols) * pitch - gap;
  const long long height = static_cast<long long>(rows) * pitch - gap;
  if (width <= 0 || height <= 0) return std::nullopt;

  PreviewImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgba.assign(static_cast<std::size_t>(width * height * 4), 0);  // transparent

  static constexpr Color MISSING{0.5f, 0.5f, 0.5f, 1.0f};
  for (int r = 0; r < rows; ++r) {
    const auto& row = level.Grid[static_cast<std::size_t>(r)];
    // Rows may differ in length: cells past cols are cut off, and a short row leaves its end
    // transparent.
    const int rowCells = std::min(cols, static_cast<int>(row.size()));
    for (int k = 0; k < rowCells; ++k) {
      const std::string& key = row[static_cast<std::size_t>(k)];
      if (key.empty()) continue;
      const ColorData* data = level.Palette.Find(key);
      const Color fill = data ? data->Fill : MISSING;
      const std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
      for (int y = r * pitch; y < r * pitch + p; ++y)
        for (int x = k * pitch; x < k * pitch + p; ++x) {
          const std::size_t at =
              (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
              4;
          std::copy(px, px + 4, image.rgba.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
  }
  return image;
}

}  // namespace cakeants
