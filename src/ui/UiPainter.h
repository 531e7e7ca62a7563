// Builds the UI layer's shapes as triangles in screen pixels (origin top-left,
// y down) into one reused vertex list: rectangles with an optional vertical
// gradient, rounded rectangles, circles, diamonds and hearts as fans, soft
// shadows as fading rings, and textured quads. Used by UiCanvas.
#pragma once

#include <array>
#include <vector>

#include "core/Color.h"
#include "core/DrawBackend.h"
#include "core/Vec2.h"

namespace cakeants {

// A rectangle in screen pixels: left, top, width, height.
struct UiBox {
  float left = 0.0f;
  float top = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  float Right() const { return left + w; }
  float Bottom() const { return top + h; }
  // Half-open: the left and top edges are inside, the right and bottom ones are not.
  bool Contains(Vec2 p) const { return p.x >= left && p.x < left + w && p.y >= top && p.y < top + h; }
  UiBox Inflated(float by) const { return {left - by, top - by, w + 2.0f * by, h + 2.0f * by}; }
  UiBox Moved(float dx, float dy) const { return {left + dx, top + dy, w, h}; }
};

class UiPainter {
 public:
  UiPainter() = default;
  explicit UiPainter(DrawBackend& target) : backend(&target) {}
  // Where the triangles go; the vertex lists are kept from frame to frame.
  void SetBackend(DrawBackend& target) { backend = &target; }

  void FillRect(const UiBox& box, Color top, Color bottom);
  // radius is clamped to half the shorter side.
  void FillRounded(const UiBox& box, float radius, Color color);
  void FillEllipse(const UiBox& box, Color color);
  void FillDiamond(const UiBox& box, Color color);
  void FillHeart(const UiBox& box, Color color);
  // A rounded rectangle in color whose edge fades to transparent over blur pixels.
  void SoftShadow(const UiBox& box, float radius, float blur, Color color);
  // corners: top-left, top-right, bottom-right, bottom-left.
  void Texture(TextureId texture, const std::array<Vec2, 4>& corners, Color tint);

  // Sends what is queued; text drawn by the caller must come after a flush.
  void Flush();

  // Points per quarter circle for a corner of that radius in pixels.
  static int CornerSegments(float radiusPx);
  // The outline of a rounded rectangle, clockwise on screen from the top-left
  // corner's arc; written into out (cleared first).
  static void RoundedOutline(const UiBox& box, float radius, std::vector<Vec2>& out);

 private:
  // Four quarter arcs of segments steps each; radius 0 gives repeated corner points.
  static void ArcOutline(const UiBox& box, float radius, int segments, std::vector<Vec2>& out);
  void Fan(Vec2 center, const std::vector<Vec2>& outline, Color color);
  void Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc);

  DrawBackend* backend = nullptr;
  std::vector<Vertex> vertices;
  std::vector<Vec2> outline;
  std::vector<Vec2> outerOutline;
};

}  // namespace cakeants
