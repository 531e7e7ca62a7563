#include "platform/SdlPictureCopier.h"

#include <cmath>
#include <string>

#include "core/Log.h"
#include "platform/SdlGeometry.h"

namespace cakeants {
namespace {

// Whether six vertices are a textured quad as the canvas builds it, upright,
// untinted, the whole texture on whole pixels at its own size: then `rect`
// is where it goes and a plain copy gives the pixels the triangles would,
// to a level or two of rounding in the blending.
bool IsPixelCopy(const Vertex* v, int textureW, int textureH, SDL_Rect& rect) {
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

}  // namespace

SdlPictureCopier::~SdlPictureCopier() {
  ReleaseBakedImages();
}

// The software renderer draws textured triangles one by one through a
// scratch surface, and a scaled or tinted copy through temporary surfaces of
// its own. A whole image on an upright rectangle (the box visuals, icons,
// buttons) is instead drawn from a copy made once at that pixel size and
// tint, which SDL only blends in. Everything else still goes through the
// triangles, in order.
void SdlPictureCopier::Draw(std::span<const Vertex> vertices, TextureId id,
                            const SdlTextureStore::Entry& entry, int screenWidth, int screenHeight) {
  const std::size_t n = vertices.size();
  const Vertex* v = vertices.data();
  SDL_Texture* tex = entry.texture;
  const bool hasPixels = entry.pixels != nullptr;
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  std::size_t runStart = 0;
  for (std::size_t i = 0; (hasPixels || entry.created) && scaleX == 1.0f && scaleY == 1.0f && i + 6 <= n;) {
    // A made picture at its own size (a cached box) is blended in as it is.
    SDL_Rect copy{};
    if (entry.created && IsPixelCopy(v + i, entry.width, entry.height, copy)) {
      RenderTriangles(renderer, vertices.subspan(runStart, i - runStart), tex);
      CopyMade(entry, copy, screenWidth, screenHeight);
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
    SDL_Texture* image =
        dest.w > 0 && dest.h > 0 ? BakedImage(id, entry, dest.w, dest.h, v[i].color) : nullptr;
    if (dest.w > 0 && dest.h > 0 && image == nullptr) {
      i += 6;  // drawn with the triangles
      continue;
    }
    RenderTriangles(renderer, vertices.subspan(runStart, i - runStart), tex);
    if (image != nullptr) {
      if (SDL_RenderCopy(renderer, image, nullptr, &dest) != 0)
        Log::Error(std::string("Drawing an image failed: ") + SDL_GetError());
    }
    i += 6;
    runStart = i;
  }
  RenderTriangles(renderer, vertices.subspan(runStart), tex);
}

void SdlPictureCopier::CopyMade(const SdlTextureStore::Entry& t, const SDL_Rect& dest, int screenWidth,
                                int screenHeight) {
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

SDL_Texture* SdlPictureCopier::BakedImage(TextureId id, const SdlTextureStore::Entry& picture, int w, int h,
                                          VertexColor tint) {
  const std::uint32_t rgba = static_cast<std::uint32_t>(tint.r) << 24 |
                             static_cast<std::uint32_t>(tint.g) << 16 |
                             static_cast<std::uint32_t>(tint.b) << 8 | tint.a;
  const auto key = std::make_tuple(id, w, h, rgba);
  if (const auto it = baked.find(key); it != baked.end()) return it->second;
  // Sizes that change every frame (a box growing with a pulse) would fill
  // the cache: it starts over when it holds too many.
  constexpr std::size_t MAX_BAKED = 512;
  if (baked.size() >= MAX_BAKED) ReleaseBakedImages();
  SDL_Surface* source = picture.pixels;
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

void SdlPictureCopier::ReleaseBakedImages() {
  for (auto& [key, image] : baked)
    if (image != nullptr) SDL_DestroyTexture(image);
  baked.clear();
}

}  // namespace cakeants
