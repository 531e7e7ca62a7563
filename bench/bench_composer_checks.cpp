// The composer's Auto Test (what `cakeants-levels check` prints): its greedy
// simulation alone and the whole check, on the capped 200 x 200 level the
// tester benchmark uses and on a 200 x 200 level of 40 000 one-ant boxes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchLevels.h"
#include "composer/ComposerChecks.h"
#include "composer/ComposerDocument.h"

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

BENCHMARK(BM_AutoTestSimulation)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoTestWhole)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
