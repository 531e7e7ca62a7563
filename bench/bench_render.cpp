// CPU cost of building a frame's geometry: tens of thousands of rectangles
// and a few thousand ellipses turned into triangles for a backend that draws
// nothing.
#include <benchmark/benchmark.h>

#include "NullDrawBackend.h"
#include "core/DrawBackend.h"
#include "render/ImmediateCanvas.h"

namespace {

using namespace cakeants;

void BM_CanvasFrame(benchmark::State& state) {
  const int rects = static_cast<int>(state.range(0));
  const int ellipses = static_cast<int>(state.range(1));
  NullDrawBackend backend;
  ImmediateCanvas canvas(backend);
  // With this scale the 390 units spanned by a row of rectangles come to about 1080, the width the
  // backend reports.
  canvas.SetProjection({2.77f, 0.0f, 0.0f});
  const Color fill{0.8f, 0.4f, 0.3f, 1.0f};
  for (auto _ : state) {
    for (int i = 0; i < rects; ++i) {
      // Rectangles touch within a row of 195, and rows 2 high start 4 apart: i = 196 gives x = 2,
      // y = 4.
      const float x = static_cast<float>(i % 195) * 2.0f;
      const float y = static_cast<float>(i / 195) * 4.0f;
      canvas.FillRect(x, y, 2.0f, 2.0f, fill);
    }
    for (int i = 0; i < ellipses; ++i) {
      const float x = static_cast<float>(i % 39) * 10.0f;
      canvas.FillEllipse(x, 600.0f, 7.5f, 8.5f, fill, 16);
    }
    // Flushing inside the timed loop charges each iteration for handing over its own geometry.
    canvas.FlushBatch();
  }
  state.SetItemsProcessed(state.iterations() * (rects + ellipses));
  // The backend's count runs on over all iterations, so it is divided by their number to give one
  // frame's share.
  state.counters["vertices/frame"] =
      static_cast<double>(backend.vertexCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CanvasFrame)->Args({40000, 3000})->Args({5000, 500})->Unit(benchmark::kMillisecond);

void BM_RoundRectsAndArcs(benchmark::State& state) {
  NullDrawBackend backend;
  ImmediateCanvas canvas(backend);
  const Color c{1.0f, 1.0f, 1.0f, 0.3f};
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      canvas.FillRoundRect(10.0f, 10.0f + static_cast<float>(i % 80), 64.0f, 52.0f, 8.0f, c);
      canvas.DrawRoundRectOutline(10.0f, 10.0f, 68.0f, 56.0f, 8.0f, c, 1.5f);
    }
    canvas.FlushBatch();
  }
  // One item is a filled rectangle plus an outline, so 1000 items stand for 2000 shapes.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoundRectsAndArcs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
