/*
 * Checks a pixel buffer against its size, encodes it as PNG in memory and passes the finished
 * bytes to WriteFileDurably, so a failed encoding never gets as far as the file.
 */
#include "core/PngFile.h"

#include <cctype>

#include "core/DurableFile.h"

#include <stb_image_write.h>  // Required for: stbi_write_png() (from libstb)

namespace cakeants {

bool PngFile::Save(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string* error) {
  auto fail = [error](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  if (width <= 0 || height <= 0)
    return fail("picture size " + std::to_string(width) + " x " + std::to_string(height));
  // The encoder gets a bare pointer and no length, so the size must match exactly: 2 x 3 needs 24
  // bytes. Widening before multiplying keeps the product out of int range limits.
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return fail("pixel buffer does not match " + std::to_string(width) + " x " + std::to_string(height));
  // Encoded in memory, then saved as every other file is.
  std::string bytes;
  // The encoder may deliver its output in pieces, so each call appends. Without captures the
  // lambda converts to a function pointer, and the string comes in through context.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4) == 0)
    return fail("cannot encode " + path);
  std::string problem;
  if (!WriteFileDurably(path, bytes, &problem)) return fail(problem);
  return true;
}

bool PngFile::HasPngName(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ext(path.substr(path.size() - 4));
  // tolower is undefined for negative values, which a plain char may hold.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".png";
}

}  // namespace cakeants
