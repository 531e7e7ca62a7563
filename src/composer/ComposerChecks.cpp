#include "composer/ComposerChecks.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "composer/AntStackEditor.h"
#include "levels/PathCounter.h"
#include "levels/Reachability.h"

namespace cakeants {
namespace {

int ColsOf(const Grid& grid) {
  return grid.empty() ? 0 : static_cast<int>(grid[0].size());
}

const std::string& CellAt(const Grid& grid, int r, int c) {
  static const std::string empty;
  const auto& row = grid[static_cast<std::size_t>(r)];
  return c < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c)] : empty;
}

// Cubes block, empty and water cells are open.
std::vector<char> CubeMap(const Grid& grid, int rows, int cols) {
  std::vector<char> blocked(static_cast<std::size_t>(rows * cols), 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      blocked[static_cast<std::size_t>(r * cols + c)] = IsCubeCell(CellAt(grid, r, c));
  return blocked;
}

// Ordered list of (key, value) with lookup by key. Values are 64-bit: a
// colour's ant counts may add up beyond an int.
class Tally {
 public:
  std::int64_t& operator[](const std::string& key) {
    const auto [it, added] = index.try_emplace(key, items.size());
    if (added) items.emplace_back(key, 0);
    return items[it->second].second;
  }
  std::int64_t Get(const std::string& key) const {
    const auto it = index.find(key);
    return it == index.end() ? 0 : items[it->second].second;
  }
  const std::vector<std::pair<std::string, std::int64_t>>& Items() const { return items; }

 private:
  std::vector<std::pair<std::string, std::int64_t>> items;
  std::unordered_map<std::string, std::size_t> index;
};

std::vector<AntStack> ToAntStacks(const std::vector<AntStackEdit>& stacks) {
  std::vector<AntStack> out;
  for (const AntStackEdit& s : stacks) {
    AntStack& o = out.emplace_back();
    for (const AntBoxEdit& b : s) o.push_back({b.Color, b.Count, b.Secret, b.Group});
  }
  return out;
}

}  // namespace

std::set<std::string> ComputeOuterColors(const Grid& grid) {
  std::set<std::string> outer;
  const int rows = static_cast<int>(grid.size());
  const int cols = ColsOf(grid);
  if (rows == 0 || cols == 0) return outer;
  const std::vector<char> reach = Reachability::FastReachable(CubeMap(grid, rows, cols), rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::string& cell = CellAt(grid, r, c);
      if (IsCubeCell(cell) && Reachability::FastAccessible(r, c, rows, cols, reach)) outer.insert(cell);
    }
  return outer;
}

std::vector<std::pair<std::string, int>> ComputeColorLayers(const Grid& grid) {
  std::vector<std::pair<std::string, int>> layers;
  Grid work = grid;
  const auto totals = CountCubes(grid);
  auto total = [&](const std::string& key) {
    for (const auto& [k, n] : totals)
      if (k == key) return n;
    return 0;
  };
  while (true) {
    const std::set<std::string> outer = ComputeOuterColors(work);
    bool added = false;
    for (const std::string& key : outer) {
      if (std::any_of(layers.begin(), layers.end(), [&](const auto& l) { return l.first == key; })) continue;
      layers.emplace_back(key, total(key));
      added = true;
      for (auto& row : work)
        for (std::string& cell : row)
          if (cell == key) cell.clear();
    }
    if (!added) break;
  }
  return layers;
}

std::optional<std::string> CheckGroups(const std::vector<AntStackEdit>& stacks) {
  std::vector<int> order;
  std::map<int, std::vector<std::pair<int, int>>> members;
  for (std::size_t s = 0; s < stacks.size(); ++s)
    for (std::size_t i = 0; i < stacks[s].size(); ++i) {
      const int g = stacks[s][i].Group;
      if (g < 1) continue;
      if (!members.contains(g)) order.push_back(g);
      members[g].emplace_back(static_cast<int>(s), static_cast<int>(i));
    }
  std::vector<std::string> lines;
  for (int g : order) {
    const auto& list = members[g];
    if (list.size() < 2) {
      lines.push_back("G" + std::to_string(g) + ": only 1 member (no effect)");
      continue;
    }
    std::set<int> columns;
    bool shared = false;
    for (const auto& [s, i] : list) shared |= !columns.insert(s).second;
    if (shared) lines.push_back("G" + std::to_string(g) + ": multiple boxes in same column (IMPOSSIBLE)");
  }
  if (lines.empty()) return std::nullopt;
  std::string text = "Groups WARNING:";
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

std::pair<bool, std::string> RunSimulation(const Grid& grid, const std::vector<AntStackEdit>& stacks) {
  SimulationOutcome outcome = SimulateWithoutSlotLimit(grid, stacks);
  return {outcome.Cleared, std::move(outcome.Report)};
}

SimulationOutcome SimulateWithoutSlotLimit(const Grid& grid, const std::vector<AntStackEdit>& stacks) {
  const int rows = static_cast<int>(grid.size());
  const int cols = ColsOf(grid);
  // Open-cell map and the cube keys still standing.
  std::vector<std::string> cube(static_cast<std::size_t>(rows * cols));
  std::vector<char> blocked(cube.size(), 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::string& cell = CellAt(grid, r, c);
      if (!IsCubeCell(cell)) continue;
      cube[static_cast<std::size_t>(r * cols + c)] = cell;
      blocked[static_cast<std::size_t>(r * cols + c)] = 1;
    }
  struct SimBox {
    std::string color;
    int count;
    int group;
  };
  std::vector<std::vector<SimBox>> boxes;
  std::map<int, std::vector<std::pair<std::size_t, std::size_t>>> groupMembers;
  for (const AntStackEdit& s : stacks) {
    auto& out = boxes.emplace_back();
    for (const AntBoxEdit& b : s)
      if (!b.Color.empty() && b.Count >= 1) {
        if (b.Group >= 1) groupMembers[b.Group].emplace_back(boxes.size() - 1, out.size());
        out.push_back({b.Color, b.Count, b.Group});
      }
  }
  std::vector<std::size_t> next(boxes.size(), 0);
  Tally pool;

  auto releaseOne = [&]() {
    std::set<int> looked;
    for (std::size_t s = 0; s < boxes.size(); ++s) {
      if (next[s] >= boxes[s].size()) continue;
      const SimBox& top = boxes[s][next[s]];
      if (top.group < 1) {
        pool[top.color] += top.count;
        ++next[s];
        return true;
      }
      if (!looked.insert(top.group).second) continue;
      const auto& list = groupMembers[top.group];
      const bool allOnTop =
          std::all_of(list.begin(), list.end(), [&](const auto& m) { return next[m.first] == m.second; });
      if (!allOnTop) continue;
      for (const auto& [ms, mi] : list) {
        pool[boxes[ms][mi].color] += boxes[ms][mi].count;
        ++next[ms];
      }
      return true;
    }
    return false;
  };

  int passes = 0;
  while (true) {
    const bool released = releaseOne();
    const std::vector<char> reach = Reachability::FastReachable(blocked, rows, cols);
    // Accessible cubes per colour, colours in row-major order of their first accessible cube.
    Tally accessible;
    std::vector<char> open(cube.size(), 0);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const std::size_t i = static_cast<std::size_t>(r * cols + c);
        if (!cube[i].empty() && Reachability::FastAccessible(r, c, rows, cols, reach)) {
          open[i] = 1;
          ++accessible[cube[i]];
        }
      }
    bool removed = false;
    for (const auto& [key, count] : accessible.Items()) {
      const std::int64_t p = pool.Get(key);
      if (p < 1) continue;
      std::int64_t n = std::min(p, count);
      const std::int64_t eaten = n;
      for (std::size_t i = 0; i < cube.size() && n > 0; ++i)
        if (open[i] && cube[i] == key) {
          cube[i].clear();
          blocked[i] = 0;
          --n;
        }
      pool[key] -= eaten;
      removed = removed || eaten > 0;
    }
    if (!released && !removed) break;
    ++passes;
  }

  int boxesLeft = 0;
  for (std::size_t s = 0; s < boxes.size(); ++s) boxesLeft += static_cast<int>(boxes[s].size() - next[s]);
  Tally left;
  int cubesLeft = 0;
  for (const std::string& key : cube)
    if (!key.empty()) {
      ++left[key];
      ++cubesLeft;
    }
  if (cubesLeft == 0 && boxesLeft == 0)
    return {true, 0, 0, "Simulation: cleared in " + std::to_string(passes) + " passes"};
  std::string report = "Simulation: " + std::to_string(cubesLeft) + " cubes unreachable";
  if (boxesLeft > 0) report += "\n" + std::to_string(boxesLeft) + " boxes stuck (group deadlock)";
  for (const auto& [key, n] : left.Items()) {
    const std::int64_t p = pool.Get(key);
    report += "\n" + key + ": " + std::to_string(n) + " stuck" +
              (p < 1 ? std::string(" (no ants left)") : " (" + std::to_string(p) + " ants unused)");
  }
  return {false, cubesLeft, boxesLeft, report};
}

std::pair<std::string, std::optional<std::vector<int>>> RunPathSimulation(
    const Grid& grid, const std::vector<AntStackEdit>& stacks) {
  const PathCount count = PathCounter::Count(grid, ToAntStacks(stacks));
  return {PathCounter::Report(count), count.SampleCols};
}

AutoTestResult RunAutoTest(const Grid& grid, const std::vector<AntStackEdit>& stacks) {
  const auto cubes = CountCubes(grid);
  Tally ants;
  for (const AntStackEdit& s : stacks)
    for (const AntBoxEdit& b : s)
      if (!b.Color.empty()) ants[b.Color] += b.Count;

  std::vector<std::string> lines;
  bool shortOfAnts = false;
  long long totalCubes = 0;
  for (const auto& [key, c] : cubes) {
    const std::int64_t a = ants.Get(key);
    totalCubes += c;
    std::string line = key + ": " + std::to_string(c) + " cubes, " + std::to_string(a) + " ants ";
    if (a < c) {
      line += "(SHORT " + std::to_string(c - a) + ")";
      shortOfAnts = true;
    } else if (a == c) {
      line += "(OK)";
    } else {
      line += "(+" + std::to_string(a - c) + " extra)";
    }
    lines.push_back(line);
  }
  long long totalAnts = 0;
  for (const auto& [key, a] : ants.Items()) {
    totalAnts += a;
    const bool inGrid =
        std::any_of(cubes.begin(), cubes.end(), [&](const auto& c) { return c.first == key; });
    if (!inGrid) lines.push_back(key + ": 0 cubes, " + std::to_string(a) + " ants (UNUSED)");
  }
  auto joined = [&] {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
  };
  const std::string total =
      "Total: " + std::to_string(totalCubes) + " cubes, " + std::to_string(totalAnts) + " ants";

  AutoTestResult result;
  if (cubes.empty()) {
    result.Message = "NOT COMPLETABLE\nGrid is empty!";
    return result;
  }
  if (shortOfAnts) {
    result.Message = "NOT COMPLETABLE\n" + total + "\nNot enough ants!\n\n" + joined();
    return result;
  }
  const std::optional<std::string> warnings = CheckGroups(stacks);
  const std::string sim = RunSimulation(grid, stacks).second;
  const auto [paths, sample] = RunPathSimulation(grid, stacks);
  std::string body = total + "\n\n" + joined() + "\n\n" + sim + "\n" + paths;
  if (warnings) body += "\n\n" + *warnings;
  result.Success = sample.has_value() && !sample->empty();
  result.Message = (result.Success ? "COMPLETABLE\n" : "NOT COMPLETABLE\n") + body;
  if (result.Success) result.AutoPlayPath = *sample;
  return result;
}

}  // namespace cakeants
