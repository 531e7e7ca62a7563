// The cake grid's hot queries: recomputing the reachable set after a cube is
// taken, and choosing the nearest free cube with its path in, on a 40 x 40 and
// a 200 x 200 picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/Random.h"
#include "model/LevelDef.h"
#include "model/Palette.h"
#include "sim/CakeSystem.h"

namespace {

using namespace cakeants;

const char* const COLORS[] = {"a", "b", "c", "d"};

// Colour blocks with scattered empty cells and water, so the picture has
// pockets, corridors and walled-in cubes.
Grid MakePicture(int size) {
  Grid grid(static_cast<std::size_t>(size), std::vector<std::string>(static_cast<std::size_t>(size)));
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      std::string& cell = grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if ((r * 7 + c * 3) % 11 == 0) {
        cell = "";
      } else if ((r * 5 + c * 11) % 23 == 0) {
        cell = std::string(WATER_KEY);
      } else {
        cell = COLORS[(r / 4 + c / 4) % 4];
      }
    }
  }
  return grid;
}

PaletteRef MakeColors() {
  auto palette = std::make_shared<Palette>();
  for (const char* key : COLORS) palette->Set(key, ColorData{});
  return palette;
}

void BM_ReachableAfterTake(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const Grid grid = MakePicture(size);
  const PaletteRef palette = MakeColors();
  Random random(1);
  CakeSystem cake(random);
  cake.Init(grid, palette);
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == cake.Cubes().size()) {
      state.PauseTiming();
      cake.Init(grid, palette);
      next = 0;
      state.ResumeTiming();
    }
    // Taking a cube marks the set dirty; the next query recomputes it.
    cake.RemoveCube(cake.Cubes()[next++].Id);
    benchmark::DoNotOptimize(cake.IsReachable(size / 2, size / 2));
  }
}
BENCHMARK(BM_ReachableAfterTake)->Arg(40)->Arg(200);

void BM_NearestCubeAndPathIn(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Random random(1);
  CakeSystem cake(random);
  cake.Init(MakePicture(size), MakeColors());
  int colour = 0;
  for (auto _ : state) {
    // From the middle of the slot row, as a slot release does.
    Cube* cube = cake.FindNearestAvailable(COLORS[colour], 195.0f, 586.0f);
    colour = (colour + 1) % 4;
    if (cube == nullptr) continue;
    auto path = cake.FindPathToCube(*cube);
    benchmark::DoNotOptimize(path);
  }
}
BENCHMARK(BM_NearestCubeAndPathIn)->Arg(40)->Arg(200);

void BM_PathOut(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Random random(1);
  CakeSystem cake(random);
  cake.Init(MakePicture(size), MakeColors());
  // Clear two colours so the middle of the picture has a long way out.
  for (const Cube& cube : cake.Cubes()) {
    if (cube.Color == COLORS[0] || cube.Color == COLORS[1]) cake.RemoveCube(cube.Id);
  }
  const Cube* start = cake.GetAt(size / 2, size / 2);
  if (start != nullptr) cake.RemoveCube(start->Id);
  if (cake.FindPathFromCube(size / 2, size / 2).empty()) {
    state.SkipWithError("no way out of the middle");
    return;
  }
  for (auto _ : state) {
    auto path = cake.FindPathFromCube(size / 2, size / 2);
    benchmark::DoNotOptimize(path);
  }
}
BENCHMARK(BM_PathOut)->Arg(40)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
