// Texts rasterised by SDL_ttf for an SdlDrawBackend: the font files behind
// the game's font names, the faces opened at each size and outline, and the
// textures of the texts drawn lately (a text unused for a few frames is
// dropped). A cache: everything in it can be made again. Owned by
// SdlDrawBackend.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/DrawBackend.h"

namespace cakeants {

class SdlTextCache {
 public:
  // A cached text is dropped when it has not been drawn for this many frames.
  static constexpr std::int64_t KEEP_FRAMES = 3;

  struct Text {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::int64_t lastUsedFrame = 0;
  };

  SdlTextCache(SDL_Renderer* renderer, std::string dataDir);
  ~SdlTextCache();
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // The text in the style (the fill's alpha left out: fading is applied when
  // drawing), used in `frame`: from the cache (`rasterised` false) or
  // rasterised now (true). Null when it cannot be drawn.
  Text* Get(std::string_view text, const TextStyle& style, std::int64_t frame, bool& rasterised);
  // The size the text takes in the style, outline included; the line height
  // for an empty text; 0 x 0 when there is no font.
  void Measure(std::string_view text, const TextStyle& style, int& width, int& height);
  // Drops the texts not drawn in the last KEEP_FRAMES frames up to `frame`.
  void DropUnused(std::int64_t frame);
  std::size_t Count() const { return texts.size(); }

  // The font file a resource name stands for: <dataDir>/Fonts/<name>.ttf or
  // .otf, then the system fonts the game's names map to; "" when none exists.
  std::string FindFontFile(std::string_view name) const;

 private:
  // The font file for a name, falling back to the default (logged once).
  const std::string& ResolveFont(std::string_view name);
  TTF_Font* GetFont(const std::string& file, int sizePx, int outlinePx);

  SDL_Renderer* renderer = nullptr;
  std::string dataDir;
  std::unordered_map<std::string, std::string> fontFiles;  // resource name -> file
  std::unordered_map<std::string, TTF_Font*> fonts;        // file|size|outline -> font
  std::unordered_map<std::string, Text> texts;
  std::string keyScratch;
  std::vector<std::string> evictScratch;
};

}  // namespace cakeants
