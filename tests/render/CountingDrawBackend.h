// A recording backend that also keeps every DrawTriangles call as it arrived,
// so tests can see how many hand-overs a flush made before the recorder merges
// them into batches.
#pragma once

#include <vector>

#include "core/RecordingDrawBackend.h"

namespace cakeants::testing {

class CountingDrawBackend : public RecordingDrawBackend {
 public:
  struct TriangleCall {
    TextureId texture = 0;
    std::vector<Vertex> vertices;
  };

  using RecordingDrawBackend::RecordingDrawBackend;

  void DrawTriangles(std::span<const Vertex> vertices, TextureId texture = 0) override {
    triangleCalls.push_back({texture, std::vector<Vertex>(vertices.begin(), vertices.end())});
    RecordingDrawBackend::DrawTriangles(vertices, texture);
  }

  std::vector<TriangleCall> triangleCalls;
};

}  // namespace cakeants::testing
