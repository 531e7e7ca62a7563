/*
 * Turns shapes into coloured triangles and hands them to the draw backend. The shape methods work
 * out corner points or an outline, which Fan and Triangle append to one shared vertex list that
 * stays queued until Flush. A textured quad skips the list, so Texture flushes first to keep the
 * drawing order. Outlines are built in member buffers that the next shape overwrites. With no
 * backend set, Flush still empties the list and nothing is drawn.
 */
#include "ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cakeants {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// An even count puts a point exactly on the heart's tip: step 24 of 48 is half a turn.
constexpr int HEART_POINTS = 48;

}  // namespace

// A radius of 12 has an arc of 18.8 pixels and gives 7 segments; a radius of 3 is raised to 2, and
// anything above about 30 stops at 16.
int UiPainter::CornerSegments(float radiusPx) {
  // About one segment per 3 pixels of arc keeps corners smooth at any scale.
  const int n = static_cast<int>(std::ceil(radiusPx * PI * 0.5f / 3.0f));
  return std::clamp(n, 2, 16);
}

void UiPainter::ArcOutline(const UiBox& box, float radius, int segments, std::vector<Vec2>& out) {
  out.clear();
  // A 10 by 40 box with radius 30 gets 5, so arcs on the same side meet but never overlap.
  const float r = std::clamp(radius, 0.0f, std::min(box.w, box.h) * 0.5f);
  // Corner centres, each with the angle its arc starts at (screen y is down, so
  // angles grow clockwise on screen).
  const std::array<Vec2, 4> centers = {Vec2{box.left + r, box.top + r}, Vec2{box.Right() - r, box.top + r},
                                       Vec2{box.Right() - r, box.Bottom() - r},
                                       Vec2{box.left + r, box.Bottom() - r}};
  for (int corner = 0; corner < 4; ++corner) {
    // The first arc starts at angle PI, the leftmost point of the top-left corner, and turns up to
    // the top edge; each later corner starts a quarter turn further on.
    const float start = PI + static_cast<float>(corner) * PI * 0.5f;
    // Both ends of the arc are included, so every corner adds segments + 1 points and the straight
    // edges appear between one arc's last point and the next one's first.
    for (int i = 0; i <= segments; ++i) {
      const float a = start + (PI * 0.5f) * static_cast<float>(i) / static_cast<float>(segments);
      out.push_back({centers[corner].x + r * std::cos(a), centers[corner].y + r * std::sin(a)});
    }
  }
}

void UiPainter::RoundedOutline(const UiBox& box, float radius, std::vector<Vec2>& out) {
  const float r = std::clamp(radius, 0.0f, std::min(box.w, box.h) * 0.5f);
  if (r <= 0.0f) {
    // Four plain corners are enough here; ArcOutline would repeat each of them.
    out.assign(
        {{box.left, box.top}, {box.Right(), box.top}, {box.Right(), box.Bottom()}, {box.left, box.Bottom()}});
    return;
  }
  ArcOutline(box, r, CornerSegments(r), out);
}

void UiPainter::Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) {
  vertices.push_back({a.x, a.y, PackColor(ca)});
  vertices.push_back({b.x, b.y, PackColor(cb)});
  vertices.push_back({c.x, c.y, PackColor(cc)});
}

void UiPainter::Fan(Vec2 center, const std::vector<Vec2>& points, Color color) {
  if (points.size() < 3) return;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The modulo closes the shape: with 4 points the last triangle joins point 3 to point 0. The
    // centre must see the whole outline, or triangles would overlap or spill outside it.
    Triangle(center, points[i], points[(i + 1) % points.size()], color, color, color);
  }
}

void UiPainter::FillRect(const UiBox& box, Color top, Color bottom) {
  if (box.w <= 0.0f || box.h <= 0.0f) return;
  const Vec2 tl{box.left, box.top};
  const Vec2 tr{box.Right(), box.top};
  const Vec2 br{box.Right(), box.Bottom()};
  const Vec2 bl{box.left, box.Bottom()};
  // Both triangles give the shared corners tl and br the same colours, so the gradient has no step
  // along the diagonal.
  Triangle(tl, tr, br, top, top, bottom);
  Triangle(tl, br, bl, top, bottom, bottom);
}

void UiPainter::FillRounded(const UiBox& box, float radius, Color color) {
  if (box.w <= 0.0f || box.h <= 0.0f) return;
  RoundedOutline(box, radius, outline);
  Fan({box.left + box.w * 0.5f, box.top + box.h * 0.5f}, outline, color);
}

void UiPainter::FillEllipse(const UiBox& box, Color color) {
  if (box.w <= 0.0f || box.h <= 0.0f) return;
  const float rx = box.w * 0.5f;
  const float ry = box.h * 0.5f;
  // The longer half-axis sets the detail: a 24 by 12 box uses radius 12, so 7 segments per quarter
  // and 28 points.
  const int n = CornerSegments(std::max(rx, ry)) * 4;
  outline.clear();
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(n);
    outline.push_back({box.left + rx + rx * std::cos(a), box.top + ry + ry * std::sin(a)});
  }
  Fan({box.left + rx, box.top + ry}, outline, color);
}

void UiPainter::FillDiamond(const UiBox& box, Color color) {
  if (box.w <= 0.0f || box.h <= 0.0f) return;
  // Two triangles sharing the vertical diagonal: a fan around the centre
  // would give right triangles with axis-aligned legs, which some software
  // rasterisers merge into rectangles.
  const Vec2 top{box.left + box.w * 0.5f, box.top};
  const Vec2 right{box.Right(), box.top + box.h * 0.5f};
  const Vec2 bottom{box.left + box.w * 0.5f, box.Bottom()};
  const Vec2 left{box.left, box.top + box.h * 0.5f};
  Triangle(top, right, bottom, color, color, color);
  Triangle(top, bottom, left, color, color, color);
}

void UiPainter::FillHeart(const UiBox& box, Color color) {
  if (box.w <= 0.0f || box.h <= 0.0f) return;
  // The classic heart curve spans x -16..16 and y -17..12 (y up); the fan
  // centre at its origin sees every point of it.
  constexpr float MIN_Y = -17.0f;
  constexpr float MAX_Y = 12.0f;
  // Maps curve units to the box and turns y over: y 12 lands on the top edge, y -17 on the bottom,
  // x 0 in the middle.
  const auto map = [&](float x, float y) {
    return Vec2{box.left + (x + 16.0f) / 32.0f * box.w, box.top + (MAX_Y - y) / (MAX_Y - MIN_Y) * box.h};
  };
  outline.clear();
  for (int i = 0; i < HEART_POINTS; ++i) {
    // t = 0 gives (0, 5), the notch between the lobes, and half a turn gives (0, -17), the tip.
    const float t = 2.0f * PI * static_cast<float>(i) / static_cast<float>(HEART_POINTS);
    const float s = std::sin(t);
    const float x = 16.0f * s * s * s;
    const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
    outline.push_back(map(x, y));
  }
  Fan(map(0.0f, -2.0f), outline, color);
}

void UiPainter::SoftShadow(const UiBox& box, float radius, float blur, Color color) {
  if (box.w <= 0.0f || box.h <= 0.0f || color.a <= 0.0f) return;
  if (blur <= 0.0f) {
    FillRounded(box, radius, color);
    return;
  }
  // The solid core shrinks by half the blur and the fade reaches half the blur
  // beyond the box; both outlines share one segment count so their points pair up.
  const float r = std::clamp(radius, 0.0f, std::min(box.w, box.h) * 0.5f);
  const float halfBlur = blur * 0.5f;
  // A 100 by 40 box with blur 10 gets a 90 by 30 core and a 110 by 50 outer edge.
  UiBox inner = box.Inflated(-halfBlur);
  // A box narrower than the blur would give a negative width, so the core collapses onto the
  // centre line; the height is treated alike below.
  if (inner.w < 0.0f) inner = {box.left + box.w * 0.5f, inner.top, 0.0f, inner.h};
  if (inner.h < 0.0f) inner = {inner.left, box.top + box.h * 0.5f, inner.w, 0.0f};
  const UiBox outer = box.Inflated(halfBlur);
  const int n = CornerSegments(r + halfBlur);
  // Radius 8 with blur 10 gives radii 3 and 13 around the same corner centres, so the fade is
  // equally wide around the corner.
  ArcOutline(inner, std::max(r - halfBlur, 0.0f), n, outline);
  ArcOutline(outer, r + halfBlur, n, outerOutline);
  const Color clear = WithAlpha(color, 0.0f);
  Fan({box.left + box.w * 0.5f, box.top + box.h * 0.5f}, outline, color);
  const std::size_t count = outline.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = (i + 1) % count;
    // Each step fills the strip between neighbouring point pairs with two triangles, opaque on the
    // inner outline and clear on the outer.
    Triangle(outline[i], outerOutline[i], outerOutline[j], color, clear, clear);
    Triangle(outline[i], outerOutline[j], outline[j], color, clear, color);
  }
}

void UiPainter::Texture(TextureId texture, const std::array<Vec2, 4>& corners, Color tint) {
  if (texture == 0) return;
  // Shapes queued earlier must reach the backend first, or they would be drawn over this texture.
  Flush();
  const VertexColor packed = PackColor(tint);
  const std::array<Vertex, 6> quad = {
      Vertex{corners[0].x, corners[0].y, packed, 0.0f, 0.0f},
      Vertex{corners[1].x, corners[1].y, packed, 1.0f, 0.0f},
      Vertex{corners[2].x, corners[2].y, packed, 1.0f, 1.0f},
      Vertex{corners[0].x, corners[0].y, packed, 0.0f, 0.0f},
      Vertex{corners[2].x, corners[2].y, packed, 1.0f, 1.0f},
      Vertex{corners[3].x, corners[3].y, packed, 0.0f, 1.0f},
  };
  if (backend) backend->DrawTriangles(quad, texture);
}

void UiPainter::Flush() {
  if (vertices.empty()) return;
  if (backend) backend->DrawTriangles(vertices, 0);
  // Clearing keeps the allocated memory for the next batch.
  vertices.clear();
}

}  // namespace cakeants
