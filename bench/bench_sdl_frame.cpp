// The whole play frame through the real SDL backend and its software
// renderer. On a small surface with the renderer told the screen is a phone's
// 1080 x 2340, the geometry is that of the phone frame while almost all of it
// falls outside the pixels, so the figure is the application's side: building
// the geometry, handing it to SDL and SDL's own queueing. On a full
// 1080 x 2340 surface it is a headless drawn frame as `--headless` draws it:
// clear, play field, HUD, text layer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "PlayBenchScene.h"
#include "platform/SdlDrawBackend.h"
#include "render/PlayRenderer.h"

// Counts the program's own heap allocations (HeapCounter.h; SDL's are not
// seen), so the benchmark shows that a warm frame, box pictures included,
// makes none.
#include "HeapCounter.h"

namespace {

using namespace cakeants;

constexpr int PHONE_W = 1080;
constexpr int PHONE_H = 2340;

// A software renderer on an RGBA surface of w x h and the game's backend on it.
class SoftwareTarget {
 public:
  SoftwareTarget(int w, int h) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);  // as the App's
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer) {
      draw = std::make_unique<SdlDrawBackend>(renderer, CAKEANTS_SOURCE_ASSETS);
      draw->SetSoftwareTarget(surface);
    }
  }
  ~SoftwareTarget() {
    draw.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
  }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  bool Ok() const { return draw != nullptr; }

  // One frame as the application draws it.
  void Frame(PlayRenderer& play, bool clear) {
    draw->BeginFrame();
    if (clear) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderSetClipRect(renderer, nullptr);
      SDL_RenderClear(renderer);
    }
    play.Render(1.0f / 60.0f, 1.0f);
    draw->EndFrame();
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlDrawBackend> draw;
};

void RunFrames(benchmark::State& state, int surfaceW, int surfaceH, bool clear) {
  bench::PlayScene scene(static_cast<int>(state.range(0)));
  SoftwareTarget target(surfaceW, surfaceH);
  if (!target.Ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  Random rng{9};
  PlayRenderer play(*target.draw, *scene.manager, rng);
  play.OverrideScreenW = PHONE_W;
  play.OverrideScreenH = PHONE_H;
  play.Start();
  target.Frame(play, clear);  // warm: textures, fonts, texts and box pictures are made once
  long drawCalls = 0;
  const long long allocationsBefore = heap::allocations.load();
  for (auto _ : state) {
    target.Frame(play, clear);
    drawCalls += target.draw->FrameStats().drawCalls;
  }
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["draw calls/frame"] = static_cast<double>(drawCalls) / frames;
  state.counters["allocs/frame"] = static_cast<double>(heap::allocations.load() - allocationsBefore) / frames;
}

// The application's side of a phone frame, on a 108 x 234 surface.
void BM_SdlWholeFrame(benchmark::State& state) {
  RunFrames(state, PHONE_W / 10, PHONE_H / 10, false);
}
BENCHMARK(BM_SdlWholeFrame)->Arg(200)->Arg(25)->Unit(benchmark::kMillisecond);

// A headless drawn phone frame, rasterisation included.
void BM_HeadlessDrawnFrame(benchmark::State& state) {
  RunFrames(state, PHONE_W, PHONE_H, true);
}
BENCHMARK(BM_HeadlessDrawnFrame)->Arg(25)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
