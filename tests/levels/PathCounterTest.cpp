/*
 * Checks the numbers and the report text of the path count, which tries the orders of taps that
 * clear a grid. A table of tiny grids has answers that can be worked out by hand, and a second
 * test overloads the search to pin what happens at its node cap. Count does the search and Report
 * turns its result into text, so both are checked on the same result.
 */
#include "levels/PathCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cakeants {
namespace {

// Each character becomes one cell, so a longer key such as WATER can't be written here.
Grid Row(const std::string& cells) {
  std::vector<std::string> row;
  for (char ch : cells) row.emplace_back(ch == '.' ? std::string() : std::string(1, ch));
  return Grid{row};
}

AntBox Box(const std::string& color, int count, int group = 0) {
  return AntBox{color, count, false, group};
}

TEST(PathCounterTest, CountsEveryCompletingOrder) {
  struct Case {
    const char* name;
    Grid grid;
    std::vector<AntStack> stacks;
    std::string report;
    // Stack indices from 0, one per move, while the labels count from C1. A group move gives a
    // single entry: G3 takes boxes from stacks 0 and 1, but the sample is {0}.
    std::optional<std::vector<int>> sample;
  };
  const Case cases[] = {
      {"one box", Row("aa"), {{Box("a", 2)}}, "Paths: 1 way to complete\nSample: C1:a", std::vector<int>{0}},
      // Both boxes are needed and either can go first.
      {"two orders",
       Row("aa"),
       {{Box("a", 1)}, {Box("a", 1)}},
       "Paths: 2 ways to complete\nSample: C1:a > C2:a",
       std::vector<int>{0, 1}},
      {"no way", Row("ab"), {{Box("a", 1)}}, "Paths: 0 ways to complete", std::nullopt},
      // No ant count check: a shortage simply finds no way.
      {"short of ants", Row("aaa"), {{Box("a", 2)}}, "Paths: 0 ways to complete", std::nullopt},
      {"group label",
       Row("ab"),
       {{Box("a", 1, 3)}, {Box("b", 1, 3)}},
       "Paths: 1 way to complete\nSample: G3[C1:a+C2:b]",
       std::vector<int>{0}},
      {"no rows", Grid{}, {{Box("a", 1)}}, "Paths: grid empty", std::nullopt},
      {"water only", Row("~."), {{Box("a", 1)}}, "Paths: grid empty", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid grid = c.grid;
    for (auto& row : grid)
      for (auto& cell : row)
        if (cell == "~") cell = "WATER";
    const PathCount count = PathCounter::Count(grid, c.stacks);
    EXPECT_EQ(PathCounter::Report(count), c.report);
    EXPECT_EQ(count.SampleCols, c.sample);
  }
}

TEST(PathCounterTest, StopsAtTheNodeCap) {
  // Ten stacks of interchangeable one-ant boxes: far more orders than the cap.
  std::vector<AntStack> stacks(10, AntStack{Box("a", 1), Box("a", 1)});
  const PathCount count = PathCounter::Count(Row(std::string(20, 'a')), stacks);
  EXPECT_TRUE(count.Capped);
  // The node that goes past the limit of 50000 is still counted.
  EXPECT_EQ(count.Explored, 50001);
  EXPECT_GT(count.PathsFound, 0);
  const std::string report = PathCounter::Report(count);
  EXPECT_EQ(report.substr(0, report.find('\n')),
            "Paths: " + std::to_string(count.PathsFound) + " ways to complete (stopped at 50000 explored)");
  ASSERT_TRUE(count.SampleCols.has_value());
  // 20 cubes need all 20 one-ant boxes, so a complete order has 20 taps.
  EXPECT_EQ(count.SampleCols->size(), 20u);
}

}  // namespace
}  // namespace cakeants
