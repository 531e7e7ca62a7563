// A 5 x 7 pixel font of capital letters, digits and a few signs, for the
// labels of the contact sheets cakeants-levels draws without a window.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace cakeants {

struct RgbaCanvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows from the top

  RgbaCanvas(int w, int h, const std::uint8_t background[4]);
  void Fill(int x, int y, int w, int h, const std::uint8_t color[4]);
  // Copies an RGBA picture with its top-left corner at (x, y); fully
  // transparent pixels leave the canvas as it is.
  void Paste(int x, int y, int w, int h, const std::vector<std::uint8_t>& picture);
};

struct PixelFont {
  static constexpr int GLYPH_W = 5;
  static constexpr int GLYPH_H = 7;
  // Width of a text at the given pixel scale (one column of space between letters).
  static int TextWidth(std::string_view text, int scale);
  // Lower-case letters are drawn as capitals; unknown characters as blanks.
  static void Draw(RgbaCanvas& canvas, int x, int y, std::string_view text, int scale,
                   const std::uint8_t color[4]);
};

}  // namespace cakeants
