/*
 * Checks box pictures at two levels: the pixels that Compose and ComposeSlotFrame write into a
 * plain Image, and the textures that Find creates, reuses and drops through a recording backend.
 * The pixel tests compare chosen points with blends worked out by hand. The Find tests share a
 * fixture that supplies the same small sources by image name, and judge the cache by texture ids
 * and by which recorded textures are still live.
 */
#include "render/BoxTextureCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/RecordingDrawBackend.h"

namespace cakeants {
namespace {

constexpr Color FILL{1.0f, 0.2f, 0.2f, 1.0f};
constexpr Color DARK{0.1f, 0.2f, 0.6f, 1.0f};

Image Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Image image;
  image.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = a;
    }
  }
  return image;
}

// A white box whose top-right texel is clear, a highlight of one half-clear
// white texel at the top-left, and a white icon.
struct Sources {
  Image box = Filled(4, 4, 255, 255, 255, 255);
  Image highlight = Filled(4, 4, 0, 0, 0, 0);
  Image icon = Filled(2, 2, 255, 255, 255, 255);
  Sources() {
    // Alpha alone is cleared while the colour stays white, so the texel vanishes from the picture
    // just if alpha is honoured.
    box.Pixel(3, 0)[3] = 0;
    std::uint8_t* h = highlight.Pixel(0, 0);
    h[0] = h[1] = h[2] = 255;
    h[3] = 128;
  }
};

// The result's alpha is fixed at 1, so this holds just for an opaque colour underneath.
Color Mix(Color over, float a, Color under) {
  return {over.r * a + under.r * (1 - a), over.g * a + under.g * (1 - a), over.b * a + under.b * (1 - a),
          1.0f};
}

void ExpectPixel(const Image& image, int x, int y, Color want, const std::string& what) {
  const VertexColor w = PackColor(want);
  const std::uint8_t* p = image.Pixel(x, y);
  const std::uint8_t wanted[4] = {w.r, w.g, w.b, w.a};
  // The bytes widen to int before subtracting, so the difference can be negative; one step of
  // slack allows for rounding.
  for (int k = 0; k < 4; ++k) EXPECT_LE(std::abs(p[k] - wanted[k]), 1) << what << " channel " << k;
}

TEST(BoxTextureCacheTest, PictureLayersShadowBodyHighlightAndIconAsBlendingWould) {
  const Sources src;
  // At a quarter pixel per unit the box is 16 x 13 pixels, its shadow one
  // pixel down and right, the icon from (2.9, 4.4) 4.25 pixels wide.
  const float scale = 0.25f;
  Image picture;
  BoxTextureCache::Compose({FILL, WithAlpha(DARK, 0.5f), true}, scale, src.box, src.highlight, src.icon,
                           picture);
  // The box is 64 x 52 units, so 16 x 13 pixels here; two units of shadow would be half a pixel,
  // yet the picture grows by a whole one each way.
  ASSERT_EQ(picture.width, 17);
  ASSERT_EQ(picture.height, 14);
  struct Case {
    int x, y;
    Color want;
    const char* what;
  };
  // One box texel covers 4 pixels across, so the clear texel spans x 12 to 15 and its shadow 13 to
  // 16; x 14 lies in both.
  const Case cases[] = {
      {8, 8, FILL, "body"},
      {1, 1, Mix(WHITE, 128.0f / 255.0f, FILL), "highlight over the body"},
      {4, 6, Mix(DARK, 0.5f, FILL), "half-clear icon over the body"},
      {16, 13, {0, 0, 0, 0.2f}, "shadow alone"},
      {14, 1, {0, 0, 0, 0}, "clear box texel, and the shadow's texel there is clear too"},
      {16, 0, {0, 0, 0, 0}, "beside the box, above its shadow"},
  };
  for (const Case& c : cases) ExpectPixel(picture, c.x, c.y, c.want, c.what);

  Image plain;
  BoxTextureCache::Compose({FILL, {0, 0, 0, 0}, false}, scale, src.box, Image{}, Image{}, plain);
  EXPECT_EQ(plain.width, 16) << "no shadow, no room for it";
  EXPECT_EQ(plain.height, 13);
  ExpectPixel(plain, 4, 6, FILL, "no icon");
  ExpectPixel(plain, 1, 1, FILL, "no highlight image");
}

TEST(BoxTextureCacheTest, SlotFrameIsAFaintRoundRectangleWithItsOutline) {
  Image frame;
  const Color fill = WithAlpha(WHITE, 0.06f);
  const Color outline = WithAlpha(WHITE, 0.3f);
  BoxTextureCache::ComposeSlotFrame(fill, outline, 1.0f, frame);
  ASSERT_EQ(frame.width, 68);
  ASSERT_EQ(frame.height, 56);
  const float edge = 0.3f + 0.06f * 0.7f;  // the outline over the fill
  struct Case {
    int x, y;
    Color want;
    const char* what;
  };
  const Case cases[] = {
      {34, 28, WithAlpha(WHITE, 0.06f), "inside: the fill alone, once"},
      {34, 0, WithAlpha(WHITE, edge), "top edge"},
      {0, 28, WithAlpha(WHITE, edge), "left edge"},
      {34, 55, WithAlpha(WHITE, edge), "bottom edge"},
      {0, 0, {0, 0, 0, 0}, "outside the rounded corner"},
      {67, 55, {0, 0, 0, 0}, "outside the opposite corner"},
  };
  for (const Case& c : cases) ExpectPixel(frame, c.x, c.y, c.want, c.what);
  // Between the corners' fans the fill is laid once.
  for (int y = 4; y < 52; ++y) {
    // An overlap would give 0.06 + 0.06 * 0.94, about 0.116, so the exact match catches fill laid
    // twice.
    for (int x = 17; x < 51; ++x) ASSERT_EQ(frame.Pixel(x, y)[3], PackChannel(0.06f)) << x << "," << y;
  }
}

class BoxTextureCacheFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Sources src;
    backend.textureImages = {{BoxTextureCache::BOX_IMAGE, src.box},
                             {BoxTextureCache::HIGHLIGHT_IMAGE, src.highlight},
                             {BoxTextureCache::ICON_IMAGE, src.icon}};
  }
  // Dropped textures stay in the list with live off, so its size counts what was ever made and
  // this counts what remains.
  int Live() const {
    int n = 0;
    for (const auto& t : backend.createdTextures) n += t.live ? 1 : 0;
    return n;
  }
  RecordingDrawBackend backend;
};

TEST_F(BoxTextureCacheFindTest, WithoutTheBoxImageThereIsNoPicture) {
  backend.textureImages.erase(BoxTextureCache::BOX_IMAGE);
  BoxTextureCache cache(backend);
  EXPECT_EQ(cache.Find({FILL, DARK, true}, 2.0f), nullptr);
  EXPECT_TRUE(backend.createdTextures.empty());
}

TEST_F(BoxTextureCacheFindTest, PicturesAreMadeOnceAndMadeAgainForANewScale) {
  BoxTextureCache cache(backend);
  const BoxTextureCache::Picture* first = cache.Find({FILL, DARK, true}, 2.0f);
  ASSERT_NE(first, nullptr);
  const TextureId red = first->Texture;
  EXPECT_EQ(first->Width, 128 + 4);
  EXPECT_EQ(first->Height, 104 + 4);
  EXPECT_EQ(cache.Find({FILL, DARK, true}, 2.0f)->Texture, red) << "the same look again";
  // Colours within one byte of each other are the same picture.
  EXPECT_EQ(cache.Find({{1.0f, 0.2001f, 0.2f, 1.0f}, DARK, true}, 2.0f)->Texture, red);
  // An icon of no alpha is no icon, whatever its colour.
  const TextureId bare = cache.Find({FILL, {0, 0, 0, 0}, false}, 2.0f)->Texture;
  EXPECT_EQ(cache.Find({FILL, {1, 1, 1, 0}, false}, 2.0f)->Texture, bare);
  EXPECT_NE(cache.Find({FILL, DARK, false}, 2.0f)->Texture, red) << "without the shadow";
  // The shadowed look, the one without an icon, and the one with an icon but no shadow; the
  // repeated lookups added none.
  EXPECT_EQ(backend.createdTextures.size(), 3u);

  // The screen changed size: the old pictures go.
  const BoxTextureCache::Picture* bigger = cache.Find({FILL, DARK, true}, 3.0f);
  ASSERT_NE(bigger, nullptr);
  EXPECT_EQ(bigger->Width, 192 + 6);
  // The three pictures at scale 2 are freed by the first lookup at scale 3, leaving the new one.
  EXPECT_EQ(Live(), 1);
  EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(BoxTextureCacheFindTest, AFullCacheDropsThePictureUsedLongestAgo) {
  const auto look = [](std::size_t i) {
    // Red rises one byte per index, so looks stay distinct as long as the index is at most 255.
    return BoxLook{{static_cast<float>(i) / 255.0f, 0, 0, 1}, DARK, false};
  };
  {
    // The inner block ends the cache's life before the final count.
    BoxTextureCache cache(backend);
    for (std::size_t i = 0; i < BoxTextureCache::MAX_PICTURES; ++i) cache.Find(look(i), 1.0f);
    const TextureId first = cache.Find(look(0), 1.0f)->Texture;  // used again: now the newest
    cache.Find(look(BoxTextureCache::MAX_PICTURES), 1.0f);
    EXPECT_EQ(cache.Size(), BoxTextureCache::MAX_PICTURES);
    EXPECT_EQ(Live(), static_cast<int>(BoxTextureCache::MAX_PICTURES));
    EXPECT_EQ(cache.Find(look(0), 1.0f)->Texture, first);
    // Textures are made in lookup order, so entry 1 belongs to look 1, which became the oldest
    // once look 0 was used again.
    EXPECT_FALSE(backend.createdTextures[1].live) << "look 1 was the oldest";
  }
  EXPECT_EQ(Live(), 0) << "the cache gives its textures back";
}

}  // namespace
}  // namespace cakeants
