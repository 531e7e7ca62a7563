// The level browser opening a folder of 500 and of 2000 levels (pictures of
// 20 to 50 cells a side, as the shipped ones are): the time from the scene's
// start to the end of its first frame, the time until the cards on screen
// show their previews, and the heap the opening needs at most. A second
// figure scrolls the whole folder a screen per frame: the main thread's time
// per frame and the heap it needs at most.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "BenchLevels.h"
#include "HeapCounter.h"
#include "browser/LevelBrowserManager.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"

namespace {

namespace fs = std::filesystem;
using namespace cakeants;
using namespace cakeants::benchlevels;

// <temp>/cakeants_bench_browser_<pid>_<n>/Resources/Levels with n levels.
struct Folder {
  fs::path dir;
  explicit Folder(int n) {
    dir = fs::temp_directory_path() /
          ("cakeants_bench_browser_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    const fs::path levels = dir / "Resources" / "Levels";
    fs::create_directories(levels);
    std::mt19937 rng(11);
    for (int i = 0; i < n; ++i) {
      LevelDef level =
          MakeBacktracking(std::uniform_int_distribution<int>(20, 50)(rng), static_cast<unsigned>(i + 1));
      level.Id = "level" + std::to_string(i);
      std::ofstream(levels / (level.Id + ".json")) << LevelJsonSerializer::Serialize(level);
    }
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const Folder& FolderOf(int n) {
  static std::map<int, std::unique_ptr<Folder>> folders;
  auto& slot = folders[n];
  if (!slot) slot = std::make_unique<Folder>(n);
  return *slot;
}

double MiB(long long bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void Configure(const Folder& folder) {
  LevelStorePaths paths;
  paths.DataDir = folder.dir;
  LevelFileStore::Configure(paths);
}

void BM_BrowserOpenFolder(benchmark::State& state) {
  const Folder& folder = FolderOf(static_cast<int>(state.range(0)));
  Configure(folder);
  Clock clock;
  AppContext ctx;
  ctx.clock = &clock;
  double firstFrameMs = 0, cardsMs = 0, peakMiB = 0;
  for (auto _ : state) {
    const long long base = heap::inUse.load();
    heap::peak = base;
    const auto t0 = std::chrono::steady_clock::now();
    auto browser = std::make_unique<LevelBrowserManager>(ctx, LevelBrowserManager::Options{});
    browser->Start();
    browser->Update();
    const auto t1 = std::chrono::steady_clock::now();
    browser->WaitForCards();
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(browser->Cards().data());
    peakMiB = MiB(heap::peak.load() - base);
    browser.reset();
    firstFrameMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    cardsMs = std::chrono::duration<double, std::milli>(t2 - t0).count();
    state.SetIterationTime(firstFrameMs / 1000.0);
  }
  state.counters["first_frame_ms"] = firstFrameMs;
  state.counters["cards_shown_ms"] = cardsMs;
  state.counters["peak_heap_MiB"] = peakMiB;
}
BENCHMARK(BM_BrowserOpenFolder)
    ->Arg(500)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// One screen of cards per frame from the top of the folder to its end, each
// screen's previews waited for before the next frame.
void BM_BrowserScrollFolder(benchmark::State& state) {
  const Folder& folder = FolderOf(static_cast<int>(state.range(0)));
  Configure(folder);
  Clock clock;
  AppContext ctx;
  ctx.clock = &clock;
  double frameMs = 0, worstMs = 0, peakMiB = 0;
  for (auto _ : state) {
    auto browser = std::make_unique<LevelBrowserManager>(ctx, LevelBrowserManager::Options{});
    browser->Start();
    browser->WaitForCards();
    const long long base = heap::inUse.load();
    heap::peak = base;
    const int count = static_cast<int>(browser->Cards().size());
    constexpr int SCREEN = 15;
    double total = 0;
    int frames = 0;
    worstMs = 0;
    for (int first = 0; first < count; first += SCREEN) {
      const auto t0 = std::chrono::steady_clock::now();
      browser->ShowCards(first, std::min(count, first + SCREEN) - 1);
      browser->Update();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      total += ms;
      worstMs = std::max(worstMs, ms);
      ++frames;
      browser->WaitForCards();
    }
    peakMiB = MiB(heap::peak.load() - base);
    frameMs = total / frames;
    state.SetIterationTime(total / 1000.0);
  }
  state.counters["frame_ms_mean"] = frameMs;
  state.counters["frame_ms_worst"] = worstMs;
  state.counters["peak_heap_MiB"] = peakMiB;
}
BENCHMARK(BM_BrowserScrollFolder)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
