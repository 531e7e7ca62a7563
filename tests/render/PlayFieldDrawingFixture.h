// What the play field's drawing tests share: a small palette of two colours,
// the drawn quads read back from a recording backend, colour and rectangle
// checks, and the fixture that draws at scale 1 with no offset. Used by the
// cake, box and ant drawing tests of tests/render.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/RecordingDrawBackend.h"
#include "render/GameRenderer.h"
#include "render/PlayFieldDrawing.h"
#include "sim/CakeSystem.h"
#include "support/LevelText.h"

namespace cakeants::test {

inline constexpr ColorData RED{{1.0f, 0.2f, 0.2f, 1.0f}, {0.5f, 0.1f, 0.1f, 1.0f}, {1.0f, 0.6f, 0.6f, 1.0f}};
inline constexpr ColorData BLUE{{0.2f, 0.4f, 1.0f, 1.0f}, {0.1f, 0.2f, 0.6f, 1.0f}, {0.6f, 0.7f, 1.0f, 1.0f}};

inline PaletteRef TestPalette() {
  auto palette = std::make_shared<Palette>();
  palette->Set("R", RED);
  palette->Set("B", BLUE);
  return palette;
}

// One filled quad as drawn: its bounding box and colour.
struct DrawnQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  VertexColor color;
  Vec2 corners[4];
};

// Canvas quads reach the backend as (a, b, c) and (a, c, d).
inline std::vector<DrawnQuad> Quads(const std::vector<Vertex>& v) {
  std::vector<DrawnQuad> quads;
  for (std::size_t i = 0; i + 5 < v.size(); i += 6) {
    DrawnQuad q;
    const Vertex* corners[4] = {&v[i], &v[i + 1], &v[i + 2], &v[i + 5]};
    q.x0 = q.x1 = corners[0]->x;
    q.y0 = q.y1 = corners[0]->y;
    for (int k = 0; k < 4; ++k) {
      q.corners[k] = {corners[k]->x, corners[k]->y};
      q.x0 = std::min(q.x0, corners[k]->x);
      q.x1 = std::max(q.x1, corners[k]->x);
      q.y0 = std::min(q.y0, corners[k]->y);
      q.y1 = std::max(q.y1, corners[k]->y);
    }
    q.color = v[i].color;
    quads.push_back(q);
  }
  return quads;
}

inline void ExpectColor(const Color& got, const Color& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

// Vertex colours are bytes, so the wanted colour is compared as drawn.
inline void ExpectColor(VertexColor got, const Color& want, const std::string& what) {
  const VertexColor packed = PackColor(want);
  EXPECT_EQ(got.r, packed.r) << what;
  EXPECT_EQ(got.g, packed.g) << what;
  EXPECT_EQ(got.b, packed.b) << what;
  EXPECT_EQ(got.a, packed.a) << what;
}

inline void ExpectRect(const DrawnQuad& q, float x, float y, float w, float h, const std::string& what) {
  EXPECT_NEAR(q.x0, std::min(x, x + w), 1e-4f) << what;
  EXPECT_NEAR(q.y0, std::min(y, y + h), 1e-4f) << what;
  EXPECT_NEAR(q.x1, std::max(x, x + w), 1e-4f) << what;
  EXPECT_NEAR(q.y1, std::max(y, y + h), 1e-4f) << what;
}

// Draws at scale 1 with no offset, so backend pixels are logical units.
class PlayFieldDrawingTest : public ::testing::Test {
 protected:
  std::vector<Vertex> Flushed() {
    renderer.FlushBatch();
    std::vector<Vertex> v = backend.AllVertices();
    backend.Clear();
    return v;
  }
  // Starts a new frame: the renderer hands the queued texts to the text layer
  // and empties its queue.
  void NextFrame() {
    FrameInput frame;
    frame.Initialized = true;
    renderer.RenderFrame(frame);
    backend.Clear();
  }
  const TextItem* FindText(std::string_view text) const {
    for (const TextItem& item : renderer.TextQueue())
      if (item.Text == text) return &item;
    return nullptr;
  }

  RecordingDrawBackend backend{390, 844};
  Random random{7};
  GameRenderer renderer{backend, random};
  PlayFieldDrawing field{renderer, random};
  CakeSystem cake{random};
};

}  // namespace cakeants::test
