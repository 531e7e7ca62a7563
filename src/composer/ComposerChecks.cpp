/*
 * Judges whether a level can be cleared, and lists its colours from the outside in. RunAutoTest
 * first compares cubes with ants per colour and stops early on an empty grid or a shortage;
 * otherwise it gathers group warnings, a simulation without a slot limit and a path count into one
 * message. The path count's sample decides success, while the warnings and the simulation are
 * there to explain. The helpers treat the grid as row-major with the first row's width, and the
 * functions keep no state between calls.
 */
#include "composer/ComposerChecks.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>

#include "composer/AntStackEditor.h"
#include "levels/LevelAutoTester.h"
#include "levels/PathCounter.h"
#include "levels/Reachability.h"

namespace cakeants {
namespace {

int ColsOf(const Grid& grid) {
  return grid.empty() ? 0 : static_cast<int>(grid[0].size());
}

// A row shorter than the first reads as empty cells at its end. The static string gives those
// cells something to refer to after the call. `r` must be a valid row.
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
    // A new key gets the next position in `items`, so the list keeps the order of first use. The
    // returned reference is good until the next new key, which may move the items.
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

// Keeps every stack and box in place, even empty ones, so column numbers in the path count's
// sample fit the composer's stacks.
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
      // A colour counts as outer as soon as one of its cubes is accessible; its other cubes may
      // still be buried.
      if (IsCubeCell(cell) && Reachability::FastAccessible(r, c, rows, cols, reach)) outer.insert(cell);
    }
  return outer;
}

// Peels the picture colour by colour. Each round finds the outer colours of what is left, lists
// them and clears all their cells, buried ones included, which exposes the next round's colours.
// With a ring of A around a block of B, the first round gives A and the second B. Colours found in
// the same round follow the set's key order.
std::vector<std::pair<std::string, int>> ComputeColorLayers(const Grid& grid) {
  std::vector<std::pair<std::string, int>> layers;
  Grid work = grid;
  // Counted on the untouched grid, since `work` loses cells as the rounds go on.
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

// Groups are reported in the order they first appear, reading the stacks one after another. A
// group number below 1 means the box has no group.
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
    // Inserting a column a second time fails, which shows two members in one stack. Members at
    // positions 1 and 3 of stack 0 can't both be on top, so the group could never leave together.
    for (const auto& [s, i] : list) shared |= !columns.insert(s).second;
    if (shared) lines.push_back("G" + std::to_string(g) + ": multiple boxes in same column (IMPOSSIBLE)");
  }
  if (lines.empty()) return std::nullopt;
  std::string text = "Groups WARNING:";
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

// Each pass frees the first top box (or whole group) that can leave, then
// every colour with ants eats as many of its accessible cubes as it can,
// lowest row-major index first; the cells emptied open only for the next
// pass. The reachable set only grows, so it is kept from pass to pass and
// flooded from the eaten cells, and each colour keeps its accessible cubes in
// a heap: a pass costs what it frees and eats, never the whole picture.
std::pair<bool, std::string> RunSimulation(const Grid& grid, const std::vector<AntStackEdit>& stacks) {
  SimulationOutcome outcome = SimulateWithoutSlotLimit(grid, stacks);
  return {outcome.Cleared, std::move(outcome.Report)};
}

// Ants from freed boxes go into a pool per colour with no bound on how many wait there. `cube` and
// `blocked` describe the picture, `reach` the open cells connected to the outside, `heaps` the
// cubes that can be eaten now and `next` the top box of each stack. The pass loop ties them
// together: release, eat, then open the emptied cells.
SimulationOutcome SimulateWithoutSlotLimit(const Grid& grid, const std::vector<AntStackEdit>& stacks) {
  const int rows = static_cast<int>(grid.size());
  const int cols = ColsOf(grid);
  const std::size_t cells =
      rows > 0 && cols > 0 ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) : 0;
  // Colour ids: the picture's in row-major order of first appearance, then the boxes'.
  std::unordered_map<std::string, int> ids;
  // Points at the map's own keys, which stay where they are when an unordered_map grows, so later
  // insertions don't break the pointers.
  std::vector<const std::string*> names;
  const auto idOf = [&](const std::string& key) {
    const auto [it, added] = ids.try_emplace(key, static_cast<int>(names.size()));
    if (added) names.push_back(&it->first);
    return it->second;
  };
  // The colour standing on each cell, -1 where it is open (empty, water or eaten).
  std::vector<int> cube(cells, -1);
  std::vector<char> blocked(cells, 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::string& cell = CellAt(grid, r, c);
      if (!IsCubeCell(cell)) continue;
      const std::size_t i =
          static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c);
      cube[i] = idOf(cell);
      blocked[i] = 1;
    }
  struct SimBox {
    int color;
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
        out.push_back({idOf(b.Color), b.Count, b.Group});
      }
  }
  // Has to come after the grid and the boxes have been read: the arrays below are sized by it and
  // need room for colours that appear only in boxes.
  const std::size_t colors = names.size();
  std::vector<std::int64_t> pool(colors, 0);
  std::vector<std::vector<int>> heaps(colors);  // accessible cubes per colour, smallest on top
  std::vector<char> inHeap(cells, 0);
  std::vector<char> isActive(colors, 0);
  std::vector<int> active;  // colours with ants and an accessible cube
  // Called both when a colour gains ants and when it gains an accessible cube, as either may come
  // last. The flag keeps a colour from being listed twice in one pass.
  const auto activate = [&](int color) {
    const std::size_t c = static_cast<std::size_t>(color);
    if (isActive[c] || pool[c] < 1 || heaps[c].empty()) return;
    isActive[c] = 1;
    active.push_back(color);
  };
  const auto makeAccessible = [&](std::size_t i) {
    // A cube stays accessible until it is eaten, so one entry per cell is enough. The cell must
    // still hold a cube, because its colour picks the heap.
    if (inHeap[i]) return;
    inHeap[i] = 1;
    std::vector<int>& heap = heaps[static_cast<std::size_t>(cube[i])];
    heap.push_back(static_cast<int>(i));
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
    activate(cube[i]);
  };

  std::vector<char> reach = Reachability::FastReachable(blocked, rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::size_t i =
          static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c);
      if (cube[i] >= 0 && Reachability::FastAccessible(r, c, rows, cols, reach)) makeAccessible(i);
    }
  std::vector<int> queue;
  // An eaten cube was accessible, so its cell joins the reachable set; the
  // open cells behind it follow and the cubes next to them become accessible.
  const auto open = [&](int cell) {
    // The cubes eaten in a pass are all taken off `cube` before the first call, so one flood can
    // run through several of them; their own calls then end here.
    if (reach[static_cast<std::size_t>(cell)]) return;
    reach[static_cast<std::size_t>(cell)] = 1;
    queue.assign(1, cell);
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const int r = queue[head] / cols;
      const int c = queue[head] % cols;
      for (int d = 0; d < 4; ++d) {
        const int nr = r + Reachability::DIR_R[d];
        const int nc = c + Reachability::DIR_C[d];
        if (nr < 0 || nr >= rows || nc < 0 || nc >= cols) continue;
        const std::size_t k =
            static_cast<std::size_t>(nr) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(nc);
        // A cube stops the flood but becomes edible itself, while an open cell is marked before it
        // is queued, so it enters the queue once.
        if (cube[k] >= 0) {
          makeAccessible(k);
        } else if (!reach[k]) {
          reach[k] = 1;
          queue.push_back(static_cast<int>(k));
        }
      }
    }
  };

  std::vector<std::size_t> next(boxes.size(), 0);
  std::size_t firstLive = 0;  // stacks before it are empty for good
  const auto add = [&](const SimBox& box) {
    pool[static_cast<std::size_t>(box.color)] += box.count;
    activate(box.color);
  };
  // Frees one unit, a single box or a whole group, from the leftmost stack whose top can go. With
  // a group box on stack 0 whose partner lies under a blue box on stack 1, the first call skips
  // stack 0 and frees blue, and the second frees both partners. False means no top box can leave.
  auto releaseOne = [&]() {
    while (firstLive < boxes.size() && next[firstLive] >= boxes[firstLive].size()) ++firstLive;
    std::set<int> looked;
    for (std::size_t s = firstLive; s < boxes.size(); ++s) {
      if (next[s] >= boxes[s].size()) continue;
      const SimBox& top = boxes[s][next[s]];
      if (top.group < 1) {
        add(top);
        ++next[s];
        return true;
      }
      // The same group may be on top of several stacks; testing it once per call is enough, as
      // nothing changes between the tests.
      if (!looked.insert(top.group).second) continue;
      const auto& list = groupMembers[top.group];
      // A member is on top when its stack's `next` equals its position. Two members in one stack
      // can't both pass, so such a group stays and blocks what lies under it.
      const bool allOnTop =
          std::all_of(list.begin(), list.end(), [&](const auto& m) { return next[m.first] == m.second; });
      if (!allOnTop) continue;
      for (const auto& [ms, mi] : list) {
        add(boxes[ms][mi]);
        ++next[ms];
      }
      return true;
    }
    return false;
  };

  int passes = 0;
  std::vector<int> eating;
  std::vector<int> eaten;
  while (true) {
    const bool released = releaseOne();
    // Taken after the release, so ants freed in this pass eat in it too. Colours activated while
    // cells are opened below go into the emptied `active` and wait for the next pass.
    eating.swap(active);
    active.clear();
    eaten.clear();
    for (const int color : eating) {
      const std::size_t c = static_cast<std::size_t>(color);
      isActive[c] = 0;
      std::vector<int>& heap = heaps[c];
      // With 10 ants and 4 accessible cubes, 4 are eaten and 6 ants stay in the pool. The colour
      // is then inactive until makeAccessible finds it another cube.
      const std::int64_t n = std::min<std::int64_t>(pool[c], static_cast<std::int64_t>(heap.size()));
      for (std::int64_t k = 0; k < n; ++k) {
        // Moves the smallest index to the back, where it is read and removed. The comparison must
        // be the one used for push_heap, or the order is lost.
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        cube[static_cast<std::size_t>(heap.back())] = -1;
        eaten.push_back(heap.back());
        heap.pop_back();
      }
      pool[c] -= n;
    }
    const bool removed = !eaten.empty();
    // Opening waits until all colours have eaten, so the outcome of a pass doesn't depend on the
    // order of the colours.
    for (const int cell : eaten) open(cell);
    // Each pass that goes on has used up a box or a cube, so the loop ends. The last one, which
    // changes nothing, isn't counted.
    if (!released && !removed) break;
    ++passes;
  }

  int boxesLeft = 0;
  for (std::size_t s = 0; s < boxes.size(); ++s) boxesLeft += static_cast<int>(boxes[s].size() - next[s]);
  // Cubes left per colour, colours in row-major order of their first cube left.
  std::vector<std::int64_t> left(colors, 0);
  std::vector<int> leftOrder;
  int cubesLeft = 0;
  for (const int color : cube)
    if (color >= 0) {
      if (left[static_cast<std::size_t>(color)]++ == 0) leftOrder.push_back(color);
      ++cubesLeft;
    }
  // Both must be gone: a picture that is fully eaten still fails when boxes are left in the
  // stacks.
  if (cubesLeft == 0 && boxesLeft == 0)
    return {true, 0, 0, "Simulation: cleared in " + std::to_string(passes) + " passes"};
  std::string report = "Simulation: " + std::to_string(cubesLeft) + " cubes unreachable";
  if (boxesLeft > 0) report += "\n" + std::to_string(boxesLeft) + " boxes stuck (group deadlock)";
  for (const int color : leftOrder) {
    const std::size_t c = static_cast<std::size_t>(color);
    // Ants left over beside stuck cubes mean the cubes couldn't be reached; an empty pool means
    // the colour ran out of ants.
    const std::int64_t p = pool[c];
    report += "\n" + *names[c] + ": " + std::to_string(left[c]) + " stuck" +
              (p < 1 ? std::string(" (no ants left)") : " (" + std::to_string(p) + " ants unused)");
  }
  return {false, cubesLeft, boxesLeft, report};
}

// The second value is a sample order of columns to tap, when the count found one. The search is
// bounded by MAX_NODES, and `cancel` is passed on to it.
std::pair<std::string, std::optional<std::vector<int>>> RunPathSimulation(
    const Grid& grid, const std::vector<AntStackEdit>& stacks, const std::atomic<bool>* cancel) {
  const PathCount count = PathCounter::Count(grid, ToAntStacks(stacks), LevelAutoTester::MAX_NODES, cancel);
  return {PathCounter::Report(count), count.SampleCols};
}

AutoTestResult RunAutoTest(const Grid& grid, const std::vector<AntStackEdit>& stacks,
                           const std::atomic<bool>* cancel) {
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
    // Compared colour by colour, since a surplus of one can't make up for a lack of another: 9
    // cubes and 7 ants give "(SHORT 2)" whatever the totals say.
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
    // These lines follow those of the picture's colours. Unused ants are reported but don't make
    // the test fail by themselves.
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
  // Leaves before the simulation and the path count, as no order of boxes can make up for missing
  // ants.
  if (shortOfAnts) {
    result.Message = "NOT COMPLETABLE\n" + total + "\nNot enough ants!\n\n" + joined();
    return result;
  }
  // The warnings end up at the bottom of the message and don't affect Success.
  const std::optional<std::string> warnings = CheckGroups(stacks);
  const std::string sim = RunSimulation(grid, stacks).second;
  const auto [paths, sample] = RunPathSimulation(grid, stacks, cancel);
  std::string body = total + "\n\n" + joined() + "\n\n" + sim + "\n" + paths;
  if (warnings) body += "\n\n" + *warnings;
  // An empty sample counts as no solution, so a successful result comes with at least one step to
  // play.
  result.Success = sample.has_value() && !sample->empty();
  result.Message = (result.Success ? "COMPLETABLE\n" : "NOT COMPLETABLE\n") + body;
  if (result.Success) result.AutoPlayPath = *sample;
  return result;
}

}  // namespace cakeants
