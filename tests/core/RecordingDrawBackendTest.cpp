/*
 * Checks how the recording backend groups draw calls into batches. One backend serves all cases:
 * each case clears it, runs its calls, flushes, and then compares the texture and vertex count of
 * every recorded batch. Calls merge until the texture changes, text is drawn or the clip rectangle
 * is set.
 */
#include "core/RecordingDrawBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace cakeants {
namespace {

TEST(RecordingDrawBackendTest, RecordsBatchesAsARealBackendWouldSendThem) {
  RecordingDrawBackend draw;
  // Only names listed here load; others give 0, which is also the texture of an untextured batch.
  draw.availableTextures = {"Ant"};
  const TextureId ant = draw.LoadTexture("Ant");
  ASSERT_NE(ant, 0);
  // One triangle, so a batch size of 6 means two calls were merged.
  const std::vector<Vertex> tri(3);
  struct Case {
    const char* name;
    std::function<void()> ops;
    std::vector<TextureId> batchTextures;
    std::vector<std::size_t> batchSizes;
  };
  const Case cases[] = {
      {"same texture merges", [&] { draw.DrawTriangles(tri), draw.DrawTriangles(tri); }, {0}, {6}},
      {"texture change splits",
       [&] { draw.DrawTriangles(tri), draw.DrawTriangles(tri, ant), draw.DrawTriangles(tri); },
       {0, ant, 0},
       {3, 3, 3}},
      {"text splits",
       [&] { draw.DrawTriangles(tri), draw.DrawText("a", 0, 0, {}), draw.DrawTriangles(tri); },
       {0, 0},
       {3, 3}},
      {"clip splits",
       [&] {
         draw.DrawTriangles(tri), draw.SetClipRect({1, 2, 3, 4}), draw.DrawTriangles(tri);
       },
       {0, 0},
       {3, 3}},
      {"empty calls record nothing", [&] { draw.DrawTriangles({}), draw.Flush(); }, {}, {}},
  };
  for (const Case& c : cases) {
    draw.Clear();
    c.ops();
    // Flushed before the batches are read, so that triangles still being gathered are counted.
    draw.Flush();
    std::vector<TextureId> textures;
    std::vector<std::size_t> sizes;
    for (const auto& b : draw.batches) {
      textures.push_back(b.texture);
      sizes.push_back(b.vertices.size());
    }
    EXPECT_EQ(textures, c.batchTextures) << c.name;
    EXPECT_EQ(sizes, c.batchSizes) << c.name;
  }
  EXPECT_EQ(draw.LoadTexture("Missing"), 0);
}

}  // namespace
}  // namespace cakeants
