// CPU cost of building one frame of the play field (background, hole, water,
// cake, slots, ants, boxes, connectors) into a backend that draws nothing, for
// the largest picture (200 x 200, 40 000 cubes) and a typical 25 x 25 one,
// with ants on their way and boxes in the slots. Also the whole frame through
// the play renderer, HUD and text layer included.
#include <benchmark/benchmark.h>

#include "NullDrawBackend.h"
#include "PlayBenchScene.h"
#include "core/DrawBackend.h"
#include "core/Random.h"
#include "render/GameRenderer.h"
#include "render/PlayFieldDrawing.h"
#include "render/PlayRenderer.h"

// Counts heap allocations (HeapCounter.h), so the benchmark can show that a
// warm frame makes none.
#include "HeapCounter.h"

namespace {

using namespace cakeants;
using bench::PlayScene;

void BM_PlayFieldFrame(benchmark::State& state) {
  PlayScene scene(static_cast<int>(state.range(0)));
  const GameManager& gm = *scene.manager;
  NullDrawBackend backend(true);
  Random rng{9};
  GameRenderer renderer(backend, rng);
  renderer.Start();
  renderer.ComputeLetterbox();
  const Letterbox& view = renderer.View();
  renderer.SetProjection({view.viewScale, view.viewOffsetX, view.viewOffsetY});
  PlayFieldDrawing field(renderer, rng);
  constexpr float dt = 1.0f / 60.0f;
  FrameInput emptyFrame;
  emptyFrame.Initialized = true;
  long long allocationsBefore = 0;
  bool warm = false;
  for (auto _ : state) {
    if (!warm) {
      warm = true;
    } else if (allocationsBefore == 0) {
      allocationsBefore = heap::allocations.load();
    }
    field.DrawBackground();
    field.DrawHole(gm.Hole());
    field.DrawWater(gm.Cake(), dt);
    field.DrawCake(gm.Cake());
    field.DrawSlots(gm.Boxes(), dt);
    renderer.FlushBatch();
    field.DrawAnts(gm.AntManagerSystem(), gm.Cake(), gm.Hole(), dt);
    renderer.FlushBatch();
    field.DrawAntBoxes(gm.Boxes());
    renderer.FlushBatch();
    field.DrawGroupConnectors(gm.Boxes());
    renderer.FlushBatch();
    field.UpdateAndDrawConfetti(dt);
    renderer.FlushBatch();
    // An otherwise empty frame hands the queued box counts to the text layer.
    renderer.RenderFrame(emptyFrame);
  }
  const long warmFrames = static_cast<long>(state.iterations()) - 1;
  state.counters["allocs/warm frame"] =
      warmFrames > 0 ? static_cast<double>(heap::allocations.load() - allocationsBefore) /
                           static_cast<double>(warmFrames)
                     : 0.0;
  state.counters["ants"] = static_cast<double>(gm.AntManagerSystem().ActiveAnts());
  state.counters["vertices/frame"] =
      static_cast<double>(backend.vertexCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayFieldFrame)->Arg(200)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_WholeFrame(benchmark::State& state) {
  PlayScene scene(static_cast<int>(state.range(0)));
  NullDrawBackend backend(true);
  Random rng{9};
  PlayRenderer renderer(backend, *scene.manager, rng);
  renderer.Start();
  for (auto _ : state) renderer.Render(1.0f / 60.0f, 1.0f);
  state.counters["vertices/frame"] =
      static_cast<double>(backend.vertexCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeFrame)->Arg(200)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
