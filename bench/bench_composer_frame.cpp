// One headless frame of the level composer, as `--headless` draws it, with
// a large level open: a 200 x 200 picture of 40 000 one-ant boxes, a
// 997 x 997 picture, and 100 000 boxes over five stacks; and the first with
// Auto Test's popup open, whose sample lists every tap. The level is built
// here (patches of four colours, boxes dealt round the stacks), so no large
// file is kept. The live check's worker runs beside the frames as it does in
// use; "CPU" is the main thread's own time, the figure a frame rate needs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "composer/screen/ComposerScene.h"
#include "core/Log.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"
#include "platform/App.h"

namespace {

using namespace cakeants;

const char* const KEYS[] = {"red", "blue", "green", "yellow"};
const Color FILLS[] = {
    {0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.3f, 0.9f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.9f, 0.9f, 0.2f, 1}};

// rows x cols cells in patches of ten, eaten by `boxes` boxes of equal size
// (the last of a colour takes what is left), shuffled and dealt round five
// stacks.
LevelDef BigLevel(int rows, int cols, int boxes, int colors = 4) {
  LevelDef level;
  level.Id = "big";
  level.OffsetY = 126.6f;
  level.CubeSize = 15.0f;
  level.Gap = 1.0f;
  int cubes[4] = {0, 0, 0, 0};
  for (int r = 0; r < rows; ++r) {
    auto& row = level.Grid.emplace_back();
    for (int c = 0; c < cols; ++c) {
      const int k = (r / 10 + c / 10) % colors;
      row.emplace_back(KEYS[k]);
      ++cubes[k];
    }
  }
  for (int k = 0; k < colors; ++k) level.Palette.Set(KEYS[k], {FILLS[k], FILLS[k], FILLS[k]});
  const int per = std::max(1, rows * cols / std::max(1, boxes));
  level.AntStacks.assign(5, {});
  int dealt = 0;
  for (int k = 0; k < colors; ++k)
    for (int left = cubes[k]; left > 0; left -= per)
      level.AntStacks[static_cast<std::size_t>(dealt++ % 5)].push_back(
          AntBox{KEYS[k], std::min(left, per), false, 0});
  return level;
}

// autoTest: press Auto Test and time the frames once its popup shows.
void ComposerFrame(benchmark::State& state, int rows, int cols, int boxes, bool autoTest = false) {
  Log::SetStderrLevel(LogLevel::Error);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_composer_frame";
  std::filesystem::create_directories(dir);
  // Auto Test's level is of one colour, so it always finds a way and its
  // popup lists one tap for every box.
  ComposerBridge().SavedComposerJson =
      LevelJsonSerializer::Serialize(BigLevel(rows, cols, boxes, autoTest ? 1 : 4));
  AppOptions options;
  options.headless = true;
  options.width = 1280;
  options.height = 720;
  options.mute = true;
  options.persistentDir = (dir / "persistent").string();
  options.dataDir = CAKEANTS_ASSETS_DIR;
  {
    App app(options);
    std::string error;
    if (!app.Init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    ComposerScene* scene = nullptr;
    app.Scenes().Register("LevelComposer", [&](AppContext& c) {
      auto made = std::make_unique<ComposerScene>(c, autoTest);
      scene = made.get();
      return made;
    });
    app.Scenes().LoadScene("LevelComposer");
    app.Scenes().ApplyPendingLoad();
    // Past the grid's first layout and the live check's settling time.
    for (int i = 0; i < 20; ++i) app.RunFrame();
    while (autoTest && !scene->Manager().Popup()) app.RunFrame();
    for (auto _ : state) app.RunFrame();
    if (autoTest)
      state.counters["popup chars"] = static_cast<double>(scene->Manager().Popup()->Message.size());
    app.Scenes().UnloadActive();
  }
  ComposerBridge().SavedComposerJson.clear();
  std::filesystem::remove_all(dir);
}

void BM_ComposerFrame200x200(benchmark::State& state) {
  ComposerFrame(state, 200, 200, 40000);
}
void BM_ComposerFrame200x200AutoTestPopup(benchmark::State& state) {
  ComposerFrame(state, 200, 200, 40000, true);
}
void BM_ComposerFrame997x997(benchmark::State& state) {
  ComposerFrame(state, 997, 997, 5000);
}
void BM_ComposerFrame100kBoxes(benchmark::State& state) {
  ComposerFrame(state, 320, 320, 100000);
}
BENCHMARK(BM_ComposerFrame200x200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposerFrame200x200AutoTestPopup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposerFrame997x997)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposerFrame100kBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
