// Counts every tap sequence that completes a picture with the given stacks,
// up to the tester's node cap, and keeps the first one as a sample. The core
// of the composer's path simulation; same model and search order as
// LevelAutoTester.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelAutoTester.h"
#include "model/LevelDef.h"

namespace cakeants {

struct PathCount {
  bool GridEmpty = false;  // no rows or no cube: nothing was searched
  int PathsFound = 0;
  bool Capped = false;  // the node cap ended the count
  int Explored = 0;     // nodes visited, the one that hit the cap included
  // The first completing sequence as move labels ("C1:red", "G2[C1:red+C3:blue]")
  // and as stack indices (a group move gives its first member's stack).
  std::vector<std::string> SampleLabels;
  std::optional<std::vector<int>> SampleCols;

  friend bool operator==(const PathCount&, const PathCount&) = default;
};

struct PathCounter {
  // Rows are the grid's rows, columns the length of row 0; no ant count check
  // comes first. Water blocks and is never eaten.
  // nodeCap other than the tester's is for tests that compare with the
  // reference on large pictures. A set `cancel` ends the count early (the
  // answer is then meaningless).
  static PathCount Count(const Grid& grid, const std::vector<AntStack>& stacks,
                         int nodeCap = LevelAutoTester::MAX_NODES, const std::atomic<bool>* cancel = nullptr);
  // "Paths: 2 ways to complete", " (stopped at 50000 explored)" when capped,
  // then "\nSample: C1:a > C2:a"; "Paths: grid empty" when nothing was searched.
  static std::string Report(const PathCount& count);
};

}  // namespace cakeants
