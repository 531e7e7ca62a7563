/*
 * Records drawing calls in memory instead of drawing them. Triangles gather in an open batch,
 * which is closed when the texture changes or another kind of drawing or clip call comes. The
 * calls list keeps the order across all kinds, each entry pairing a kind with an index into that
 * kind's own list. Texture ids come from two ranges: named textures count from 1, created ones
 * from CREATED_TEXTURE_BASE.
 */
#include "core/RecordingDrawBackend.h"

#include <algorithm>

namespace cakeants {

void RecordingDrawBackend::CloseBatch() {
  if (!batchOpen) return;
  batchOpen = false;
  if (open.vertices.empty()) return;
  // The index is taken before the push, so it is the slot the batch is about to fill.
  calls.push_back({CallKind::Batch, static_cast<int>(batches.size())});
  batches.push_back(std::move(open));
  // A moved-from batch has unspecified contents, so it is replaced by a fresh one.
  open = {};
}

void RecordingDrawBackend::DrawTriangles(std::span<const Vertex> vertices, TextureId texture) {
  if (vertices.empty()) return;
  // Only neighbouring calls merge: textures 1, 1, 2, 1 give three batches, which keeps the drawing
  // order.
  if (batchOpen && open.texture != texture) CloseBatch();
  if (!batchOpen) {
    batchOpen = true;
    open.texture = texture;
    open.vertices.clear();
  }
  open.vertices.insert(open.vertices.end(), vertices.begin(), vertices.end());
}

void RecordingDrawBackend::FillOpaqueRect(float x, float y, float w, float h, VertexColor color) {
  // Closing first puts the earlier triangles ahead of the rectangle in calls.
  CloseBatch();
  color.a = 255;
  calls.push_back({CallKind::OpaqueRect, static_cast<int>(opaqueRects.size())});
  opaqueRects.push_back({x, y, w, h, color});
}

void RecordingDrawBackend::Flush() {
  CloseBatch();
}

void RecordingDrawBackend::SetClipRect(const PixelRect& rect) {
  CloseBatch();
  calls.push_back({CallKind::Clip, static_cast<int>(clips.size())});
  clips.push_back(rect);
}

void RecordingDrawBackend::ClearClipRect() {
  // Clearing shows up in the record as a Clip call with a default rectangle.
  SetClipRect({});
}

TextureId RecordingDrawBackend::LoadTexture(std::string_view name) {
  // Noted before the lookup, so unknown and repeated names are recorded too.
  loadedTextures.emplace_back(name);
  if (availableTextures.find(name) == availableTextures.end()) return 0;
  // The id is the name's position plus one, so adding names later can shift ids already handed
  // out.
  return static_cast<TextureId>(std::distance(availableTextures.begin(), availableTextures.find(name)) + 1);
}

bool RecordingDrawBackend::LoadTextureImage(std::string_view name, Image& image) {
  const auto it = textureImages.find(name);
  if (it == textureImages.end()) return false;
  image = it->second;
  return true;
}

// Released slots stay in the vector, so an old id gives null and is not reused. The pointer holds
// only until the next CreateTexture.
RecordingDrawBackend::CreatedTexture* RecordingDrawBackend::Created(TextureId texture) {
  const long index = static_cast<long>(texture) - CREATED_TEXTURE_BASE;
  if (index < 0 || index >= static_cast<long>(createdTextures.size())) return nullptr;
  CreatedTexture& t = createdTextures[static_cast<std::size_t>(index)];
  return t.live ? &t : nullptr;
}

TextureId RecordingDrawBackend::CreateTexture(const Image& image) {
  if (image.Empty()) return 0;
  createdTextures.push_back({image, true});
  return CREATED_TEXTURE_BASE + static_cast<TextureId>(createdTextures.size()) - 1;
}

bool RecordingDrawBackend::UpdateTexture(TextureId texture, const Image& image) {
  CreatedTexture* t = Created(texture);
  // A different size is refused and the old picture stays.
  if (!t || t->image.width != image.width || t->image.height != image.height) return false;
  t->image = image;
  return true;
}

void RecordingDrawBackend::ReleaseTexture(TextureId texture) {
  if (CreatedTexture* t = Created(texture)) {
    t->live = false;
    t->image = Image{};
  }
}

bool RecordingDrawBackend::TextureSize(TextureId texture, int& w, int& h) const {
  if (texture >= CREATED_TEXTURE_BASE) {
    const auto index = static_cast<std::size_t>(texture - CREATED_TEXTURE_BASE);
    if (index >= createdTextures.size() || !createdTextures[index].live) return false;
    w = createdTextures[index].image.width;
    h = createdTextures[index].image.height;
    return true;
  }
  if (texture <= 0 || texture > static_cast<TextureId>(availableTextures.size())) return false;
  // Named textures have no stored size here, so each known one reports 64 x 64.
  w = 64;
  h = 64;
  return true;
}

void RecordingDrawBackend::DrawText(std::string_view text, float cx, float cy, const TextStyle& style) {
  CloseBatch();
  calls.push_back({CallKind::Text, static_cast<int>(texts.size())});
  texts.push_back({std::string(text), cx, cy, style});
}

void RecordingDrawBackend::MeasureText(std::string_view text, const TextStyle& style, int& w, int& h) {
  // Each byte counts as half the text size: 4 bytes at 20 px measure 40 by 20. A multi-byte UTF-8
  // character therefore counts more than once.
  w = static_cast<int>(text.size()) * style.sizePx / 2;
  h = style.sizePx;
}

bool RecordingDrawBackend::HasFont(std::string_view font) {
  return availableFonts.find(font) != availableFonts.end();
}

std::vector<Vertex> RecordingDrawBackend::AllVertices() const {
  std::vector<Vertex> all;
  for (const Batch& b : batches) all.insert(all.end(), b.vertices.begin(), b.vertices.end());
  // The open batch is included, so no Flush is needed before asking.
  if (batchOpen) all.insert(all.end(), open.vertices.begin(), open.vertices.end());
  return all;
}

int RecordingDrawBackend::TriangleCount() const {
  return static_cast<int>(AllVertices().size() / 3);
}

// Created textures and the available names, images and fonts are kept, so texture ids stay valid
// afterwards.
void RecordingDrawBackend::Clear() {
  batches.clear();
  texts.clear();
  clips.clear();
  opaqueRects.clear();
  calls.clear();
  loadedTextures.clear();
  batchOpen = false;
  open = {};
}

}  // namespace cakeants
