/*
 * Draws triangles, rectangles and texts through an SDL renderer in the order they are asked for.
 * Short triangle lists wait in a batch of one texture; long lists, texts, opaque rectangles, clip
 * changes and changes to the batched texture flush it before they act. Submit then picks the
 * route: SDL geometry, copied pictures, or, for untextured triangles on the software renderer, a
 * split into runs of rectangles and of other triangles. Rectangle runs are written into the target
 * surface when that is possible and go through SDL otherwise. Drawing belongs between BeginFrame
 * and EndFrame, and blending stays switched on between calls.
 */
#include "platform/SdlDrawBackend.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/Log.h"
#include "platform/SdlGeometry.h"

namespace cakeants {
namespace {

Uint8 ToByte(float v) {
  return PackChannel(v);
}

// A renderer whose info cannot be read counts as not software, which keeps the software-only
// routes off.
bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

// Members are initialised in declaration order, so texts copies dataDir before textures moves it
// away. BeginFrame runs here so that the screen size is known before the first frame.
SdlDrawBackend::SdlDrawBackend(SDL_Renderer* r, std::string dataDir)
    : renderer(r),
      software(IsSoftwareRenderer(r)),
      texts(r, dataDir),
      textures(r, std::move(dataDir), software),
      pictures(r) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  BeginFrame();
}

SdlDrawBackend::~SdlDrawBackend() = default;

// The frame number is what DrawText passes to the text cache and EndFrame ages it by, so it must
// advance once a frame.
void SdlDrawBackend::BeginFrame() {
  ++frame;
  stats = {};
  int w = 0, h = 0;
  // When the query fails, the size of the frame before is kept.
  if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0) {
    screenWidth = w;
    screenHeight = h;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SdlDrawBackend::EndFrame() {
  Flush();
  texts.DropUnused(frame);
}

void SdlDrawBackend::DrawTriangles(std::span<const Vertex> vertices, TextureId texture) {
  // SDL draws whole triangles only.
  const std::size_t count = vertices.size() - vertices.size() % 3;
  // Leftover vertices are cut off: a list of 8 counts as 6, a list of 2 as none.
  if (count == 0) return;
  if (!batch.empty() && texture != batchTexture) Flush();
  // The batch goes out first even when it has the same texture, because its triangles were asked
  // for earlier and must lie underneath.
  if (count >= DIRECT_VERTICES) {
    Flush();
    Submit(vertices.first(count), texture);
    return;
  }
  batchTexture = texture;
  batch.insert(batch.end(), vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(count));
}

void SdlDrawBackend::SetSoftwareTarget(SDL_Surface* surface) {
  // Rectangles still in the batch belong to the old target, so they are drawn before it changes.
  Flush();
  // Only a surface of four 8-bit channels is filled directly; others go
  // through SDL.
  softwareTarget = software && surface != nullptr && surface->format->BytesPerPixel == 4 &&
                           surface->format->Amask != 0 && surface->format->Rloss == 0 &&
                           surface->format->Gloss == 0 && surface->format->Bloss == 0 &&
                           surface->format->Aloss == 0
                       ? surface
                       : nullptr;
}

// Needs one colour for each rectangle. False is returned only before a pixel is written, so the
// caller can then fill the same rectangles through SDL; true also covers rectangles that were
// clipped away entirely.
bool SdlDrawBackend::FillRectsDirect(std::span<const SDL_FRect> rects, std::span<const VertexColor> colors) {
  SDL_Surface* target = softwareTarget;
  if (target == nullptr) return false;
  // A scaled renderer maps rectangles in ways of its own: leave it to SDL.
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  if (scaleX != 1.0f || scaleY != 1.0f) return false;
  // Whatever SDL still holds is drawn first, so the order is kept.
  SDL_RenderFlush(renderer);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  SDL_Rect area{0, 0, target->w, target->h};
  SDL_IntersectRect(&area, &viewport, &area);
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    // SDL gives the clip rectangle relative to the viewport, while area is in surface pixels: with
    // a viewport at x 100, a clip at x 20 starts at 120.
    clip.x += viewport.x;
    clip.y += viewport.y;
    if (!SDL_IntersectRect(&area, &clip, &area)) return true;
  }
  const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
  auto* pixels = static_cast<Uint8*>(target->pixels);
  const SDL_PixelFormat& f = *target->format;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const SDL_FRect& r = rects[i];
    const VertexColor c = colors[i];
    // As SDL turns a rectangle into pixels: position and size truncated,
    // at least one pixel wide and high.
    SDL_Rect cell{viewport.x + static_cast<int>(r.x), viewport.y + static_cast<int>(r.y),
                  std::max(static_cast<int>(r.w), 1), std::max(static_cast<int>(r.h), 1)};
    // From here on cell lies inside the surface, which the unchecked row pointers below depend on.
    // A rectangle at x 10.7 with width 0.4 has become one pixel at x 10.
    if (!SDL_IntersectRect(&cell, &area, &cell)) continue;
    const auto rowAt = [&](int y) {
      // The pitch is in bytes, so the row offset is added before the cast to 32-bit pixels.
      return reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * target->pitch) + cell.x;
    };
    // At full alpha nothing of the old pixel remains, so the row is written without reading it.
    if (c.a == 255) {
      const Uint32 pixel = SDL_MapRGBA(&f, c.r, c.g, c.b, 255);
      for (int y = cell.y; y < cell.y + cell.h; ++y) std::fill_n(rowAt(y), cell.w, pixel);
      continue;
    }
    // SDL's blended fill: the colour premultiplied by its alpha, plus what
    // lies under it times the rest, each product divided by 255.
    const unsigned a = c.a;
    // The two parts cannot exceed a byte: a channel gets at most keep from the old pixel and at
    // most a from the colour, 255 together. With colour 200, alpha 128 and 50 underneath, pr is
    // 100, keep is 127, the old part is 24 and the result 124.
    const unsigned keep = 255u - a;
    const unsigned pr = c.r * a / 255u, pg = c.g * a / 255u, pb = c.b * a / 255u;
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
      Uint32* row = rowAt(y);
      for (int x = 0; x < cell.w; ++x) {
        const Uint32 p = row[x];
        const unsigned dr = keep * ((p >> f.Rshift) & 0xffu) / 255u + pr;
        const unsigned dg = keep * ((p >> f.Gshift) & 0xffu) / 255u + pg;
        const unsigned db = keep * ((p >> f.Bshift) & 0xffu) / 255u + pb;
        const unsigned da = keep * ((p >> f.Ashift) & 0xffu) / 255u + a;
        row[x] = (dr << f.Rshift) | (dg << f.Gshift) | (db << f.Bshift) | (da << f.Ashift);
      }
    }
  }
  if (locked) SDL_UnlockSurface(target);
  return true;
}

void SdlDrawBackend::FillOpaqueRect(float x, float y, float w, float h, VertexColor color) {
  Flush();
  color.a = 255;
  // A negative size extends to the left or upwards: x 50 with w -20 becomes x 30 with w 20.
  if (w < 0.0f) {
    x += w;
    w = -w;
  }
  if (h < 0.0f) {
    y += h;
    h = -h;
  }
  if (w == 0.0f || h == 0.0f) return;
  const SDL_FRect rect{x, y, w, h};
  ++stats.drawCalls;
  if (FillRectsDirect({&rect, 1}, {&color, 1})) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, 255);
  if (SDL_RenderFillRectF(renderer, &rect) != 0)
    Log::Error(std::string("Filling a rectangle failed: ") + SDL_GetError());
  // The other drawing methods rely on blending being on, so it is restored even after a failed
  // fill.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SdlDrawBackend::Flush() {
  if (batch.empty()) return;
  Submit(batch, batchTexture);
  batch.clear();
}

// An id without an entry leaves tex null, and the triangles are then drawn in their vertex colours
// alone.
void SdlDrawBackend::Submit(std::span<const Vertex> vertices, TextureId texture) {
  if (software && texture == 0) {
    SubmitSoftware(vertices);
    return;
  }
  const SdlTextureStore::Entry* picture = textures.Find(texture);
  SDL_Texture* tex = picture ? picture->texture : nullptr;
  if (software && tex != nullptr) {
    pictures.Draw(vertices, texture, *picture, screenWidth, screenHeight);
    // The batch counts as one draw call however many copies it takes.
    ++stats.drawCalls;
    return;
  }
  RenderGeometry(vertices, tex);
}

void SdlDrawBackend::RenderGeometry(std::span<const Vertex> vertices, SDL_Texture* tex) {
  if (vertices.empty()) return;
  RenderTriangles(renderer, vertices, tex);
  ++stats.drawCalls;
}

// Counts as one draw call, even when SDL needs a fill for each colour. SubmitSoftware splits runs
// by colour only without a target, so mixed colours reach the SDL path when a target is set but
// FillRectsDirect declines, as on a scaled renderer.
void SdlDrawBackend::FillRectRun() {
  if (rectRun.empty()) return;
  ++stats.drawCalls;
  if (!FillRectsDirect(rectRun, rectColors)) {
    // An opaque fill replaces the pixels exactly as blending at full alpha
    // would. Runs of several colours are filled a colour at a time.
    for (std::size_t first = 0; first < rectRun.size();) {
      // Only neighbours of equal colour are joined, which keeps the painting order: red, red,
      // blue, red takes three fills.
      std::size_t end = first + 1;
      while (end < rectRun.size() && rectColors[end] == rectColors[first]) ++end;
      const VertexColor k = rectColors[first];
      SDL_SetRenderDrawBlendMode(renderer, k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, k.r, k.g, k.b, k.a);
      if (SDL_RenderFillRectsF(renderer, rectRun.data() + first, static_cast<int>(end - first)) != 0)
        Log::Error(std::string("Filling rectangles failed: ") + SDL_GetError());
      first = end;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }
  rectRun.clear();
  rectColors.clear();
}

// Pass opaque only when every vertex has alpha 255, since with blending off the alpha would not be
// applied.
void SdlDrawBackend::RenderTriangleRun(std::span<const Vertex> vertices, bool opaque) {
  if (vertices.empty()) return;
  // Blended, the software renderer draws each triangle into a scratch surface
  // of its own and blends that in; opaque ones it can write directly.
  if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  RenderGeometry(vertices, nullptr);
  if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// Walks the list with two kinds of pending work: triangles from runStart up to i, and rectangles
// in rectRun. One kind is drawn before the other begins, so the two are never pending together and
// the order is kept. For a quad, a lone triangle and a quad (15 vertices), the first rectangle is
// filled when i is 6, the triangle is drawn when i is 9, and the second rectangle is filled after
// the loop.
void SdlDrawBackend::SubmitSoftware(std::span<const Vertex> vertices) {
  const std::size_t n = vertices.size();
  const Vertex* v = vertices.data();
  std::size_t runStart = 0;  // first vertex of the triangles not yet drawn
  bool runOpaque = true;
  std::size_t i = 0;
  while (i + 3 <= n) {
    SDL_FRect rect{};
    if (i + 6 <= n && IsAxisAlignedQuad(v + i, rect)) {
      RenderTriangleRun(vertices.subspan(runStart, i - runStart), runOpaque);
      const VertexColor c = v[i].color;
      // Through SDL a run is of one colour; filled into the surface, in
      // order, any rectangles make one run.
      if (!rectRun.empty() && !(c == rectColors.back()) && softwareTarget == nullptr) FillRectRun();
      // A rectangle without area draws nothing, as SDL's own conversion has it.
      if (rect.w > 0.0f && rect.h > 0.0f) {
        rectRun.push_back(rect);
        rectColors.push_back(c);
      }
      // A quad without area is passed over as well, so its vertices do not come back as two
      // triangles.
      i += 6;
      runStart = i;
      continue;
    }
    FillRectRun();
    const bool opaque = v[i].color.a == 255 && v[i + 1].color.a == 255 && v[i + 2].color.a == 255;
    // A run holds triangles of one kind, because the blend mode is set for the run as a whole. The
    // first triangle of a run only sets the kind.
    if (runStart < i && opaque != runOpaque) {
      RenderTriangleRun(vertices.subspan(runStart, i - runStart), runOpaque);
      runStart = i;
    }
    runOpaque = opaque;
    i += 3;
  }
  // At most one of these two still has something to draw.
  FillRectRun();
  RenderTriangleRun(vertices.subspan(runStart, i - runStart), runOpaque);
}

void SdlDrawBackend::SetClipRect(const PixelRect& rect) {
  Flush();
  // An empty rectangle at the origin means no clipping; an empty one elsewhere is passed on as a
  // clip of no size.
  if (rect.w <= 0 && rect.h <= 0 && rect.x == 0 && rect.y == 0) {
    SDL_RenderSetClipRect(renderer, nullptr);
    return;
  }
  const SDL_Rect r{rect.x, rect.y, std::max(0, rect.w), std::max(0, rect.h)};
  SDL_RenderSetClipRect(renderer, &r);
}

void SdlDrawBackend::ClearClipRect() {
  Flush();
  SDL_RenderSetClipRect(renderer, nullptr);
}

TextureId SdlDrawBackend::LoadTexture(std::string_view name) {
  return textures.Load(name);
}

bool SdlDrawBackend::LoadTextureImage(std::string_view name, Image& image) {
  return textures.LoadImage(name, image);
}

TextureId SdlDrawBackend::CreateTexture(const Image& image) {
  return textures.Create(image);
}

bool SdlDrawBackend::UpdateTexture(TextureId texture, const Image& image) {
  // Asked before flushing, so a refused update does not split the batch.
  if (!textures.CanUpdate(texture, image)) return false;
  // A batch drawn with the old pixels goes out first.
  if (batchTexture == texture) Flush();
  return textures.Update(texture, image);
}

void SdlDrawBackend::ReleaseTexture(TextureId texture) {
  if (!textures.IsMade(texture)) return;
  // The batch holds only the texture's id, which Submit looks up when it draws, so the entry must
  // still exist then.
  if (batchTexture == texture) Flush();
  textures.Release(texture);
}

SDL_Texture* SdlDrawBackend::NativeTexture(TextureId texture) const {
  return textures.Native(texture);
}

bool SdlDrawBackend::TextureSize(TextureId texture, int& width, int& height) const {
  return textures.Size(texture, width, height);
}

std::string SdlDrawBackend::FindFontFile(std::string_view name) const {
  return texts.FindFontFile(name);
}

bool SdlDrawBackend::HasFont(std::string_view font) {
  return !texts.FindFontFile(font).empty();
}

// Centres the text on (cx, cy): a text 30 wide at cx 100 starts at 85. The flush puts earlier
// triangles underneath. When the cache has no texture to give, nothing is drawn or counted.
void SdlDrawBackend::DrawText(std::string_view text, float cx, float cy, const TextStyle& style) {
  Flush();
  if (text.empty() || style.color.a <= 0.0f) return;
  bool rasterised = false;
  SdlTextCache::Text* t = texts.Get(text, style, frame, rasterised);
  if (!t) return;
  ++(rasterised ? stats.textsRasterised : stats.textCacheHits);
  // Set for every draw, because a cached texture keeps the alpha of its last use.
  SDL_SetTextureAlphaMod(t->texture, ToByte(style.color.a));
  const SDL_FRect dest{cx - static_cast<float>(t->width) * 0.5f, cy - static_cast<float>(t->height) * 0.5f,
                       static_cast<float>(t->width), static_cast<float>(t->height)};
  SDL_RenderCopyF(renderer, t->texture, nullptr, &dest);
  ++stats.drawCalls;
}

void SdlDrawBackend::MeasureText(std::string_view text, const TextStyle& style, int& width, int& height) {
  texts.Measure(text, style, width, height);
}

}  // namespace cakeants
