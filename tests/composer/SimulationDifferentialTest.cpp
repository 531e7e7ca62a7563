// The composer's greedy simulation against the straightforward one that
// floods the whole picture on every pass: same report on generated pictures
// of every kind (water, holes, short rows, groups, surplus and missing ants)
// and at 200 x 200.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "composer/ComposerChecks.h"
#include "levels/Reachability.h"

namespace cakeants {
namespace {

// The first row sets the width of the picture; cells of a longer later row lie outside it and are
// ignored.
int ColsOf(const Grid& grid) {
  return grid.empty() ? 0 : static_cast<int>(grid[0].size());
}

// Cells missing from a short row read as empty. Only the column is checked, so r must be a valid
// row. The shared static string lets a reference be returned in that case too.
const std::string& CellAt(const Grid& grid, int r, int c) {
  static const std::string empty;
  const auto& row = grid[static_cast<std::size_t>(r)];
  return c < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c)] : empty;
}

// Ordered list of (key, value) with lookup by key. Values are 64-bit: a
// colour's ant counts may add up beyond an int.
class Tally {
 public:
  // A new key starts at 0 and goes to the end of the list, its position being taken before the
  // append. Adding another key may move the items, so don't hold on to the returned reference.
  std::int64_t& operator[](const std::string& key) {
    const auto [it, added] = index.try_emplace(key, items.size());
    if (added) items.emplace_back(key, 0);
    return items[it->second].second;
  }
  // Unlike operator[], a lookup of an absent key gives 0 without adding it.
  std::int64_t Get(const std::string& key) const {
    const auto it = index.find(key);
    return it == index.end() ? 0 : items[it->second].second;
  }
  const std::vector<std::pair<std::string, std::int64_t>>& Items() const { return items; }

 private:
  std::vector<std::pair<std::string, std::int64_t>> items;
  std::unordered_map<std::string, std::size_t> index;
};

// The yardstick: the reachable set and the accessible cubes computed afresh
// on every pass.
std::pair<bool, std::string> StraightforwardSimulation(const Grid& grid,
                                                       const std::vector<AntStackEdit>& stacks) {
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
  // Boxes without a colour or with a count below 1 are dropped here, so positions in a stack count
  // only the boxes that matter.
  std::vector<std::vector<SimBox>> boxes;
  std::map<int, std::vector<std::pair<std::size_t, std::size_t>>> groupMembers;
  for (const AntStackEdit& s : stacks) {
    auto& out = boxes.emplace_back();
    for (const AntBoxEdit& b : s)
      if (!b.Color.empty() && b.Count >= 1) {
        // Runs before the push, so out.size() is the position this box is about to take.
        if (b.Group >= 1) groupMembers[b.Group].emplace_back(boxes.size() - 1, out.size());
        out.push_back({b.Color, b.Count, b.Group});
      }
  }
  // For each stack, the position of its top box; everything before it has been released.
  std::vector<std::size_t> next(boxes.size(), 0);
  Tally pool;

  // Releases at most one thing per call, from the leftmost stack that can: a single ungrouped box
  // or a whole group. Returns false when no stack can release.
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
      // A group that was found blocked through one stack needs no second look through another in
      // the same call.
      if (!looked.insert(top.group).second) continue;
      const auto& list = groupMembers[top.group];
      // A group leaves only when all its boxes are on top at once. Two members in the same stack
      // can never be, so such a group stays stuck.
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
    // Worked out once per pass, before any cube is eaten, so cubes uncovered by this pass become
    // accessible in the next one at the earliest.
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
    // Colours don't compete, since each draws on its own ants, but the first cubes in row-major
    // order go first within a colour. With 3 ants and 5 accessible cubes, n is 3, the first three
    // cubes go and the pool drops to 0.
    for (const auto& [key, count] : accessible.Items()) {
      const std::int64_t p = pool.Get(key);
      if (p < 1) continue;
      std::int64_t n = std::min(p, count);
      const std::int64_t eaten = n;
      for (std::size_t i = 0; i < cube.size() && n > 0; ++i)
        if (open[i] && cube[i] == key) {
          // The cube and its blocked flag must change together, or the next flood would still stop
          // at a cell that is now empty.
          cube[i].clear();
          blocked[i] = 0;
          --n;
        }
      pool[key] -= eaten;
      removed = removed || eaten > 0;
    }
    // Each counted pass releases a box or removes a cube, and both are finite, so the loop ends.
    // The last pass, which did neither, is not counted.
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
  // Ants left over in the pool don't prevent a clear; only standing cubes and unreleased boxes do.
  if (cubesLeft == 0 && boxesLeft == 0)
    return {true, "Simulation: cleared in " + std::to_string(passes) + " passes"};
  std::string report = "Simulation: " + std::to_string(cubesLeft) + " cubes unreachable";
  if (boxesLeft > 0) report += "\n" + std::to_string(boxesLeft) + " boxes stuck (group deadlock)";
  // Colours are listed in the order of their first remaining cube, which is part of the text being
  // compared.
  for (const auto& [key, n] : left.Items()) {
    const std::int64_t p = pool.Get(key);
    report += "\n" + key + ": " + std::to_string(n) + " stuck" +
              (p < 1 ? std::string(" (no ants left)") : " (" + std::to_string(p) + " ants unused)");
  }
  return {false, report};
}

// One seeded engine feeds every draw, so adding or moving a draw changes all the pictures that
// come after it.
struct Generator {
  std::mt19937 rng;
  explicit Generator(unsigned seed) : rng(seed) {}
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // Draws from 1 to 100, so 0 percent never happens and 100 always does.
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  struct Level {
    Grid grid;
    std::vector<AntStackEdit> stacks;
  };

  Level Make(int rows, int cols, int colors, int waterPercent, int holePercent, int groupPercent) {
    Level level;
    std::vector<int> cubes(static_cast<std::size_t>(colors), 0);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string>& row = level.grid.emplace_back();
      // About 3 in 100 later rows get a width of their own, from none to two cells too many. Row 0
      // is left out because it sets the width of the picture.
      const int width = r > 0 && Chance(3) ? Between(0, cols + 2) : cols;
      for (int c = 0; c < width; ++c) {
        const int roll = Between(1, 100);
        // One roll decides the cell: with 30 percent water and 10 percent holes, 1 to 30 is water,
        // 31 to 40 a hole and the rest a cube.
        if (roll <= waterPercent) {
          row.emplace_back("WATER");
        } else if (roll <= waterPercent + holePercent) {
          row.emplace_back();
        } else {
          // Patches, so that colours lie in layers now and then.
          const int color = Chance(70) ? (r / 3 + c / 4) % colors : Between(0, colors - 1);
          row.emplace_back(1, static_cast<char>('a' + color));
          // Cubes beyond the picture's width are never simulated, so they must not earn ants.
          if (c < cols) ++cubes[static_cast<std::size_t>(color)];
        }
      }
    }
    std::vector<AntBoxEdit> boxes;
    for (int color = 0; color < colors; ++color) {
      // Usually there are exactly as many ants as cubes; one colour in five or so gets up to 3
      // fewer or 4 more. A total of 0 or less makes no box.
      int ants = cubes[static_cast<std::size_t>(color)] + (Chance(20) ? Between(-3, 4) : 0);
      while (ants > 0) {
        // Splits the ants into boxes of 1 to 6, the last taking what is left: 8 ants may become 5
        // and 3.
        const int n = std::min(ants, Between(1, 6));
        boxes.push_back({std::string(1, static_cast<char>('a' + color)), n, false,
                         Chance(groupPercent) ? Between(1, 3) : 0});
        ants -= n;
      }
    }
    if (Chance(20)) boxes.push_back({"z", Between(1, 3), false, 0});  // a colour with no cube
    // This box without a colour and the next one without ants must be ignored by both simulations.
    if (Chance(20)) boxes.push_back({"", 2, false, 0});
    if (Chance(20)) boxes.push_back({"a", 0, false, 0});
    std::shuffle(boxes.begin(), boxes.end(), rng);
    // Boxes are dealt out at random, so some of the stacks may stay empty.
    level.stacks.assign(static_cast<std::size_t>(Between(1, 6)), {});
    for (const AntBoxEdit& box : boxes)
      level.stacks[static_cast<std::size_t>(Between(0, static_cast<int>(level.stacks.size()) - 1))].push_back(
          box);
    return level;
  }
};

TEST(SimulationDifferentialTest, SameReportAsTheStraightforwardSimulation) {
  Generator gen(424242);
  int cleared = 0, stuck = 0, deadlocked = 0;
  for (int round = 0; round < 400; ++round) {
    const Generator::Level level =
        gen.Make(gen.Between(1, 12), gen.Between(1, 12), gen.Between(1, 5), round % 3 == 0 ? 30 : 5,
                 gen.Between(0, 20), round % 4 == 0 ? 30 : 0);
    SCOPED_TRACE("round " + std::to_string(round));
    const auto expected = StraightforwardSimulation(level.grid, level.stacks);
    // Compares the cleared flag and the whole report text, so the number of passes must match as
    // well.
    EXPECT_EQ(RunSimulation(level.grid, level.stacks), expected);
    cleared += expected.first ? 1 : 0;
    stuck += expected.first ? 0 : 1;
    // A subset of the stuck rounds. Groups are only dealt out in every fourth round, so at most
    // 100 of the 400 can count here.
    deadlocked += expected.second.find("group deadlock") != std::string::npos ? 1 : 0;
  }
  // The generator must keep giving every kind of report.
  EXPECT_GT(cleared, 50);
  EXPECT_GT(stuck, 50);
  EXPECT_GT(deadlocked, 5);
}

TEST(SimulationDifferentialTest, PicturesAtTheLargestSize) {
  Generator gen(77);
  struct Case {
    const char* name;
    Generator::Level level;
  };
  // Both pictures have 40,000 cells. The first has water and no groups; the second adds holes and
  // puts about 5 percent of its boxes in groups.
  const Case cases[] = {
      {"patches with water", gen.Make(200, 200, 4, 8, 0, 0)},
      {"holes and groups", gen.Make(200, 200, 5, 2, 10, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunSimulation(c.level.grid, c.level.stacks),
              StraightforwardSimulation(c.level.grid, c.level.stacks));
  }
}

}  // namespace
}  // namespace cakeants
