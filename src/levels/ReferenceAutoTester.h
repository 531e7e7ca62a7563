// The straightforward tap search, kept as the yardstick for the fast one: a
// recursive depth-first search that recomputes the reachable set on every eat
// pass. Same answers as LevelAutoTester::Test and PathCounter::Count, far
// slower; used by the differential tests and the benchmark only.
#pragma once

#include "levels/LevelAutoTester.h"
#include "levels/PathCounter.h"

namespace cakeants {

struct ReferenceAutoTester {
  static LevelAutoTester::Result Test(const LevelDef& level);
  static PathCount CountPaths(const Grid& grid, const std::vector<AntStack>& stacks);
};

}  // namespace cakeants
