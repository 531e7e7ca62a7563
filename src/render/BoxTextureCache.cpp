#include "render/BoxTextureCache.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "render/ImmediateCanvas.h"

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

// A backend that draws the canvas's untextured triangles into an image,
// blending as the screen does, and ignores everything else. A pixel is
// covered when its centre lies inside; a centre on an edge goes to one of
// the two triangles that share it.
class PictureBackend final : public DrawBackend {
 public:
  explicit PictureBackend(Image& target) : image(target) {}
  int ScreenWidth() const override { return image.width; }
  int ScreenHeight() const override { return image.height; }
  void DrawTriangles(std::span<const Vertex> v, TextureId texture) override {
    if (texture != 0) return;
    for (std::size_t i = 0; i + 3 <= v.size(); i += 3) Fill(v[i], v[i + 1], v[i + 2]);
  }
  void Flush() override {}
  void SetClipRect(const PixelRect&) override {}
  void ClearClipRect() override {}
  TextureId LoadTexture(std::string_view) override { return 0; }
  bool TextureSize(TextureId, int&, int&) const override { return false; }
  TextureId CreateTexture(const Image&) override { return 0; }
  bool UpdateTexture(TextureId, const Image&) override { return false; }
  void ReleaseTexture(TextureId) override {}
  void DrawText(std::string_view, float, float, const TextStyle&) override {}
  void MeasureText(std::string_view, const TextStyle&, int& w, int& h) override { w = h = 0; }
  bool HasFont(std::string_view) override { return false; }

 private:
  static float Edge(const Vertex& a, const Vertex& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
  }
  // Whether a centre exactly on the edge a -> b counts; the same edge walked
  // the other way (by the neighbouring triangle) gives the opposite answer.
  static bool TakesTies(const Vertex& a, const Vertex& b) { return b.y < a.y || (b.y == a.y && b.x > a.x); }

  void Fill(const Vertex& a, const Vertex& b0, const Vertex& c0) {
    const float area = Edge(a, b0, c0.x, c0.y);
    if (area == 0.0f || c0.color.a == 0) return;
    // Wound one way, so inside is where every edge function is positive.
    const Vertex& b = area > 0.0f ? b0 : c0;
    const Vertex& c = area > 0.0f ? c0 : b0;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int x1 = std::min(image.width, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y1 = std::min(image.height, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    const bool tieAB = TakesTies(a, b), tieBC = TakesTies(b, c), tieCA = TakesTies(c, a);
    const auto in = [](float e, bool tie) { return e > 0.0f || (e == 0.0f && tie); };
    const VertexColor col = a.color;
    const float sa = static_cast<float>(col.a) / 255.0f;
    for (int y = y0; y < y1; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      for (int x = x0; x < x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        if (!in(Edge(a, b, px, py), tieAB) || !in(Edge(b, c, px, py), tieBC) ||
            !in(Edge(c, a, px, py), tieCA))
          continue;
        std::uint8_t* p = image.Pixel(x, y);
        const float da = static_cast<float>(p[3]) / 255.0f * (1.0f - sa);
        const float oa = sa + da;
        const auto mix = [&](std::uint8_t s, std::uint8_t d) {
          return PackChannel((static_cast<float>(s) * sa + static_cast<float>(d) * da) / (255.0f * oa));
        };
        p[0] = mix(col.r, p[0]);
        p[1] = mix(col.g, p[1]);
        p[2] = mix(col.b, p[2]);
        p[3] = PackChannel(oa);
      }
    }
  }

  Image& image;
};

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

BoxTextureCache::BoxTextureCache(DrawBackend& drawBackend) : backend(drawBackend) {
  entries.reserve(MAX_PICTURES);
}

BoxTextureCache::~BoxTextureCache() {
  Clear();
}

void BoxTextureCache::Clear() {
  for (const Entry& e : entries) backend.ReleaseTexture(e.picture.Texture);
  entries.clear();
}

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
  Key key{Kind::Box, PackColor(look.Body), PackColor(look.Icon), look.Shadow};
  if (key.icon.a == 0) key.icon = {0, 0, 0, 0};
  return FindOrMake(key, pixelsPerUnit, [&] {
    // Made from the packed tints, so equal keys give equal pictures
    // whatever float colours they came from.
    const BoxLook packed{UnpackColor(key.body), UnpackColor(key.icon), key.shadow};
    Compose(packed, pixelsPerUnit, box, highlight, icon, scratch);
  });
}

const BoxTextureCache::Picture* BoxTextureCache::FindSlotFrame(Color fill, Color outline,
                                                               float pixelsPerUnit) {
  const Key key{Kind::SlotFrame, PackColor(fill), PackColor(outline), false};
  return FindOrMake(key, pixelsPerUnit, [&] {
    ComposeSlotFrame(UnpackColor(key.body), UnpackColor(key.icon), pixelsPerUnit, scratch);
  });
}

template <typename ComposeInto>
const BoxTextureCache::Picture* BoxTextureCache::FindOrMake(const Key& key, float pixelsPerUnit,
                                                            ComposeInto&& compose) {
  if (!(pixelsPerUnit > 0.0f) || !HaveImages()) return nullptr;
  if (pixelsPerUnit != scale) {
    Clear();
    scale = pixelsPerUnit;
  }
  ++uses;
  for (Entry& e : entries) {
    if (e.key == key) {
      e.lastUse = uses;
      return &e.picture;
    }
  }
  compose();
  const TextureId texture = backend.CreateTexture(scratch);
  if (texture == 0) return nullptr;
  if (entries.size() >= MAX_PICTURES) {
    const auto oldest = std::min_element(
        entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    backend.ReleaseTexture(oldest->picture.Texture);
    entries.erase(oldest);
  }
  Entry& e = entries.emplace_back();
  e.key = key;
  e.picture = {texture, scratch.width, scratch.height};
  e.lastUse = uses;
  return &e.picture;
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
