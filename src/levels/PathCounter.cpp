/*
 * Runs one TapSearch over a grid and its stacks, copies its totals and first path into a
 * PathCount, and turns such a count into text.
 */
#include "levels/PathCounter.h"

#include "levels/LevelAutoTester.h"
#include "levels/TapSearch.h"

namespace cakeants {

PathCount PathCounter::Count(const Grid& grid, const std::vector<AntStack>& stacks, int nodeCap,
                             const std::atomic<bool>* cancel) {
  PathCount count;
  const int rows = static_cast<int>(grid.size());
  const int cols = rows > 0 ? static_cast<int>(grid[0].size()) : 0;
  TapSearch search(grid, rows, cols, stacks);
  // Without cubes the search would take its start for a finished picture and count one path.
  if (search.TotalCubes() == 0) {
    count.GridEmpty = true;
    return count;
  }
  // false keeps the search going after the first completing path.
  search.Run(false, nodeCap, cancel);
  count.PathsFound = search.PathsFound();
  count.Capped = search.Capped();
  count.Explored = search.Explored();
  if (search.FirstPath()) {
    count.SampleCols = *search.FirstPath();
    // A path entry names only a stack; Labels replays the taps to learn which box was on top.
    count.SampleLabels = search.Labels(*search.FirstPath());
  }
  return count;
}

std::string PathCounter::Report(const PathCount& count) {
  if (count.GridEmpty) return "Paths: grid empty";
  std::string report = "Paths: " + std::to_string(count.PathsFound) + " way" +
                       (count.PathsFound == 1 ? "" : "s") + " to complete";
  if (count.Capped) report += " (stopped at " + std::to_string(LevelAutoTester::MAX_NODES) + " explored)";
  if (count.SampleCols) {
    report += "\nSample: ";
    for (std::size_t i = 0; i < count.SampleLabels.size(); ++i) {
      if (i > 0) report += " > ";
      report += count.SampleLabels[i];
    }
  }
  return report;
}

}  // namespace cakeants
