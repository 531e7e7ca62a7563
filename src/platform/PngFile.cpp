/*
 * Writes RGBA pixels to a PNG file by lending them to an SDL surface, once the size and the buffer
 * are found to agree.
 */
#include "platform/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace cakeants {

bool PngFile::Save(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string* error) {
  // The error pointer may be null; the false result is then all the caller gets.
  auto fail = [error](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  if (width <= 0 || height <= 0)
    return fail("picture size " + std::to_string(width) + " x " + std::to_string(height));
  // Rows are packed at four bytes a pixel, so 2 x 3 needs exactly 24 bytes.
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return fail("pixel buffer does not match " + std::to_string(width) + " x " + std::to_string(height));
  // SDL only reads the pixels here, so the const buffer is safe to lend it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width,
                                                            height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return fail(std::string("cannot wrap the pixels: ") + SDL_GetError());
  const int rc = IMG_SavePNG(surface, path.c_str());
  // The surface borrowed its pixels, so freeing it leaves rgba intact.
  SDL_FreeSurface(surface);
  if (rc != 0) return fail("cannot write " + path + ": " + SDL_GetError());
  return true;
}

}  // namespace cakeants
