/*
 * Checks the two halves of the ant picture cache without a renderer: rounding an angle or leg
 * swing to a step index, and composing the picture for such a step into a plain image. Facing
 * wraps around the circle, whereas pose is clamped at its ends.
 */
#include "render/AntTextureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace cakeants {
namespace {

constexpr Color FILL{1.0f, 0.2f, 0.2f, 1.0f};
constexpr Color DARK{0.5f, 0.1f, 0.1f, 1.0f};

TEST(AntTextureCacheTest, StepsOfFacingAndPoseRoundToTheNearestAndWrap) {
  constexpr float TURN = 2.0f * 3.14159265f;
  EXPECT_EQ(AntTextureCache::FacingOf(0.0f), 0);
  EXPECT_EQ(AntTextureCache::FacingOf(TURN / 4 + 0.01f), AntTextureCache::FACINGS / 4);
  EXPECT_EQ(AntTextureCache::FacingOf(-TURN / 4), 3 * AntTextureCache::FACINGS / 4) << "negative angles wrap";
  // Rounding to the nearest step gives FACINGS here, one past the last index, so the wrap has to
  // come after the rounding.
  EXPECT_EQ(AntTextureCache::FacingOf(TURN - 0.01f), 0) << "a full turn wraps to the start";
  EXPECT_EQ(AntTextureCache::FacingOf(3 * TURN + TURN / 2), AntTextureCache::FACINGS / 2);
  EXPECT_EQ(AntTextureCache::PoseOf(0.0f), AntTextureCache::POSES / 2) << "legs at rest";
  EXPECT_EQ(AntTextureCache::PoseOf(-AntTextureCache::MAX_SWING), 0);
  EXPECT_EQ(AntTextureCache::PoseOf(AntTextureCache::MAX_SWING), AntTextureCache::POSES - 1);
  EXPECT_EQ(AntTextureCache::PoseOf(5.0f), AntTextureCache::POSES - 1) << "clamped";
  // Each pose's own swing must map back to that pose, or a picture would show legs that belong to
  // another step.
  for (int pose = 0; pose < AntTextureCache::POSES; ++pose)
    EXPECT_EQ(AntTextureCache::PoseOf(AntTextureCache::PoseSwing(pose)), pose);
}

// The body's middle is the centre of a fan of triangles: every pixel there
// must be covered, whichever way the ant faces, or the outline under it
// shows through as a dark dot.
TEST(AntTextureCacheTest, PictureBodyHasNoGapsBetweenItsTriangles) {
  const VertexColor dark = PackColor(DARK);
  for (const float scale : {1.0f, 2.5f, 1080.0f / 390.0f}) {
    for (int facing = 0; facing < AntTextureCache::FACINGS; ++facing) {
      Image picture;
      AntTextureCache::Compose(FILL, DARK, facing, AntTextureCache::POSES / 2, scale, picture);
      ASSERT_EQ(picture.width, picture.height);
      const int c = picture.width / 2;
      const std::string what = "scale " + std::to_string(scale) + " facing " + std::to_string(facing);
      EXPECT_EQ(picture.Pixel(0, 0)[3], 0) << what;
      // Covers the 4 x 4 pixels around the centre, where the triangles meet. The exact colour at
      // full alpha is required, so even a slightly blended pixel fails.
      for (int y = c - 2; y < c + 2; ++y) {
        for (int x = c - 2; x < c + 2; ++x) {
          const std::uint8_t* p = picture.Pixel(x, y);
          ASSERT_TRUE(p[0] == dark.r && p[1] == dark.g && p[2] == dark.b && p[3] == 255)
              << what << " pixel " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace cakeants
