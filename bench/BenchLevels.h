// Fixture levels the benchmarks share: patches of colour with a cube walled
// in by water (no order of taps completes them, so every search runs into its
// cap) and rings of colour peeled from the outside in with a trap of boxes on
// the first stack. Seeded; the same seed gives the same level.
#pragma once

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>

#include "levels/LevelAutoTester.h"
#include "model/LevelDef.h"

namespace cakeants::benchlevels {

inline const char* const COLORS[] = {"red", "blue", "green", "yellow", "pink", "white"};

// Boxes of minAnts to maxAnts ants for every cube of a colour, shuffled over the stacks.
inline void DealBoxes(LevelDef& level, int stacks, std::mt19937& rng, int minAnts, int maxAnts) {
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
inline LevelDef MakeCapped(int rows, int cols, int waterPercent, unsigned seed) {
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
inline LevelDef MakeBacktracking(int size, unsigned seed) {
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
  std::fprintf(stderr, "no seed gives the fixture\n");
  std::exit(1);
}

// The capped level of the given size: MakeCapped's first seed whose search
// runs into the tester's cap.
inline LevelDef CappedLevel(int rows, int cols, int waterPercent) {
  return FirstFitting(
      [&](unsigned s) { return MakeCapped(rows, cols, waterPercent, s); },
      [](const LevelAutoTester::Result& r) { return r.Explored > LevelAutoTester::MAX_NODES; });
}

// rows x cols cubes of four colours in stripes, each cube with a box of one
// ant of its own, dealt round the stacks: every pass of a greedy simulation
// frees one box.
inline LevelDef OneAntBoxes(int rows, int cols, int stacks) {
  LevelDef level;
  level.Id = "one_ant_boxes";
  level.AntStacks.assign(static_cast<std::size_t>(stacks), {});
  std::size_t n = 0;
  for (int r = 0; r < rows; ++r) {
    auto& row = level.Grid.emplace_back();
    for (int c = 0; c < cols; ++c) {
      row.emplace_back(COLORS[(r + c) / 3 % 4]);
      level.AntStacks[n++ % level.AntStacks.size()].push_back(AntBox{row.back(), 1, false, 0});
    }
  }
  return level;
}

}  // namespace cakeants::benchlevels
