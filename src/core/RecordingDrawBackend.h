// A DrawBackend that draws nothing and records every call, for tests of the
// renderer and the screens: triangles grouped into the batches a real backend
// would send, opaque rectangles, texts with their style, clip changes and
// texture loads. Texts measure as sizePx * 0.5 per character by sizePx high.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/DrawBackend.h"

namespace cakeants {

class RecordingDrawBackend : public DrawBackend {
 public:
  struct Batch {
    TextureId texture = 0;
    std::vector<Vertex> vertices;
  };
  struct TextCall {
    std::string text;
    float cx = 0.0f;
    float cy = 0.0f;
    TextStyle style;
  };
  struct OpaqueRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    VertexColor color;
  };
  enum class CallKind { Batch, Text, Clip, OpaqueRect };
  struct Call {
    CallKind kind = CallKind::Batch;
    int index = 0;  // into batches, texts, clips or opaqueRects
  };

  RecordingDrawBackend(int width = 1080, int height = 2340) : width(width), height(height) {}

  int ScreenWidth() const override { return width; }
  int ScreenHeight() const override { return height; }
  void DrawTriangles(std::span<const Vertex> vertices, TextureId texture = 0) override;
  void FillOpaqueRect(float x, float y, float w, float h, VertexColor color) override;
  void Flush() override;
  void SetClipRect(const PixelRect& rect) override;
  void ClearClipRect() override;
  TextureId LoadTexture(std::string_view name) override;
  bool LoadTextureImage(std::string_view name, Image& image) override;
  bool TextureSize(TextureId texture, int& w, int& h) const override;
  TextureId CreateTexture(const Image& image) override;
  bool UpdateTexture(TextureId texture, const Image& image) override;
  void ReleaseTexture(TextureId texture) override;
  void DrawText(std::string_view text, float cx, float cy, const TextStyle& style) override;
  void MeasureText(std::string_view text, const TextStyle& style, int& w, int& h) override;
  bool HasFont(std::string_view font) override;

  void SetScreenSize(int w, int h) {
    width = w;
    height = h;
  }
  // Textures that "exist"; others load as 0. Each is 64 x 64.
  std::set<std::string, std::less<>> availableTextures;
  // The pixels LoadTextureImage gives, by name; none unless a test puts them.
  std::map<std::string, Image, std::less<>> textureImages;
  std::set<std::string, std::less<>> availableFonts{"OpenSans", "OpenSansRegular", "LilitaOne"};

  // Everything recorded since the last Clear, in order; the open batch counts
  // once flushed.
  std::vector<Batch> batches;
  std::vector<TextCall> texts;
  std::vector<PixelRect> clips;  // {0,0,0,0}: cleared
  std::vector<OpaqueRect> opaqueRects;
  std::vector<Call> calls;
  std::vector<std::string> loadedTextures;  // names in load order
  // Textures made from images: id - CREATED_TEXTURE_BASE indexes this; a
  // released one keeps its place with live false.
  static constexpr TextureId CREATED_TEXTURE_BASE = 10000;
  struct CreatedTexture {
    Image image;
    bool live = true;
  };
  std::vector<CreatedTexture> createdTextures;

  // All vertices drawn, in order, flushed or not.
  std::vector<Vertex> AllVertices() const;
  int TriangleCount() const;
  void Clear();

 private:
  void CloseBatch();
  CreatedTexture* Created(TextureId texture);
  int width = 0;
  int height = 0;
  bool batchOpen = false;
  Batch open;
};

}  // namespace cakeants
