#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "levels/LevelAutoTester.h"
#include "levels/ReferenceAutoTester.h"
#include "support/LevelText.h"

namespace cakeants {
namespace {

using test::Box;
using test::MakeGrid;

LevelDef MakeLevel(const std::vector<std::string>& rows, std::vector<AntStack> stacks) {
  LevelDef level;
  level.Id = "t";
  level.Grid = MakeGrid(rows);
  level.AntStacks = std::move(stacks);
  return level;
}

using Path = std::vector<int>;

struct Case {
  const char* name;
  LevelDef level;
  bool solvable;
  std::string info;
  std::optional<Path> path;  // checked when set
  int explored;              // checked when >= 0
  int totalCubes;
};

void ExpectCase(const Case& c) {
  SCOPED_TRACE(c.name);
  const LevelAutoTester::Result r = LevelAutoTester::Test(c.level);
  EXPECT_EQ(r.Solvable, c.solvable);
  EXPECT_EQ(r.Info, c.info);
  EXPECT_EQ(r.TotalCubes, c.totalCubes);
  if (c.explored >= 0) {
    EXPECT_EQ(r.Explored, c.explored);
  }
  if (!c.solvable) {
    EXPECT_FALSE(r.SolutionPath.has_value());
  } else {
    ASSERT_TRUE(r.SolutionPath.has_value());
    EXPECT_GE(r.Explored, 1);
    if (c.path) {
      EXPECT_EQ(*r.SolutionPath, *c.path);
    }
  }
}

TEST(LevelAutoTesterTest, EarlyAnswers) {
  const Case cases[] = {
      {"no rows", MakeLevel({}, {{Box("a", 1)}}), false, "No grid", std::nullopt, 0, 0},
      {"water and empty cells only", MakeLevel({"~.~", "..~"}, {{Box("a", 1)}}), false, "Grid empty",
       std::nullopt, 0, 0},
      {"row 0 without cells", MakeLevel({""}, {}), false, "Grid empty", std::nullopt, 0, 0},
      // First appearance in row-major order decides which shortage is named.
      {"no stacks", MakeLevel({"..b", "aab"}, {}), false, "b short 2 ants", std::nullopt, 0, 0},
      {"first short colour only", MakeLevel({"ab", "ab"}, {{Box("b", 1)}}), false, "a short 2 ants",
       std::nullopt, 0, 0},
      {"boxes of empty colour count for nothing", MakeLevel({"a"}, {{Box("", 5)}}), false, "a short 1 ants",
       std::nullopt, 0, 0},
      // Ants of a colour without cubes and surplus ants pass the count.
      {"surplus passes", MakeLevel({"a"}, {{Box("z", 3), Box("a", 4)}}), true, "OK", Path{0, 0}, -1, 1},
  };
  for (const Case& c : cases) ExpectCase(c);

  const LevelAutoTester::Result missing = LevelAutoTester::Test(nullptr);
  EXPECT_EQ(missing.Info, "No grid");
  EXPECT_FALSE(missing.Solvable);
  EXPECT_EQ(missing.Explored, 0);
}

TEST(LevelAutoTesterTest, SearchRules) {
  const Case cases[] = {
      {"first stack first", MakeLevel({"aa"}, {{Box("a", 2)}, {Box("a", 2)}}), true, "OK", Path{0}, 2, 2},
      // Count 0 and empty colours do not exist for the search: the box below is on top.
      {"skipped boxes", MakeLevel({"a"}, {{Box("a", 0), Box("", 3), Box("a", 1)}}), true, "OK", Path{0}, 2,
       1},
      // A surplus box keeps its slot after its colour is gone: four still leave a slot free...
      {"four surplus boxes",
       MakeLevel({"ab"}, {{Box("a", 2), Box("a", 2), Box("a", 2), Box("a", 2), Box("b", 1)}}), true, "OK",
       Path{0, 0, 0, 0, 0}, 6, 2},
      // ...five block every further move.
      {"five surplus boxes",
       MakeLevel({"ab"}, {{Box("a", 2), Box("a", 2), Box("a", 2), Box("a", 2), Box("a", 2), Box("b", 1)}}),
       false, "No solution", std::nullopt, 6, 2},
      {"fenced by water", MakeLevel({"~~~", "~a~", "~~~"}, {{Box("a", 1)}}), false, "No solution",
       std::nullopt, 2, 1},
      // The empty cell below the cube is a pocket: water on the ring is no entry.
      {"closed pocket", MakeLevel({"~~~", "~a~", "~.~", "~~~"}, {{Box("a", 1)}}), false, "No solution",
       std::nullopt, 2, 1},
      // Ring cubes are open from the start; the centre opens on the next pass.
      {"ring first, then centre", MakeLevel({"bbb", "bab", "bbb"}, {{Box("a", 1)}, {Box("b", 8)}}), true,
       "OK", Path{0, 1}, 3, 9},
      {"same-stack group never moves", MakeLevel({"aa"}, {{Box("a", 1, 1), Box("a", 1, 1)}}), false,
       "No solution", std::nullopt, 1, 2},
      {"six-member group never moves",
       MakeLevel({"aaaaaa"}, {{Box("a", 1, 7)},
                              {Box("a", 1, 7)},
                              {Box("a", 1, 7)},
                              {Box("a", 1, 7)},
                              {Box("a", 1, 7)},
                              {Box("a", 1, 7)}}),
       false, "No solution", std::nullopt, 1, 6},
      {"five-member group is one move",
       MakeLevel({"aaaaa"},
                 {{Box("a", 1, 7)}, {Box("a", 1, 7)}, {Box("a", 1, 7)}, {Box("a", 1, 7)}, {Box("a", 1, 7)}}),
       true, "OK", Path{0}, 2, 5},
      // A group move is recorded once, as its first member's stack.
      {"group recorded by first member",
       MakeLevel({"aab"}, {{}, {Box("a", 1, 2)}, {Box("b", 1)}, {Box("a", 1, 2)}}), true, "OK", Path{1, 2}, 3,
       3},
      {"group needs every member on top",
       MakeLevel({"abb"}, {{Box("a", 1, 3)}, {Box("b", 1), Box("b", 1, 3)}}), true, "OK", Path{1, 0}, 3, 3},
      {"group of one is a plain box", MakeLevel({"a"}, {{Box("a", 1, 4)}}), true, "OK", Path{0}, 2, 1},
      // A row shorter than row 0 reads as ending in empty cells.
      {"short row", MakeLevel({"aaa", "a"}, {{Box("a", 4)}}), true, "OK", Path{0}, 2, 4},
      // Boxes without ants are left out, also of the count of ants per colour.
      {"box without ants cancels nothing", MakeLevel({"aa"}, {{Box("a", 2)}, {Box("a", -2), Box("a", 0)}}),
       true, "OK", Path{0}, 2, 2},
      {"negative group is no group", MakeLevel({"aa"}, {{Box("a", 1, -3)}, {Box("a", 1, -3)}}), true, "OK",
       Path{0, 1}, 3, 2},
  };
  for (const Case& c : cases) ExpectCase(c);
}

// Every tester the game and the tools call must pass this: counts summed in
// an int wrap (2147483647 + 2147483646 + 3 is 2^32, read as 0 ants).
TEST(LevelAutoTesterTest, AntCountsBeyondAnIntAreSummedWithoutWrapping) {
  const int MAX = 2147483647;
  const Case cases[] = {
      {"sum is 2^32", MakeLevel({"a"}, {{Box("a", MAX)}, {Box("a", MAX - 1)}, {Box("a", 3)}}), true, "OK",
       Path{0}, -1, 1},
      {"sum wraps to a negative count", MakeLevel({"aa"}, {{Box("a", MAX), Box("a", MAX)}, {Box("a", MAX)}}),
       true, "OK", Path{0}, -1, 2},
      {"huge counts of another colour do not cover a shortage",
       MakeLevel({"ab"}, {{Box("a", MAX), Box("a", MAX), Box("a", 2)}, {Box("b", 0)}}), false,
       "b short 1 ants", std::nullopt, 0, 0},
      {"two colours, each beyond an int in total",
       MakeLevel({"ab", "ba"}, {{Box("a", MAX), Box("a", MAX)}, {Box("b", MAX), Box("b", 2)}}), true, "OK",
       Path{0, 0, 1}, -1, 4},
  };
  for (const Case& c : cases) {
    ExpectCase(c);
    EXPECT_EQ(ReferenceAutoTester::Test(c.level), LevelAutoTester::Test(c.level)) << c.name;
  }
}

TEST(LevelAutoTesterTest, LowestRowThenLeftmostCubeIsTakenFirst) {
  // The one-ant a box must take the bottom a: that opens the c cube behind it,
  // so the c box waiting in its slot leaves and the five-box group (the other
  // a and the four d) fits the slot row. Taking the top a first would keep c
  // waiting and the group could not move after [0, 1].
  const LevelDef level = MakeLevel({"~a~dddd", "~~~~~~~", "~c~~~~~", "~a~~~~~"}, {{Box("c", 1)},
                                                                                  {Box("a", 1)},
                                                                                  {Box("a", 1, 1)},
                                                                                  {Box("d", 1, 1)},
                                                                                  {Box("d", 1, 1)},
                                                                                  {Box("d", 1, 1)},
                                                                                  {Box("d", 1, 1)}});
  const LevelAutoTester::Result r = LevelAutoTester::Test(level);
  ASSERT_TRUE(r.Solvable);
  EXPECT_EQ(*r.SolutionPath, (Path{0, 1, 2}));
  EXPECT_EQ(r.Explored, 4);
}

TEST(LevelAutoTesterTest, StopsAtTheNodeCap) {
  // Twenty interchangeable one-ant boxes over ten stacks give far more move
  // orders than the cap, and the z cube fenced in by water is never eaten.
  std::vector<AntStack> stacks(10, AntStack{Box("a", 1), Box("a", 1)});
  stacks.push_back({Box("z", 1)});
  const LevelDef level =
      MakeLevel({std::string(20, 'a') + "~~~", std::string(20, '~') + "~z~", std::string(23, '~')}, stacks);
  const LevelAutoTester::Result r = LevelAutoTester::Test(level);
  EXPECT_FALSE(r.Solvable);
  EXPECT_EQ(r.Info, "No solution (capped at 50000)");
  EXPECT_EQ(r.Explored, LevelAutoTester::MAX_NODES + 1);
  EXPECT_FALSE(r.SolutionPath.has_value());
  EXPECT_EQ(r.TotalCubes, 21);
}

TEST(LevelAutoTesterTest, LeavesTheLevelUnchanged) {
  const LevelDef level = MakeLevel({"bbb", "bab", "bbb"}, {{Box("a", 1)}, {Box("b", 8)}});
  const LevelDef copy = level;
  LevelAutoTester::Test(level);
  EXPECT_EQ(level, copy);
}

TEST(LevelAutoTesterTest, TensOfThousandsOfMovesDoNotExhaustTheStack) {
  // 25 000 one-ant boxes in one stack over 125 x 200 cubes: one search level
  // per move. A call stack deep enough for this would crash the caller.
  constexpr int ROWS = 125;
  constexpr int COLS = 200;
  LevelDef level = MakeLevel(std::vector<std::string>(ROWS, std::string(COLS, 'a')), {});
  level.AntStacks.push_back(AntStack(ROWS * COLS, Box("a", 1)));
  const LevelAutoTester::Result r = LevelAutoTester::Test(level);
  ASSERT_TRUE(r.Solvable);
  EXPECT_EQ(r.Info, "OK");
  EXPECT_EQ(r.SolutionPath->size(), static_cast<std::size_t>(ROWS * COLS));
  EXPECT_EQ(r.Explored, ROWS * COLS + 1);
  EXPECT_EQ(r.TotalCubes, ROWS * COLS);
}

}  // namespace
}  // namespace cakeants
