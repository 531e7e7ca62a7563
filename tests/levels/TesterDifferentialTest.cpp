// The fast tester and path count against the straightforward search, on
// generated levels of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "levels/LevelAutoTester.h"
#include "levels/PathCounter.h"
#include "levels/ReferenceAutoTester.h"
#include "levels/TapSearch.h"

namespace cakeants {
namespace {

// What sets the levels apart. Capped, Layers and Trap have builders of their own; the others share
// the general code in Make and differ in water, ant counts, odd boxes, groups or number of stacks.
// Mixed draws for itself which of these twists it gets.
enum class Kind {
  Exact,
  Surplus,
  Short,
  WaterFences,
  Groups,
  OddBoxes,
  ManyStacks,
  Mixed,
  Capped,
  Layers,
  Trap
};
// The tests loop over this list, so a new kind has to be added here as well as to the enum and to
// KindName. The order matters too: the kinds draw from one generator, and moving one changes the
// levels that follow.
const Kind ALL_KINDS[] = {Kind::Exact,  Kind::Surplus,  Kind::Short,      Kind::WaterFences,
                          Kind::Groups, Kind::OddBoxes, Kind::ManyStacks, Kind::Mixed,
                          Kind::Capped, Kind::Layers,   Kind::Trap};

// Builds levels from one random stream, so a level depends on the seed and on every draw made
// before it. Adding or removing a single draw changes the later levels, and so may another
// standard library, whose distributions may pick other numbers. That is why the tests ask for
// minimum counts of each outcome and not for exact ones.
struct Generator {
  std::mt19937 rng;
  explicit Generator(unsigned seed) : rng(seed) {}

  // Both ends are included, and lo must not be above hi.
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // Draws 1 to 100, so 5 is true for five numbers out of a hundred, 0 is never true and 100 always
  // is.
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  // A row of cubes eaten by many interchangeable boxes, and one cube fenced in
  // by water: every order of the boxes is tried until the node cap.
  LevelDef MakeCapped() {
    const int width = Between(8, 11);
    const int colors = Between(1, 2);
    LevelDef level;
    level.Id = "capped";
    std::vector<std::string>& top = level.Grid.emplace_back();
    // Two counters even when one colour is drawn; the second then stays 0 and the box loop does
    // not reach it.
    std::vector<int> cubes(2, 0);
    for (int c = 0; c < width; ++c) {
      const int color = Between(0, colors - 1);
      top.emplace_back(1, static_cast<char>('a' + color));
      ++cubes[static_cast<std::size_t>(color)];
    }
    // With width 8 the rows are 11 cells long and z sits at row 1, column 9. Water lies above it,
    // below it and on both sides, so it stays out of reach however the top row is eaten.
    top.insert(top.end(), 3, "WATER");
    std::vector<std::string> middle(static_cast<std::size_t>(width + 3), "WATER");
    middle[static_cast<std::size_t>(width + 1)] = "z";
    level.Grid.push_back(middle);
    level.Grid.emplace_back(static_cast<std::size_t>(width + 3), "WATER");
    // One box with one ant for each cube, z included: the ants match the cubes, and it is the
    // fence alone that keeps the level from being completed.
    std::vector<AntBox> boxes;
    for (int color = 0; color < colors; ++color)
      for (int i = 0; i < cubes[static_cast<std::size_t>(color)]; ++i)
        boxes.push_back(AntBox{std::string(1, static_cast<char>('a' + color)), 1, false, 0});
    boxes.push_back(AntBox{"z", 1, false, 0});
    std::shuffle(boxes.begin(), boxes.end(), rng);
    const int stackCount = Between(5, 8);
    level.AntStacks.assign(static_cast<std::size_t>(stackCount), {});
    // Dealt in turn, not at random: there are 9 to 12 boxes for at most 8 stacks, so no stack
    // stays empty.
    for (std::size_t i = 0; i < boxes.size(); ++i)
      level.AntStacks[i % static_cast<std::size_t>(stackCount)].push_back(boxes[i]);
    return level;
  }

  // Rings of colours from the outside in, eaten by small boxes in shuffled
  // stacks: boxes whose colour is still buried wait in their slots, so the
  // slot row fills and the search has to back out of its first choices.
  LevelDef MakeLayers(int maxSide = 7) {
    // maxSide must be at least 3, the lower end of the draw.
    const int rows = Between(3, maxSide);
    const int cols = Between(3, maxSide);
    const int colors = Between(3, 5);
    LevelDef level;
    level.Id = "layers";
    std::vector<int> cubes(static_cast<std::size_t>(colors), 0);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string>& row = level.Grid.emplace_back();
      for (int c = 0; c < cols; ++c) {
        // Distance to the nearest edge: in a 5 x 5 picture the border has depth 0, cell (1,1) has
        // 1 and the centre (2,2) has 2.
        const int depth = std::min(std::min(r, rows - 1 - r), std::min(c, cols - 1 - c));
        if (Chance(5)) {
          row.emplace_back("WATER");
          continue;
        }
        // Four cells in five take the colour of their ring, which repeats when the rings outnumber
        // the colours: with 3 colours, depth 3 is colour 0 again. The rest are strays, so that the
        // rings are not perfectly closed.
        const int color = Chance(80) ? depth % colors : Between(0, colors - 1);
        row.emplace_back(1, static_cast<char>('a' + color));
        ++cubes[static_cast<std::size_t>(color)];
      }
    }
    std::vector<AntBox> boxes;
    for (int color = 0; color < colors; ++color) {
      // At least as many ants as cubes, and often one more. A colour that got no cubes can
      // therefore still get a box with a single ant.
      int ants = cubes[static_cast<std::size_t>(color)] + (Chance(60) ? 1 : 0);
      while (ants > 0) {
        const int n = std::min(ants, Between(1, 2));
        boxes.push_back(AntBox{std::string(1, static_cast<char>('a' + color)), n, false, Chance(10) ? 1 : 0});
        ants -= n;
      }
    }
    std::shuffle(boxes.begin(), boxes.end(), rng);
    const int stackCount = Between(2, 4);
    // Boxes land on random stacks, so a stack may end up empty; the testers have to cope with
    // that.
    level.AntStacks.assign(static_cast<std::size_t>(stackCount), {});
    for (const AntBox& box : boxes)
      level.AntStacks[static_cast<std::size_t>(Between(0, stackCount - 1))].push_back(box);
    return level;
  }

  // An outer ring of a around b and c, with the first stack full of one-ant
  // boxes of the buried colours: taking them first fills the slot row, so the
  // search backs out until the ring has been eaten.
  LevelDef MakeTrap(int maxSide = 7) {
    // At least 4 x 4, so the inside has at least four cells and the first stack gets something to
    // trap. maxSide must not be below 4.
    const int rows = Between(4, maxSide);
    const int cols = Between(4, maxSide);
    LevelDef level;
    level.Id = "trap";
    int ring = 0;
    std::vector<std::string> inner;
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string>& row = level.Grid.emplace_back();
      for (int c = 0; c < cols; ++c) {
        if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) {
          row.emplace_back("a");
          ++ring;
        } else {
          row.emplace_back(Chance(60) ? "b" : "c");
          // Noted cell by cell, so the one-ant boxes made from this list match the inner cubes
          // exactly.
          inner.push_back(row.back());
        }
      }
    }
    // At least two stacks, because the boxes for the ring are drawn from stack 1 upwards.
    const int stackCount = Between(2, 4);
    level.AntStacks.assign(static_cast<std::size_t>(stackCount), {});
    std::shuffle(inner.begin(), inner.end(), rng);
    // A 4 x 4 picture has just four inner cells, so all of them go to the first stack. In larger
    // pictures the first 4 to 8 go there and the rest anywhere.
    const std::size_t trapped = std::min(inner.size(), static_cast<std::size_t>(Between(4, 8)));
    for (std::size_t i = 0; i < inner.size(); ++i) {
      const std::size_t stack = i < trapped ? 0 : static_cast<std::size_t>(Between(0, stackCount - 1));
      level.AntStacks[stack].push_back(AntBox{inner[i], 1, false, 0});
    }
    // The ring's boxes come last and never go to stack 0. That stack therefore offers no a, and
    // the way out has to be found in the others.
    while (ring > 0) {
      const int n = std::min(ring, Between(1, 6));
      level.AntStacks[static_cast<std::size_t>(Between(1, stackCount - 1))].push_back(
          AntBox{"a", n, false, 0});
      ring -= n;
    }
    return level;
  }

  // Patches of four colours over a rows x cols picture with some water, boxes
  // of 2 to 6 ants over five stacks, and (when walled) one cube fenced in by
  // water so that no order completes it and the search runs to the cap.
  LevelDef MakePatches(int rows, int cols, bool walled) {
    const char* const colors[] = {"a", "b", "c", "d"};
    LevelDef level;
    level.Id = "patches";
    // The side of a patch: 40 cells for a 200 x 200 picture, 39 for 200 x 199, and never less than
    // 2.
    const int patch = std::max(2, std::min(rows, cols) / 5);
    // Four colours of the patches and, last, the walled cube e.
    std::vector<int> cubes(5, 0);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string>& row = level.Grid.emplace_back();
      for (int c = 0; c < cols; ++c) {
        if (Chance(8)) {
          row.emplace_back("WATER");
          continue;
        }
        // With patches of 40, cell (50, 90) gives 1 * 3 + 2 = 5, so colour 1, or colour 2 when the
        // random 1 is added. This blurs each patch with the next colour.
        const int color = (r / patch * 3 + c / patch + Between(0, 1)) % 4;
        row.emplace_back(colors[color]);
      }
    }
    if (walled) {
      // At 200 x 200 the cube is at (100, 100) with water at (99, 100), (101, 100), (100, 99) and
      // (100, 101). Both sides need at least 3 cells, or the fence would fall outside the grid.
      const std::size_t wr = static_cast<std::size_t>(rows / 2), wc = static_cast<std::size_t>(cols / 2);
      level.Grid[wr - 1][wc] = level.Grid[wr + 1][wc] = level.Grid[wr][wc - 1] = level.Grid[wr][wc + 1] =
          "WATER";
      level.Grid[wr][wc] = "e";
    }
    // Counted after the fence is in place, because the fence and e replace cells that were painted
    // earlier. Cells are never empty strings here, so the first letter can be read.
    for (const auto& row : level.Grid)
      for (const std::string& cell : row)
        if (cell != "WATER") ++cubes[static_cast<std::size_t>(cell[0] - 'a')];
    std::vector<AntBox> boxes;
    for (int color = 0; color < 5; ++color)
      for (int left = cubes[static_cast<std::size_t>(color)]; left > 0;) {
        // The last box of a colour takes what is left and may hold a single ant: 7 cubes can
        // become boxes of 6 and 1.
        const int n = std::min(left, Between(2, 6));
        boxes.push_back(AntBox{std::string(1, static_cast<char>('a' + color)), n, false, 0});
        left -= n;
      }
    std::shuffle(boxes.begin(), boxes.end(), rng);
    level.AntStacks.assign(5, {});
    for (const AntBox& box : boxes) level.AntStacks[static_cast<std::size_t>(Between(0, 4))].push_back(box);
    return level;
  }

  LevelDef Make(Kind kind) {
    if (kind == Kind::Capped) return MakeCapped();
    if (kind == Kind::Trap) return MakeTrap();
    if (kind == Kind::Layers) return MakeLayers();
    const bool mixed = kind == Kind::Mixed;
    const int rows = Between(1, 6);
    const int cols = Between(1, 6);
    const int colorCount = Between(1, 4);
    // Chance is drawn for Mixed alone, since the conditions before it stop the evaluation for the
    // other kinds.
    const int waterPercent = kind == Kind::WaterFences || (mixed && Chance(50)) ? 30 : 5;
    const int emptyPercent = Between(0, 30);
    LevelDef level;
    level.Id = "gen";
    std::vector<int> cubes(static_cast<std::size_t>(colorCount), 0);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string>& row = level.Grid.emplace_back();
      // Now and then a row shorter or longer than row 0.
      const int width = r > 0 && Chance(5) ? Between(0, cols + 2) : cols;
      for (int c = 0; c < width; ++c) {
        // One roll decides the cell. With 5 percent water and 20 percent empty, 1 to 5 is water, 6
        // to 25 is empty and the rest is a cube. The two shares reach at most 60, so cubes stay
        // likely.
        const int roll = Between(1, 100);
        if (roll <= waterPercent) {
          row.emplace_back("WATER");
        } else if (roll <= waterPercent + emptyPercent) {
          row.emplace_back();
        } else {
          const int color = Between(0, colorCount - 1);
          row.emplace_back(1, static_cast<char>('a' + color));
          // In a row longer than row 0 the cells past cols get no ants, so the boxes are counted
          // for the rectangle that row 0 spans.
          if (c < cols) ++cubes[static_cast<std::size_t>(color)];
        }
      }
    }

    // Ants per colour: as many as cubes, give or take.
    std::vector<AntBox> boxes;
    for (int color = 0; color < colorCount; ++color) {
      int ants = cubes[static_cast<std::size_t>(color)];
      if (kind == Kind::Surplus || (mixed && Chance(30))) ants += Between(1, 4);
      // May draw 0, which leaves a Short level with enough ants, or take the number below zero, in
      // which case the colour gets no box. Mixed can have both the surplus and the cut.
      if (kind == Kind::Short || (mixed && Chance(15))) ants -= Between(0, 2);
      const std::string key(1, static_cast<char>('a' + color));
      const int maxBox = kind == Kind::ManyStacks ? 2 : Between(1, 5);
      while (ants > 0) {
        const int n = std::min(ants, Between(1, maxBox));
        boxes.push_back(AntBox{key, n, Chance(10), 0});
        ants -= n;
      }
    }
    if (kind == Kind::OddBoxes || mixed) {
      const int extra = Between(1, 3);
      // Boxes that no sensible level has: without ants, with a negative number of them, without a
      // colour, or of a colour the picture lacks. Both testers have to treat them alike.
      for (int i = 0; i < extra; ++i) {
        const int which = Between(0, 3);
        if (which == 0) boxes.push_back(AntBox{"a", 0, false, 0});
        if (which == 1) boxes.push_back(AntBox{"b", -Between(1, 5), false, Between(0, 2)});
        if (which == 2) boxes.push_back(AntBox{"", Between(1, 3), false, 0});
        if (which == 3) boxes.push_back(AntBox{"z", Between(1, 3), false, 0});  // a colour without cubes
      }
    }
    std::shuffle(boxes.begin(), boxes.end(), rng);
    if (kind == Kind::Groups || (mixed && Chance(40))) {
      const int groups = Between(1, 3);
      // About a third of the boxes join a group. One in ten of those gets a number from 0 to -3
      // instead, to check that both testers read such numbers the same way.
      for (AntBox& box : boxes)
        if (Chance(35)) box.Group = Chance(10) ? -Between(0, 3) : Between(1, groups);
    }

    const int stackCount = kind == Kind::ManyStacks ? Between(5, 9) : Between(1, 6);
    level.AntStacks.assign(static_cast<std::size_t>(stackCount), {});
    for (const AntBox& box : boxes)
      level.AntStacks[static_cast<std::size_t>(Between(0, stackCount - 1))].push_back(box);
    return level;
  }
};

// The fast tester with the reachable set followed one way or the other.
LevelAutoTester::Result FastWith(const LevelDef& level, TapSearch::Tracking tracking) {
  // Levels answered before any search have to be answered here the same way, or the comparison
  // with the reference would fail on them.
  if (std::optional<LevelAutoTester::Result> early = LevelAutoTester::EarlyAnswer(level)) return *early;
  TapSearch search(level.Grid, level.Rows(), level.Cols(), level.AntStacks, tracking);
  // Stops at the first solution and under the tester's own cap, so that the number of explored
  // nodes can be compared too.
  search.Run(true, LevelAutoTester::MAX_NODES);
  return LevelAutoTester::FromSearch(search.PathsFound() > 0, search.Capped(), search.FirstPath(),
                                     search.Explored(), search.TotalCubes());
}

const char* KindName(Kind kind) {
  // Without a default, so compilers that check switches over enums can point out a kind that was
  // added but not named.
  switch (kind) {
    case Kind::Exact: return "exact";
    case Kind::Surplus: return "surplus";
    case Kind::Short: return "short";
    case Kind::WaterFences: return "water fences";
    case Kind::Groups: return "groups";
    case Kind::OddBoxes: return "odd boxes";
    case Kind::ManyStacks: return "many stacks";
    case Kind::Mixed: return "mixed";
    case Kind::Capped: return "capped";
    case Kind::Layers: return "layers";
    case Kind::Trap: return "trap";
  }
  return "?";
}

TEST(TesterDifferentialTest, FastTesterAnswersLikeTheReference) {
  Generator gen(20261223);
  int solvable = 0, backtracked = 0, unsolvable = 0, capped = 0, early = 0, grouped = 0;
  for (int round = 0; round < 40; ++round)
    for (Kind kind : ALL_KINDS) {
      // Leaves Capped in rounds 0, 8, 16, 24 and 32. The skip comes before Make and so uses up no
      // random numbers.
      if (kind == Kind::Capped && round % 8 != 0) continue;  // the reference takes long to reach the cap
      const LevelDef level = gen.Make(kind);
      SCOPED_TRACE(std::string(KindName(kind)) + " round " + std::to_string(round));
      const LevelAutoTester::Result expected = ReferenceAutoTester::Test(level);
      const LevelAutoTester::Result actual = LevelAutoTester::Test(level);
      // Field by field first, so a failure shows which part differs; the two lines with FastWith
      // then compare whole results for both ways of tracking.
      EXPECT_EQ(actual.Solvable, expected.Solvable);
      EXPECT_EQ(actual.Info, expected.Info);
      EXPECT_EQ(actual.SolutionPath, expected.SolutionPath);
      EXPECT_EQ(actual.Explored, expected.Explored);
      EXPECT_EQ(actual.TotalCubes, expected.TotalCubes);
      EXPECT_EQ(FastWith(level, TapSearch::Tracking::Cells), expected);
      EXPECT_EQ(FastWith(level, TapSearch::Tracking::Words), expected);
      if (expected.Solvable) {
        ++solvable;
        // A search that never backs out visits the start and one node per move: 6 nodes for a path
        // of 5 moves. More than that means it had to give up a choice.
        if (expected.Explored > static_cast<int>(expected.SolutionPath->size()) + 1) ++backtracked;
      } else if (expected.Explored == 0)
        ++early;
      else if (expected.Explored > LevelAutoTester::MAX_NODES)
        ++capped;
      else
        ++unsolvable;
      // Only positive numbers count as groups here, so the zero and negative ones from the
      // generator do not help to meet the minimum below.
      for (const AntStack& stack : level.AntStacks)
        for (const AntBox& box : stack) grouped += box.Group > 0 ? 1 : 0;
    }
  // The generator must keep producing every kind of answer.
  EXPECT_GT(solvable, 20);
  // If a change to the generator made one kind of outcome rare, the comparisons would still pass
  // while testing less; these minimums make that visible.
  EXPECT_GT(backtracked, 20);
  EXPECT_GT(unsolvable, 20);
  EXPECT_GT(early, 20);
  EXPECT_GT(capped, 0);
  EXPECT_GT(grouped, 20);
  std::printf("solvable %d (%d after backtracking), no solution %d, capped %d, early %d\n", solvable,
              backtracked, unsolvable, capped, early);
}

TEST(TesterDifferentialTest, LargerPicturesSpanningManyWords) {
  // Pictures of up to 30 x 30 cells: the bit sets run over many words and
  // rows cross word boundaries.
  Generator gen(4242);
  int solvable = 0, capped = 0, unsolvable = 0;
  for (int round = 0; round < 24; ++round) {
    // Twelve levels of each builder, with sides drawn up to 30 instead of the default 7.
    const LevelDef level = round % 2 == 0 ? gen.MakeLayers(30) : gen.MakeTrap(30);
    SCOPED_TRACE("round " + std::to_string(round));
    const LevelAutoTester::Result expected = ReferenceAutoTester::Test(level);
    const LevelAutoTester::Result actual = LevelAutoTester::Test(level);
    EXPECT_EQ(actual, expected);
    solvable += expected.Solvable ? 1 : 0;
    capped += expected.Explored > LevelAutoTester::MAX_NODES ? 1 : 0;
    // Levels turned down without a search count here as well, as they explore 0 nodes.
    unsolvable += !expected.Solvable && expected.Explored <= LevelAutoTester::MAX_NODES ? 1 : 0;
  }
  EXPECT_GE(solvable, 2);
  EXPECT_GE(capped, 2);
  EXPECT_GE(unsolvable, 5);
}

TEST(TesterDifferentialTest, PicturesAtTheLargestSize) {
  // 200 x 200 cells, the largest grid a level may have: hundreds of words per
  // bit set, a memo of long keys, and many words without a cube to eat. The
  // yardstick recomputes the whole picture per pass, so both stop early.
  constexpr int CAP = 2000;
  Generator gen(9001);
  struct Case {
    const char* name;
    LevelDef level;
  };
  // The three levels come from one generator, and a braced list is evaluated from left to right,
  // so their order is part of what is tested.
  const Case cases[] = {
      {"walled patches", gen.MakePatches(200, 200, true)},
      {"open patches", gen.MakePatches(200, 200, false)},
      {"walled patches, one column short", gen.MakePatches(200, 199, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LevelAutoTester::Result expected = ReferenceAutoTester::Test(c.level, CAP);
    // Auto leaves the choice of tracking to TapSearch, and Cells forces the other way to be tried
    // at this size whatever Auto picks.
    for (TapSearch::Tracking tracking : {TapSearch::Tracking::Auto, TapSearch::Tracking::Cells}) {
      TapSearch search(c.level.Grid, c.level.Rows(), c.level.Cols(), c.level.AntStacks, tracking);
      search.Run(true, CAP);
      EXPECT_EQ(LevelAutoTester::FromSearch(search.PathsFound() > 0, search.Capped(), search.FirstPath(),
                                            search.Explored(), search.TotalCubes()),
                expected);
    }
    // The node that goes over the cap is counted too, hence 2001. The check also makes sure that
    // the open picture is not solved or refused early, which would leave little to compare.
    EXPECT_EQ(expected.Explored, CAP + 1);
  }
  const Grid& grid = cases[0].level.Grid;
  const std::vector<AntStack>& stacks = cases[0].level.AntStacks;
  // Counting goes on after a first solution, so it is compared separately, on the first walled
  // picture and under the same cap.
  EXPECT_EQ(PathCounter::Count(grid, stacks, CAP), ReferenceAutoTester::CountPaths(grid, stacks, CAP));
}

TEST(TesterDifferentialTest, PathCountMatchesTheStraightforwardCount) {
  Generator gen(777);
  int counted = 0, many = 0, capped = 0, empty = 0, groupSamples = 0;
  for (int round = 0; round < 12; ++round)
    for (Kind kind : ALL_KINDS) {
      // Leaves rounds 0 and 10 for Capped, and round 10 then has its grid cleared below, so one
      // such level is really searched.
      if (kind == Kind::Capped && round % 10 != 0) continue;
      LevelDef level = gen.Make(kind);
      // Rounds 3 and 10. The grid is cleared after Make, so the random stream runs on as usual,
      // and the stacks keep their boxes to show that an empty grid alone decides the answer.
      if (round % 7 == 3) level.Grid.clear();  // nothing to search
      SCOPED_TRACE(std::string(KindName(kind)) + " round " + std::to_string(round));
      const PathCount expected = ReferenceAutoTester::CountPaths(level.Grid, level.AntStacks);
      const PathCount actual = PathCounter::Count(level.Grid, level.AntStacks);
      EXPECT_EQ(actual.GridEmpty, expected.GridEmpty);
      EXPECT_EQ(actual.PathsFound, expected.PathsFound);
      EXPECT_EQ(actual.Capped, expected.Capped);
      EXPECT_EQ(actual.Explored, expected.Explored);
      EXPECT_EQ(actual.SampleLabels, expected.SampleLabels);
      EXPECT_EQ(actual.SampleCols, expected.SampleCols);
      // The report is built from the counts and samples, so this compares the text a reader would
      // see.
      EXPECT_EQ(PathCounter::Report(actual), PathCounter::Report(expected));
      empty += expected.GridEmpty ? 1 : 0;
      counted += expected.PathsFound > 0 ? 1 : 0;
      many += expected.PathsFound > 1 ? 1 : 0;
      capped += expected.Capped ? 1 : 0;
      // A sample label that starts with G stands for a group move. Counting them shows that the
      // compared samples contain such moves and not just single boxes.
      for (const std::string& label : expected.SampleLabels) groupSamples += label[0] == 'G' ? 1 : 0;
    }
  EXPECT_GT(counted, 20);
  EXPECT_GT(many, 10);
  EXPECT_GT(capped, 5);
  EXPECT_GT(empty, 5);
  EXPECT_GT(groupSamples, 3);
  std::printf("with paths %d (%d with several), capped %d, empty %d, group moves in samples %d\n", counted,
              many, capped, empty, groupSamples);
}

}  // namespace
}  // namespace cakeants
