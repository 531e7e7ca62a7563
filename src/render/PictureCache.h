// Textures made from composed images and kept for one pixel scale, found by
// a key of what they show: at most a fixed number, the one used longest ago
// making room for a new one. The box and slot frame pictures
// (BoxTextureCache) and the ant pictures (AntTextureCache) each keep one; the
// backend must outlive it. A cache of the drawing side only: it may be emptied
// at any time and is made again on demand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/DrawBackend.h"
#include "core/Image.h"

namespace cakeants {

// A kept picture: its texture and its size in pixels.
struct CachedPicture {
  TextureId Texture = 0;
  int Width = 0;   // pixels
  int Height = 0;  // pixels
};

template <typename Key>
class PictureCache {
 public:
  PictureCache(DrawBackend& drawBackend, std::size_t limit) : backend(drawBackend), maxPictures(limit) {
    entries.reserve(maxPictures);
  }
  ~PictureCache() { Clear(); }
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The picture of `key` for pictures drawn at `pixelsPerUnit`: the kept one,
  // or one that `compose(image)` draws into a scratch image, made a texture.
  // Null when the backend gives no texture. A new scale empties the cache
  // first. The pointer holds until the next Find or Clear.
  template <typename ComposeInto>
  const CachedPicture* Find(const Key& key, float pixelsPerUnit, ComposeInto&& compose) {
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
    compose(scratch);
    const TextureId texture = backend.CreateTexture(scratch);
    if (texture == 0) return nullptr;
    if (entries.size() >= maxPictures) {
      const auto oldest =
          std::min_element(entries.begin(), entries.end(),
                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
      backend.ReleaseTexture(oldest->picture.Texture);
      entries.erase(oldest);
    }
    Entry& e = entries.emplace_back();
    e.key = key;
    e.picture = {texture, scratch.width, scratch.height};
    e.lastUse = uses;
    return &e.picture;
  }

  // Releases every picture.
  void Clear() {
    for (const Entry& e : entries) backend.ReleaseTexture(e.picture.Texture);
    entries.clear();
  }
  std::size_t Size() const { return entries.size(); }

 private:
  struct Entry {
    Key key;
    CachedPicture picture;
    std::uint64_t lastUse = 0;
  };

  DrawBackend& backend;
  std::size_t maxPictures;
  float scale = 0.0f;
  std::uint64_t uses = 0;
  std::vector<Entry> entries;
  Image scratch;  // the picture being made, kept so its pixels are reused
};

}  // namespace cakeants
