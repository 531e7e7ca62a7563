// Pictures of the ant boxes as they appear on screen (shadow, tinted body,
// highlight, ant icon), each composed once from the box images at the pixel
// size the boxes are drawn at and kept as a made texture, so a box costs one
// textured quad copied pixel for pixel instead of three or four scaled ones;
// likewise the frames of the slots, instead of their many translucent
// triangles.
// A cache of the drawing side only: it may be emptied at any time and is made
// again on demand. Owned by PlayFieldDrawing; the backend must outlive it.
#pragma once

#include <cstddef>

#include "core/Color.h"
#include "core/DrawBackend.h"
#include "core/Image.h"
#include "render/PictureCache.h"

namespace cakeants {

// What one box picture shows.
struct BoxLook {
  Color Body;              // tint of the box image
  Color Icon{0, 0, 0, 0};  // tint of the ant icon; no icon when its alpha is 0
  bool Shadow = false;     // the box image in SHADOW_TINT under it, SHADOW_OFFSET down and right
};

class BoxTextureCache {
 public:
  // Canvas units of a box and of what is drawn with it, from its top-left.
  static constexpr float BOX_W = 64.0f;
  static constexpr float BOX_H = 52.0f;
  static constexpr float SHADOW_OFFSET = 2.0f;
  static constexpr Color SHADOW_TINT{0.0f, 0.0f, 0.0f, 0.2f};
  static constexpr float ICON_X = BOX_W / 2.0f - 20.5f;
  static constexpr float ICON_Y = BOX_H / 2.0f - 8.5f;
  static constexpr float ICON_SIZE = 17.0f;
  // Pictures kept at most; the one used longest ago makes room. A frame
  // shows fewer boxes than this.
  static constexpr std::size_t MAX_PICTURES = 48;

  // The frame of a slot: a faint round rectangle with an outline, this far
  // around the box that lands in it.
  static constexpr float SLOT_MARGIN = 2.0f;
  static constexpr float SLOT_W = BOX_W + 2.0f * SLOT_MARGIN;
  static constexpr float SLOT_H = BOX_H + 2.0f * SLOT_MARGIN;
  static constexpr float SLOT_RADIUS = 8.0f;
  static constexpr float SLOT_OUTLINE = 1.5f;

  // Resource names of the images the pictures are made from.
  static constexpr const char* BOX_IMAGE = "BoxWhite";
  static constexpr const char* HIGHLIGHT_IMAGE = "BoxHighlight";
  static constexpr const char* ICON_IMAGE = "AntIcon";

  // A picture: the box's top-left is its top-left; with a shadow it is
  // wider and higher by the shadow's offset.
  using Picture = CachedPicture;

  explicit BoxTextureCache(DrawBackend& backend);

  // The picture of `look` for boxes drawn at `pixelsPerUnit`, made on first
  // use. Null when the backend gives no box image or no texture (the caller
  // then draws the box from the loaded textures). A new scale empties the
  // cache. The pointer holds until the next Find or Clear.
  const Picture* Find(const BoxLook& look, float pixelsPerUnit);

  // The picture of a slot's frame of `fill` and `outline`, its top-left
  // the frame's. Made only where the backend gives the box images, like the
  // boxes' pictures; null otherwise.
  const Picture* FindSlotFrame(Color fill, Color outline, float pixelsPerUnit);

  // Releases every picture.
  void Clear() { pictures.Clear(); }
  std::size_t Size() const { return pictures.Size(); }

  // Composes the picture of `look` into `out`: box images sampled at the
  // pixel centres, layers blended in order; `highlight` and `icon` may be
  // empty. Exposed for tests.
  static void Compose(const BoxLook& look, float pixelsPerUnit, const Image& box, const Image& highlight,
                      const Image& icon, Image& out);
  // Draws the slot frame's shapes into `out` as the screen would blend them.
  static void ComposeSlotFrame(Color fill, Color outline, float pixelsPerUnit, Image& out);

 private:
  enum class Kind { Box, SlotFrame };
  struct Key {
    Kind kind = Kind::Box;
    VertexColor body;  // a slot frame's fill
    VertexColor icon;  // a slot frame's outline
    bool shadow = false;
    friend bool operator==(const Key&, const Key&) = default;
  };

  bool HaveImages();

  DrawBackend& backend;
  enum class Images { NotLoaded, Loaded, Missing };
  Images images = Images::NotLoaded;
  Image box;
  Image highlight;
  Image icon;
  PictureCache<Key> pictures;
};

}  // namespace cakeants
