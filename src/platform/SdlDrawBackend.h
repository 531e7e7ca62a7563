// The DrawBackend over an SDL_Renderer, the same for the window and the
// headless software renderer: the caller's triangles handed to
// SDL_RenderGeometry as they are (small ones batched), opaque rectangles
// filled with blending off, and on the software renderer runs of rectangles
// filled together. Textures are kept by SdlTextureStore, texts by
// SdlTextCache, whole pictures on the software renderer copied by
// SdlPictureCopier. Owned by the App.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/DrawBackend.h"
#include "platform/SdlPictureCopier.h"
#include "platform/SdlTextCache.h"
#include "platform/SdlTextureStore.h"

namespace cakeants {

class SdlDrawBackend : public DrawBackend {
 public:
  // A cached text is dropped when it has not been drawn for this many frames.
  static constexpr std::int64_t TEXT_CACHE_FRAMES = SdlTextCache::KEEP_FRAMES;

  struct Stats {
    int drawCalls = 0;        // SDL_RenderGeometry and text copies this frame
    int textsRasterised = 0;  // texts rendered by SDL_ttf this frame
    int textCacheHits = 0;
  };

  SdlDrawBackend(SDL_Renderer* renderer, std::string dataDir);
  ~SdlDrawBackend() override;
  SdlDrawBackend(const SdlDrawBackend&) = delete;
  SdlDrawBackend& operator=(const SdlDrawBackend&) = delete;

  int ScreenWidth() const override { return screenWidth; }
  int ScreenHeight() const override { return screenHeight; }
  // Lists of at least DIRECT_VERTICES go to SDL straight from the caller's
  // memory; shorter ones (textured quads) are gathered into one draw call.
  static constexpr std::size_t DIRECT_VERTICES = 48;

  void DrawTriangles(std::span<const Vertex> vertices, TextureId texture = 0) override;
  void FillOpaqueRect(float x, float y, float w, float h, VertexColor color) override;
  void Flush() override;
  void SetClipRect(const PixelRect& rect) override;
  void ClearClipRect() override;
  TextureId LoadTexture(std::string_view name) override;
  bool LoadTextureImage(std::string_view name, Image& image) override;
  bool TextureSize(TextureId texture, int& width, int& height) const override;
  TextureId CreateTexture(const Image& image) override;
  bool UpdateTexture(TextureId texture, const Image& image) override;
  void ReleaseTexture(TextureId texture) override;
  // The SDL texture behind an id (for the tool UI's images); null when none.
  SDL_Texture* NativeTexture(TextureId texture) const;
  void DrawText(std::string_view text, float cx, float cy, const TextStyle& style) override;
  void MeasureText(std::string_view text, const TextStyle& style, int& width, int& height) override;
  bool HasFont(std::string_view font) override;

  // The surface a software renderer draws into, when the caller owns it
  // (headless): rectangles are then filled in its pixels directly, giving
  // the pixels SDL's own fill would. SDL fills small
  // rectangles a row at a time with stores that bypass the cache, which is
  // slow for the many small ones of a picture. nullptr: everything goes
  // through SDL.
  void SetSoftwareTarget(SDL_Surface* surface);

  // Frame boundaries, called by the App: BeginFrame reads the output size and
  // resets the statistics; EndFrame flushes and ages the text cache.
  void BeginFrame();
  void EndFrame();

  const Stats& FrameStats() const { return stats; }
  std::size_t CachedTextCount() const { return texts.Count(); }
  SDL_Renderer* Renderer() const { return renderer; }

  // The font file a resource name stands for: <dataDir>/Fonts/<name>.ttf or
  // .otf, then the system fonts the game's names map to; "" when none exists.
  std::string FindFontFile(std::string_view name) const;

 private:
  // Draws whole triangles now, from `vertices` as they lie in memory.
  void Submit(std::span<const Vertex> vertices, TextureId texture);
  void RenderGeometry(std::span<const Vertex> vertices, SDL_Texture* texture);
  // The software renderer takes every rectangle as its own command and blends
  // it even when it is opaque; here runs of rectangles of one colour become
  // one rectangle fill, with blending off when the colour is opaque, and the
  // other triangles go to SDL in runs.
  void SubmitSoftware(std::span<const Vertex> vertices);
  void FillRectRun();
  // Fills `rects` into the software target, each in its colour (blended as
  // SDL blends a fill), clipped as SDL would clip them. False, with nothing
  // drawn, when there is no target or the renderer is scaled.
  bool FillRectsDirect(std::span<const SDL_FRect> rects, std::span<const VertexColor> colors);
  void RenderTriangleRun(std::span<const Vertex> vertices, bool opaque);

  SDL_Renderer* renderer = nullptr;
  int screenWidth = 0;
  int screenHeight = 0;
  std::int64_t frame = 0;
  Stats stats;

  bool software = false;  // SDL's software renderer (headless); set before the store is made
  SDL_Surface* softwareTarget = nullptr;
  TextureId batchTexture = 0;
  std::vector<Vertex> batch;  // short lists, laid out as SDL_Vertex
  // Software renderer: rectangles waiting to be filled, and their colours.
  std::vector<SDL_FRect> rectRun;
  std::vector<VertexColor> rectColors;

  // Declared in this order so the text cache (which starts SDL_ttf) is made
  // first and closed last.
  SdlTextCache texts;
  SdlTextureStore textures;
  SdlPictureCopier pictures;
};

}  // namespace cakeants
