#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "levels/LevelAutoTester.h"
#include "levels/TapSearch.h"

namespace cakeants {
namespace {

// Patches of three colours with small boxes dealt over a few stacks, so many
// orders of taps lead to the same position; with a cube of a colour no box
// has, no order completes and the search runs into the cap.
LevelDef MakeLevel(std::mt19937& rng, int rows, int cols, int stackCount, bool blocked) {
  const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char* const colors[] = {"red", "blue", "green"};
  LevelDef level;
  int cubes[3] = {};
  for (int r = 0; r < rows; ++r) {
    auto& row = level.Grid.emplace_back();
    for (int c = 0; c < cols; ++c) {
      const int color = (r / 2 + c / 3 + between(0, 1)) % 3;
      row.emplace_back(colors[color]);
      ++cubes[color];
    }
  }
  if (blocked) level.Grid[static_cast<std::size_t>(rows / 2)][static_cast<std::size_t>(cols / 2)] = "white";
  std::vector<AntBox> boxes;
  for (int color = 0; color < 3; ++color)
    for (int left = cubes[color]; left > 0;) {
      const int n = std::min(left, between(1, 4));
      boxes.push_back(AntBox{colors[color], n, false, between(0, 9) == 0 ? between(1, 2) : 0});
      left -= n;
    }
  std::shuffle(boxes.begin(), boxes.end(), rng);
  level.AntStacks.assign(static_cast<std::size_t>(stackCount), {});
  for (const AntBox& box : boxes)
    level.AntStacks[static_cast<std::size_t>(between(0, stackCount - 1))].push_back(box);
  return level;
}

struct Answer {
  int explored = 0;
  int paths = 0;
  bool capped = false;
  std::optional<std::vector<int>> first;
  bool operator==(const Answer&) const = default;
};

Answer Search(const LevelDef& level, bool stopAtFirst, int cap, TapSearch::Tracking tracking,
              std::size_t memoBytes) {
  TapSearch search(level.Grid, level.Rows(), level.Cols(), level.AntStacks, tracking, memoBytes);
  search.Run(stopAtFirst, cap);
  return Answer{search.Explored(), search.PathsFound(), search.Capped(), search.FirstPath()};
}

// Remembered positions must change no count: the search without them, with a
// memo that fills up early and with the full one must agree node for node,
// for the first sequence and for counting all of them, also when the cap
// falls inside a remembered subtree.
TEST(TapSearchMemoTest, RememberedPositionsChangeNoAnswer) {
  std::mt19937 rng(777);
  int capped = 0, counted = 0;
  for (int round = 0; round < 24; ++round) {
    const bool blocked = round % 3 == 0;
    const LevelDef level = MakeLevel(rng, 3 + round % 4, 4 + round % 5, 3 + round % 3, blocked);
    const int cap = round % 2 == 0 ? LevelAutoTester::MAX_NODES : 700 + 37 * round;
    for (bool stopAtFirst : {true, false})
      for (TapSearch::Tracking tracking : {TapSearch::Tracking::Words, TapSearch::Tracking::Cells}) {
        SCOPED_TRACE("round " + std::to_string(round) + (stopAtFirst ? " first" : " all"));
        const Answer plain = Search(level, stopAtFirst, cap, tracking, 0);
        EXPECT_EQ(Search(level, stopAtFirst, cap, tracking, 4096), plain);
        EXPECT_EQ(Search(level, stopAtFirst, cap, tracking, TapSearch::MEMO_BYTES), plain);
        capped += plain.capped ? 1 : 0;
        counted += !stopAtFirst && plain.paths > 1 ? 1 : 0;
      }
  }
  // The levels must keep reaching the cap and completing in several ways.
  EXPECT_GT(capped, 8);
  EXPECT_GT(counted, 8);
}

}  // namespace
}  // namespace cakeants
