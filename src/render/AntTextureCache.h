// Pictures of the walking ants (outline, body, legs, eyes, antennae), each
// composed once per colour, facing and leg pose at the pixel size the ants
// are drawn at and kept as a made texture, so an ant costs one quad copied
// pixel for pixel instead of some hundred triangles. Facings and leg poses
// are taken in steps fine enough not to show. Also holds the ant's shapes,
// which draw the ants that are not pictures (sinking into the hole, or on a
// backend without images).
// A cache of the drawing side only: it may be emptied at any time and is made
// again on demand. Owned by PlayFieldDrawing; the backend must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Color.h"
#include "core/DrawBackend.h"
#include "core/Image.h"
#include "render/PictureCache.h"

namespace cakeants {

class ImmediateCanvas;

class AntTextureCache {
 public:
  // Facings in a full turn, and leg poses from the swing one way to the
  // other; the ant at rest has the middle pose.
  static constexpr int FACINGS = 64;
  static constexpr int POSES = 7;
  // The legs swing by this fraction of their reach at most.
  static constexpr float MAX_SWING = 0.3f;
  // Canvas units from the ant's centre that its shapes may reach.
  static constexpr float REACH = 24.0f;
  // Pictures kept at most; the one used longest ago makes room. Enough for
  // every pose of a few dozen ants walking different ways.
  static constexpr std::size_t MAX_PICTURES = 384;

  // A picture: a square of an even size whose centre (Width / 2, Height / 2)
  // is the ant's.
  using Picture = CachedPicture;

  explicit AntTextureCache(DrawBackend& backend);

  // The shapes of an ant of `fill` and `dark` centred on (x, y), `scale`
  // times its size, facing `angle` (radians, 0 is up) with the legs swung by
  // `swing` (within +-MAX_SWING).
  static void DrawShapes(ImmediateCanvas& canvas, float x, float y, float scale, float angle, float swing,
                         Color fill, Color dark);
  // The step of `angle` and of `swing`, and back.
  static int FacingOf(float angle);
  static float FacingAngle(int facing);
  static int PoseOf(float swing);
  static float PoseSwing(int pose);

  // The picture of an ant of full size for ants drawn at `pixelsPerUnit`,
  // facing and posed as the nearest steps, made on first use. Null when the
  // backend gives no images (a backend that only records then sees the
  // shapes) or no texture. A new scale empties the cache. The pointer holds
  // until the next Find or Clear.
  const Picture* Find(Color fill, Color dark, float angle, float swing, float pixelsPerUnit);

  // Composes the picture into `out`. Exposed for tests.
  static void Compose(Color fill, Color dark, int facing, int pose, float pixelsPerUnit, Image& out);

  // Releases every picture.
  void Clear() { pictures.Clear(); }

 private:
  struct Key {
    VertexColor fill;
    VertexColor dark;
    std::uint8_t facing = 0;
    std::uint8_t pose = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };

  bool HaveImages();

  DrawBackend& backend;
  enum class Images { NotLoaded, Loaded, Missing };
  Images images = Images::NotLoaded;
  PictureCache<Key> pictures;
};

}  // namespace cakeants
