// The auto-tester: the straightforward reference search and the fast one side
// by side on three fixture levels (a capped 12 x 17 level with 5 stacks, a
// capped 50 x 50 level with 5 stacks and water, a solvable 40 x 40 level that
// needs backtracking), then the ratio of their times and the fast tester's
// peak heap use per call. The fast tester alone also runs on a capped
// 200 x 200 level with water (the largest grid a level may have; the
// reference takes seconds there). The composer's path count is measured too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "BenchLevels.h"
#include "HeapCounter.h"
#include "levels/LevelAutoTester.h"
#include "levels/PathCounter.h"
#include "levels/ReferenceAutoTester.h"

namespace {

using namespace cakeants;
using namespace cakeants::benchlevels;

// One benchmark input; the index of a fixture in the list below is the number the benchmarks get
// as their argument.
struct Fixture {
  const char* name;
  LevelDef level;
};

// Builds the levels on the first call and keeps them for the whole run. main calls this before any
// benchmark, so generating and searching levels stays out of the timed loops. The order matters:
// the registrations below pick fixtures by index.
const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = [] {
    const auto capped = [](const LevelAutoTester::Result& r) {
      return r.Explored > LevelAutoTester::MAX_NODES;
    };
    std::vector<Fixture> list;
    list.push_back(
        {"capped_12x17", FirstFitting([](unsigned s) { return MakeCapped(12, 17, 0, s); }, capped)});
    list.push_back(
        {"capped_50x50_water", FirstFitting([](unsigned s) { return MakeCapped(50, 50, 8, s); }, capped)});
    list.push_back({"solvable_40x40_backtracking",
                    FirstFitting([](unsigned s) { return MakeBacktracking(40, s); },
                                 [](const LevelAutoTester::Result& r) {
                                   // The size is read only once Solvable holds. A solution of 300
                                   // moves needs more than 500 explored nodes, so a level solved
                                   // almost straight ahead is turned down.
                                   return r.Solvable &&
                                          r.Explored > 200 + static_cast<int>(r.SolutionPath->size());
                                 })});
    list.push_back({"capped_200x200_water",
                    FirstFitting([](unsigned s) { return MakeCapped(200, 200, 8, s); }, capped)});
    for (const Fixture& f : list) {
      // Each level is searched once more so the log shows what was really picked. It goes to
      // stderr, which keeps it out of the results on stdout.
      const LevelAutoTester::Result r = LevelAutoTester::Test(f.level);
      std::fprintf(stderr, "fixture %s: %d x %d, %d cubes, %s, explored %d%s\n", f.name, f.level.Rows(),
                   f.level.Cols(), r.TotalCubes, r.Info.c_str(), r.Explored,
                   r.Solvable ? (", " + std::to_string(r.SolutionPath->size()) + " moves").c_str() : "");
    }
    return list;
  }();
  return fixtures;
}

// Shares its argument with BM_Fast, so equal numbers mean the same level and RatioReporter can
// pair the two times.
void BM_Reference(benchmark::State& state) {
  const Fixture& f = Fixtures()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(f.name);
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceAutoTester::Test(f.level));
}

void BM_Fast(benchmark::State& state) {
  const Fixture& f = Fixtures()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(f.name);
  long long peakBytes = 0;
  for (auto _ : state) {
    const long long before = heap::inUse.load();
    // The peak is lowered to the current use before each call, so earlier calls and the fixtures
    // don't count. With 10 MB in use before and a peak of 14 MB, the call is charged 4 MB; the
    // largest figure of the iterations is kept.
    heap::peak = before;
    benchmark::DoNotOptimize(LevelAutoTester::Test(f.level));
    peakBytes = std::max(peakBytes, heap::peak.load() - before);
  }
  state.counters["peak_heap_MB"] = static_cast<double>(peakBytes) / (1024.0 * 1024.0);
}

void BM_PathCountReference(benchmark::State& state) {
  const Fixture& f = Fixtures()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(f.name);
  for (auto _ : state)
    benchmark::DoNotOptimize(ReferenceAutoTester::CountPaths(f.level.Grid, f.level.AntStacks));
}

void BM_PathCountFast(benchmark::State& state) {
  const Fixture& f = Fixtures()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(f.name);
  for (auto _ : state) benchmark::DoNotOptimize(PathCounter::Count(f.level.Grid, f.level.AntStacks));
}

// Stops at index 2: the 200 x 200 fixture is left to the fast tester, so it gets no ratio.
BENCHMARK(BM_Reference)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fast)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathCountReference)->Arg(0)->Unit(benchmark::kMillisecond);
// Index 0 pairs with the reference count; index 3 runs alone.
BENCHMARK(BM_PathCountFast)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// Console output plus, at the end, reference time / fast time per fixture.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregate rows such as mean or median are skipped. With repetitions, the last one's time
      // stays.
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      // "BM_Fast/2" splits into kind "BM_Fast" and argument "2".
      const std::string kind = name.substr(0, name.find('/'));
      const std::string arg = name.substr(name.find('/') + 1);
      times[arg][kind] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [arg, byKind] : times) {
      const std::size_t index = static_cast<std::size_t>(std::stoi(arg));
      const char* name = index < Fixtures().size() ? Fixtures()[index].name : "?";
      // Prints nothing unless both sides ran, as when a filter leaves one out. Both times are in
      // milliseconds, so 1500 against 3 prints 500.
      const auto ratio = [&](const char* ref, const char* fast) {
        auto a = byKind.find(ref);
        auto b = byKind.find(fast);
        if (a != byKind.end() && b != byKind.end() && b->second > 0)
          std::printf("ratio %s on %s: reference / fast = %.0f\n", ref, name, a->second / b->second);
      };
      ratio("BM_Reference", "BM_Fast");
      ratio("BM_PathCountReference", "BM_PathCountFast");
    }
  }

 private:
  // Fixture argument, then benchmark name, to the time per iteration.
  std::map<std::string, std::map<std::string, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Checked before the fixtures are built, so a mistyped flag ends the run at once.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixtures();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
