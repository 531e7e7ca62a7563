// The drawing surface as the renderer and the screens see it: coloured or
// textured triangles in screen pixels (origin top-left, y down), textures and
// fonts by resource name, and centred text. The platform implements it over
// SDL_Renderer (window or headless); tests use a recording double.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/Color.h"

namespace cakeants {

struct Vertex {
  float x = 0.0f;  // pixels from the left
  float y = 0.0f;  // pixels from the top
  Color color = WHITE;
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
  virtual void DrawTriangles(std::span<const Vertex> vertices, TextureId texture = 0) = 0;
  virtual void Flush() = 0;
  // Limits drawing to a rectangle of the screen; nullptr-like {0,0,0,0} resets.
  virtual void SetClipRect(const PixelRect& rect) = 0;
  virtual void ClearClipRect() = 0;

  // Loads "Textures/<name>.png" from the application data folder once; 0 when
  // missing (the caller draws its fallback).
  virtual TextureId LoadTexture(std::string_view name) = 0;
  virtual bool TextureSize(TextureId texture, int& width, int& height) const = 0;

  // Draws one line of text centred on (cx, cy) in pixels. Unchanged texts are
  // not rasterised again from frame to frame.
  virtual void DrawText(std::string_view text, float cx, float cy, const TextStyle& style) = 0;
  // Width and height in pixels the text would take.
  virtual void MeasureText(std::string_view text, const TextStyle& style, int& width, int& height) = 0;
  virtual bool HasFont(std::string_view font) = 0;
};

}  // namespace cakeants
