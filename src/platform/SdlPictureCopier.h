// Textured triangles on SDL's software renderer, with whole pictures copied
// instead of drawn as triangles: a made picture at its own size (its solid
// middle unblended), a loaded image on an upright rectangle from a copy made
// once at that size and tint (kept here). Used by SdlDrawBackend on the
// software renderer (headless).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <span>
#include <tuple>

#include "core/DrawBackend.h"
#include "platform/SdlTextureStore.h"

namespace cakeants {

class SdlPictureCopier {
 public:
  explicit SdlPictureCopier(SDL_Renderer* renderer) : renderer(renderer) {}
  ~SdlPictureCopier();
  SdlPictureCopier(const SdlPictureCopier&) = delete;
  SdlPictureCopier& operator=(const SdlPictureCopier&) = delete;

  // Draws whole triangles of texture `id` (the store's `picture`) in order,
  // on a screen of screenWidth x screenHeight pixels.
  void Draw(std::span<const Vertex> vertices, TextureId id, const SdlTextureStore::Entry& picture,
            int screenWidth, int screenHeight);

 private:
  // A made texture at its own size at `dest`: its solid middle copied, the
  // rest blended in.
  void CopyMade(const SdlTextureStore::Entry& texture, const SDL_Rect& dest, int screenWidth,
                int screenHeight);
  // The image scaled to w x h pixels and tinted, made once and kept: drawn
  // unscaled and untinted, the software renderer only blends it in.
  SDL_Texture* BakedImage(TextureId id, const SdlTextureStore::Entry& picture, int w, int h,
                          VertexColor tint);
  void ReleaseBakedImages();

  SDL_Renderer* renderer = nullptr;
  std::map<std::tuple<TextureId, int, int, std::uint32_t>, SDL_Texture*> baked;
};

}  // namespace cakeants
