/*
 * Draws text and pictures into an RGBA byte buffer held in memory. PixelFont::Draw looks up each
 * character's bitmap and paints its lit pixels as squares through RgbaCanvas::Fill, so text is
 * clipped at the canvas edges just as rectangles are. Paste does its own clipping pixel by pixel.
 * Colours replace what is there, alpha included; nothing is blended.
 */
#include "PixelFont.h"

#include <algorithm>
#include <array>

namespace cakeants {
namespace {

struct Glyph {
  char ch;
  // Seven strings of five characters, matching GLYPH_H and GLYPH_W: Draw indexes them by those
  // constants without checking a row's length.
  std::array<const char*, 7> rows;
};

// '#' is a lit pixel.
constexpr Glyph GLYPHS[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {':', {"     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'%', {"##  #", "##  #", "   # ", "  #  ", " #   ", "#  ##", "#  ##"}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
};

// Null for a character without a bitmap, the space among them; Draw relies on that to leave a gap.
const Glyph* Find(char ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  for (const Glyph& glyph : GLYPHS)
    if (glyph.ch == ch) return &glyph;
  return nullptr;
}

}  // namespace

// Negative sizes become 0, which gives an empty buffer that Fill and Paste leave untouched. The
// background must point to 4 bytes.
RgbaCanvas::RgbaCanvas(int w, int h, const std::uint8_t background[4])
    : width(std::max(w, 0)), height(std::max(h, 0)) {
  // Widened before multiplying, so the byte count of a large canvas does not overflow int.
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    std::copy(background, background + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i));
}

void RgbaCanvas::Fill(int x, int y, int w, int h, const std::uint8_t color[4]) {
  // Clipping the loop bounds keeps each index inside the buffer: x = -2 with w = 5 paints columns
  // 0 to 2. A width or height of 0 or less paints nothing.
  for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx) {
      // Byte offset of the pixel, 4 bytes each: on a canvas 10 wide, column 3 of row 2 is (2 * 10
      // + 3) * 4 = 92.
      const std::size_t at =
          (static_cast<std::size_t>(yy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(xx)) * 4;
      std::copy(color, color + 4, rgba.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// The picture's rows must be w pixels wide, since w is the stride used to find each source pixel.
void RgbaCanvas::Paste(int x, int y, int w, int h, const std::vector<std::uint8_t>& picture) {
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const int cx = x + px;
      const int cy = y + py;
      if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
      const std::size_t from =
          (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)) * 4;
      // A picture with fewer than w * h * 4 bytes is copied as far as it goes. The size test must
      // come first, as it guards the alpha read. Partly transparent pixels overwrite the canvas
      // whole.
      if (from + 3 >= picture.size() || picture[from + 3] == 0) continue;
      const std::size_t to =
          (static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(cx)) * 4;
      std::copy(picture.begin() + static_cast<std::ptrdiff_t>(from),
                picture.begin() + static_cast<std::ptrdiff_t>(from + 4),
                rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
}

int PixelFont::TextWidth(std::string_view text, int scale) {
  // The formula below would give -scale for an empty text.
  if (text.empty()) return 0;
  // Takes off the space after the last letter: 3 letters at scale 2 are 3 * 6 * 2 - 2 = 34 wide.
  return static_cast<int>(text.size()) * (GLYPH_W + 1) * scale - scale;
}

void PixelFont::Draw(RgbaCanvas& canvas, int x, int y, std::string_view text, int scale,
                     const std::uint8_t color[4]) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Works byte by byte, so a character of several UTF-8 bytes takes several blank cells, in
    // TextWidth as well.
    const Glyph* glyph = Find(text[i]);
    if (!glyph) continue;
    // Placed by index rather than by a running position, so a skipped character still takes its
    // cell: in "A B" at scale 2, B starts 24 pixels right of x.
    const int left = x + static_cast<int>(i) * (GLYPH_W + 1) * scale;
    for (int row = 0; row < GLYPH_H; ++row)
      for (int col = 0; col < GLYPH_W; ++col)
        if (glyph->rows[static_cast<std::size_t>(row)][col] == '#')
          canvas.Fill(left + col * scale, y + row * scale, scale, scale, color);
  }
}

}  // namespace cakeants
