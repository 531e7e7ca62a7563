// Triangles as SDL takes them: the canvas's vertices handed to
// SDL_RenderGeometryRaw as they lie in memory, and the test for the canvas's
// upright one-colour quad. Used by SdlDrawBackend and SdlPictureCopier.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <span>

#include "core/DrawBackend.h"

namespace cakeants {

// Draws whole triangles now, from `vertices` as they lie in memory; a failure
// is logged.
void RenderTriangles(SDL_Renderer* renderer, std::span<const Vertex> vertices, SDL_Texture* texture);

inline bool SamePosition(const Vertex& a, const Vertex& b) {
  return a.x == b.x && a.y == b.y;
}

// Whether six vertices are the canvas's quad (a, b, c) (a, c, d) of one
// colour with its sides along the axes; then `rect` is its extent.
inline bool IsAxisAlignedQuad(const Vertex* v, SDL_FRect& rect) {
  if (!SamePosition(v[3], v[0]) || !SamePosition(v[4], v[2])) return false;
  const VertexColor c = v[0].color;
  for (int i = 1; i < 6; ++i) {
    if (!(v[i].color == c)) return false;
  }
  const Vertex& a = v[0];
  const Vertex& b = v[1];
  const Vertex& d = v[2];
  const Vertex& e = v[5];
  const bool alongX = a.y == b.y && b.x == d.x && d.y == e.y && e.x == a.x;
  const bool alongY = a.x == b.x && b.y == d.y && d.x == e.x && e.y == a.y;
  if (!alongX && !alongY) return false;
  const float x0 = std::min(a.x, d.x);
  const float y0 = std::min(a.y, d.y);
  rect = SDL_FRect{x0, y0, std::max(a.x, d.x) - x0, std::max(a.y, d.y) - y0};
  return true;
}

}  // namespace cakeants
