#include "levels/LevelAutoTester.h"

#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace cakeants {
namespace {

// The cell of a row, treating cells beyond a short row's end as empty.
const std::string& CellAt(const Grid& grid, int r, int c) {
  static const std::string empty;
  const auto& row = grid[static_cast<std::size_t>(r)];
  return static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : empty;
}

struct StackBox {
  std::string color;
  int count = 0;
  int group = 0;
};

struct SlotEntry {
  std::string color;
  int antsLeft = 0;
};

struct EatenCell {
  int row = 0;
  int col = 0;
  std::string color;
};

// One run of the search: its context and the local steps working on it.
struct Search {
  int rows = 0;
  int cols = 0;
  int totalCubes = 0;
  std::vector<std::vector<StackBox>> initStacks;
  std::map<int, std::vector<std::pair<int, int>>> groupMembers;  // group -> (stack, box index)
  bool capped = false;
  int pathsFound = 0;
  int explored = 0;
  std::optional<std::vector<int>> solutionPath;

  int Key(int r, int c) const { return r * cols + c; }

  std::unordered_set<int> FastReachable(const std::vector<bool>& occ) const {
    std::unordered_set<int> visited;
    std::deque<std::pair<int, int>> queue;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const bool border = r == 0 || r == rows - 1 || c == 0 || c == cols - 1;
        if (!border || occ[static_cast<std::size_t>(Key(r, c))]) continue;
        if (visited.insert(Key(r, c)).second) queue.emplace_back(r, c);
      }
    static constexpr int DIR_R[4] = {0, 0, 1, -1};  // right, left, lower, upper
    static constexpr int DIR_C[4] = {1, -1, 0, 0};
    while (!queue.empty()) {
      const auto [r, c] = queue.front();
      queue.pop_front();
      for (int d = 0; d < 4; ++d) {
        const int nr = r + DIR_R[d];
        const int nc = c + DIR_C[d];
        if (nr < 0 || nr >= rows || nc < 0 || nc >= cols) continue;
        if (occ[static_cast<std::size_t>(Key(nr, nc))]) continue;
        if (visited.insert(Key(nr, nc)).second) queue.emplace_back(nr, nc);
      }
    }
    return visited;
  }

  bool FastAccessible(int r, int c, const std::unordered_set<int>& reach) const {
    if (c == 0 || c == cols - 1 || r == rows - 1 || r == 0) return true;
    return reach.count(Key(r, c + 1)) > 0 || reach.count(Key(r, c - 1)) > 0 ||
           reach.count(Key(r + 1, c)) > 0 || reach.count(Key(r - 1, c)) > 0;
  }

  std::vector<EatenCell> EatLoop(std::vector<bool>& occ, std::vector<std::string>& colors,
                                 std::vector<SlotEntry>& slots) const {
    std::vector<EatenCell> eaten;
    bool progress = true;
    while (progress) {
      progress = false;
      // Cells emptied during this pass open nothing until the next one.
      const std::unordered_set<int> reach = FastReachable(occ);
      for (SlotEntry& slot : slots) {
        const int n = slot.antsLeft;
        if (n <= 0) continue;
        int taken = 0;
        for (int r = rows - 1; r >= 0 && taken < n; --r)
          for (int c = 0; c < cols && taken < n; ++c) {
            const std::size_t k = static_cast<std::size_t>(Key(r, c));
            if (!occ[k] || colors[k] != slot.color || !FastAccessible(r, c, reach)) continue;
            eaten.push_back(EatenCell{r, c, colors[k]});
            occ[k] = false;
            colors[k].clear();
            ++taken;
          }
        if (taken > 0) {
          slot.antsLeft = n - taken;
          progress = true;
        }
      }
    }
    std::vector<SlotEntry> kept;
    for (SlotEntry& slot : slots)
      if (slot.antsLeft > 0) kept.push_back(std::move(slot));
    slots = std::move(kept);
    return eaten;
  }

  void Restore(const std::vector<EatenCell>& eaten, std::vector<bool>& occ,
               std::vector<std::string>& colors) const {
    for (auto it = eaten.rbegin(); it != eaten.rend(); ++it) {
      const std::size_t k = static_cast<std::size_t>(Key(it->row, it->col));
      occ[k] = true;
      colors[k] = it->color;
    }
  }

  void DFS(std::vector<int>& stackIdx, std::vector<bool>& occ, std::vector<std::string>& colors,
           std::vector<SlotEntry>& slots, int cubesEaten, std::vector<int>& colPath) {
    if (capped || pathsFound > 0) return;
    ++explored;
    if (explored > LevelAutoTester::MAX_NODES) {
      capped = true;
      return;
    }
    if (cubesEaten == totalCubes) {
      ++pathsFound;
      solutionPath = colPath;
      return;
    }
    std::set<int> triedGroups;
    const int stackCount = static_cast<int>(initStacks.size());
    for (int i = 0; i < stackCount && !capped && pathsFound == 0; ++i) {
      const auto& stack = initStacks[static_cast<std::size_t>(i)];
      const int next = stackIdx[static_cast<std::size_t>(i)];
      if (next >= static_cast<int>(stack.size())) continue;
      const StackBox& box = stack[static_cast<std::size_t>(next)];

      if (box.group < 1) {
        if (static_cast<int>(slots.size()) >= LevelAutoTester::MAX_SLOTS) continue;
        const std::vector<SlotEntry> saved = slots;
        ++stackIdx[static_cast<std::size_t>(i)];
        slots.push_back(SlotEntry{box.color, box.count});
        const std::vector<EatenCell> eaten = EatLoop(occ, colors, slots);
        colPath.push_back(i);
        DFS(stackIdx, occ, colors, slots, cubesEaten + static_cast<int>(eaten.size()), colPath);
        colPath.pop_back();
        Restore(eaten, occ, colors);
        slots = saved;
        --stackIdx[static_cast<std::size_t>(i)];
        continue;
      }

      if (!triedGroups.insert(box.group).second) continue;
      const auto& members = groupMembers.at(box.group);
      bool allOnTop = true;
      for (const auto& [s, b] : members)
        if (stackIdx[static_cast<std::size_t>(s)] != b) allOnTop = false;
      if (!allOnTop) continue;
      if (static_cast<int>(members.size() + slots.size()) > LevelAutoTester::MAX_SLOTS) continue;
      const std::vector<SlotEntry> saved = slots;
      for (const auto& [s, b] : members) {
        ++stackIdx[static_cast<std::size_t>(s)];
        const StackBox& member = initStacks[static_cast<std::size_t>(s)][static_cast<std::size_t>(b)];
        slots.push_back(SlotEntry{member.color, member.count});
      }
      const std::vector<EatenCell> eaten = EatLoop(occ, colors, slots);
      colPath.push_back(members.front().first);
      DFS(stackIdx, occ, colors, slots, cubesEaten + static_cast<int>(eaten.size()), colPath);
      colPath.pop_back();
      Restore(eaten, occ, colors);
      slots = saved;
      for (const auto& [s, b] : members) --stackIdx[static_cast<std::size_t>(s)];
    }
  }
};

LevelAutoTester::Result EarlyAnswer(std::string info) {
  LevelAutoTester::Result result;
  result.Info = std::move(info);
  return result;
}

}  // namespace

LevelAutoTester::Result LevelAutoTester::Test(const LevelDef* level) {
  if (!level) return EarlyAnswer("No grid");
  return Test(*level);
}

LevelAutoTester::Result LevelAutoTester::Test(const LevelDef& level) {
  if (level.Grid.empty()) return EarlyAnswer("No grid");
  const int rows = level.Rows();
  const int cols = level.Cols();

  // Cubes per colour, colours in order of first appearance.
  std::vector<std::pair<std::string, long long>> cubes;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::string& key = CellAt(level.Grid, r, c);
      if (!IsCubeCell(key)) continue;
      auto it = cubes.begin();
      while (it != cubes.end() && it->first != key) ++it;
      if (it == cubes.end())
        cubes.emplace_back(key, 1);
      else
        ++it->second;
    }
  if (cubes.empty()) return EarlyAnswer("Grid empty");

  std::map<std::string, long long> ants;
  for (const AntStack& stack : level.AntStacks)
    for (const AntBox& box : stack)
      if (!box.Color.empty() && box.Count > 0) ants[box.Color] += box.Count;
  for (const auto& [color, count] : cubes) {
    auto it = ants.find(color);
    const long long have = it == ants.end() ? 0 : it->second;
    if (have < count) return EarlyAnswer(color + " short " + std::to_string(count - have) + " ants");
  }
  return RunDFS(level, rows, cols);
}

LevelAutoTester::Result LevelAutoTester::RunDFS(const LevelDef& level, int rows, int cols) {
  Search search;
  search.rows = rows;
  search.cols = cols;
  const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  std::vector<bool> occ(cells, false);
  std::vector<std::string> colors(cells);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::string& key = CellAt(level.Grid, r, c);
      if (key.empty()) continue;
      const std::size_t k = static_cast<std::size_t>(search.Key(r, c));
      occ[k] = true;
      if (!IsWaterCell(key)) {
        colors[k] = key;
        ++search.totalCubes;
      }
    }

  for (const AntStack& stack : level.AntStacks) {
    std::vector<StackBox> boxes;
    for (const AntBox& box : stack)
      if (box.Count >= 1 && !box.Color.empty()) boxes.push_back(StackBox{box.Color, box.Count, box.Group});
    search.initStacks.push_back(std::move(boxes));
  }
  for (std::size_t s = 0; s < search.initStacks.size(); ++s)
    for (std::size_t b = 0; b < search.initStacks[s].size(); ++b) {
      const int group = search.initStacks[s][b].group;
      if (group >= 1) search.groupMembers[group].emplace_back(static_cast<int>(s), static_cast<int>(b));
    }

  std::vector<int> stackIdx(search.initStacks.size(), 0);
  std::vector<SlotEntry> slots;
  std::vector<int> colPath;
  search.DFS(stackIdx, occ, colors, slots, 0, colPath);

  Result result;
  result.Solvable = search.pathsFound > 0;
  if (result.Solvable)
    result.Info = "OK";
  else if (search.capped)
    result.Info = "No solution (capped at " + std::to_string(MAX_NODES) + ")";
  else
    result.Info = "No solution";
  result.SolutionPath = search.solutionPath;
  result.Explored = search.explored;
  result.TotalCubes = search.totalCubes;
  return result;
}

}  // namespace cakeants
