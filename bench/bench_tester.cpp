// The auto-tester: the straightforward reference search and the fast one side
// by side on three fixture levels (a capped 12 x 17 level with 5 stacks, a
// capped 50 x 50 level with 5 stacks and water, a solvable 40 x 40 level that
// needs backtracking), then the ratio of their times and the fast tester's
// peak heap use per call. The composer's path count is measured too.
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

#include "levels/LevelAutoTester.h"
#include "levels/PathCounter.h"
#include "levels/ReferenceAutoTester.h"

// Heap bytes in use and their peak, counted by the global allocation functions
// below so a benchmark can report what one call needs at most.
namespace heap {
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};
constexpr std::size_t HEADER = alignof(std::max_align_t);
}  // namespace heap

void* operator new(std::size_t size) {
  void* raw = std::malloc(size + heap::HEADER);
  if (!raw) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = size;
  const long long now = heap::inUse += static_cast<long long>(size);
  long long seen = heap::peak.load();
  while (now > seen && !heap::peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(raw) + heap::HEADER;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  void* raw = static_cast<char*>(p) - heap::HEADER;
  heap::inUse -= static_cast<long long>(*static_cast<std::size_t*>(raw));
  std::free(raw);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace {

using namespace cakeants;

const char* const COLORS[] = {"red", "blue", "green", "yellow", "pink", "white"};

struct Fixture {
  const char* name;
  LevelDef level;
};

// Boxes of minAnts to maxAnts ants for every cube of a colour, shuffled over the stacks.
void DealBoxes(LevelDef& level, int stacks, std::mt19937& rng, int minAnts, int maxAnts) {
  std::map<std::string, int> cubes;
  for (const auto& row : level.Grid)
    for (const std::string& cell : row)
      if (IsCubeCell(cell)) ++cubes[cell];
  std::vector<AntBox> boxes;
  for (auto [color, count] : cubes)
    while (count > 0) {
      const int n = std::min(count, std::uniform_int_distribution<int>(minAnts, maxAnts)(rng));
      boxes.push_back(AntBox{color, n, false, 0});
      count -= n;
    }
  std::shuffle(boxes.begin(), boxes.end(), rng);
  level.AntStacks.assign(static_cast<std::size_t>(stacks), {});
  for (std::size_t i = 0; i < boxes.size(); ++i)
    level.AntStacks[std::uniform_int_distribution<std::size_t>(0, level.AntStacks.size() - 1)(rng)].push_back(
        boxes[i]);
}

// Patches of four colours, some water, and one cube walled in by water so no
// order of taps completes the level: the search runs into the node cap.
LevelDef MakeCapped(int rows, int cols, int waterPercent, unsigned seed) {
  std::mt19937 rng(seed);
  LevelDef level;
  level.Id = "capped";
  const int patch = std::max(2, std::min(rows, cols) / 5);
  for (int r = 0; r < rows; ++r) {
    auto& row = level.Grid.emplace_back();
    for (int c = 0; c < cols; ++c) {
      if (std::uniform_int_distribution<int>(1, 100)(rng) <= waterPercent)
        row.emplace_back(WATER_KEY);
      else
        row.emplace_back(
            COLORS[(r / patch * 3 + c / patch + std::uniform_int_distribution<int>(0, 1)(rng)) % 4]);
    }
  }
  const int wr = rows / 2;
  const int wc = cols / 2;
  for (int d = 0; d < 4; ++d)
    level.Grid[static_cast<std::size_t>(wr + (d == 0) - (d == 1))]
              [static_cast<std::size_t>(wc + (d == 2) - (d == 3))] = WATER_KEY;
  level.Grid[static_cast<std::size_t>(wr)][static_cast<std::size_t>(wc)] = "white";
  DealBoxes(level, 5, rng, 2, 6);
  return level;
}

// Rings of colour two cells thick from the outside in, eaten by boxes dealt
// over five stacks in peeling order; the first stack then gets boxes of an
// inner colour on top, which wait in their slots until the search backs out.
LevelDef MakeBacktracking(int size, unsigned seed) {
  std::mt19937 rng(seed);
  LevelDef level;
  level.Id = "backtracking";
  std::vector<int> ringCubes;
  for (int r = 0; r < size; ++r) {
    auto& row = level.Grid.emplace_back();
    for (int c = 0; c < size; ++c) {
      const int depth = std::min(std::min(r, size - 1 - r), std::min(c, size - 1 - c)) / 2;
      row.emplace_back(COLORS[depth % 5]);
      if (static_cast<int>(ringCubes.size()) <= depth)
        ringCubes.resize(static_cast<std::size_t>(depth) + 1, 0);
      ++ringCubes[static_cast<std::size_t>(depth)];
    }
  }
  std::vector<AntBox> boxes;
  for (std::size_t d = 0; d < ringCubes.size(); ++d) {
    int count = ringCubes[d];
    while (count > 0) {
      const int n = std::min(count, std::uniform_int_distribution<int>(10, 40)(rng));
      boxes.push_back(AntBox{COLORS[d % 5], n, false, 0});
      count -= n;
    }
  }
  level.AntStacks.assign(5, {});
  // The trap: boxes of the third ring's colour taken out of the sequence and
  // put on top of the first stack.
  std::vector<AntBox> trap;
  const int trapCount = std::uniform_int_distribution<int>(5, 7)(rng);
  for (auto it = boxes.begin(); it != boxes.end() && static_cast<int>(trap.size()) < trapCount;) {
    if (it->Color == COLORS[2] && it != boxes.begin()) {
      trap.push_back(*it);
      it = boxes.erase(it);
    } else {
      ++it;
    }
  }
  level.AntStacks[0] = trap;
  for (const AntBox& box : boxes)
    level.AntStacks[std::uniform_int_distribution<std::size_t>(0, 4)(rng)].push_back(box);
  return level;
}

// The first seed whose level behaves as the fixture promises.
template <typename Make, typename Wanted>
LevelDef FirstFitting(Make make, Wanted wanted) {
  for (unsigned seed = 1; seed < 500; ++seed) {
    LevelDef level = make(seed);
    const LevelAutoTester::Result r = LevelAutoTester::Test(level);
    if (wanted(r)) return level;
  }
  std::fprintf(stderr, "bench_tester: no seed gives the fixture\n");
  std::exit(1);
}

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
                                   return r.Solvable &&
                                          r.Explored > 200 + static_cast<int>(r.SolutionPath->size());
                                 })});
    for (const Fixture& f : list) {
      const LevelAutoTester::Result r = LevelAutoTester::Test(f.level);
      std::fprintf(stderr, "fixture %s: %d x %d, %d cubes, %s, explored %d%s\n", f.name, f.level.Rows(),
                   f.level.Cols(), r.TotalCubes, r.Info.c_str(), r.Explored,
                   r.Solvable ? (", " + std::to_string(r.SolutionPath->size()) + " moves").c_str() : "");
    }
    return list;
  }();
  return fixtures;
}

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

BENCHMARK(BM_Reference)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fast)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathCountReference)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathCountFast)->Arg(0)->Unit(benchmark::kMillisecond);

// Console output plus, at the end, reference time / fast time per fixture.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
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
  std::map<std::string, std::map<std::string, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixtures();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
