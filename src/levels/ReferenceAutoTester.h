// The straightforward tap search, kept as the yardstick for the fast one: a
// recursive depth-first search that recomputes the reachable set on every eat
// pass. Same answers as LevelAutoTester::Test and PathCounter::Count, far
// slower; used by the differential tests and the benchmark only.
#pragma once

#include "levels/LevelAutoTester.h"
#include "levels/PathCounter.h"

namespace cakeants {

struct ReferenceAutoTester {
  // nodeCap lets a test stop the search early on a picture where the full
  // cap would take the yardstick minutes; the verdict text stays the same.
  static LevelAutoTester::Result Test(const LevelDef& level, int nodeCap = LevelAutoTester::MAX_NODES);
  static PathCount CountPaths(const Grid& grid, const std::vector<AntStack>& stacks,
                              int nodeCap = LevelAutoTester::MAX_NODES);
};

}  // namespace cakeants
