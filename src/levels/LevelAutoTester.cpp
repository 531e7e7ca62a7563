/*
 * Settles cheap cases first: EarlyAnswer rejects levels with no grid, no cubes or too few ants of
 * a colour, and only the others reach TapSearch, bounded by MAX_NODES. FromSearch turns the
 * figures of a finished or capped search into a Result. Enough ants of each colour is necessary
 * but not sufficient, since the order of taps matters too, so passing the early check does not
 * make a level solvable.
 */
#include "levels/LevelAutoTester.h"

#include <map>
#include <utility>

#include "levels/TapSearch.h"

namespace cakeants {
namespace {

// The cell of a row, treating cells beyond a short row's end as empty.
const std::string& CellAt(const Grid& grid, int r, int c) {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  const auto& row = grid[static_cast<std::size_t>(r)];
  return static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : empty;
}

// Sets Info alone: Solvable stays false and the counts stay 0, even when EarlyAnswer has already
// counted cubes.
LevelAutoTester::Result Answer(std::string info) {
  LevelAutoTester::Result result;
  result.Info = std::move(info);
  return result;
}

}  // namespace

std::optional<LevelAutoTester::Result> LevelAutoTester::EarlyAnswer(const LevelDef& level) {
  if (level.Grid.empty()) return Answer("No grid");
  const int rows = level.Rows();
  const int cols = level.Cols();

  // Cubes per colour, colours in order of first appearance.
  std::vector<std::pair<std::string, long long>> cubes;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::string& key = CellAt(level.Grid, r, c);
      if (!IsCubeCell(key)) continue;
      // A linear search over a vector keeps the order of first appearance, which decides the
      // colour reported when several are short.
      auto it = cubes.begin();
      while (it != cubes.end() && it->first != key) ++it;
      if (it == cubes.end())
        cubes.emplace_back(key, 1);
      else
        ++it->second;
    }
  if (cubes.empty()) return Answer("Grid empty");

  // Summed as long long so that many large boxes do not overflow an int; boxes without a colour or
  // with no ants add nothing.
  std::map<std::string, long long> ants;
  for (const AntStack& stack : level.AntStacks)
    for (const AntBox& box : stack)
      if (!box.Color.empty() && box.Count > 0) ants[box.Color] += box.Count;
  for (const auto& [color, count] : cubes) {
    auto it = ants.find(color);
    // A surplus passes; 12 cubes with 9 ants are short 3.
    const long long have = it == ants.end() ? 0 : it->second;
    if (have < count) return Answer(color + " short " + std::to_string(count - have) + " ants");
  }
  return std::nullopt;
}

LevelAutoTester::Result LevelAutoTester::FromSearch(bool solved, bool capped,
                                                    std::optional<std::vector<int>> path, int explored,
                                                    int totalCubes) {
  Result result;
  result.Solvable = solved;
  // Solved is tested first, so a search that found a path and also hit the cap still answers "OK".
  if (solved)
    result.Info = "OK";
  else if (capped)
    result.Info = "No solution (capped at " + std::to_string(MAX_NODES) + ")";
  else
    result.Info = "No solution";
  if (solved) result.SolutionPath = std::move(path);
  result.Explored = explored;
  result.TotalCubes = totalCubes;
  return result;
}

LevelAutoTester::Result LevelAutoTester::Test(const LevelDef* level) {
  if (!level) return Answer("No grid");
  return Test(*level);
}

LevelAutoTester::Result LevelAutoTester::Test(const LevelDef& level) {
  if (std::optional<Result> early = EarlyAnswer(level)) return std::move(*early);
  TapSearch search(level.Grid, level.Rows(), level.Cols(), level.AntStacks);
  search.Run(true, MAX_NODES);
  return FromSearch(search.PathsFound() > 0, search.Capped(), search.FirstPath(), search.Explored(),
                    search.TotalCubes());
}

std::optional<LevelAutoTester::Result> LevelAutoTester::Test(const LevelDef& level,
                                                             const std::atomic<bool>& cancel) {
  if (std::optional<Result> early = EarlyAnswer(level)) return early;
  TapSearch search(level.Grid, level.Rows(), level.Cols(), level.AntStacks);
  search.Run(true, MAX_NODES, &cancel);
  // Must come before FromSearch, which would report the interrupted search as having no solution.
  if (search.Cancelled()) return std::nullopt;
  return FromSearch(search.PathsFound() > 0, search.Capped(), search.FirstPath(), search.Explored(),
                    search.TotalCubes());
}

}  // namespace cakeants
