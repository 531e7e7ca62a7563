/*
 * Owns the renderer's textures and hands out ids for them. Load reads a PNG by name and remembers
 * the id, while Create, Update and Release handle textures made from pixels in memory; both kinds
 * share one list, where an id is the position plus one and 0 means no texture. LoadImage stands
 * apart and just fills an Image, adding nothing to the list. For the software renderer the store
 * also keeps what SdlPictureCopier needs: the pixels of loaded images and the opaque middle of
 * made ones.
 */
#include "platform/SdlTextureStore.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include "core/Log.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// A rectangle of fully opaque pixels around the image's middle: the rows
// opaque in the middle column, narrowed until every pixel in it is opaque.
// Empty when the middle pixel is not opaque.
SDL_Rect OpaqueCore(const Image& image) {
  const auto opaque = [&](int x, int y) { return image.Pixel(x, y)[3] == 255; };
  const int cx = image.width / 2;
  const int cy = image.height / 2;
  // The empty test must come first, as there is no middle pixel to read in an empty image.
  if (image.Empty() || !opaque(cx, cy)) return {};
  // Both ranges are half-open: y1 and x1 lie one past the last row and column.
  int y0 = cy, y1 = cy + 1;
  while (y0 > 0 && opaque(cx, y0 - 1)) --y0;
  while (y1 < image.height && opaque(cx, y1)) ++y1;
  // Columns are probed along the middle row alone, so the corners of the rectangle are still
  // unchecked at this point.
  int x0 = cx, x1 = cx + 1;
  while (x0 > 0 && opaque(x0 - 1, cy)) --x0;
  while (x1 < image.width && opaque(x1, cy)) ++x1;
  const auto allOpaque = [&] {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!opaque(x, y)) return false;
    return true;
  };
  // Rounded corners: give up a little of each side until the rest is solid.
  while (x1 - x0 > 2 && y1 - y0 > 2 && !allOpaque()) {
    // Columns go first, and rows follow if that was not enough. In a 10 x 10 image where just the
    // four corner pixels are transparent, one step gives columns 1 to 8 and all ten rows: {1, 0,
    // 8, 10}.
    ++x0;
    --x1;
    if (!allOpaque()) {
      ++y0;
      --y1;
    }
  }
  // The loop also stops when a side is down to 2 pixels, perhaps with a hole left. The empty
  // result makes the copier blend the whole picture.
  if (!allOpaque()) return {};
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SdlTextureStore::SdlTextureStore(SDL_Renderer* r, std::string data, bool isSoftware)
    : renderer(r), dataDir(std::move(data)), software(isSoftware) {
  // IMG_Init returns the set of formats that are ready, hence the test of the PNG bit. A failure
  // is logged and the store carries on.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    Log::Error(std::string("PNG textures are unavailable: ") + IMG_GetError());
}

SdlTextureStore::~SdlTextureStore() {
  for (Entry& t : textures) {
    // Released slots stay in the list with no texture.
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.pixels) SDL_FreeSurface(t.pixels);
  }
}

TextureId SdlTextureStore::Load(std::string_view name) {
  const std::string key(name);
  // Failed loads are found here too, as id 0, so a missing file is looked for and warned about
  // once.
  if (auto it = textureIds.find(key); it != textureIds.end()) return it->second;
  const fs::path file = fs::path(dataDir) / "Textures" / (key + ".png");
  TextureId id = 0;
  if (!IsFile(file)) {
    Log::Warning("Texture '" + key + "' is missing: " + file.string());
  } else if (SDL_Surface* surface = IMG_Load(file.c_str())) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
    if (tex) {
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      // The software path scales and tints its own copies from these pixels; other renderers work
      // from the texture, so nothing extra is kept for them.
      SDL_Surface* pixels =
          software ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
      textures.push_back({tex, surface->w, surface->h, false, pixels});
      // Taken after the push, so the first texture gets id 1 and 0 stays free for failure.
      id = static_cast<TextureId>(textures.size());
    } else {
      Log::Warning("Texture '" + key + "' could not be created from " + file.string() + ": " +
                   SDL_GetError());
    }
    SDL_FreeSurface(surface);
  } else {
    Log::Warning("Texture '" + key + "' could not be read from " + file.string() + ": " + IMG_GetError());
  }
  textureIds.emplace(key, id);
  return id;
}

bool SdlTextureStore::LoadImage(std::string_view name, Image& image) const {
  const fs::path file = fs::path(dataDir) / "Textures" / (std::string(name) + ".png");
  if (!IsFile(file)) return false;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (loaded == nullptr) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return false;
  const bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
  image.Resize(rgba->w, rgba->h);
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4u;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are copied one at a time because the surface's pitch may be wider than width * 4, while
    // the Image is tightly packed.
    const auto* from =
        static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    std::copy_n(from, row, image.pixels.data() + static_cast<std::size_t>(y) * row);
  }
  if (locked) SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

TextureId SdlTextureStore::Create(const Image& image) {
  // The upload reads exactly width * height * 4 bytes, so a buffer of another size is refused.
  if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4u)
    return 0;
  // The software renderer blends a texture fastest from the format it draws
  // into.
  const Uint32 format = software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  SDL_Texture* tex = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!tex) {
    Log::Warning(std::string("A texture of ") + std::to_string(image.width) + "x" +
                 std::to_string(image.height) + " could not be created: " + SDL_GetError());
    return 0;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // `true` marks the entry as made, which is what allows Update and Release on it; the format
  // tells PutPixels whether to convert.
  textures.push_back({tex, image.width, image.height, true, nullptr, format});
  if (software) textures.back().opaqueCore = OpaqueCore(image);
  PutPixels(textures.back(), image);
  return static_cast<TextureId>(textures.size());
}

// False for id 0, ids out of range, images loaded from files and released textures.
bool SdlTextureStore::IsMade(TextureId texture) const {
  const Entry* t = Find(texture);
  return t != nullptr && t->created && t->texture;
}

bool SdlTextureStore::CanUpdate(TextureId texture, const Image& image) const {
  if (!IsMade(texture)) return false;
  const Entry& t = *Find(texture);
  // The texture is overwritten whole and cannot change size, so a picture of other dimensions
  // needs a new one from Create.
  return t.width == image.width && t.height == image.height &&
         image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4u;
}

bool SdlTextureStore::Update(TextureId texture, const Image& image) {
  if (!CanUpdate(texture, image)) return false;
  Entry& t = textures[static_cast<std::size_t>(texture - 1)];
  // Must follow the new pixels: the copier draws this part without blending, so an outdated core
  // would show transparent pixels as solid.
  if (software) t.opaqueCore = OpaqueCore(image);
  return PutPixels(t, image);
}

bool SdlTextureStore::PutPixels(const Entry& t, const Image& image) {
  // Serves both formats, as each takes four bytes a pixel: a 100 pixel wide image has rows of 400
  // bytes either way.
  const int pitch = image.width * 4;
  if (t.format == SDL_PIXELFORMAT_RGBA32)
    return SDL_UpdateTexture(t.texture, nullptr, image.pixels.data(), pitch) == 0;
  // The buffer is a member so that repeated updates can reuse its memory.
  convertScratch.resize(image.pixels.size());
  if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), pitch,
                        t.format, convertScratch.data(), pitch) != 0)
    return false;
  return SDL_UpdateTexture(t.texture, nullptr, convertScratch.data(), pitch) == 0;
}

void SdlTextureStore::Release(TextureId texture) {
  if (!IsMade(texture)) return;
  Entry& t = textures[static_cast<std::size_t>(texture - 1)];
  SDL_DestroyTexture(t.texture);
  // The slot is emptied, not erased: removing it would shift the later entries and make their ids
  // point at the wrong textures. Create appends, so the old id is not handed out again.
  t = Entry{};
}

const SdlTextureStore::Entry* SdlTextureStore::Find(TextureId texture) const {
  // Rejects 0 and negative ids as well as those past the end; with three textures, 1 to 3 pass. A
  // released id still finds its empty entry, so callers check the texture too.
  if (texture <= 0 || texture > static_cast<TextureId>(textures.size())) return nullptr;
  return &textures[static_cast<std::size_t>(texture - 1)];
}

SDL_Texture* SdlTextureStore::Native(TextureId texture) const {
  const Entry* t = Find(texture);
  return t ? t->texture : nullptr;
}

bool SdlTextureStore::Size(TextureId texture, int& width, int& height) const {
  const Entry* t = Find(texture);
  // The outputs are left untouched when there is no size to give.
  if (t == nullptr || !t->texture) return false;  // released
  width = t->width;
  height = t->height;
  return true;
}

}  // namespace cakeants
