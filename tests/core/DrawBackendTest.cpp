/*
 * Checks how float colours become the four bytes stored in a vertex and how they are read back.
 * PackChannel is tested alone at its rounding and clamping limits, then PackColor and UnpackColor
 * together as a round trip, and last the vertex that carries the packed colour.
 */
#include "core/DrawBackend.h"

#include <gtest/gtest.h>

#include <limits>

namespace cakeants {
namespace {

TEST(VertexColorTest, ChannelsRoundToNearestByteAndClamp) {
  struct Case {
    float in;
    int out;
  };
  const Case cases[] = {
      {0.0f, 0},
      {1.0f, 255},
      {0.5f, 128},          // 127.5 rounds up
      {0.4980392f, 127},    // just below the half
      {1.0f / 255.0f, 1},   // one step
      {0.49f / 255.0f, 0},  // under half a step
      {0.51f / 255.0f, 1},  // over half a step
      {-0.3f, 0},           // clamped below
      {1.7f, 255},          // clamped above
      {std::numeric_limits<float>::infinity(), 255},
      {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PackChannel(c.in), c.out) << c.in;
}

TEST(VertexColorTest, PackKeepsChannelOrderAndUnpackReturnsWithinAStep) {
  const Color c{0.1f, 0.6f, 0.25f, 0.8f};
  const VertexColor p = PackColor(c);
  // 0.1 * 255 is 25.5 and goes up to 26, and 0.25 * 255 is 63.75 and becomes 64. The four bytes
  // differ, so swapped channels would show.
  EXPECT_EQ(p, (VertexColor{26, 153, 64, 204}));
  const Color back = UnpackColor(p);
  EXPECT_NEAR(back.r, c.r, 0.5f / 255.0f);
  EXPECT_NEAR(back.g, c.g, 0.5f / 255.0f);
  EXPECT_NEAR(back.b, c.b, 0.5f / 255.0f);
  EXPECT_NEAR(back.a, c.a, 0.5f / 255.0f);
  // Every byte survives a round trip.
  for (int i = 0; i <= 255; ++i) {
    const auto b = static_cast<std::uint8_t>(i);
    EXPECT_EQ(PackColor(UnpackColor({b, b, b, b})), (VertexColor{b, b, b, b})) << i;
  }
}

TEST(VertexColorTest, VertexIsTwentyBytes) {
  // Pins the size, so an added field or padding fails here.
  EXPECT_EQ(sizeof(Vertex), 20u);
  const Vertex v{1, 2, PackColor(WHITE)};
  EXPECT_EQ(v.u, 0.0f);
  EXPECT_EQ(v.v, 0.0f);
  EXPECT_EQ(v.color, (VertexColor{255, 255, 255, 255}));
}

}  // namespace
}  // namespace cakeants
