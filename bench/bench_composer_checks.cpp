// The composer's Auto Test (what `cakeants-levels check` prints): its greedy
// simulation alone and the whole check, on the capped 200 x 200 level the
// tester benchmark uses and on a 200 x 200 level of 40 000 one-ant boxes.
// Also merging similar colours on a 200 x 200 board over a palette of
// 150 000 random fills.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchLevels.h"
#include "composer/ComposerChecks.h"
#include "composer/ComposerDocument.h"
#include "composer/PictureTools.h"

namespace {

using namespace cakeants;
using namespace cakeants::benchlevels;

struct Fixture {
  const char* name;
  ComposerDocument doc;
};

const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = [] {
    std::vector<Fixture> list;
    list.push_back({"capped_200x200_water", DocumentFromLevel(CappedLevel(200, 200, 8))});
    list.push_back({"one_ant_boxes_200x200", DocumentFromLevel(OneAntBoxes(200, 200, 5))});
    return list;
  }();
  return fixtures;
}

void BM_AutoTestSimulation(benchmark::State& state) {
  const Fixture& f = Fixtures()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(f.name);
  for (auto _ : state) benchmark::DoNotOptimize(RunSimulation(f.doc.Grid, f.doc.Stacks));
}

void BM_AutoTestWhole(benchmark::State& state) {
  const Fixture& f = Fixtures()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(f.name);
  for (auto _ : state) benchmark::DoNotOptimize(RunAutoTest(f.doc.Grid, f.doc.Stacks));
}

ComposerDocument ManyColours(int entries) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  ComposerDocument doc;
  InitGrid(doc, 200, 200);
  for (int i = 0; i < entries; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", byte(rng), byte(rng), byte(rng));
    doc.Palette.push_back({"c" + std::to_string(i), hex, "#000000", "#FFFFFF"});
  }
  for (auto& row : doc.Grid)
    for (std::string& cell : row)
      cell = doc.Palette[std::uniform_int_distribution<std::size_t>(0, doc.Palette.size() - 1)(rng)].Key;
  return doc;
}

void BM_MergeSimilar(benchmark::State& state) {
  static const ComposerDocument start = ManyColours(150000);
  for (auto _ : state) {
    state.PauseTiming();
    ComposerDocument doc = start;
    state.ResumeTiming();
    benchmark::DoNotOptimize(MergeSimilarColors(doc));
  }
  state.SetLabel("150000_entries");
}

BENCHMARK(BM_AutoTestSimulation)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoTestWhole)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeSimilar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
