/*
 * Searches tap orders depth first: a node taps a box or a whole group, lets the ants in the slots
 * eat, recurses, then takes the move back. Run builds the occupancy, colours, usable stacks and
 * group table, then starts DFS, which uses EatLoop to play a move and Restore to bring its cubes
 * back. The position is passed by reference down the recursion, so each call must leave it as it
 * found it. Counters and the first solution gather in Search, which serves a single run.
 */
#include "levels/ReferenceAutoTester.h"

#include <map>
#include <set>
#include <utility>

#include "levels/Reachability.h"

namespace cakeants {
namespace {

// The cell of a row, treating cells beyond a short row's end as empty.
const std::string& CellAt(const Grid& grid, int r, int c) {
  // Static because a reference to it is returned.
  static const std::string empty;
  const auto& row = grid[static_cast<std::size_t>(r)];
  return static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : empty;
}

// A usable box; a group below 1 means it is tapped alone.
struct StackBox {
  std::string color;
  int count = 0;
  int group = 0;
};

struct SlotEntry {
  std::string color;
  int antsLeft = 0;
};

// Keeps the colour because EatLoop clears it in `colors` and Restore has to put it back.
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
  bool stopAtFirst = true;
  int nodeCap = LevelAutoTester::MAX_NODES;
  // Fixed once Run has filled it; stackIdx tells how far each stack is used up.
  std::vector<std::vector<StackBox>> initStacks;
  std::map<int, std::vector<std::pair<int, int>>> groupMembers;  // group -> (stack, box index)
  bool capped = false;
  int pathsFound = 0;
  int explored = 0;
  std::optional<std::vector<int>> solutionPath;
  std::vector<std::string> labels;  // of the moves made so far
  std::vector<std::string> sampleLabels;

  int Key(int r, int c) const { return r * cols + c; }
  bool Done() const { return capped || (stopAtFirst && pathsFound > 0); }

  // Repeats passes until one eats nothing. Slots eat in order, each from the bottom row up and
  // left to right, so of two slots with the same colour the earlier one is served first. A slot
  // with 3 ants and 2 accessible cubes takes both and tries again with 1 ant in the next pass.
  std::vector<EatenCell> EatLoop(std::vector<char>& occ, std::vector<std::string>& colors,
                                 std::vector<SlotEntry>& slots) const {
    std::vector<EatenCell> eaten;
    bool progress = true;
    while (progress) {
      progress = false;
      // Cells emptied during this pass open nothing until the next one.
      const std::vector<char> reach = Reachability::FastReachable(occ, rows, cols);
      for (SlotEntry& slot : slots) {
        const int n = slot.antsLeft;
        if (n <= 0) continue;
        int taken = 0;
        for (int r = rows - 1; r >= 0 && taken < n; --r)
          for (int c = 0; c < cols && taken < n; ++c) {
            const std::size_t k = static_cast<std::size_t>(Key(r, c));
            // Water is occupied but has an empty colour here, and Run drops boxes without a
            // colour, so no slot ever matches it.
            if (!occ[k] || colors[k] != slot.color || !Reachability::FastAccessible(r, c, rows, cols, reach))
              continue;
            eaten.push_back(EatenCell{r, c, colors[k]});
            occ[k] = 0;
            colors[k].clear();
            ++taken;
          }
        if (taken > 0) {
          slot.antsLeft = n - taken;
          progress = true;
        }
      }
    }
    // Finished slots leave only after the last pass; the rest keep their order, which decides who
    // eats first after the next tap.
    std::vector<SlotEntry> kept;
    for (SlotEntry& slot : slots)
      if (slot.antsLeft > 0) kept.push_back(std::move(slot));
    slots = std::move(kept);
    return eaten;
  }

  void Restore(const std::vector<EatenCell>& eaten, std::vector<char>& occ,
               std::vector<std::string>& colors) const {
    for (auto it = eaten.rbegin(); it != eaten.rend(); ++it) {
      const std::size_t k = static_cast<std::size_t>(Key(it->row, it->col));
      occ[k] = 1;
      colors[k] = it->color;
    }
  }

  static std::string BoxLabel(int stack, const StackBox& box) {
    return "C" + std::to_string(stack + 1) + ":" + box.color;
  }

  // Visits one node; colPath and `labels` hold the moves that led to it.
  void DFS(std::vector<int>& stackIdx, std::vector<char>& occ, std::vector<std::string>& colors,
           std::vector<SlotEntry>& slots, int cubesEaten, std::vector<int>& colPath) {
    if (Done()) return;
    ++explored;
    // With nodeCap 3 the fourth node sets `capped`, and `explored` ends at 4.
    if (explored > nodeCap) {
      capped = true;
      return;
    }
    // Boxes still stacked or ants still waiting do not matter once the last cube is gone.
    if (cubesEaten == totalCubes) {
      ++pathsFound;
      if (!solutionPath) {
        solutionPath = colPath;
        sampleLabels = labels;
      }
      return;
    }
    std::set<int> triedGroups;
    const int stackCount = static_cast<int>(initStacks.size());
    for (int i = 0; i < stackCount && !Done(); ++i) {
      const auto& stack = initStacks[static_cast<std::size_t>(i)];
      const int next = stackIdx[static_cast<std::size_t>(i)];
      if (next >= static_cast<int>(stack.size())) continue;
      const StackBox& box = stack[static_cast<std::size_t>(next)];

      if (box.group < 1) {
        if (static_cast<int>(slots.size()) >= LevelAutoTester::MAX_SLOTS) continue;
        // Saved whole, since EatLoop lowers ant counts and drops finished slots, and Restore only
        // brings back cells.
        const std::vector<SlotEntry> saved = slots;
        ++stackIdx[static_cast<std::size_t>(i)];
        slots.push_back(SlotEntry{box.color, box.count});
        const std::vector<EatenCell> eaten = EatLoop(occ, colors, slots);
        colPath.push_back(i);
        labels.push_back(BoxLabel(i, box));
        DFS(stackIdx, occ, colors, slots, cubesEaten + static_cast<int>(eaten.size()), colPath);
        labels.pop_back();
        colPath.pop_back();
        Restore(eaten, occ, colors);
        slots = saved;
        --stackIdx[static_cast<std::size_t>(i)];
        continue;
      }

      // A group on top of stacks 0 and 2 comes up at both; the second insert fails, so the move is
      // not counted twice.
      if (!triedGroups.insert(box.group).second) continue;
      const auto& members = groupMembers.at(box.group);
      // A group with two boxes in one stack never passes, as stackIdx can match only one of them.
      bool allOnTop = true;
      for (const auto& [s, b] : members)
        if (stackIdx[static_cast<std::size_t>(s)] != b) allOnTop = false;
      if (!allOnTop) continue;
      // All members enter before anything is eaten, so each needs a free slot at the outset.
      if (static_cast<int>(members.size() + slots.size()) > LevelAutoTester::MAX_SLOTS) continue;
      const std::vector<SlotEntry> saved = slots;
      std::string label = "G" + std::to_string(box.group) + "[";
      for (const auto& [s, b] : members) {
        ++stackIdx[static_cast<std::size_t>(s)];
        const StackBox& member = initStacks[static_cast<std::size_t>(s)][static_cast<std::size_t>(b)];
        slots.push_back(SlotEntry{member.color, member.count});
        if (label.back() != '[') label += "+";
        label += BoxLabel(s, member);
      }
      const std::vector<EatenCell> eaten = EatLoop(occ, colors, slots);
      colPath.push_back(members.front().first);
      labels.push_back(label + "]");
      DFS(stackIdx, occ, colors, slots, cubesEaten + static_cast<int>(eaten.size()), colPath);
      labels.pop_back();
      colPath.pop_back();
      Restore(eaten, occ, colors);
      slots = saved;
      for (const auto& [s, b] : members) --stackIdx[static_cast<std::size_t>(s)];
    }
  }

  // Builds the context from the picture and the stacks and searches from the start.
  void Run(const Grid& grid, const std::vector<AntStack>& stacks) {
    const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    std::vector<char> occ(cells, 0);
    std::vector<std::string> colors(cells);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const std::string& key = CellAt(grid, r, c);
        if (key.empty()) continue;
        const std::size_t k = static_cast<std::size_t>(Key(r, c));
        occ[k] = 1;
        // Water blocks the way but stays out of totalCubes, or the picture could never be
        // completed.
        if (!IsWaterCell(key)) {
          colors[k] = key;
          ++totalCubes;
        }
      }
    for (const AntStack& stack : stacks) {
      std::vector<StackBox> boxes;
      for (const AntBox& box : stack)
        if (box.Count >= 1 && !box.Color.empty()) boxes.push_back(StackBox{box.Color, box.Count, box.Group});
      initStacks.push_back(std::move(boxes));
    }
    // Indexed after unusable boxes are dropped, so that box indices agree with stackIdx.
    for (std::size_t s = 0; s < initStacks.size(); ++s)
      for (std::size_t b = 0; b < initStacks[s].size(); ++b) {
        const int group = initStacks[s][b].group;
        if (group >= 1) groupMembers[group].emplace_back(static_cast<int>(s), static_cast<int>(b));
      }
    // DFS would count an empty picture as solved at its first node; here pathsFound stays 0.
    if (totalCubes == 0) return;
    std::vector<int> stackIdx(initStacks.size(), 0);
    std::vector<SlotEntry> slots;
    std::vector<int> colPath;
    DFS(stackIdx, occ, colors, slots, 0, colPath);
  }
};

}  // namespace

LevelAutoTester::Result ReferenceAutoTester::Test(const LevelDef& level, int nodeCap) {
  // The search runs only when EarlyAnswer has no result for the level.
  if (std::optional<LevelAutoTester::Result> early = LevelAutoTester::EarlyAnswer(level))
    return std::move(*early);
  Search search;
  search.nodeCap = nodeCap;
  search.rows = level.Rows();
  search.cols = level.Cols();
  search.Run(level.Grid, level.AntStacks);
  return LevelAutoTester::FromSearch(search.pathsFound > 0, search.capped, search.solutionPath,
                                     search.explored, search.totalCubes);
}

PathCount ReferenceAutoTester::CountPaths(const Grid& grid, const std::vector<AntStack>& stacks,
                                          int nodeCap) {
  PathCount count;
  Search search;
  search.nodeCap = nodeCap;
  // Every completing path counts here, so only the cap can end the search early.
  search.stopAtFirst = false;
  search.rows = static_cast<int>(grid.size());
  search.cols = search.rows > 0 ? static_cast<int>(grid[0].size()) : 0;
  search.Run(grid, stacks);
  if (search.totalCubes == 0) {
    count.GridEmpty = true;
    return count;
  }
  count.PathsFound = search.pathsFound;
  count.Capped = search.capped;
  count.Explored = search.explored;
  count.SampleCols = search.solutionPath;
  count.SampleLabels = search.sampleLabels;
  return count;
}

}  // namespace cakeants
