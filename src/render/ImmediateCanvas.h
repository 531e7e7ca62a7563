// Immediate-mode primitives and their batching: rectangles, quads, ellipse
// fans, lines, curves, arcs and textured quads, built as triangles into one
// reused vertex list and handed to the DrawBackend on flush. GameRenderer
// draws everything through it; it keeps no picture between frames.
#pragma once

#include <array>
#include <vector>

#include "core/Color.h"
#include "core/DrawBackend.h"
#include "core/Vec2.h"

namespace cakeants {

// Maps logical units to pixels: pixel = offset + scale * unit. A pass over
// the whole screen in pixels uses scale 1 and offset 0.
struct CanvasProjection {
  float scale = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;

  friend bool operator==(const CanvasProjection&, const CanvasProjection&) = default;
};

class ImmediateCanvas {
 public:
  // Primitive kinds of a batch (the values of the classic immediate-mode API).
  static constexpr int MODE_NONE = -1;
  static constexpr int MODE_TRIANGLES = 4;
  static constexpr int MODE_QUADS = 7;

  // Sine and cosine of 2*pi*j/n for j = 0..n, filled for n = 6, 8, 12, 16;
  // the last entry repeats the first so a fan closes exactly.
  static constexpr int TRIG_TABLE_COUNT = 17;
  static std::array<std::vector<float>, TRIG_TABLE_COUNT> SinLUT;
  static std::array<std::vector<float>, TRIG_TABLE_COUNT> CosLUT;
  // Fills the tables once per process; later calls do nothing.
  static void InitTrigTables();

  explicit ImmediateCanvas(DrawBackend& backend);
  virtual ~ImmediateCanvas() = default;
  ImmediateCanvas(const ImmediateCanvas&) = delete;
  ImmediateCanvas& operator=(const ImmediateCanvas&) = delete;

  DrawBackend& Backend() const { return backend; }

  const CanvasProjection& Projection() const { return projection; }
  // Vertices already emitted keep the projection they were built with.
  void SetProjection(const CanvasProjection& p) { projection = p; }

  // Batching. A change of kind ends the open batch and begins another; the
  // vertices of consecutive untextured batches stay in one list and reach the
  // backend in one call when the batch is flushed.
  void EnsureMode(int mode);
  void FlushBatch();
  // Drops the open batch unsent (after a failed drawing step).
  void DiscardBatch();
  int GlMode() const { return glMode; }

  // Primitives, in logical units.
  void FillRect(float x, float y, float w, float h, Color c);
  // A rectangle that hides what lies under it (backgrounds, bands): ends the
  // open batch and goes to the backend's rectangle fill with blending off. A
  // colour that is not fully opaque is drawn as FillRect instead.
  void FillOpaqueRect(float x, float y, float w, float h, Color c);
  void FillQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col);
  // segments: 6, 8, 12 or 16 read the tables; a count below 1 draws nothing.
  void FillEllipse(float cx, float cy, float rx, float ry, Color c, int segments);
  void FillCircle(float cx, float cy, float r, Color c, int segments);
  void FillEllipseRotated(float cx, float cy, float rx, float ry, float angle, int segments, Color c);
  void DrawLine(Vec2 a, Vec2 b, float thickness, Color c);
  void DrawCurvedLine(Vec2 p0, Vec2 ctrl, Vec2 p2, float thickness, Color c, int segments);
  void FillRoundRect(float x, float y, float w, float h, float r, Color c);
  void DrawRectOutline(float x, float y, float w, float h, Color c);
  void DrawRoundRectOutline(float x, float y, float w, float h, float r, Color c, float t);
  void DrawArc(float cx, float cy, float r, float thickness, float startAngle, float endAngle, int segments,
               Color c);
  // Ends the open batch, draws one upright textured quad tinted by `tint`, and
  // leaves no batch open. A missing texture (0) draws nothing.
  void DrawTexturedQuad(TextureId tex, float x, float y, float w, float h, Color tint);

  // Vertices waiting for the next flush (for tests and the benchmark).
  std::size_t PendingVertexCount() const { return pendingCount; }

 private:
  Vertex MakeVertex(float x, float y, VertexColor c) const;
  // Writes the projected vertex at p, untextured.
  void Put(Vertex& out, Vec2 p, VertexColor c) const;
  // Room for `count` more vertices at the end of the open batch.
  Vertex* Append(std::size_t count);
  void Grow(std::size_t needed);
  void EmitTriangle(Vec2 a, Vec2 b, Vec2 c, VertexColor col);
  void EmitQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, VertexColor col);
  // The primitives with the colour already packed, so composite shapes pack
  // their colour once.
  void EmitRect(float x, float y, float w, float h, VertexColor c);
  void EmitEllipse(float cx, float cy, float rx, float ry, VertexColor c, int segments);
  void EmitLine(Vec2 a, Vec2 b, float thickness, VertexColor c);
  void EmitArc(float cx, float cy, float r, float thickness, float startAngle, float endAngle, int segments,
               VertexColor c);
  // Rim point i of an n-gon from the tables, or computed directly for a count
  // the tables do not hold.
  static Vec2 UnitRim(int n, int i);

  DrawBackend& backend;
  CanvasProjection projection;
  int glMode = MODE_NONE;
  // The open batch is the first pendingCount entries; the rest is room kept
  // from earlier frames.
  std::vector<Vertex> vertices;
  std::size_t pendingCount = 0;
};

}  // namespace cakeants
