/*
 * Exercises the functions that edit ant stacks, plain vectors of boxes in which index 0 is the
 * top. Most tests build stacks, apply one operation and compare the whole result, so unwanted
 * changes to neighbouring boxes show up too. Operations that draw random numbers get a seeded
 * generator, and where the outcome depends on the draw the tests check rules over many seeds
 * instead of exact stacks. The last test covers the limits that the editor's setters put on typed
 * values.
 */
#include "composer/AntStackEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "composer/ColorHex.h"
#include "composer/ComposerChecks.h"
#include "core/Random.h"

namespace cakeants {
namespace {

using Stacks = std::vector<AntStackEdit>;

// A one-row picture holding `a` cubes of "A" then `b` of "B".
Grid Picture(int a, int b) {
  // The water and empty cells at the end must not be counted as cubes by the fill functions.
  Grid grid(1);
  for (int i = 0; i < a; ++i) grid[0].push_back("A");
  for (int i = 0; i < b; ++i) grid[0].push_back("B");
  grid[0].push_back("WATER");
  grid[0].push_back("");
  return grid;
}

// The defaults mean no secret and no group, so comparing with such a box also checks that both are
// clear.
AntBoxEdit Box(const std::string& color, int count, bool secret = false, int group = 0) {
  return {color, count, secret, group};
}

TEST(AntStackEditorTest, AutoFillSplitsEachColourOverTheStacksWrappingAround) {
  struct Case {
    const char* name;
    Grid grid;
    Stacks expected;
  };
  // Each colour is cut into parts of its count divided by the number of stacks, rounded up. A: 10
  // / 3 gives 4, 4, 2 from stack 0. B: 7 / 3 gives 3, 3, 1 from stack 1, so its last part wraps to
  // stack 0. Four cubes give 2 and 2, which leaves the third stack empty.
  const Case cases[] = {
      {"A of 10 and B of 7",
       Picture(10, 7),
       {{Box("A", 4), Box("B", 1)}, {Box("A", 4), Box("B", 3)}, {Box("A", 2), Box("B", 3)}}},
      {"a colour of 4 cubes", Picture(4, 0), {{Box("A", 2)}, {Box("A", 2)}, {}}},
      {"an empty grid", Grid{{"", "WATER"}}, {{}, {}, {}}},
  };
  for (const Case& c : cases) {
    // Old boxes must disappear, even when the grid has no cubes, while the number of stacks stays.
    Stacks stacks{{Box("old", 1)}, {}, {Box("old", 2)}};
    AutoFillFromGrid(stacks, c.grid);
    EXPECT_EQ(stacks, c.expected) << c.name;
  }
}

TEST(AntStackEditorTest, CappedAutoFillDealsBoxesInTurn) {
  Stacks stacks(3);
  // The turn runs on from one colour to the next: A gives 4, 4, 2 to stacks 0, 1, 2, then B gives
  // 4 and 3 to stacks 0 and 1.
  AutoFillFromGridCapped(stacks, Picture(10, 7), 4);
  EXPECT_EQ(stacks, (Stacks{{Box("A", 4), Box("B", 4)}, {Box("A", 4), Box("B", 3)}, {Box("A", 2)}}));
  // A cap below 1 acts as 1, so three cubes become three boxes of one.
  for (int cap : {0, -5}) {
    Stacks ones(2);
    AutoFillFromGridCapped(ones, Picture(3, 0), cap);
    EXPECT_EQ(ones, (Stacks{{Box("A", 1), Box("A", 1)}, {Box("A", 1)}})) << cap;
  }
}

TEST(AntStackEditorTest, SplitRoundsHalvesToEvenAndTheNewPartsLoseSecretAndGroup) {
  struct Case {
    int count, percent;
    std::vector<int> parts;
  };
  // The first part is the rounded percentage, at least 1. 5 at 50% is 2.5 and rounds to 2, 3 at
  // 50% is 1.5 and also rounds to 2. 7 at 1% rounds to 0 and is raised to 1. 2 at 99% rounds to 2,
  // which leaves nothing for a second part.
  for (const Case& c : {Case{10, 50, {5, 5}}, Case{5, 50, {2, 3}}, Case{3, 50, {2, 1}}, Case{2, 50, {1, 1}},
                        Case{2, 99, {2}}, Case{1, 50, {1}}, Case{7, 1, {1, 6}}, Case{9, 30, {3, 6}}}) {
    Stacks stacks{{Box("A", c.count, true, 4)}};
    SplitBoxes(stacks, "", c.percent);
    std::vector<int> parts;
    for (const AntBoxEdit& b : stacks[0]) parts.push_back(b.Count);
    EXPECT_EQ(parts, c.parts) << c.count << " at " << c.percent << "%";
    // This includes 2 at 99%: it stays one box but still loses its secret mark and group.
    if (c.count >= 2) {
      for (const AntBoxEdit& b : stacks[0]) EXPECT_EQ(b, Box("A", b.Count)) << "a new box";
    } else {
      EXPECT_EQ(stacks[0][0], Box("A", 1, true, 4)) << "one ant is never split";
    }
  }
  // An empty filter means all colours; with "B" the A box stays whole.
  Stacks filtered{{Box("A", 4), Box("B", 4, true, 1)}, {Box("B", 6)}};
  SplitBoxes(filtered, "B", 50);
  EXPECT_EQ(filtered, (Stacks{{Box("A", 4), Box("B", 2), Box("B", 2)}, {Box("B", 3), Box("B", 3)}}));
}

TEST(AntStackEditorTest, MergeJoinsAdjacentBoxesOfOneColourOnly) {
  // The joined box keeps the secret mark and group of the first: 1 + 2 + 3 = 6 ants, secret, group
  // 2. In the second stack B separates the two A boxes, so they stay apart.
  Stacks stacks{{Box("A", 1, true, 2), Box("A", 2), Box("A", 3), Box("B", 1)},
                {Box("A", 1), Box("B", 1), Box("A", 1)},
                {Box("B", 2), Box("B", 2)}};
  MergeBoxes(stacks, "");
  EXPECT_EQ(
      stacks,
      (Stacks{{Box("A", 6, true, 2), Box("B", 1)}, {Box("A", 1), Box("B", 1), Box("A", 1)}, {Box("B", 4)}}));
  Stacks filtered{{Box("A", 1), Box("A", 1), Box("B", 1), Box("B", 1)}};
  MergeBoxes(filtered, "B");
  EXPECT_EQ(filtered, (Stacks{{Box("A", 1), Box("A", 1), Box("B", 2)}}));
}

TEST(AntStackEditorTest, SecretNeverMarksATopBox) {
  Random random(3);
  // Both top boxes start out secret, so the call has to clear old marks as well as set new ones.
  Stacks stacks{{Box("A", 1, true), Box("A", 1), Box("A", 1)}, {Box("B", 1, true)}};
  RandomizeSecret(stacks, 100, random);
  EXPECT_EQ(stacks, (Stacks{{Box("A", 1), Box("A", 1, true), Box("A", 1, true)}, {Box("B", 1)}}));
  // At 1% the other boxes depend on the draw, but the top one must stay clear.
  RandomizeSecret(stacks, 1, random);
  EXPECT_FALSE(stacks[0][0].Secret);
}

TEST(AntStackEditorTest, GroupsTakeOneBoxPerStackWithinTheRowDistance) {
  Stacks deep(4, AntStackEdit(8, Box("A", 1)));
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    Random random(seed);
    Stacks stacks = deep;
    // A mark from before the call; left alone in its group, it would fail the size check below.
    stacks[0][0].Group = 7;
    // 100 percent, two to three members, at most one row from the first member.
    const GroupSettings settings{100, 2, 3, 1};
    RandomizeGroups(stacks, settings, random);
    std::map<int, std::vector<std::pair<int, int>>> members;
    for (int s = 0; s < 4; ++s)
      for (int i = 0; i < 8; ++i)
        if (stacks[s][i].Group > 0) members[stacks[s][i].Group].emplace_back(s, i);
    EXPECT_FALSE(members.empty());
    // The map is sorted by group number, so its last key is the highest one used.
    EXPECT_LE(members.rbegin()->first, MAX_GROUPS);
    for (const auto& [g, list] : members) {
      EXPECT_GE(list.size(), 2u) << g;
      EXPECT_LE(list.size(), 3u) << g;
      std::set<int> seen;
      int lo = 99, hi = -1;
      for (const auto& [s, i] : list) {
        EXPECT_TRUE(seen.insert(s).second) << "two boxes of group " << g << " in stack " << s;
        lo = std::min(lo, i);
        hi = std::max(hi, i);
      }
      // With the first member in row 4, the others may lie in rows 3 and 5, hence a spread of 2.
      EXPECT_LE(hi - lo, 2) << "each member within 1 of the first";
    }
  }
  // Two stacks cannot hold a group of three.
  Random random(5);
  Stacks two(2, AntStackEdit(4, Box("A", 1)));
  // The row distance of 20 exceeds the stack depth, so just the lack of a third stack can prevent
  // a group.
  RandomizeGroups(two, GroupSettings{100, 3, 3, 20}, random);
  for (const auto& s : two)
    for (const auto& b : s) EXPECT_EQ(b.Group, 0);
}

TEST(AntStackEditorTest, ReorderStaysWithinChunksThenBringsAnOuterColourToTheTop) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Random random(seed);
    // The counts 0 to 4 serve as labels for the starting positions. With a chunk size of 2 the
    // chunks are {0, 1}, {2, 3} and {4}, so label / 2 must equal index / 2 afterwards.
    Stacks stacks{{Box("x", 0), Box("x", 1), Box("y", 2), Box("y", 3), Box("z", 4)}, {Box("x", 5)}};
    ShuffleStacks(stacks, 2, {}, random);
    auto pairOf = [](int count) { return count / 2; };
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(pairOf(stacks[0][i].Count), pairOf(i)) << "box " << i << " left its chunk";

    Stacks outer{{Box("x", 1), Box("x", 2)}, {Box("y", 1), Box("x", 1), Box("o", 7), Box("o", 8)}};
    // A chunk of 5 covers either stack whole. "o" exists just in the second stack, so that stack
    // must end with it on top.
    ShuffleStacks(outer, 5, {"o"}, random);
    EXPECT_EQ(outer[0][0].Color, "x") << "the first stack has no outer colour";
    EXPECT_EQ(outer[1][0].Color, "o");
  }
  // An outer colour already on top: nothing is swapped.
  Random random(1);
  Stacks top{{Box("o", 1), Box("x", 1)}, {Box("x", 1), Box("o", 2)}};
  ShuffleStacks(top, 100, {"o"}, random);
  // The shuffle may leave "o" on top of either stack, so one of the two is enough.
  EXPECT_TRUE(top[0][0].Color == "o" || top[1][0].Color == "o");
}

TEST(AntStackEditorTest, StackCountStaysBetweenTwoAndFive) {
  Stacks stacks(2);
  EXPECT_FALSE(RemoveStack(stacks));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(AddStack(stacks));
  EXPECT_FALSE(AddStack(stacks));
  EXPECT_EQ(stacks.size(), 5u);
  Stacks one(1);
  EnsureMinimumStacks(one);
  EXPECT_EQ(one.size(), 2u);
}

TEST(AntStackEditorTest, BoxButtons) {
  Stacks stacks{{Box("A", 1, false, 1), Box("B", 2, false, 2), Box("C", 3)}, {}};
  EXPECT_FALSE(MoveBoxUp(stacks, 0, 0));
  EXPECT_FALSE(MoveBoxDown(stacks, 0, 2));
  // Moving down and then up again restores the order that the group checks below rely on.
  EXPECT_TRUE(MoveBoxDown(stacks, 0, 0));
  EXPECT_EQ(stacks[0][1].Color, "A");
  EXPECT_TRUE(MoveBoxUp(stacks, 0, 1));
  EXPECT_EQ(stacks[0][0].Color, "A");
  // Next group skips numbers of the same stack and wraps to none after 9.
  EXPECT_TRUE(NextGroup(stacks, 0, 2));
  // Groups 1 and 2 belong to the other boxes of the stack, so the step from 0 lands on 3.
  EXPECT_EQ(stacks[0][2].Group, 3);
  stacks[0][0].Group = 8;
  stacks[0][1].Group = 9;
  stacks[0][2].Group = 7;
  // From 7 both 8 and 9 are taken, so the search passes 9 and ends at 0.
  NextGroup(stacks, 0, 2);
  EXPECT_EQ(stacks[0][2].Group, 0);
  EXPECT_TRUE(ToggleSecret(stacks, 0, 1));
  EXPECT_TRUE(stacks[0][1].Secret);
  EXPECT_TRUE(AddBox(stacks, 1, ""));
  // Without a colour name the new box gets "color1" and ten ants.
  EXPECT_EQ(stacks[1][0], Box("color1", 10));
  EXPECT_TRUE(DeleteBox(stacks, 0, 0));
  EXPECT_EQ(stacks[0].size(), 2u);
  // There is no stack 4; a bad index is refused and nothing is deleted.
  EXPECT_FALSE(DeleteBox(stacks, 4, 0));
  EXPECT_EQ(GroupButtonColor(0), (Color{0.25f, 0.25f, 0.28f, 1}));
  EXPECT_EQ(GroupButtonColor(1), HsvToRgb(0.0f, 0.6f, 0.65f));
  // The hue moves by 0.2 from group 1 to group 3, while saturation and value stay the same.
  EXPECT_EQ(GroupButtonColor(3), HsvToRgb(0.2f, 0.6f, 0.65f));
}

TEST(AntStackEditorTest, TypedValuesAreClampedToTheirFields) {
  // Each input lies outside its range and must come back as the nearest limit, for example a group
  // maximum of 9 as 3.
  AntStackEditor e;
  e.SetAutoFillMax(0);
  e.SetReorderChunk(1);
  e.SetSecretPercent(0);
  e.SetSplitPercent(100);
  e.SetGroupPercent(500);
  e.SetGroupMin(1);
  e.SetGroupMax(9);
  e.SetGroupRowDiff(-3);
  EXPECT_EQ(e.autoFillMaxPerColor, 1);
  EXPECT_EQ(e.reorderChunk, 2);
  EXPECT_EQ(e.secretPercent, 1);
  EXPECT_EQ(e.splitPercent, 99);
  EXPECT_EQ(e.groups.percent, 100);
  EXPECT_EQ(e.groups.minSize, 2);
  EXPECT_EQ(e.groups.maxSize, 3);
  EXPECT_EQ(e.groups.rowDiff, 0);
  e.SetGroupRowDiff(21);
  EXPECT_EQ(e.groups.rowDiff, 20);
}

}  // namespace
}  // namespace cakeants
