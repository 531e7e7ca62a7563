/*
 * Turns shapes into coloured triangles, collected in one vertex buffer so that many shapes reach
 * the backend in a single call. Public methods pack the colour once, and the Emit helpers append
 * vertices with the current projection already applied, so a later change of projection does not
 * move shapes already added. Opaque rectangles and textured quads go to the backend directly and
 * flush the buffer first, which keeps the drawing order. Collected shapes stay undrawn until a
 * flush, and DiscardBatch drops them. The sine and cosine tables are shared by all canvases.
 */
#include "render/ImmediateCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cakeants {

// Indexed by segment count. Counts without a table keep an empty vector, which UnitRim takes as
// the sign to compute the point itself.
std::array<std::vector<float>, ImmediateCanvas::TRIG_TABLE_COUNT> ImmediateCanvas::SinLUT;
std::array<std::vector<float>, ImmediateCanvas::TRIG_TABLE_COUNT> ImmediateCanvas::CosLUT;

namespace {
// Each count is used as an index into the tables, so it must stay below TRIG_TABLE_COUNT.
constexpr int TABLE_COUNTS[] = {6, 8, 12, 16};
// Room for 1365 quads of six vertices before the buffer first has to grow.
constexpr std::size_t INITIAL_VERTEX_CAPACITY = 8192;
}  // namespace

// The first table being filled means all are, so later canvases return at once. Each table has n +
// 1 entries: the extra one repeats the starting point, which lets a loop read i + 1 on its last
// segment and close the circle.
void ImmediateCanvas::InitTrigTables() {
  if (!SinLUT[TABLE_COUNTS[0]].empty()) return;
  for (const int n : TABLE_COUNTS) {
    SinLUT[n].resize(n + 1);
    CosLUT[n].resize(n + 1);
    for (int j = 0; j <= n; ++j) {
      const double angle = 2.0 * std::numbers::pi * j / n;
      SinLUT[n][j] = static_cast<float>(std::sin(angle));
      CosLUT[n][j] = static_cast<float>(std::cos(angle));
    }
  }
}

ImmediateCanvas::ImmediateCanvas(DrawBackend& drawBackend) : backend(drawBackend) {
  InitTrigTables();
  // Resized rather than reserved, because Append hands out pointers to existing elements. The
  // vector's size is therefore the room available, and pendingCount tells how much is in use.
  vertices.resize(INITIAL_VERTEX_CAPACITY);
}

void ImmediateCanvas::EnsureMode(int mode) {
  if (mode == glMode) return;
  // Both kinds end up as triangle lists, so switching kind keeps the pending
  // vertices; only a flush (or a textured quad) hands them to the backend.
  glMode = mode;
}

void ImmediateCanvas::FlushBatch() {
  if (pendingCount > 0) {
    backend.DrawTriangles(std::span<const Vertex>(vertices.data(), pendingCount), 0);
    // Resetting the count leaves the storage in place for the next batch.
    pendingCount = 0;
  }
  glMode = MODE_NONE;
}

void ImmediateCanvas::DiscardBatch() {
  pendingCount = 0;
  glMode = MODE_NONE;
}

void ImmediateCanvas::Grow(std::size_t needed) {
  // Doubling keeps regrowth rare, and the maximum covers a request larger than that. Growing may
  // move the buffer, so pointers from an earlier Append become invalid.
  vertices.resize(std::max(vertices.size() * 2, needed));
}

// Reserves the slots and counts them as pending at once, with whatever they held before. The
// caller must fill every one of them before the next Append or flush.
inline Vertex* ImmediateCanvas::Append(std::size_t count) {
  // The buffer only grows, so once warm a frame neither allocates nor
  // initialises vertices it is about to overwrite.
  if (pendingCount + count > vertices.size()) Grow(pendingCount + count);
  Vertex* v = vertices.data() + pendingCount;
  pendingCount += count;
  return v;
}

inline Vertex ImmediateCanvas::MakeVertex(float x, float y, VertexColor c) const {
  return Vertex{projection.offsetX + projection.scale * x, projection.offsetY + projection.scale * y, c};
}

inline void ImmediateCanvas::Put(Vertex& out, Vec2 p, VertexColor c) const {
  // Stored field by field: copying whole 20-byte vertices goes through the
  // stack and reads back what was just written, which stalls this, the
  // hottest loop of a frame.
  out.x = projection.offsetX + projection.scale * p.x;
  out.y = projection.offsetY + projection.scale * p.y;
  out.color = c;
  out.u = 0.0f;
  out.v = 0.0f;
}

void ImmediateCanvas::EmitTriangle(Vec2 a, Vec2 b, Vec2 c, VertexColor col) {
  Vertex* v = Append(3);
  Put(v[0], a, col);
  Put(v[1], b, col);
  Put(v[2], c, col);
}

void ImmediateCanvas::EmitQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, VertexColor col) {
  // A quad is the triangles (first, second, third) and (first, third, fourth).
  Vertex* v = Append(6);
  Put(v[0], a, col);
  Put(v[1], b, col);
  Put(v[2], c, col);
  Put(v[3], a, col);
  Put(v[4], c, col);
  Put(v[5], d, col);
}

// Point i of n on the unit circle, with i from 0 to n. Counts of 6, 8, 12 and 16 come from the
// tables and others cost a sine and cosine per call. n must not be 0, which the ellipse methods
// rule out beforehand.
Vec2 ImmediateCanvas::UnitRim(int n, int i) {
  if (n < TRIG_TABLE_COUNT && !CosLUT[n].empty()) return {CosLUT[n][i], SinLUT[n][i]};
  const double angle = 2.0 * std::numbers::pi * i / n;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

void ImmediateCanvas::FillRect(float x, float y, float w, float h, Color c) {
  EmitRect(x, y, w, h, PackColor(c));
}

void ImmediateCanvas::FillOpaqueRect(float x, float y, float w, float h, Color c) {
  const VertexColor packed = PackColor(c);
  // The packed byte decides, not the float. Anything below 255 must blend with what lies beneath
  // and so takes the ordinary batched path.
  if (packed.a != 255) {
    EmitRect(x, y, w, h, packed);
    return;
  }
  // Shapes still waiting must be drawn first, or they would end up on top of this rectangle.
  FlushBatch();
  const float s = projection.scale;
  backend.FillOpaqueRect(projection.offsetX + s * x, projection.offsetY + s * y, s * w, s * h, packed);
}

void ImmediateCanvas::EmitRect(float x, float y, float w, float h, VertexColor c) {
  EnsureMode(MODE_QUADS);
  EmitQuad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, c);
}

void ImmediateCanvas::FillQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col) {
  EnsureMode(MODE_QUADS);
  EmitQuad(a, b, c, d, PackColor(col));
}

void ImmediateCanvas::FillEllipse(float cx, float cy, float rx, float ry, Color c, int segments) {
  EmitEllipse(cx, cy, rx, ry, PackColor(c), segments);
}

// A fan of triangles around the centre. Each rim point is carried over as the start of the next
// triangle, so neighbours share exact corners and leave no gaps. Fewer than one segment draws
// nothing.
void ImmediateCanvas::EmitEllipse(float cx, float cy, float rx, float ry, VertexColor c, int segments) {
  if (segments < 1) return;
  EnsureMode(MODE_TRIANGLES);
  const Vec2 centre{cx, cy};
  Vec2 prev = UnitRim(segments, 0);
  for (int i = 0; i < segments; ++i) {
    const Vec2 next = UnitRim(segments, i + 1);
    EmitTriangle(centre, {cx + prev.x * rx, cy + prev.y * ry}, {cx + next.x * rx, cy + next.y * ry}, c);
    prev = next;
  }
}

void ImmediateCanvas::FillCircle(float cx, float cy, float r, Color c, int segments) {
  FillEllipse(cx, cy, r, r, c, segments);
}

void ImmediateCanvas::FillEllipseRotated(float cx, float cy, float rx, float ry, float angle, int segments,
                                         Color c) {
  if (segments < 1) return;
  EnsureMode(MODE_TRIANGLES);
  const VertexColor packed = PackColor(c);
  const float cosT = std::cos(angle);
  const float sinT = std::sin(angle);
  // Scales to the radii first and then rotates; the other way round would skew the ellipse. With y
  // downwards a positive angle turns clockwise: for a quarter turn and rx 10, the rim point (1, 0)
  // lands 10 units below the centre.
  const auto rim = [&](Vec2 unit) {
    const float px = unit.x * rx;
    const float py = unit.y * ry;
    return Vec2{cx + cosT * px - sinT * py, cy + sinT * px + cosT * py};
  };
  const Vec2 centre{cx, cy};
  Vec2 prev = rim(UnitRim(segments, 0));
  for (int i = 0; i < segments; ++i) {
    const Vec2 next = rim(UnitRim(segments, i + 1));
    EmitTriangle(centre, prev, next, packed);
    prev = next;
  }
}

void ImmediateCanvas::DrawLine(Vec2 a, Vec2 b, float thickness, Color c) {
  EmitLine(a, b, thickness, PackColor(c));
}

void ImmediateCanvas::EmitLine(Vec2 a, Vec2 b, float thickness, VertexColor c) {
  const Vec2 delta = b - a;
  const float length = delta.Length();
  // Two equal points have no direction, so a zero vector is used instead of dividing by zero, and
  // the quad shrinks to a point.
  const Vec2 dir = length <= 0.00001f ? Vec2{} : delta / length;
  // Perpendicular to the line and half the thickness long. From (0, 0) to (10, 0) at thickness 4
  // it is (0, 2), so the quad spans y from -2 to 2.
  const Vec2 n = Vec2{-dir.y, dir.x} * (thickness / 2.0f);
  EnsureMode(MODE_QUADS);
  EmitQuad(a + n, b + n, b - n, a - n, c);
}

// A quadratic Bézier curve drawn as straight pieces. It is pulled towards ctrl without generally
// reaching it: halfway, the weights are 0.25, 0.5 and 0.25. With no segments the loop does not
// run, so nothing is divided by zero.
void ImmediateCanvas::DrawCurvedLine(Vec2 p0, Vec2 ctrl, Vec2 p2, float thickness, Color c, int segments) {
  const auto point = [&](float u) {
    const float v = 1.0f - u;
    return p0 * (v * v) + ctrl * (2.0f * u * v) + p2 * (u * u);
  };
  const VertexColor packed = PackColor(c);
  Vec2 prev = p0;
  for (int i = 1; i <= segments; ++i) {
    const Vec2 next = point(static_cast<float>(i) / static_cast<float>(segments));
    EmitLine(prev, next, thickness, packed);
    prev = next;
  }
}

// A full-height middle, two side strips shortened by r at both ends, and a six-segment circle at
// each corner. r must not exceed half the shorter side, or the strips get negative sizes. For 126
// x 37 with r 18, the middle is 90 wide and the strips are 1 high.
void ImmediateCanvas::FillRoundRect(float x, float y, float w, float h, float r, Color c) {
  const VertexColor p = PackColor(c);
  EmitRect(x + r, y, w - 2 * r, h, p);
  EmitRect(x, y + r, r, h - 2 * r, p);
  EmitRect(x + w - r, y + r, r, h - 2 * r, p);
  EmitEllipse(x + r, y + r, r, r, p, 6);
  EmitEllipse(x + w - r, y + r, r, r, p, 6);
  EmitEllipse(x + r, y + h - r, r, r, p, 6);
  EmitEllipse(x + w - r, y + h - r, r, r, p, 6);
}

void ImmediateCanvas::DrawRectOutline(float x, float y, float w, float h, Color c) {
  const VertexColor p = PackColor(c);
  EmitRect(x, y, w, 2, p);
  EmitRect(x, y + h - 2, w, 2, p);
  EmitRect(x, y, 2, h, p);
  EmitRect(x + w - 2, y, 2, h, p);
}

// The thickness t lies inside the rectangle. Bars stop at the corner squares, where the arcs take
// over edge to edge. Since y grows downwards, the angles from PI to 1.5 PI are the top left corner
// and 0 to 0.5 PI the bottom right.
void ImmediateCanvas::DrawRoundRectOutline(float x, float y, float w, float h, float r, Color c, float t) {
  constexpr float PI = std::numbers::pi_v<float>;
  const VertexColor p = PackColor(c);
  EmitRect(x + r, y, w - 2 * r, t, p);
  EmitRect(x + r, y + h - t, w - 2 * r, t, p);
  EmitRect(x, y + r, t, h - 2 * r, p);
  EmitRect(x + w - t, y + r, t, h - 2 * r, p);
  EmitArc(x + r, y + r, r, t, PI, 1.5f * PI, 8, p);
  EmitArc(x + w - r, y + r, r, t, 1.5f * PI, 2.0f * PI, 8, p);
  EmitArc(x + r, y + h - r, r, t, 0.5f * PI, PI, 8, p);
  EmitArc(x + w - r, y + h - r, r, t, 0.0f, 0.5f * PI, 8, p);
}

void ImmediateCanvas::DrawArc(float cx, float cy, float r, float thickness, float startAngle, float endAngle,
                              int segments, Color c) {
  EmitArc(cx, cy, r, thickness, startAngle, endAngle, segments, PackColor(c));
}

void ImmediateCanvas::EmitArc(float cx, float cy, float r, float thickness, float startAngle, float endAngle,
                              int segments, VertexColor c) {
  if (segments <= 0) return;
  EnsureMode(MODE_QUADS);
  const float step = (endAngle - startAngle) / static_cast<float>(segments);
  // The ring grows inwards: r is its outer edge and the thickness is taken off towards the centre.
  const float ri = r - thickness;
  for (int i = 0; i < segments; ++i) {
    const float alpha = startAngle + static_cast<float>(i) * step;
    const float beta = alpha + step;
    const float ca = std::cos(alpha);
    const float sa = std::sin(alpha);
    const float cb = std::cos(beta);
    const float sb = std::sin(beta);
    EmitQuad({cx + r * ca, cy + r * sa}, {cx + r * cb, cy + r * sb}, {cx + ri * cb, cy + ri * sb},
             {cx + ri * ca, cy + ri * sa}, c);
  }
}

void ImmediateCanvas::DrawTexturedQuad(TextureId tex, float x, float y, float w, float h, Color tint) {
  // Comes before the texture test, so even a missing image sends the waiting shapes to the
  // backend.
  FlushBatch();
  if (tex == 0) return;
  // Texture v runs downwards in the backend, so v = 0 at the top edge keeps
  // the image upright in the y-down canvas.
  const VertexColor packed = PackColor(tint);
  Vertex tl = MakeVertex(x, y, packed);
  Vertex tr = MakeVertex(x + w, y, packed);
  Vertex br = MakeVertex(x + w, y + h, packed);
  Vertex bl = MakeVertex(x, y + h, packed);
  tl.u = 0.0f;
  tl.v = 0.0f;
  tr.u = 1.0f;
  tr.v = 0.0f;
  br.u = 1.0f;
  br.v = 1.0f;
  bl.u = 0.0f;
  bl.v = 1.0f;
  // Split along the same diagonal as EmitQuad. These vertices bypass the shared buffer because a
  // backend call takes a single texture.
  const std::array<Vertex, 6> quad = {tl, tr, br, tl, br, bl};
  backend.DrawTriangles(quad, tex);
  glMode = MODE_NONE;
}

}  // namespace cakeants
