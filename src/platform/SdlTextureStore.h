// The textures behind the TextureIds of an SdlDrawBackend: PNGs loaded by
// resource name (each loaded once; on the software renderer with a copy of
// their pixels for SdlPictureCopier) and pictures made from images (their
// pixel format, and on the software renderer their solid middle). Owned by
// SdlDrawBackend.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/DrawBackend.h"

namespace cakeants {

class SdlTextureStore {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool created = false;  // made from an image, released by Release
    // Software renderer: the loaded image's pixels, for the baked copies.
    SDL_Surface* pixels = nullptr;
    Uint32 format = SDL_PIXELFORMAT_RGBA32;  // of a made texture
    // Software renderer: a made texture's solid middle, copied unblended.
    SDL_Rect opaqueCore{};
  };

  // `software`: the renderer is SDL's software one (headless).
  SdlTextureStore(SDL_Renderer* renderer, std::string dataDir, bool software);
  ~SdlTextureStore();
  SdlTextureStore(const SdlTextureStore&) = delete;
  SdlTextureStore& operator=(const SdlTextureStore&) = delete;

  // <dataDir>/Textures/<name>.png, loaded the first time; 0 (reported once)
  // when it is missing or unreadable.
  TextureId Load(std::string_view name);
  // The same file's pixels as RGBA; false when it is missing or unreadable.
  bool LoadImage(std::string_view name, Image& image) const;
  // A texture made from the image's pixels; 0 when it cannot be made.
  TextureId Create(const Image& image);
  // Whether `texture` is a made one still held, so Update may take `image`
  // (of the same size) or Release may drop it.
  bool IsMade(TextureId texture) const;
  bool CanUpdate(TextureId texture, const Image& image) const;
  bool Update(TextureId texture, const Image& image);
  void Release(TextureId texture);

  // The entry behind an id, released ones included; null for an unknown id.
  const Entry* Find(TextureId texture) const;
  // The SDL texture behind an id; null when none.
  SDL_Texture* Native(TextureId texture) const;
  bool Size(TextureId texture, int& width, int& height) const;

 private:
  // Puts an image's pixels into a made texture, converted to its format.
  bool PutPixels(const Entry& texture, const Image& image);

  SDL_Renderer* renderer = nullptr;
  std::string dataDir;
  bool software = false;
  std::vector<Entry> textures;                            // TextureId - 1
  std::unordered_map<std::string, TextureId> textureIds;  // 0 for missing ones
  std::vector<std::uint8_t> convertScratch;
};

}  // namespace cakeants
