/*
 * Hands vertices to SDL in place, without copying or converting them, and proves at compile time
 * that their memory layout allows it.
 */
#include "platform/SdlGeometry.h"

#include <cstddef>
#include <string>
#include <type_traits>

#include "core/Log.h"

namespace cakeants {

// The canvas writes vertices in SDL's own layout, so a batch reaches
// SDL_RenderGeometry without a per-vertex conversion.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
// A field that is moved, resized or reordered in Vertex or VertexColor stops the build here, where
// it would otherwise make SDL read wrong positions, colours or texture coordinates.
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position) + offsetof(SDL_FPoint, x));
static_assert(offsetof(Vertex, y) == offsetof(SDL_Vertex, position) + offsetof(SDL_FPoint, y));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(sizeof(VertexColor) == sizeof(SDL_Color));
static_assert(offsetof(VertexColor, r) == offsetof(SDL_Color, r));
static_assert(offsetof(VertexColor, g) == offsetof(SDL_Color, g));
static_assert(offsetof(VertexColor, b) == offsetof(SDL_Color, b));
static_assert(offsetof(VertexColor, a) == offsetof(SDL_Color, a));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord) + offsetof(SDL_FPoint, x));
static_assert(offsetof(Vertex, v) == offsetof(SDL_Vertex, tex_coord) + offsetof(SDL_FPoint, y));
static_assert(std::is_trivially_copyable_v<Vertex>);

void RenderTriangles(SDL_Renderer* renderer, std::span<const Vertex> vertices, SDL_Texture* texture) {
  if (vertices.empty()) return;
  const Vertex* first = vertices.data();
  constexpr int STRIDE = static_cast<int>(sizeof(Vertex));
  // SDL gets three pointers into the first vertex and steps each by a whole Vertex. There is no
  // index list, so each three vertices in a row form a triangle and the count must be a multiple
  // of three.
  if (SDL_RenderGeometryRaw(renderer, texture, &first->x, STRIDE,
                            reinterpret_cast<const SDL_Color*>(&first->color), STRIDE, &first->u, STRIDE,
                            static_cast<int>(vertices.size()), nullptr, 0, 0) != 0) {
    Log::Error(std::string("Drawing triangles failed: ") + SDL_GetError());
  }
}

}  // namespace cakeants
