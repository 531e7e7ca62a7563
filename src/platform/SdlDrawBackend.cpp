#include "platform/SdlDrawBackend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <type_traits>

#include "core/Log.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

constexpr const char* DEFAULT_FONT = "OpenSans";

// System fonts standing in for the game's font resources.
const char* BuiltInFontFile(std::string_view name) {
  if (name == "OpenSans") return "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";
  if (name == "OpenSansRegular") return "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
  // The box font; League Spartan Bold is the closest free face installed.
  if (name == "LilitaOne") return "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";
  return nullptr;
}

Uint8 ToByte(float v) {
  return PackChannel(v);
}

SDL_Color ToSdl(const Color& c) {
  const VertexColor p = PackColor(c);
  return SDL_Color{p.r, p.g, p.b, p.a};
}

// The canvas writes vertices in SDL's own layout, so a batch reaches
// SDL_RenderGeometry without a per-vertex conversion.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position) + offsetof(SDL_FPoint, x));
static_assert(offsetof(Vertex, y) == offsetof(SDL_Vertex, position) + offsetof(SDL_FPoint, y));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(sizeof(VertexColor) == sizeof(SDL_Color));
static_assert(offsetof(VertexColor, r) == offsetof(SDL_Color, r));
static_assert(offsetof(VertexColor, g) == offsetof(SDL_Color, g));
static_assert(offsetof(VertexColor, b) == offsetof(SDL_Color, b));
static_assert(offsetof(VertexColor, a) == offsetof(SDL_Color, a));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord) + offsetof(SDL_FPoint, x));
static_assert(offsetof(Vertex, v) == offsetof(SDL_Vertex, tex_coord) + offsetof(SDL_FPoint, y));
static_assert(std::is_trivially_copyable_v<Vertex>);

bool SamePosition(const Vertex& a, const Vertex& b) {
  return a.x == b.x && a.y == b.y;
}

// Whether six vertices are the canvas's quad (a, b, c) (a, c, d) of one
// colour with its sides along the axes; then `rect` is its extent.
bool IsAxisAlignedQuad(const Vertex* v, SDL_FRect& rect) {
  if (!SamePosition(v[3], v[0]) || !SamePosition(v[4], v[2])) return false;
  const VertexColor c = v[0].color;
  for (int i = 1; i < 6; ++i) {
    if (!(v[i].color == c)) return false;
  }
  const Vertex& a = v[0];
  const Vertex& b = v[1];
  const Vertex& d = v[2];
  const Vertex& e = v[5];
  const bool alongX = a.y == b.y && b.x == d.x && d.y == e.y && e.x == a.x;
  const bool alongY = a.x == b.x && b.y == d.y && d.x == e.x && e.y == a.y;
  if (!alongX && !alongY) return false;
  const float x0 = std::min(a.x, d.x);
  const float y0 = std::min(a.y, d.y);
  rect = SDL_FRect{x0, y0, std::max(a.x, d.x) - x0, std::max(a.y, d.y) - y0};
  return true;
}

// Whether six vertices are a textured quad as the canvas builds it, upright,
// untinted, the whole texture on whole pixels at its own size: then `rect`
// is where it goes and a plain copy gives the pixels the triangles would,
// to a level or two of rounding in the blending.
bool IsPixelCopy(const Vertex* v, int textureW, int textureH, int screenW, int screenH, SDL_Rect& rect) {
  SDL_FRect f{};
  if (!IsAxisAlignedQuad(v, f)) return false;
  constexpr VertexColor white{255, 255, 255, 255};
  if (!(v[0].color == white)) return false;
  const Vertex& tl = v[0];
  const Vertex& tr = v[1];
  const Vertex& br = v[2];
  const Vertex& bl = v[5];
  if (v[3].u != tl.u || v[3].v != tl.v || v[4].u != br.u || v[4].v != br.v) return false;
  if (tl.u != 0.0f || tl.v != 0.0f || tr.u != 1.0f || tr.v != 0.0f || br.u != 1.0f || br.v != 1.0f ||
      bl.u != 0.0f || bl.v != 1.0f)
    return false;
  if (tl.x != f.x || tl.y != f.y || f.w != static_cast<float>(textureW) ||
      f.h != static_cast<float>(textureH))
    return false;
  if (f.x != std::floor(f.x) || f.y != std::floor(f.y)) return false;
  (void)screenW;
  (void)screenH;
  rect = SDL_Rect{static_cast<int>(f.x), static_cast<int>(f.y), textureW, textureH};
  return true;
}

// The quad's texture coordinates put the whole image upright on `rect`:
// (0, 0) at its top-left corner, (1, 1) at its bottom-right.
bool WholeImageOn(const Vertex* v, const SDL_FRect& rect) {
  for (int i = 0; i < 6; ++i) {
    const float u = v[i].x == rect.x ? 0.0f : 1.0f;
    const float t = v[i].y == rect.y ? 0.0f : 1.0f;
    if (v[i].u != u || v[i].v != t) return false;
  }
  return true;
}

int OutlinePixels(float outline) {
  return outline > 0.0f ? std::max(1, static_cast<int>(std::lround(outline))) : 0;
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// A rectangle of fully opaque pixels around the image's middle: the rows
// opaque in the middle column, narrowed until every pixel in it is opaque.
// Empty when the middle pixel is not opaque.
SDL_Rect OpaqueCore(const Image& image) {
  const auto opaque = [&](int x, int y) { return image.Pixel(x, y)[3] == 255; };
  const int cx = image.width / 2;
  const int cy = image.height / 2;
  if (image.Empty() || !opaque(cx, cy)) return {};
  int y0 = cy, y1 = cy + 1;
  while (y0 > 0 && opaque(cx, y0 - 1)) --y0;
  while (y1 < image.height && opaque(cx, y1)) ++y1;
  int x0 = cx, x1 = cx + 1;
  while (x0 > 0 && opaque(x0 - 1, cy)) --x0;
  while (x1 < image.width && opaque(x1, cy)) ++x1;
  const auto allOpaque = [&] {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!opaque(x, y)) return false;
    return true;
  };
  // Rounded corners: give up a little of each side until the rest is solid.
  while (x1 - x0 > 2 && y1 - y0 > 2 && !allOpaque()) {
    ++x0;
    --x1;
    if (!allOpaque()) {
      ++y0;
      --y1;
    }
  }
  if (!allOpaque()) return {};
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SdlDrawBackend::SdlDrawBackend(SDL_Renderer* r, std::string data) : renderer(r), dataDir(std::move(data)) {
  if (TTF_Init() != 0) Log::Error(std::string("Text drawing is unavailable: ") + TTF_GetError());
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    Log::Error(std::string("PNG textures are unavailable: ") + IMG_GetError());
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  BeginFrame();
}

SdlDrawBackend::~SdlDrawBackend() {
  for (auto& [key, t] : textCache) SDL_DestroyTexture(t.texture);
  ReleaseBakedImages();
  for (TextureEntry& t : textures) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.pixels) SDL_FreeSurface(t.pixels);
  }
  for (auto& [key, font] : fonts) TTF_CloseFont(font);
  TTF_Quit();
}

void SdlDrawBackend::BeginFrame() {
  ++frame;
  stats = {};
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0) {
    screenWidth = w;
    screenHeight = h;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SdlDrawBackend::EndFrame() {
  Flush();
  evictScratch.clear();
  for (const auto& [key, t] : textCache) {
    if (frame - t.lastUsedFrame >= TEXT_CACHE_FRAMES) evictScratch.push_back(key);
  }
  for (const std::string& key : evictScratch) {
    auto it = textCache.find(key);
    SDL_DestroyTexture(it->second.texture);
    textCache.erase(it);
  }
}

void SdlDrawBackend::DrawTriangles(std::span<const Vertex> vertices, TextureId texture) {
  // SDL draws whole triangles only.
  const std::size_t count = vertices.size() - vertices.size() % 3;
  if (count == 0) return;
  if (!batch.empty() && texture != batchTexture) Flush();
  if (count >= DIRECT_VERTICES) {
    Flush();
    Submit(vertices.first(count), texture);
    return;
  }
  batchTexture = texture;
  batch.insert(batch.end(), vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(count));
}

void SdlDrawBackend::SetSoftwareTarget(SDL_Surface* surface) {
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
    if (!SDL_IntersectRect(&cell, &area, &cell)) continue;
    const auto rowAt = [&](int y) {
      return reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * target->pitch) + cell.x;
    };
    if (c.a == 255) {
      const Uint32 pixel = SDL_MapRGBA(&f, c.r, c.g, c.b, 255);
      for (int y = cell.y; y < cell.y + cell.h; ++y) std::fill_n(rowAt(y), cell.w, pixel);
      continue;
    }
    // SDL's blended fill: the colour premultiplied by its alpha, plus what
    // lies under it times the rest, each product divided by 255.
    const unsigned a = c.a;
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
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SdlDrawBackend::Flush() {
  if (batch.empty()) return;
  Submit(batch, batchTexture);
  batch.clear();
}

void SdlDrawBackend::Submit(std::span<const Vertex> vertices, TextureId texture) {
  if (software && texture == 0) {
    SubmitSoftware(vertices);
    return;
  }
  SDL_Texture* tex = nullptr;
  if (texture > 0 && texture <= static_cast<TextureId>(textures.size()))
    tex = textures[static_cast<std::size_t>(texture - 1)].texture;
  if (software && tex != nullptr) {
    SubmitSoftwareTextured(vertices, texture, tex);
    return;
  }
  RenderGeometry(vertices, tex);
}

// The software renderer draws textured triangles one by one through a
// scratch surface, and a scaled or tinted copy through temporary surfaces of
// its own. A whole image on an upright rectangle (the box visuals, icons,
// buttons) is instead drawn from a copy made once at that pixel size and
// tint, which SDL only blends in. Everything else still goes through the
// triangles, in order.
void SdlDrawBackend::SubmitSoftwareTextured(std::span<const Vertex> vertices, TextureId id,
                                            SDL_Texture* tex) {
  const std::size_t n = vertices.size();
  const Vertex* v = vertices.data();
  const TextureEntry& entry = textures[static_cast<std::size_t>(id - 1)];
  const bool hasPixels = entry.pixels != nullptr;
  // The batch counts as one draw call however many copies it takes.
  const auto callsBefore = stats.drawCalls;
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  std::size_t runStart = 0;
  for (std::size_t i = 0; (hasPixels || entry.created) && scaleX == 1.0f && scaleY == 1.0f && i + 6 <= n;) {
    // A made picture at its own size (a cached box) is blended in as it is.
    SDL_Rect copy{};
    if (entry.created && IsPixelCopy(v + i, entry.width, entry.height, screenWidth, screenHeight, copy)) {
      RenderGeometry(vertices.subspan(runStart, i - runStart), tex);
      CopyMade(entry, copy);
      i += 6;
      runStart = i;
      continue;
    }
    if (!hasPixels) {
      i += 3;
      continue;
    }
    SDL_FRect rect{};
    if (!IsAxisAlignedQuad(v + i, rect) || !WholeImageOn(v + i, rect)) {
      i += 3;
      continue;
    }
    // The pixels the triangles would cover: from the rounded corners.
    const int x0 = static_cast<int>(std::lround(rect.x));
    const int y0 = static_cast<int>(std::lround(rect.y));
    const SDL_Rect dest{x0, y0, static_cast<int>(std::lround(rect.x + rect.w)) - x0,
                        static_cast<int>(std::lround(rect.y + rect.h)) - y0};
    SDL_Texture* image = dest.w > 0 && dest.h > 0 ? BakedImage(id, dest.w, dest.h, v[i].color) : nullptr;
    if (dest.w > 0 && dest.h > 0 && image == nullptr) {
      i += 6;  // drawn with the triangles
      continue;
    }
    RenderGeometry(vertices.subspan(runStart, i - runStart), tex);
    if (image != nullptr) {
      if (SDL_RenderCopy(renderer, image, nullptr, &dest) != 0)
        Log::Error(std::string("Drawing an image failed: ") + SDL_GetError());
    }
    i += 6;
    runStart = i;
  }
  RenderGeometry(vertices.subspan(runStart), tex);
  stats.drawCalls = callsBefore + 1;
}

void SdlDrawBackend::CopyMade(const TextureEntry& t, const SDL_Rect& dest) {
  // Cut at the screen's edge here, so that every copy SDL makes lies on the
  // screen: SDL takes one that crosses it through scratch surfaces.
  const SDL_Rect screen{0, 0, screenWidth, screenHeight};
  SDL_Rect shown{};
  if (!SDL_IntersectRect(&dest, &screen, &shown)) return;
  bool ok = true;
  // Part (x, y, w, h) of the texture, as far as it is shown.
  const auto copy = [&](int x, int y, int w, int h) {
    const SDL_Rect part{dest.x + x, dest.y + y, w, h};
    SDL_Rect to{};
    if (w <= 0 || h <= 0 || !SDL_IntersectRect(&part, &shown, &to)) return;
    const SDL_Rect from{to.x - dest.x, to.y - dest.y, to.w, to.h};
    ok = SDL_RenderCopy(renderer, t.texture, &from, &to) == 0 && ok;
  };
  // SDL's triangles leave a tinted quad's tint on the texture.
  SDL_SetTextureColorMod(t.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t.texture, 255);
  const SDL_Rect& core = t.opaqueCore;
  if (core.w <= 0 || core.h <= 0) {
    copy(0, 0, t.width, t.height);
  } else {
    // The opaque middle replaces what lies under it; only the rim around it
    // is blended.
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    copy(core.x, core.y, core.w, core.h);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    copy(0, 0, t.width, core.y);
    copy(0, core.y + core.h, t.width, t.height - core.y - core.h);
    copy(0, core.y, core.x, core.h);
    copy(core.x + core.w, core.y, t.width - core.x - core.w, core.h);
  }
  if (!ok) Log::Error(std::string("Copying a texture failed: ") + SDL_GetError());
}

SDL_Texture* SdlDrawBackend::BakedImage(TextureId id, int w, int h, VertexColor tint) {
  const std::uint32_t rgba = static_cast<std::uint32_t>(tint.r) << 24 |
                             static_cast<std::uint32_t>(tint.g) << 16 |
                             static_cast<std::uint32_t>(tint.b) << 8 | tint.a;
  const auto key = std::make_tuple(id, w, h, rgba);
  if (const auto it = baked.find(key); it != baked.end()) return it->second;
  // Sizes that change every frame (a box growing with a pulse) would fill
  // the cache: it starts over when it holds too many.
  constexpr std::size_t MAX_BAKED = 512;
  if (baked.size() >= MAX_BAKED) ReleaseBakedImages();
  SDL_Surface* source = textures[static_cast<std::size_t>(id - 1)].pixels;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* image = nullptr;
  if (out != nullptr) {
    SDL_FillRect(out, nullptr, 0);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(source, tint.r, tint.g, tint.b);
    SDL_SetSurfaceAlphaMod(source, tint.a);
    if (SDL_BlitScaled(source, nullptr, out, nullptr) == 0)
      image = SDL_CreateTextureFromSurface(renderer, out);
    SDL_SetSurfaceColorMod(source, 255, 255, 255);
    SDL_SetSurfaceAlphaMod(source, 255);
    SDL_FreeSurface(out);
  }
  if (image != nullptr) SDL_SetTextureBlendMode(image, SDL_BLENDMODE_BLEND);
  baked.emplace(key, image);  // a failure is remembered too: the triangles draw it
  return image;
}

void SdlDrawBackend::ReleaseBakedImages() {
  for (auto& [key, image] : baked)
    if (image != nullptr) SDL_DestroyTexture(image);
  baked.clear();
}

void SdlDrawBackend::RenderGeometry(std::span<const Vertex> vertices, SDL_Texture* tex) {
  if (vertices.empty()) return;
  const Vertex* first = vertices.data();
  constexpr int STRIDE = static_cast<int>(sizeof(Vertex));
  if (SDL_RenderGeometryRaw(renderer, tex, &first->x, STRIDE,
                            reinterpret_cast<const SDL_Color*>(&first->color), STRIDE, &first->u, STRIDE,
                            static_cast<int>(vertices.size()), nullptr, 0, 0) != 0) {
    Log::Error(std::string("Drawing triangles failed: ") + SDL_GetError());
  }
  ++stats.drawCalls;
}

void SdlDrawBackend::FillRectRun() {
  if (rectRun.empty()) return;
  ++stats.drawCalls;
  if (!FillRectsDirect(rectRun, rectColors)) {
    // An opaque fill replaces the pixels exactly as blending at full alpha
    // would. Runs of several colours are filled a colour at a time.
    for (std::size_t first = 0; first < rectRun.size();) {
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

void SdlDrawBackend::RenderTriangleRun(std::span<const Vertex> vertices, bool opaque) {
  if (vertices.empty()) return;
  // Blended, the software renderer draws each triangle into a scratch surface
  // of its own and blends that in; opaque ones it can write directly.
  if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  RenderGeometry(vertices, nullptr);
  if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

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
      i += 6;
      runStart = i;
      continue;
    }
    FillRectRun();
    const bool opaque = v[i].color.a == 255 && v[i + 1].color.a == 255 && v[i + 2].color.a == 255;
    if (runStart < i && opaque != runOpaque) {
      RenderTriangleRun(vertices.subspan(runStart, i - runStart), runOpaque);
      runStart = i;
    }
    runOpaque = opaque;
    i += 3;
  }
  FillRectRun();
  RenderTriangleRun(vertices.subspan(runStart, i - runStart), runOpaque);
}

void SdlDrawBackend::SetClipRect(const PixelRect& rect) {
  Flush();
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
  const std::string key(name);
  if (auto it = textureIds.find(key); it != textureIds.end()) return it->second;
  const fs::path file = fs::path(dataDir) / "Textures" / (key + ".png");
  TextureId id = 0;
  if (!IsFile(file)) {
    Log::Warning("Texture '" + key + "' is missing: " + file.string());
  } else if (SDL_Surface* surface = IMG_Load(file.c_str())) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
    if (tex) {
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_Surface* pixels =
          software ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
      textures.push_back({tex, surface->w, surface->h, false, pixels});
      id = static_cast<TextureId>(textures.size());
    } else {
      Log::Warning("Texture '" + key + "' could not be created from " + file.string() + ": " +
                   SDL_GetError());
    }
    SDL_FreeSurface(surface);
  } else {
    Log::Warning("Texture '" + key + "' could not be read from " + file.string() + ": " + IMG_GetError());
  }
  textureIds.emplace(key, id);
  return id;
}

bool SdlDrawBackend::LoadTextureImage(std::string_view name, Image& image) {
  const fs::path file = fs::path(dataDir) / "Textures" / (std::string(name) + ".png");
  if (!IsFile(file)) return false;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (loaded == nullptr) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return false;
  const bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
  image.Resize(rgba->w, rgba->h);
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4u;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* from =
        static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    std::copy_n(from, row, image.pixels.data() + static_cast<std::size_t>(y) * row);
  }
  if (locked) SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

TextureId SdlDrawBackend::CreateTexture(const Image& image) {
  if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4u)
    return 0;
  // The software renderer blends a texture fastest from the format it draws
  // into.
  const Uint32 format = software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  SDL_Texture* tex = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!tex) {
    Log::Warning(std::string("A texture of ") + std::to_string(image.width) + "x" +
                 std::to_string(image.height) + " could not be created: " + SDL_GetError());
    return 0;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  textures.push_back({tex, image.width, image.height, true, nullptr, format});
  if (software) textures.back().opaqueCore = OpaqueCore(image);
  PutPixels(textures.back(), image);
  return static_cast<TextureId>(textures.size());
}

bool SdlDrawBackend::UpdateTexture(TextureId texture, const Image& image) {
  if (texture <= 0 || texture > static_cast<TextureId>(textures.size())) return false;
  TextureEntry& t = textures[static_cast<std::size_t>(texture - 1)];
  if (!t.created || !t.texture || t.width != image.width || t.height != image.height ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4u)
    return false;
  // A batch drawn with the old pixels goes out first.
  if (batchTexture == texture) Flush();
  if (software) t.opaqueCore = OpaqueCore(image);
  return PutPixels(t, image);
}

bool SdlDrawBackend::PutPixels(const TextureEntry& t, const Image& image) {
  const int pitch = image.width * 4;
  if (t.format == SDL_PIXELFORMAT_RGBA32)
    return SDL_UpdateTexture(t.texture, nullptr, image.pixels.data(), pitch) == 0;
  convertScratch.resize(image.pixels.size());
  if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), pitch,
                        t.format, convertScratch.data(), pitch) != 0)
    return false;
  return SDL_UpdateTexture(t.texture, nullptr, convertScratch.data(), pitch) == 0;
}

void SdlDrawBackend::ReleaseTexture(TextureId texture) {
  if (texture <= 0 || texture > static_cast<TextureId>(textures.size())) return;
  TextureEntry& t = textures[static_cast<std::size_t>(texture - 1)];
  if (!t.created || !t.texture) return;
  if (batchTexture == texture) Flush();
  SDL_DestroyTexture(t.texture);
  t = TextureEntry{};
}

SDL_Texture* SdlDrawBackend::NativeTexture(TextureId texture) const {
  if (texture <= 0 || texture > static_cast<TextureId>(textures.size())) return nullptr;
  return textures[static_cast<std::size_t>(texture - 1)].texture;
}

bool SdlDrawBackend::TextureSize(TextureId texture, int& width, int& height) const {
  if (texture <= 0 || texture > static_cast<TextureId>(textures.size())) return false;
  const TextureEntry& t = textures[static_cast<std::size_t>(texture - 1)];
  if (!t.texture) return false;  // released
  width = t.width;
  height = t.height;
  return true;
}

std::string SdlDrawBackend::FindFontFile(std::string_view name) const {
  if (name.empty()) return {};
  const fs::path folder = fs::path(dataDir) / "Fonts";
  for (const char* ext : {".ttf", ".otf"}) {
    const fs::path p = folder / (std::string(name) + ext);
    if (IsFile(p)) return p.string();
  }
  if (const char* builtIn = BuiltInFontFile(name); builtIn && IsFile(builtIn)) return builtIn;
  return {};
}

bool SdlDrawBackend::HasFont(std::string_view font) {
  return !FindFontFile(font).empty();
}

const std::string& SdlDrawBackend::ResolveFont(std::string_view name) {
  const std::string key(name);
  if (auto it = fontFiles.find(key); it != fontFiles.end()) return it->second;
  std::string file = FindFontFile(name);
  if (file.empty()) {
    file = FindFontFile(DEFAULT_FONT);
    Log::Warning("Font '" + key + "' is missing; using " + DEFAULT_FONT + " instead");
  }
  return fontFiles.emplace(key, std::move(file)).first->second;
}

TTF_Font* SdlDrawBackend::GetFont(const std::string& file, int sizePx, int outlinePx) {
  if (file.empty() || sizePx <= 0) return nullptr;
  const std::string key = file + "|" + std::to_string(sizePx) + "|" + std::to_string(outlinePx);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(file.c_str(), sizePx);
  if (!font) {
    Log::Error("Font file " + file + " could not be opened: " + TTF_GetError());
  } else if (outlinePx > 0) {
    TTF_SetFontOutline(font, outlinePx);
  }
  // A failed open is remembered too, so it is reported once.
  fonts.emplace(key, font);
  return font;
}

SdlDrawBackend::CachedText* SdlDrawBackend::GetText(std::string_view text, const TextStyle& style) {
  const int outline = OutlinePixels(style.outlinePx);
  const SDL_Color fill = ToSdl(style.color);
  const SDL_Color edge = ToSdl(style.outlineColor);
  // The key leaves out the fill's alpha: fading is applied when drawing.
  keyScratch.assign(text);
  keyScratch += '\x1f';
  keyScratch += style.font;
  keyScratch += '\x1f';
  keyScratch += std::to_string(style.sizePx);
  keyScratch += '|';
  keyScratch += std::to_string(outline);
  for (Uint8 b : {fill.r, fill.g, fill.b, edge.r, edge.g, edge.b, edge.a}) keyScratch += static_cast<char>(b);

  if (auto it = textCache.find(keyScratch); it != textCache.end()) {
    it->second.lastUsedFrame = frame;
    ++stats.textCacheHits;
    return &it->second;
  }

  const std::string& file = ResolveFont(style.font);
  TTF_Font* font = GetFont(file, style.sizePx, 0);
  if (!font) return nullptr;
  const std::string line(text);
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{fill.r, fill.g, fill.b, 255});
  if (surface && outline > 0) {
    TTF_Font* outlineFont = GetFont(file, style.sizePx, outline);
    SDL_Surface* back = outlineFont ? TTF_RenderUTF8_Blended(outlineFont, line.c_str(), edge) : nullptr;
    if (back) {
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
      SDL_Rect at{outline, outline, surface->w, surface->h};
      SDL_BlitSurface(surface, nullptr, back, &at);
      SDL_FreeSurface(surface);
      surface = back;
    }
  }
  if (!surface) {
    Log::Error("Text '" + line + "' could not be drawn: " + TTF_GetError());
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
  CachedText entry{tex, surface->w, surface->h, frame};
  SDL_FreeSurface(surface);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  ++stats.textsRasterised;
  return &textCache.emplace(keyScratch, entry).first->second;
}

void SdlDrawBackend::DrawText(std::string_view text, float cx, float cy, const TextStyle& style) {
  Flush();
  if (text.empty() || style.color.a <= 0.0f) return;
  CachedText* t = GetText(text, style);
  if (!t) return;
  SDL_SetTextureAlphaMod(t->texture, ToByte(style.color.a));
  const SDL_FRect dest{cx - static_cast<float>(t->width) * 0.5f, cy - static_cast<float>(t->height) * 0.5f,
                       static_cast<float>(t->width), static_cast<float>(t->height)};
  SDL_RenderCopyF(renderer, t->texture, nullptr, &dest);
  ++stats.drawCalls;
}

void SdlDrawBackend::MeasureText(std::string_view text, const TextStyle& style, int& width, int& height) {
  width = 0;
  height = 0;
  const std::string& file = ResolveFont(style.font);
  const int outline = OutlinePixels(style.outlinePx);
  TTF_Font* font = GetFont(file, style.sizePx, outline);
  if (!font) return;
  if (text.empty()) {
    height = TTF_FontHeight(font);
    return;
  }
  const std::string line(text);
  if (TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0) {
    width = 0;
    height = 0;
  }
}

}  // namespace cakeants
