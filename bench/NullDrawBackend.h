// A drawing backend for the benchmarks: counts what it is handed and draws
// nothing, so a benchmark measures only the building of the geometry.
#pragma once

#include <benchmark/benchmark.h>

#include "core/DrawBackend.h"

namespace cakeants {

class NullDrawBackend : public DrawBackend {
 public:
  // With `texturesExist`, every texture and font "loads", so the textured
  // forms of what is drawn are measured.
  explicit NullDrawBackend(bool texturesExist = false) : withTextures(texturesExist) {}

  int ScreenWidth() const override { return 1080; }
  int ScreenHeight() const override { return 2340; }
  void DrawTriangles(std::span<const Vertex> vertices, TextureId) override {
    vertexCount += vertices.size();
    benchmark::DoNotOptimize(vertices.data());
  }
  void Flush() override {}
  void SetClipRect(const PixelRect&) override {}
  void ClearClipRect() override {}
  TextureId LoadTexture(std::string_view) override { return withTextures ? ++nextTexture : 0; }
  bool TextureSize(TextureId, int& w, int& h) const override {
    w = h = 64;
    return withTextures;
  }
  TextureId CreateTexture(const Image&) override { return ++nextTexture; }
  bool UpdateTexture(TextureId, const Image&) override { return true; }
  void ReleaseTexture(TextureId) override {}
  void DrawText(std::string_view, float, float, const TextStyle&) override {}
  void MeasureText(std::string_view, const TextStyle&, int& w, int& h) override { w = h = 0; }
  bool HasFont(std::string_view) override { return withTextures; }

  std::size_t vertexCount = 0;

 private:
  bool withTextures = false;
  TextureId nextTexture = 0;
};

}  // namespace cakeants
