/*
 * Turns styled text into textures and keeps them while they are in use. Get builds a key from the
 * text and style and returns the cached texture, or resolves the font name to a file, opens the
 * face at that size and rasterises the line, with its outline behind it. Font files and faces stay
 * cached for the life of the object, while DropUnused removes texts by the frame number last
 * passed to Get. Measure uses the same files and faces but makes no texture.
 */
#include "platform/SdlTextCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/Log.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

constexpr const char* DEFAULT_FONT = "OpenSans";

// System fonts standing in for the game's font resources.
const char* BuiltInFontFile(std::string_view name) {
  if (name == "OpenSans") return "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";
  if (name == "OpenSansRegular") return "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
  // The box font; League Spartan Bold is the closest free face installed.
  if (name == "LilitaOne") return "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";
  return nullptr;
}

SDL_Color ToSdl(const Color& c) {
  const VertexColor p = PackColor(c);
  return SDL_Color{p.r, p.g, p.b, p.a};
}

// Whole pixels, with a minimum of 1 for a visible outline: 0.3 gives 1, 2.5 gives 3, and zero or
// less gives 0.
int OutlinePixels(float outline) {
  return outline > 0.0f ? std::max(1, static_cast<int>(std::lround(outline))) : 0;
}

bool IsFile(const fs::path& p) {
  // The error_code overload gives false for a path that cannot be examined, where the other one
  // would throw.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* r, std::string data) : renderer(r), dataDir(std::move(data)) {
  if (TTF_Init() != 0) Log::Error(std::string("Text drawing is unavailable: ") + TTF_GetError());
}

SdlTextCache::~SdlTextCache() {
  for (auto& [key, t] : texts) SDL_DestroyTexture(t.texture);
  for (auto& [key, font] : fonts) TTF_CloseFont(font);
  // Comes last, since faces must be closed while SDL_ttf is still running.
  TTF_Quit();
}

void SdlTextCache::DropUnused(std::int64_t frame) {
  evictScratch.clear();
  for (const auto& [key, t] : texts) {
    // With KEEP_FRAMES at 3 and `frame` at 10, a text last used in frame 8 stays (10 - 8 = 2) and
    // one from frame 7 goes.
    if (frame - t.lastUsedFrame >= KEEP_FRAMES) evictScratch.push_back(key);
  }
  // Erased in a second pass, because erasing inside the loop above would invalidate its iterator.
  for (const std::string& key : evictScratch) {
    auto it = texts.find(key);
    SDL_DestroyTexture(it->second.texture);
    texts.erase(it);
  }
}

std::string SdlTextCache::FindFontFile(std::string_view name) const {
  if (name.empty()) return {};
  const fs::path folder = fs::path(dataDir) / "Fonts";
  for (const char* ext : {".ttf", ".otf"}) {
    const fs::path p = folder / (std::string(name) + ext);
    if (IsFile(p)) return p.string();
  }
  if (const char* builtIn = BuiltInFontFile(name); builtIn && IsFile(builtIn)) return builtIn;
  return {};
}

const std::string& SdlTextCache::ResolveFont(std::string_view name) {
  const std::string key(name);
  if (auto it = fontFiles.find(key); it != fontFiles.end()) return it->second;
  std::string file = FindFontFile(name);
  // An empty name ends up here too. If the default font is also missing, the empty path is
  // remembered and GetFont answers it with null.
  if (file.empty()) {
    file = FindFontFile(DEFAULT_FONT);
    Log::Warning("Font '" + key + "' is missing; using " + DEFAULT_FONT + " instead");
  }
  // The reference stays good while the map grows: unordered_map does not move its elements on a
  // rehash.
  return fontFiles.emplace(key, std::move(file)).first->second;
}

TTF_Font* SdlTextCache::GetFont(const std::string& file, int sizePx, int outlinePx) {
  if (file.empty() || sizePx <= 0) return nullptr;
  // The outline is a setting of the face itself, so each combination of size and outline needs a
  // face of its own; sharing one would change the plain fill as well.
  const std::string key = file + "|" + std::to_string(sizePx) + "|" + std::to_string(outlinePx);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(file.c_str(), sizePx);
  if (!font) {
    Log::Error("Font file " + file + " could not be opened: " + TTF_GetError());
  } else if (outlinePx > 0) {
    TTF_SetFontOutline(font, outlinePx);
  }
  // A failed open is remembered too, so it is reported once.
  fonts.emplace(key, font);
  return font;
}

SdlTextCache::Text* SdlTextCache::Get(std::string_view text, const TextStyle& style, std::int64_t frame,
                                      bool& rasterised) {
  rasterised = false;
  const int outline = OutlinePixels(style.outlinePx);
  const SDL_Color fill = ToSdl(style.color);
  const SDL_Color edge = ToSdl(style.outlineColor);
  // The key leaves out the fill's alpha: fading is applied when drawing.
  keyScratch.assign(text);
  // Keeps the text apart from the font name, so that "ab" in font "c" and "a" in font "bc" get
  // different keys.
  keyScratch += '\x1f';
  keyScratch += style.font;
  keyScratch += '\x1f';
  keyScratch += std::to_string(style.sizePx);
  keyScratch += '|';
  keyScratch += std::to_string(outline);
  // Seven raw bytes at the end of the key; their fixed number makes separators unnecessary.
  for (Uint8 b : {fill.r, fill.g, fill.b, edge.r, edge.g, edge.b, edge.a}) keyScratch += static_cast<char>(b);

  if (auto it = texts.find(keyScratch); it != texts.end()) {
    it->second.lastUsedFrame = frame;
    return &it->second;
  }

  const std::string& file = ResolveFont(style.font);
  TTF_Font* font = GetFont(file, style.sizePx, 0);
  if (!font) return nullptr;
  const std::string line(text);
  // Rendered fully opaque: the key ignores the fill's alpha, so a faded texture would be handed
  // out for other alphas too.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{fill.r, fill.g, fill.b, 255});
  if (surface && outline > 0) {
    TTF_Font* outlineFont = GetFont(file, style.sizePx, outline);
    // Without the outline face or its surface, the plain fill is kept and drawn with no outline.
    SDL_Surface* back = outlineFont ? TTF_RenderUTF8_Blended(outlineFont, line.c_str(), edge) : nullptr;
    if (back) {
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
      // The outlined picture is larger by the outline on each side, so the fill goes in shifted:
      // an outline of 2 puts it at (2, 2).
      SDL_Rect at{outline, outline, surface->w, surface->h};
      SDL_BlitSurface(surface, nullptr, back, &at);
      SDL_FreeSurface(surface);
      surface = back;
    }
  }
  if (!surface) {
    Log::Error("Text '" + line + "' could not be drawn: " + TTF_GetError());
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
  // The size is that of the final surface, outline included, and must be read before the surface
  // is freed.
  Text entry{tex, surface->w, surface->h, frame};
  SDL_FreeSurface(surface);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  rasterised = true;
  // The pointer stays valid until DropUnused erases the entry.
  return &texts.emplace(keyScratch, entry).first->second;
}

void SdlTextCache::Measure(std::string_view text, const TextStyle& style, int& width, int& height) {
  width = 0;
  height = 0;
  const std::string& file = ResolveFont(style.font);
  const int outline = OutlinePixels(style.outlinePx);
  // Measured with the outlined face, the one Get draws the larger back picture from, so the
  // outline counts in the size.
  TTF_Font* font = GetFont(file, style.sizePx, outline);
  if (!font) return;
  if (text.empty()) {
    // An empty text still gets a line's height, with width 0.
    height = TTF_FontHeight(font);
    return;
  }
  const std::string line(text);
  if (TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0) {
    width = 0;
    height = 0;
  }
}

}  // namespace cakeants
