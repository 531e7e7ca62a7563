// A drawing backend that blends the canvas's untextured triangles into an
// image as the screen would, for pictures composed once and then drawn as one
// quad (the box and ant pictures). Ignores textures and text.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/Color.h"
#include "core/DrawBackend.h"
#include "core/Image.h"

namespace cakeants {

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
  // Positions in 1/256 pixel, so that a centre on an edge shared by two
  // triangles is found on it exactly by both and goes to one of them.
  struct Fixed {
    std::int64_t x = 0;
    std::int64_t y = 0;
  };
  static constexpr float SUBPIXELS = 256.0f;
  static Fixed Snap(const Vertex& v) {
    return {static_cast<std::int64_t>(std::lround(v.x * SUBPIXELS)),
            static_cast<std::int64_t>(std::lround(v.y * SUBPIXELS))};
  }
  static std::int64_t Edge(Fixed a, Fixed b, std::int64_t px, std::int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
  }
  // Whether a centre exactly on the edge a -> b counts; the same edge walked
  // the other way (by the neighbouring triangle) gives the opposite answer.
  static bool TakesTies(Fixed a, Fixed b) { return b.y < a.y || (b.y == a.y && b.x > a.x); }

  // Pictures are small: a triangle reaching further than this (pixels) is
  // left out rather than overflow the fixed-point sums.
  static constexpr float MAX_REACH = 65536.0f;
  static bool Near(float v) { return std::fabs(v) <= MAX_REACH; }

  void Fill(const Vertex& va, const Vertex& vb, const Vertex& vc) {
    if (!Near(va.x) || !Near(va.y) || !Near(vb.x) || !Near(vb.y) || !Near(vc.x) || !Near(vc.y)) return;
    const Fixed a = Snap(va), b0 = Snap(vb), c0 = Snap(vc);
    const std::int64_t area = Edge(a, b0, c0.x, c0.y);
    if (area == 0 || vc.color.a == 0) return;
    // Wound one way, so inside is where every edge function is positive.
    const Fixed b = area > 0 ? b0 : c0;
    const Fixed c = area > 0 ? c0 : b0;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({va.x, vb.x, vc.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({va.y, vb.y, vc.y}))));
    const int x1 = std::min(image.width, static_cast<int>(std::ceil(std::max({va.x, vb.x, vc.x}))));
    const int y1 = std::min(image.height, static_cast<int>(std::ceil(std::max({va.y, vb.y, vc.y}))));
    const bool tieAB = TakesTies(a, b), tieBC = TakesTies(b, c), tieCA = TakesTies(c, a);
    const auto in = [](std::int64_t e, bool tie) { return e > 0 || (e == 0 && tie); };
    const VertexColor col = va.color;
    const float sa = static_cast<float>(col.a) / 255.0f;
    constexpr std::int64_t unit = static_cast<std::int64_t>(SUBPIXELS);
    for (int y = y0; y < y1; ++y) {
      const std::int64_t py = y * unit + unit / 2;
      for (int x = x0; x < x1; ++x) {
        const std::int64_t px = x * unit + unit / 2;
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

}  // namespace cakeants
