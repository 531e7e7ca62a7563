// CPU cost of building one frame of the play field (background, hole, water,
// cake, slots, ants, boxes, connectors) into a backend that draws nothing, for
// the largest picture (200 x 200, 40 000 cubes) and a typical 25 x 25 one,
// with ants on their way and boxes in the slots. Also the whole frame through
// the play renderer, HUD and text layer included.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "NullDrawBackend.h"
#include "core/Clock.h"
#include "core/DrawBackend.h"
#include "core/Input.h"
#include "core/PreferenceStore.h"
#include "core/Random.h"
#include "game/GameManager.h"
#include "game/GameSettings.h"
#include "game/RemoteGameConfig.h"
#include "model/LevelDef.h"
#include "render/GameRenderer.h"
#include "render/PlayFieldDrawing.h"
#include "render/PlayRenderer.h"

// Counts heap allocations, so the benchmark can show that a warm frame makes none.
// GCC pairs the replaced new and delete with its built-in ones and takes the
// free below for a mismatch; here both sides are malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<long> allocationCount{0};

void* operator new(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace cakeants;

const char* const KEYS[] = {"R", "O", "Y", "G", "B", "P"};

// Colour bands with a few empty cells and a pond of water, and five columns
// of boxes with a group and secrets.
LevelDef MakeLevel(int size) {
  LevelDef level;
  level.Id = "bench";
  const int pond = size / 5;
  for (int r = 0; r < size; ++r) {
    std::vector<std::string>& row = level.Grid.emplace_back();
    for (int c = 0; c < size; ++c) {
      if ((r * 7 + c * 3) % 53 == 0) {
        row.emplace_back();
      } else if (r >= size / 2 && r < size / 2 + pond && c >= size / 2 && c < size / 2 + pond) {
        row.emplace_back(WATER_KEY);
      } else {
        row.emplace_back(KEYS[(r / 3 + c / 5) % 6]);
      }
    }
  }
  const Color fills[] = {{0.9f, 0.25f, 0.3f, 1},  {1.0f, 0.55f, 0.1f, 1},  {1.0f, 0.85f, 0.2f, 1},
                         {0.3f, 0.75f, 0.35f, 1}, {0.25f, 0.5f, 0.95f, 1}, {0.6f, 0.35f, 0.85f, 1}};
  for (int i = 0; i < 6; ++i) {
    const Color f = fills[i];
    level.Palette.Set(KEYS[i], ColorData{f, {f.r * 0.7f, f.g * 0.7f, f.b * 0.7f, 1}, {1, 1, 1, 1}});
  }
  for (int c = 0; c < 5; ++c) {
    AntStack& stack = level.AntStacks.emplace_back();
    for (int j = 0; j < 8; ++j)
      stack.push_back(AntBox{KEYS[(c + j) % 6], 20, j == 2, j == 1 && c < 2 ? 1 : 0});
  }
  return level;
}

// A play scene on one generated level, with boxes moved into the slots and
// the simulation run until ants are walking and carrying cubes.
struct PlayScene {
  explicit PlayScene(int size) : level(MakeLevel(size)) {
    GameSettings::Bind(&prefs);
    config.levelSequence = "bench";
    GameManager::Services services;
    services.input = &input;
    services.clock = &clock;
    services.prefs = &prefs;
    services.config = &config;
    services.random = &random;
    services.loadLevel = [this](const std::string&) -> std::optional<LevelDef> { return level; };
    manager = std::make_unique<GameManager>(std::move(services), GameManager::Hooks{});
    manager->Start();
    for (int c = 2; c < 5; ++c) manager->Boxes().MoveBoxToSlot(c);
    for (int i = 0; i < 150; ++i) {
      input.BeginFrame();
      clock.Advance(1.0 / 60.0);
      manager->Update();
    }
  }
  ~PlayScene() { GameSettings::Bind(nullptr); }

  LevelDef level;
  MemoryPreferenceStore prefs;
  RemoteGameConfig config;
  InputState input;
  Clock clock;
  Random random{5};
  std::unique_ptr<GameManager> manager;
};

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
  long allocationsBefore = 0;
  bool warm = false;
  for (auto _ : state) {
    if (!warm) {
      warm = true;
    } else if (allocationsBefore == 0) {
      allocationsBefore = allocationCount.load();
    }
    field.DrawBackground(gm);
    field.DrawHole(gm);
    field.DrawWater(gm, dt);
    field.DrawCake(gm);
    field.DrawSlots(gm, dt);
    renderer.FlushBatch();
    field.DrawAnts(gm, dt);
    renderer.FlushBatch();
    field.DrawAntBoxes(gm);
    renderer.FlushBatch();
    field.DrawGroupConnectors(gm);
    renderer.FlushBatch();
    field.UpdateAndDrawConfetti(dt);
    renderer.FlushBatch();
    // An otherwise empty frame hands the queued box counts to the text layer.
    renderer.RenderFrame(emptyFrame);
  }
  const long warmFrames = static_cast<long>(state.iterations()) - 1;
  state.counters["allocs/warm frame"] =
      warmFrames > 0
          ? static_cast<double>(allocationCount.load() - allocationsBefore) / static_cast<double>(warmFrames)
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
