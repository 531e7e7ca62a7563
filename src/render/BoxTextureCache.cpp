#include "render/BoxTextureCache.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "render/ImmediateCanvas.h"
#include "render/PictureBackend.h"

namespace cakeants {

namespace {

int WholePixels(float v) {
  return std::max(1, static_cast<int>(std::lround(v)));
}

// A colour being built up, premultiplied by its alpha.
struct Premultiplied {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // Puts a texel tinted by `tint` over what is there, as blending draws it.
  void Over(const std::uint8_t* texel, Color tint) {
    const float sa = static_cast<float>(texel[3]) / 255.0f * tint.a;
    if (sa <= 0.0f) return;
    const float keep = 1.0f - sa;
    r = static_cast<float>(texel[0]) / 255.0f * tint.r * sa + r * keep;
    g = static_cast<float>(texel[1]) / 255.0f * tint.g * sa + g * keep;
    b = static_cast<float>(texel[2]) / 255.0f * tint.b * sa + b * keep;
    a = sa + a * keep;
  }
};

// The texel of `image` stretched over [origin, origin + length) pixels that
// pixel `p`'s centre falls on; null outside.
const std::uint8_t* Sample(const Image& image, float originX, float originY, float lengthX, float lengthY,
                           int px, int py) {
  if (image.Empty()) return nullptr;
  const float u = (static_cast<float>(px) + 0.5f - originX) / lengthX;
  const float v = (static_cast<float>(py) + 0.5f - originY) / lengthY;
  if (u < 0.0f || v < 0.0f || u >= 1.0f || v >= 1.0f) return nullptr;
  const int tx = std::min(static_cast<int>(u * static_cast<float>(image.width)), image.width - 1);
  const int ty = std::min(static_cast<int>(v * static_cast<float>(image.height)), image.height - 1);
  return image.Pixel(tx, ty);
}

}  // namespace

void BoxTextureCache::ComposeSlotFrame(Color fill, Color outline, float s, Image& out) {
  out.Resize(static_cast<int>(std::ceil(SLOT_W * s)), static_cast<int>(std::ceil(SLOT_H * s)));
  PictureBackend target(out);
  ImmediateCanvas canvas(target);
  canvas.SetProjection({s, 0.0f, 0.0f});
  // The fill's three rectangles without its corner fans: at this faintness
  // the software renderer's blended fans add next to nothing on screen, and
  // here they would show where they overlap the rectangles.
  constexpr float r = SLOT_RADIUS;
  canvas.FillRect(r, 0.0f, SLOT_W - 2.0f * r, SLOT_H, fill);
  canvas.FillRect(0.0f, r, r, SLOT_H - 2.0f * r, fill);
  canvas.FillRect(SLOT_W - r, r, r, SLOT_H - 2.0f * r, fill);
  canvas.DrawRoundRectOutline(0.0f, 0.0f, SLOT_W, SLOT_H, SLOT_RADIUS, outline, SLOT_OUTLINE);
  canvas.FlushBatch();
}

BoxTextureCache::BoxTextureCache(DrawBackend& drawBackend)
    : backend(drawBackend), pictures(drawBackend, MAX_PICTURES) {}

bool BoxTextureCache::HaveImages() {
  if (images == Images::NotLoaded) {
    images = backend.LoadTextureImage(BOX_IMAGE, box) && !box.Empty() ? Images::Loaded : Images::Missing;
    if (images == Images::Loaded) {
      // Either may be missing; the picture then goes without it, as the
      // drawing from the loaded textures does.
      if (!backend.LoadTextureImage(HIGHLIGHT_IMAGE, highlight)) highlight = Image{};
      if (!backend.LoadTextureImage(ICON_IMAGE, icon)) icon = Image{};
    }
  }
  return images == Images::Loaded;
}

const BoxTextureCache::Picture* BoxTextureCache::Find(const BoxLook& look, float pixelsPerUnit) {
  if (!(pixelsPerUnit > 0.0f) || !HaveImages()) return nullptr;
  Key key{Kind::Box, PackColor(look.Body), PackColor(look.Icon), look.Shadow};
  if (key.icon.a == 0) key.icon = {0, 0, 0, 0};
  return pictures.Find(key, pixelsPerUnit, [&](Image& out) {
    // Made from the packed tints, so equal keys give equal pictures
    // whatever float colours they came from.
    const BoxLook packed{UnpackColor(key.body), UnpackColor(key.icon), key.shadow};
    Compose(packed, pixelsPerUnit, box, highlight, icon, out);
  });
}

const BoxTextureCache::Picture* BoxTextureCache::FindSlotFrame(Color fill, Color outline,
                                                               float pixelsPerUnit) {
  if (!(pixelsPerUnit > 0.0f) || !HaveImages()) return nullptr;
  const Key key{Kind::SlotFrame, PackColor(fill), PackColor(outline), false};
  return pictures.Find(key, pixelsPerUnit, [&](Image& out) {
    ComposeSlotFrame(UnpackColor(key.body), UnpackColor(key.icon), pixelsPerUnit, out);
  });
}

void BoxTextureCache::Compose(const BoxLook& look, float s, const Image& box, const Image& highlight,
                              const Image& icon, Image& out) {
  const float boxW = static_cast<float>(WholePixels(BOX_W * s));
  const float boxH = static_cast<float>(WholePixels(BOX_H * s));
  const int shadow = look.Shadow ? WholePixels(SHADOW_OFFSET * s) : 0;
  const int w = static_cast<int>(boxW) + shadow;
  const int h = static_cast<int>(boxH) + shadow;
  // Resize keeps the buffer, so making pictures of one size allocates once.
  out.Resize(w, h);
  const bool withIcon = look.Icon.a > 0.0f && !icon.Empty();
  const float iconX = ICON_X * s;
  const float iconY = ICON_Y * s;
  const float iconSize = ICON_SIZE * s;
  const float shadowAt = static_cast<float>(shadow);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Premultiplied c;
      if (shadow > 0) {
        if (const std::uint8_t* t = Sample(box, shadowAt, shadowAt, boxW, boxH, x, y)) c.Over(t, SHADOW_TINT);
      }
      if (const std::uint8_t* t = Sample(box, 0.0f, 0.0f, boxW, boxH, x, y)) c.Over(t, look.Body);
      if (const std::uint8_t* t = Sample(highlight, 0.0f, 0.0f, boxW, boxH, x, y)) c.Over(t, WHITE);
      if (withIcon) {
        if (const std::uint8_t* t = Sample(icon, iconX, iconY, iconSize, iconSize, x, y))
          c.Over(t, look.Icon);
      }
      std::uint8_t* p = out.Pixel(x, y);
      if (c.a <= 0.0f) {
        p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      // Stored unpremultiplied, as blending expects it.
      p[0] = PackChannel(c.r / c.a);
      p[1] = PackChannel(c.g / c.a);
      p[2] = PackChannel(c.b / c.a);
      p[3] = PackChannel(c.a);
    }
  }
}

}  // namespace cakeants
