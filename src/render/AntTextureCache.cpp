/*
 * Builds an ant out of ellipses, circles and lines and turns that drawing into textures cached by
 * look. Find rounds the angle and the swing to steps, packs the colours into a key and hands the
 * picture cache a maker that runs Compose. Compose turns the steps back into an angle and a swing
 * and runs DrawShapes on a canvas that paints into an image, so pictures and directly drawn ants
 * share one set of shapes. The step functions come in pairs that must stay each other's inverse,
 * or a picture would no longer match its key.
 */
#include "render/AntTextureCache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/BoxTextureCache.h"
#include "render/ImmediateCanvas.h"
#include "render/PictureBackend.h"

namespace cakeants {

namespace {

constexpr float TURN = 2.0f * std::numbers::pi_v<float>;

// Places the ant's own units (x right, y towards its tail) on the canvas.
struct AntFrame {
  float x = 0.0f;
  float y = 0.0f;
  float s = 1.0f;
  float cosT = 1.0f;
  float sinT = 0.0f;

  Vec2 operator()(float lx, float ly) const {
    // Turns first, then scales, then moves. With y pointing down, a positive angle turns
    // clockwise: at a quarter turn the head at (0, -9) lands at (9, 0), to the right.
    return {x + s * (lx * cosT - ly * sinT), y + s * (lx * sinT + ly * cosT)};
  }
};

}  // namespace

void AntTextureCache::DrawShapes(ImmediateCanvas& r, float x, float y, float s, float theta, float w,
                                 Color fill, Color dark) {
  AntFrame f;
  f.x = x;
  f.y = y;
  f.s = s;
  f.cosT = std::cos(theta);
  f.sinT = std::sin(theta);
  const Color outline{0.4f * dark.r, 0.4f * dark.g, 0.4f * dark.b, 1.0f};
  const auto legs = [&](float thickness, Color c) {
    for (const float side : {-1.0f, 1.0f}) {
      for (int j = 0; j < 3; ++j) {
        const float y0 = 5.0f * static_cast<float>(j) - 4.0f;
        // The middle leg swings against the other two. At w = 0.3 the outer legs' tips move by 2.4
        // units and the middle one's by -2.4.
        const float swing = (j == 1 ? -8.0f : 8.0f) * w;
        r.DrawLine(f(4.0f * side, y0), f(10.0f * side, y0 + swing), thickness * s, c);
      }
    }
  };
  const auto antennae = [&](float thickness, Color c) {
    r.DrawCurvedLine(f(-2.0f, -13.0f), f(-6.0f, -19.0f), f(-8.0f, -18.0f), thickness * s, c, 3);
    r.DrawCurvedLine(f(2.0f, -13.0f), f(6.0f, -19.0f), f(8.0f, -18.0f), thickness * s, c, 3);
  };
  const auto circle = [&](float lx, float ly, float radius, Color c, int segments) {
    const Vec2 p = f(lx, ly);
    r.FillCircle(p.x, p.y, radius * s, c, segments);
  };
  const auto ellipse = [&](float lx, float ly, float rx, float ry, Color c) {
    const Vec2 p = f(lx, ly);
    r.FillEllipseRotated(p.x, p.y, rx * s, ry * s, theta, 16, c);
  };

  // Outline pass: a dark silhouette slightly larger than the body.
  ellipse(0.0f, 8.0f, 7.5f, 8.5f, outline);
  ellipse(0.0f, 0.0f, 6.5f, 8.5f, outline);
  circle(0.0f, -9.0f, 6.0f, outline, 16);
  // Lines are 3 units thicker than in the fill pass, which adds 1.5 on each side, the same rim as
  // the 1.5 added to the radii. The whole silhouette goes down before any fill, so no part's rim
  // cuts across another part.
  legs(4.2f, outline);
  antennae(4.0f, outline);
  circle(-8.0f, -18.0f, 2.7f, outline, 6);
  circle(8.0f, -18.0f, 2.7f, outline, 6);

  // Fill pass.
  ellipse(0.0f, 8.0f, 6.0f, 7.0f, fill);
  ellipse(0.0f, 0.0f, 5.0f, 7.0f, dark);
  legs(1.2f, dark);
  circle(0.0f, -9.0f, 4.5f, dark, 16);
  circle(-2.0f, -10.0f, 1.5f, WHITE, 6);
  circle(2.0f, -10.0f, 1.5f, WHITE, 6);
  circle(-2.0f, -10.5f, 0.8f, outline, 6);
  circle(2.0f, -10.5f, 0.8f, outline, 6);
  antennae(1.0f, dark);
  circle(-8.0f, -18.0f, 1.2f, fill, 6);
  circle(8.0f, -18.0f, 1.2f, fill, 6);
}

int AntTextureCache::FacingOf(float angle) {
  if (!std::isfinite(angle)) return 0;
  const long step = std::lround(angle / TURN * static_cast<float>(FACINGS));
  // The remainder keeps the sign of `step`, hence the second wrap: a quarter turn to the left
  // gives -16, then 48. An angle that rounds up to 64 becomes 0 again.
  return static_cast<int>(((step % FACINGS) + FACINGS) % FACINGS);
}

float AntTextureCache::FacingAngle(int facing) {
  return static_cast<float>(facing) * TURN / static_cast<float>(FACINGS);
}

int AntTextureCache::PoseOf(float swing) {
  if (!std::isfinite(swing)) return POSES / 2;
  // Maps -MAX_SWING..MAX_SWING onto 0..6: a swing of 0 gives 3, and 0.1 gives 4, which PoseSwing
  // turns back into 0.1. Larger swings clamp to the end poses.
  const long step = std::lround((swing / MAX_SWING + 1.0f) * static_cast<float>(POSES - 1) / 2.0f);
  return static_cast<int>(std::clamp(step, 0L, static_cast<long>(POSES - 1)));
}

float AntTextureCache::PoseSwing(int pose) {
  return (2.0f * static_cast<float>(pose) / static_cast<float>(POSES - 1) - 1.0f) * MAX_SWING;
}

AntTextureCache::AntTextureCache(DrawBackend& drawBackend)
    : backend(drawBackend), pictures(drawBackend, MAX_PICTURES) {}

bool AntTextureCache::HaveImages() {
  // Pictures only where the backend gives images, as for the boxes: one that
  // only records keeps seeing the shapes.
  if (images == Images::NotLoaded) {
    // The pixels are thrown away; only whether they could be had matters, and the answer is kept
    // so the backend is asked once.
    Image probe;
    images = backend.LoadTextureImage(BoxTextureCache::BOX_IMAGE, probe) && !probe.Empty() ? Images::Loaded
                                                                                           : Images::Missing;
  }
  return images == Images::Loaded;
}

void AntTextureCache::Compose(Color fill, Color dark, int facing, int pose, float s, Image& out) {
  // Even, so the ant's centre falls on a pixel corner.
  const int size = 2 * static_cast<int>(std::ceil(REACH * s + 1.0f));
  out.Resize(size, size);
  PictureBackend target(out);
  ImmediateCanvas canvas(target);
  const float half = static_cast<float>(size / 2);
  // Puts the ant's origin at the picture's centre and leaves the scaling to the projection, so the
  // shapes are drawn at scale 1. At s = 1.5 the picture is 74 pixels wide and the centre is at 37.
  canvas.SetProjection({s, half, half});
  DrawShapes(canvas, 0.0f, 0.0f, 1.0f, FacingAngle(facing), PoseSwing(pose), fill, dark);
  canvas.FlushBatch();
}

const AntTextureCache::Picture* AntTextureCache::Find(Color fill, Color dark, float angle, float swing,
                                                      float pixelsPerUnit) {
  // Written as a negated test so that a NaN scale is turned away too.
  if (!(pixelsPerUnit > 0.0f) || !HaveImages()) return nullptr;
  const Key key{PackColor(fill), PackColor(dark), static_cast<std::uint8_t>(FacingOf(angle)),
                static_cast<std::uint8_t>(PoseOf(swing))};
  return pictures.Find(key, pixelsPerUnit, [&](Image& out) {
    // Made from the packed colours, so equal keys give equal pictures.
    Compose(UnpackColor(key.fill), UnpackColor(key.dark), key.facing, key.pose, pixelsPerUnit, out);
  });
}

}  // namespace cakeants
