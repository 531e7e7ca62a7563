/*
 * Checks the triangles that the canvas builds for its shapes and the points at which it hands them
 * to the backend. Shapes collect in the canvas until a flush, so the fixture flushes before it
 * reads vertices. Many checks address vertices by index and so fix the order of corners and parts
 * as well as their positions. The last tests cover batching: untextured shapes share one call,
 * while textured quads and opaque rectangles end the batch to keep the drawing order.
 */
#include "render/ImmediateCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "render/CountingDrawBackend.h"

namespace cakeants {
namespace {

using testing::CountingDrawBackend;

constexpr float PI = std::numbers::pi_v<float>;
constexpr Color RED{1.0f, 0.0f, 0.0f, 1.0f};

class ImmediateCanvasTest : public ::testing::Test {
 protected:
  // Flushes and returns every vertex drawn so far.
  std::vector<Vertex> Drawn() {
    // Pending vertices are invisible to the backend until this flush. The result adds up over
    // calls, so tests that loop over cases clear the backend before each shape.
    canvas.FlushBatch();
    return backend.AllVertices();
  }

  // Declared before the canvas, which is constructed on it: members are built in this order and
  // destroyed in reverse.
  CountingDrawBackend backend{390, 844};
  ImmediateCanvas canvas{backend};
};

void ExpectAt(const Vertex& v, float x, float y, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-4f) << what;
  EXPECT_NEAR(v.y, y, 1e-4f) << what;
}

// Half the absolute cross product of two edges, so the winding does not matter and a collapsed
// triangle gives 0. For example (0,0), (10,0), (0,4) gives |10 * 4 - 0| / 2 = 20.
float TriangleArea(const Vertex& a, const Vertex& b, const Vertex& c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0f;
}

// Overlapping triangles count more than once, which some tests use on purpose. Writing the limit
// as i + 2 < size keeps an empty list from wrapping around, as size - 2 would.
float TotalArea(const std::vector<Vertex>& v) {
  float area = 0.0f;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) area += TriangleArea(v[i], v[i + 1], v[i + 2]);
  return area;
}

TEST(TrigTables, HoldTheFourCountsAndCloseTheCircle) {
  // Called directly because this test creates no canvas that could fill the tables.
  ImmediateCanvas::InitTrigTables();
  for (int n = 0; n < ImmediateCanvas::TRIG_TABLE_COUNT; ++n) {
    const bool held = n == 6 || n == 8 || n == 12 || n == 16;
    // A table for n segments has n + 1 entries. The last repeats the first, so the final segment
    // can read entry j + 1 without wrapping: with n = 8, segment 7 uses entries 7 and 8. Counts
    // without a table stay empty, and the size is asserted before entries are read.
    ASSERT_EQ(ImmediateCanvas::SinLUT[n].size(), held ? static_cast<std::size_t>(n + 1) : 0u) << n;
    if (!held) continue;
    for (int j = 0; j <= n; ++j) {
      EXPECT_NEAR(ImmediateCanvas::SinLUT[n][j], std::sin(2.0 * std::numbers::pi * j / n), 1e-6) << n;
      EXPECT_NEAR(ImmediateCanvas::CosLUT[n][j], std::cos(2.0 * std::numbers::pi * j / n), 1e-6) << n;
    }
    EXPECT_NEAR(ImmediateCanvas::CosLUT[n][n], ImmediateCanvas::CosLUT[n][0], 1e-6) << n;
  }
}

TEST_F(ImmediateCanvasTest, QuadIsTwoTrianglesInVertexOrderAndProjected) {
  // The values are scale, x offset and y offset. Corner (40, 60) becomes (2 * 40 + 5, 2 * 60 + 7)
  // = (85, 127). The six vertices are corners 1, 2, 3 and then 1, 3, 4.
  canvas.SetProjection({2.0f, 5.0f, 7.0f});
  canvas.FillRect(10, 20, 30, 40, RED);
  const std::vector<Vertex> v = Drawn();
  ASSERT_EQ(v.size(), 6u);
  // Corners 1..4 are (10,20), (40,20), (40,60), (10,60) mapped by 2x + offset.
  const std::pair<float, float> expected[] = {{25, 47}, {85, 47}, {85, 127}, {25, 47}, {85, 127}, {25, 127}};
  for (std::size_t i = 0; i < 6; ++i) {
    ExpectAt(v[i], expected[i].first, expected[i].second, "rect corner");
    EXPECT_EQ(v[i].color, PackColor(RED));
  }
}

TEST_F(ImmediateCanvasTest, EllipseIsAnAxisAlignedFanFromTheTables) {
  canvas.FillEllipse(100, 200, 20, 10, RED, 16);
  const std::vector<Vertex> v = Drawn();
  ASSERT_EQ(v.size(), 16u * 3u);
  // Each segment is a triangle of centre, rim point i and rim point i + 1, so neighbouring
  // triangles share a rim point and leave no gap.
  for (int i = 0; i < 16; ++i) {
    const float a0 = 2 * PI * i / 16;
    const float a1 = 2 * PI * (i + 1) / 16;
    ExpectAt(v[3 * i], 100, 200, "centre");
    ExpectAt(v[3 * i + 1], 100 + 20 * std::cos(a0), 200 + 10 * std::sin(a0), "rim");
    ExpectAt(v[3 * i + 2], 100 + 20 * std::cos(a1), 200 + 10 * std::sin(a1), "next rim");
  }
  // The extreme rim points sit on the axes.
  ExpectAt(v[1], 120, 200, "right");
  // Segment 4 of 16 starts at a quarter turn. Since y grows downwards, a positive sine lies below
  // the centre.
  ExpectAt(v[3 * 4 + 1], 100, 210, "down");
  ExpectAt(v[3 * 8 + 1], 80, 200, "left");
  // The area is that of the 16-sided shape, about 612.3, not the 628.3 of a true ellipse. A gap or
  // a doubled segment would change it.
  EXPECT_NEAR(TotalArea(v), 16 * 0.5f * 20 * 10 * std::sin(2 * PI / 16), 1e-2f);
}

TEST_F(ImmediateCanvasTest, EllipseSegmentCounts) {
  struct Case {
    int segments;
    std::size_t triangles;
  };
  // 5 is not in the tables: it is computed directly rather than crashing.
  const Case cases[] = {{0, 0}, {-3, 0}, {6, 6}, {8, 8}, {12, 12}, {5, 5}};
  for (const Case& c : cases) {
    backend.Clear();
    canvas.FillCircle(50, 50, 10, RED, c.segments);
    const std::vector<Vertex> v = Drawn();
    ASSERT_EQ(v.size(), c.triangles * 3) << c.segments;
    // Starts at 1 and steps by 3 to visit the first rim point of each triangle; index 0 of a
    // triangle is the centre.
    for (std::size_t i = 1; i < v.size(); i += 3) {
      EXPECT_NEAR(std::hypot(v[i].x - 50, v[i].y - 50), 10.0f, 1e-4f) << c.segments;
    }
  }
}

TEST_F(ImmediateCanvasTest, RotatedEllipseTurnsRimPointsClockwiseOnScreen) {
  canvas.FillEllipseRotated(50, 60, 10, 4, PI / 2, 8, RED);
  const std::vector<Vertex> v = Drawn();
  ASSERT_EQ(v.size(), 8u * 3u);
  // A quarter turn maps an offset (x, y) to (-y, x): (10, 0) becomes (0, 10), and (0, 4) becomes
  // (-4, 0). With y pointing down this looks clockwise.
  ExpectAt(v[1], 50, 70, "rim 0 (+rx on x) turned onto +y");
  ExpectAt(v[3 * 2 + 1], 46, 60, "rim 2 (+ry on y) turned onto -x");
}

TEST_F(ImmediateCanvasTest, RoundRectOfFullRadiusIsOneHexagon) {
  // The radius is half the side, so the body and side strips shrink to zero area (36 - 2 * 18 = 0)
  // and the four corner centres meet at (28, 38).
  canvas.FillRoundRect(10, 20, 36, 36, 18, RED);
  const std::vector<Vertex> v = Drawn();
  std::set<std::pair<int, int>> corners;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    if (TriangleArea(v[i], v[i + 1], v[i + 2]) < 1e-3f) continue;  // the three empty rectangles
    for (std::size_t k = i; k < i + 3; ++k) {
      const float dx = v[k].x - 28;
      const float dy = v[k].y - 38;
      const float r = std::hypot(dx, dy);
      // Skips the fan centres, so that rim points alone are checked against the radius.
      if (r < 1e-3f) continue;
      EXPECT_NEAR(r, 18.0f, 1e-3f);
      // Rounding to whole units lets the set merge points that differ by float error. Four
      // coinciding hexagons then leave six entries, such as (18, 0) and (9, 16).
      corners.insert({static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy))});
    }
  }
  EXPECT_EQ(corners.size(), 6u);
  const float hexagon = 6 * 0.5f * 18 * 18 * std::sin(PI / 3);
  // The overlap is counted four times: one hexagon is about 841.8, so the total is about 3367.
  EXPECT_NEAR(TotalArea(v), 4 * hexagon, 0.05f);  // four coinciding corner hexagons
}

TEST_F(ImmediateCanvasTest, RoundRectCoversBodyAndCornersInOrder) {
  canvas.FillRoundRect(0, 0, 100, 60, 10, RED);
  const std::vector<Vertex> v = Drawn();
  // Three bars of 6 vertices, then four corners of 6 triangles each: 18 + 72 = 90.
  ASSERT_EQ(v.size(), 3u * 6u + 4u * 6u * 3u);
  const std::pair<float, float> centres[] = {{10, 10}, {90, 10}, {10, 50}, {90, 50}};
  for (int k = 0; k < 4; ++k) {
    // Each corner fan takes 18 vertices and begins with its centre, so the centres are at 18, 36,
    // 54 and 72.
    ExpectAt(v[18 + k * 18], centres[k].first, centres[k].second, "corner centre");
  }
  // Bars: the top-to-bottom body, then the left and right strips.
  ExpectAt(v[0], 10, 0, "body");
  // Vertices 0 and 2 of a quad are opposite corners, enough to fix its rectangle. The body has the
  // full height between x = 10 and 90, and the strips fill y = 10 to 50 beside it, so the bars do
  // not overlap.
  ExpectAt(v[2], 90, 60, "body");
  ExpectAt(v[6], 0, 10, "left strip");
  ExpectAt(v[8], 10, 50, "left strip");
  ExpectAt(v[12], 90, 10, "right strip");
  ExpectAt(v[14], 100, 50, "right strip");
}

TEST_F(ImmediateCanvasTest, LineIsAQuadCentredOnTheSegment) {
  struct Case {
    Vec2 a, b;
    float t;
    std::pair<float, float> corners[4];
  };
  // The corners are a + n, b + n, b - n, a - n, where n is the direction turned to (-dy, dx) with
  // half the thickness as its length. For (0,0) to (10,0) with thickness 4, n is (0, 2). A
  // zero-length line still sends six vertices, all at the same point.
  const Case cases[] = {
      {{0, 0}, {10, 0}, 4, {{0, 2}, {10, 2}, {10, -2}, {0, -2}}},
      {{5, 5}, {5, 15}, 2, {{4, 5}, {4, 15}, {6, 15}, {6, 5}}},
      {{3, 3}, {3, 3}, 6, {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},  // zero length: no direction, no NaN
  };
  for (const Case& c : cases) {
    backend.Clear();
    canvas.DrawLine(c.a, c.b, c.t, RED);
    const std::vector<Vertex> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // Maps the six triangle vertices back to the four corners.
    const int order[] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) ExpectAt(v[i], c.corners[order[i]].first, c.corners[order[i]].second, "line");
  }
}

TEST_F(ImmediateCanvasTest, CurvedLineFollowsTheQuadraticCurve) {
  const Vec2 p0{0, 0};
  const Vec2 ctrl{50, 100};
  const Vec2 p2{100, 0};
  canvas.DrawCurvedLine(p0, ctrl, p2, 2, RED, 4);
  const std::vector<Vertex> v = Drawn();
  ASSERT_EQ(v.size(), 4u * 6u);
  // The two corners at one end of a piece lie equally far on either side of the line, so their
  // average is the point on the centre line.
  const auto mid = [](const Vertex& a, const Vertex& b) { return Vec2{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  // The quadratic Bezier formula. At u = 0.5 it gives 0.5 * (50, 100) + 0.25 * (100, 0) = (50,
  // 50): the curve is pulled towards the control point without reaching it.
  const auto point = [&](float u) {
    return p0 * ((1 - u) * (1 - u)) + ctrl * (2 * u * (1 - u)) + p2 * (u * u);
  };
  for (int i = 0; i < 4; ++i) {
    // The centre line of piece i runs from point(i/4) to point((i+1)/4).
    const Vec2 start = mid(v[6 * i], v[6 * i + 5]);
    const Vec2 end = mid(v[6 * i + 1], v[6 * i + 2]);
    const Vec2 ps = point(i / 4.0f);
    const Vec2 pe = point((i + 1) / 4.0f);
    EXPECT_NEAR(start.x, ps.x, 1e-3f);
    EXPECT_NEAR(start.y, ps.y, 1e-3f);
    EXPECT_NEAR(end.x, pe.x, 1e-3f);
    EXPECT_NEAR(end.y, pe.y, 1e-3f);
  }
  backend.Clear();
  // One piece is a single straight quad from start to end.
  canvas.DrawCurvedLine(p0, ctrl, p2, 2, RED, 1);
  EXPECT_EQ(Drawn().size(), 6u);
}

TEST_F(ImmediateCanvasTest, ArcIsARingSectorOfComputedAngles) {
  // The thickness of 5 goes inwards from radius 20, so the inner rim is at 15. The quarter circle
  // is cut into two pieces of 45 degrees, each a quad in the order outer start, outer end, inner
  // end, inner start.
  canvas.DrawArc(100, 100, 20, 5, 0, PI / 2, 2, RED);
  const std::vector<Vertex> v = Drawn();
  ASSERT_EQ(v.size(), 12u);
  const float q = PI / 4;
  ExpectAt(v[0], 120, 100, "outer start");
  ExpectAt(v[1], 100 + 20 * std::cos(q), 100 + 20 * std::sin(q), "outer end");
  ExpectAt(v[2], 100 + 15 * std::cos(q), 100 + 15 * std::sin(q), "inner end");
  ExpectAt(v[5], 115, 100, "inner start");
  ExpectAt(v[7], 100, 120, "second piece outer end");
  // The same point as the inner end of the first piece, so the two pieces join without a gap.
  ExpectAt(v[11], 100 + 15 * std::cos(q), 100 + 15 * std::sin(q), "second piece inner start");

  // Without pieces there is no angle step to divide into, so nothing is drawn.
  for (const int segments : {0, -1}) {
    backend.Clear();
    canvas.DrawArc(100, 100, 20, 5, 0, PI, segments, RED);
    EXPECT_TRUE(Drawn().empty()) << segments;
  }
}

TEST_F(ImmediateCanvasTest, RoundRectOutlineArcsSitInTheirCorners) {
  constexpr float X = 10, Y = 20, W = 100, H = 60, R = 12, T = 3;
  canvas.DrawRoundRectOutline(X, Y, W, H, R, RED, T);
  const std::vector<Vertex> v = Drawn();
  // Four bars and four arcs of eight pieces, six vertices each: 36 * 6 = 216.
  ASSERT_EQ(v.size(), (4u + 4u * 8u) * 6u);
  // After four bars come the arcs: top-left, top-right, bottom-left, bottom-right.
  struct Corner {
    float cx, cy, sx, sy;  // centre and the quadrant's direction
  };
  const Corner corners[] = {{X + R, Y + R, -1, -1},
                            {X + W - R, Y + R, 1, -1},
                            {X + R, Y + H - R, -1, 1},
                            {X + W - R, Y + H - R, 1, 1}};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 8 * 6; ++i) {
      // The bars take the first 24 vertices, and each arc takes the next 8 * 6 = 48.
      const Vertex& p = v[24 + k * 48 + i];
      const float dx = p.x - corners[k].cx;
      const float dy = p.y - corners[k].cy;
      // Multiplying by the quadrant's sign turns both directions into one test: in the top-left
      // corner sx is -1, so dx may not be positive. The tolerance is for arc ends, which lie
      // exactly on the axes.
      EXPECT_GE(dx * corners[k].sx, -1e-3f) << "corner " << k;
      EXPECT_GE(dy * corners[k].sy, -1e-3f) << "corner " << k;
      const float r = std::hypot(dx, dy);
      // Vertices lie on the outer rim at 12 or on the inner one at 9, with none in between.
      EXPECT_TRUE(std::fabs(r - R) < 1e-3f || std::fabs(r - (R - T)) < 1e-3f) << "corner " << k;
    }
  }
  // The top bar.
  ExpectAt(v[0], X + R, Y, "top bar");
  ExpectAt(v[2], X + W - R, Y + T, "top bar");
}

TEST_F(ImmediateCanvasTest, RectOutlineIsFourBarsTwoUnitsThick) {
  canvas.DrawRectOutline(10, 20, 50, 30, RED);
  const std::vector<Vertex> v = Drawn();
  ASSERT_EQ(v.size(), 24u);
  // The outline stays inside the rectangle: the bottom bar starts at 20 + 30 - 2 = 48 and the
  // right bar at 10 + 50 - 2 = 58. The side bars run the full height, so the corners are covered
  // twice.
  const std::pair<float, float> boxes[4][2] = {
      {{10, 20}, {60, 22}}, {{10, 48}, {60, 50}}, {{10, 20}, {12, 50}}, {{58, 20}, {60, 50}}};
  for (int k = 0; k < 4; ++k) {
    ExpectAt(v[6 * k], boxes[k][0].first, boxes[k][0].second, "bar top-left");
    ExpectAt(v[6 * k + 2], boxes[k][1].first, boxes[k][1].second, "bar bottom-right");
  }
}

TEST_F(ImmediateCanvasTest, ConsecutiveUntexturedPrimitivesReachTheBackendInOneCall) {
  canvas.FillRect(0, 0, 10, 10, RED);
  // The mode follows the latest kind of shape. Changing from quads to triangles does not flush,
  // because quads are stored as triangles too.
  EXPECT_EQ(canvas.GlMode(), ImmediateCanvas::MODE_QUADS);
  canvas.FillEllipse(50, 50, 5, 5, RED, 8);
  EXPECT_EQ(canvas.GlMode(), ImmediateCanvas::MODE_TRIANGLES);
  canvas.DrawLine({0, 0}, {10, 10}, 2, RED);
  canvas.FillRoundRect(0, 0, 40, 40, 6, RED);
  canvas.DrawArc(20, 20, 10, 2, 0, PI, 6, RED);
  EXPECT_TRUE(backend.triangleCalls.empty()) << "nothing is handed over before the flush";
  canvas.FlushBatch();
  EXPECT_EQ(canvas.GlMode(), ImmediateCanvas::MODE_NONE);
  ASSERT_EQ(backend.triangleCalls.size(), 1u);
  EXPECT_EQ(backend.triangleCalls[0].texture, 0);
  EXPECT_EQ(backend.triangleCalls[0].vertices.size(), 6u + 24u + 6u + (18u + 72u) + 36u);
  canvas.FlushBatch();
  EXPECT_EQ(backend.triangleCalls.size(), 1u) << "an empty flush hands over nothing";
}

TEST_F(ImmediateCanvasTest, TexturedQuadEndsTheBatchAndIsUpright) {
  const Color tint{1.0f, 0.5f, 0.25f, 0.75f};
  canvas.FillRect(0, 0, 10, 10, RED);
  canvas.FillCircle(5, 5, 3, RED, 6);
  canvas.DrawTexturedQuad(3, 20, 30, 40, 50, tint);
  EXPECT_EQ(canvas.GlMode(), ImmediateCanvas::MODE_NONE);
  canvas.FillRect(0, 0, 10, 10, RED);
  canvas.FlushBatch();

  // The pending shapes go out first, then the textured quad alone, then the rectangle drawn after
  // it. Keeping this order matters because later calls cover earlier ones.
  ASSERT_EQ(backend.triangleCalls.size(), 3u);
  EXPECT_EQ(backend.triangleCalls[0].texture, 0);
  EXPECT_EQ(backend.triangleCalls[0].vertices.size(), 6u + 18u);
  EXPECT_EQ(backend.triangleCalls[2].texture, 0);
  const auto& quad = backend.triangleCalls[1];
  EXPECT_EQ(quad.texture, 3);
  ASSERT_EQ(quad.vertices.size(), 6u);
  struct Corner {
    float x, y, u, v;
  };
  // The top edge of the image (v = 0 in the backend) lies at the smaller y.
  const Corner expected[] = {{20, 30, 0, 0}, {60, 30, 1, 0}, {60, 80, 1, 1},
                             {20, 30, 0, 0}, {60, 80, 1, 1}, {20, 80, 0, 1}};
  for (int i = 0; i < 6; ++i) {
    ExpectAt(quad.vertices[i], expected[i].x, expected[i].y, "textured corner");
    EXPECT_EQ(quad.vertices[i].u, expected[i].u);
    EXPECT_EQ(quad.vertices[i].v, expected[i].v);
    // The tint travels in the vertex colour, alpha included.
    EXPECT_EQ(quad.vertices[i].color, PackColor(tint));
  }
}

TEST_F(ImmediateCanvasTest, MissingTextureDrawsNothingButStillEndsTheBatch) {
  canvas.FillRect(0, 0, 10, 10, RED);
  canvas.DrawTexturedQuad(0, 20, 30, 40, 50, WHITE);
  EXPECT_EQ(canvas.GlMode(), ImmediateCanvas::MODE_NONE);
  // The single call is the rectangle that was pending. The batch ends even though texture 0 adds
  // nothing, so the canvas is left in the same state whether or not an image was loaded.
  ASSERT_EQ(backend.triangleCalls.size(), 1u);
  EXPECT_EQ(backend.triangleCalls[0].texture, 0);
  EXPECT_EQ(canvas.PendingVertexCount(), 0u);
}

TEST_F(ImmediateCanvasTest, OpaqueRectEndsTheBatchAndGoesToTheRectangleFill) {
  // The rectangle handed over is already in pixels: x = 2 * 5 + 150 = 160, y = 2 * 6 + 10 = 22,
  // and the size doubles to 40 by 60.
  canvas.SetProjection({2.0f, 150.0f, 10.0f});
  canvas.FillRect(0, 0, 10, 10, RED);
  canvas.FillOpaqueRect(5, 6, 20, 30, {0.2f, 0.4f, 0.6f, 1.0f});
  EXPECT_EQ(canvas.GlMode(), ImmediateCanvas::MODE_NONE);
  // Not fully opaque: blended like any rectangle, in the batch.
  canvas.FillOpaqueRect(0, 0, 10, 10, {0.2f, 0.4f, 0.6f, 0.5f});
  // The canvas is flushed first, because its remaining vertices have to reach the backend before
  // the backend flushes its own.
  canvas.FlushBatch();
  backend.Flush();

  using Kind = RecordingDrawBackend::CallKind;
  ASSERT_EQ(backend.calls.size(), 3u);
  EXPECT_EQ(backend.calls[0].kind, Kind::Batch) << "what was drawn before comes first";
  EXPECT_EQ(backend.calls[1].kind, Kind::OpaqueRect);
  EXPECT_EQ(backend.calls[2].kind, Kind::Batch);
  ASSERT_EQ(backend.opaqueRects.size(), 1u);
  const auto& rect = backend.opaqueRects[0];
  EXPECT_FLOAT_EQ(rect.x, 160);
  EXPECT_FLOAT_EQ(rect.y, 22);
  EXPECT_FLOAT_EQ(rect.w, 40);
  EXPECT_FLOAT_EQ(rect.h, 60);
  EXPECT_EQ(rect.color, PackColor({0.2f, 0.4f, 0.6f, 1.0f}));
  // The second batch holds the half-transparent rectangle alone; its alpha shows that it was
  // neither made opaque nor merged with the red one.
  EXPECT_EQ(backend.batches[1].vertices.size(), 6u);
  EXPECT_EQ(backend.batches[1].vertices[0].color.a, PackChannel(0.5f));
}

}  // namespace
}  // namespace cakeants
