// An RGBA image in memory, 8 bits per channel, rows from the top. Screen
// captures arrive in it and PNG encoding takes it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Color.h"

namespace cakeants {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: r, g, b, a

  bool Empty() const { return width <= 0 || height <= 0; }
  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 0);
  }
  std::uint8_t* Pixel(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4u; }
  const std::uint8_t* Pixel(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4u;
  }
};

}  // namespace cakeants
