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

}  // namespace cakeants
