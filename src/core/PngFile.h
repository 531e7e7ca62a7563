// Writes an RGBA pixel buffer (8 bits per channel, rows from the top) as a PNG
// file with stb_image_write, without SDL. Used by the level tool (previews,
// sheets) and anything else that writes a picture outside the game window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cakeants {

struct PngFile {
  // False, with the reason in *error, when the buffer does not match the size
  // or the file cannot be written.
  static bool Save(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string* error = nullptr);
  // True for a name ending in ".png" (any case). Tools refuse other names:
  // PNG bytes under another extension would mislead whoever opens the file.
  static bool HasPngName(std::string_view path);
};

}  // namespace cakeants
