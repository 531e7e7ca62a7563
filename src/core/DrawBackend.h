// The drawing surface as the renderer and the screens see it: coloured or
// textured triangles in screen pixels (origin top-left, y down), textures and
// fonts by resource name, and centred text. The platform implements it over
// SDL_Renderer (window or headless); tests use a recording double.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Color.h"
#include "core/Image.h"

namespace cakeants {

// A vertex colour as the graphics layer takes it: one byte per channel.
struct VertexColor {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  friend bool operator==(const VertexColor&, const VertexColor&) = default;
};

// 0..1 to 0..255, rounded to nearest; out-of-range channels are clamped and
// NaN becomes 0.
constexpr std::uint8_t PackChannel(float v) {
  // Branch-free; std::max(0, NaN) is 0.
  const float clamped = std::max(0.0f, std::min(v, 1.0f));
  return static_cast<std::uint8_t>(static_cast<int>(clamped * 255.0f + 0.5f));
}

constexpr VertexColor PackColor(Color c) {
  return {PackChannel(c.r), PackChannel(c.g), PackChannel(c.b), PackChannel(c.a)};
}

constexpr Color UnpackColor(VertexColor c) {
  return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
          static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

// 20 bytes, laid out as the graphics layer's own vertex so a backend can hand
// a batch over without converting it. Build one as {x, y, PackColor(c)} or
// {x, y, PackColor(c), u, v}; the colour is packed once per primitive, not
// per vertex.
struct Vertex {
  float x = 0.0f;  // pixels from the left
  float y = 0.0f;  // pixels from the top
  VertexColor color;
  float u = 0.0f;
  float v = 0.0f;
};

using TextureId = int;  // 0: no texture (missing)

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

struct TextStyle {
  std::string font = "OpenSans";  // resource name; a missing font falls back to the default font
  int sizePx = 16;
  Color color = WHITE;
  float outlinePx = 0.0f;  // 0: no outline
  Color outlineColor = BLACK;
};

class DrawBackend {
 public:
  virtual ~DrawBackend() = default;

  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;

  // Consecutive calls with the same texture are merged into one draw call; a
  // change of texture, a clip change, text or Flush ends the open batch.
  // The vertices are read during the call only; a backend may hand them to
  // the graphics layer as they are.
  virtual void DrawTriangles(std::span<const Vertex> vertices, TextureId texture = 0) = 0;
  // An opaque axis-aligned rectangle in pixels that replaces what lies under
  // it (blending off; the colour's alpha is taken as full). Ends the open
  // batch. A backend without a faster way draws it as two triangles.
  virtual void FillOpaqueRect(float x, float y, float w, float h, VertexColor color) {
    color.a = 255;
    const Vertex a{x, y, color}, b{x + w, y, color}, c{x + w, y + h, color}, d{x, y + h, color};
    const Vertex quad[6] = {a, b, c, a, c, d};
    DrawTriangles(quad, 0);
  }
  virtual void Flush() = 0;
  // Limits drawing to a rectangle of the screen; nullptr-like {0,0,0,0} resets.
  virtual void SetClipRect(const PixelRect& rect) = 0;
  virtual void ClearClipRect() = 0;

  // Loads "Textures/<name>.png" from the application data folder once; 0 when
  // missing (the caller draws its fallback).
  virtual TextureId LoadTexture(std::string_view name) = 0;
  // The pixels of "Textures/<name>.png" itself, for pictures the drawing
  // composes from it once and keeps as a made texture; false when the file is
  // missing or unreadable, or the backend keeps no pixels (then the caller
  // draws with the loaded texture).
  virtual bool LoadTextureImage(std::string_view /*name*/, Image& /*image*/) { return false; }
  virtual bool TextureSize(TextureId texture, int& width, int& height) const = 0;

  // A texture made from an image in memory (level previews, tool pictures),
  // drawn like a loaded one; 0 when it could not be made. UpdateTexture puts
  // new pixels of the same size into it (false when the size differs or the
  // id is not a made texture); ReleaseTexture frees it and its id is never
  // handed out again. Loaded textures are owned by the backend and are not
  // released this way.
  virtual TextureId CreateTexture(const Image& image) = 0;
  virtual bool UpdateTexture(TextureId texture, const Image& image) = 0;
  virtual void ReleaseTexture(TextureId texture) = 0;

  // Draws one line of text centred on (cx, cy) in pixels. Unchanged texts are
  // not rasterised again from frame to frame.
  virtual void DrawText(std::string_view text, float cx, float cy, const TextStyle& style) = 0;
  // Width and height in pixels the text would take.
  virtual void MeasureText(std::string_view text, const TextStyle& style, int& width, int& height) = 0;
  virtual bool HasFont(std::string_view font) = 0;
};

}  // namespace cakeants
