/*
 * Checks the tests that tell whether a level can be completed. RunAutoTest first compares cubes
 * with ants per colour and stops there on an empty grid or a shortage; otherwise it adds the group
 * warnings, a greedy simulation and a search over the orders of play. Success follows the search,
 * not the greedy simulation, and the message collects the text of each stage. Several tests call
 * single stages directly to see their reports alone.
 */
#include "composer/ComposerChecks.h"

#include <gtest/gtest.h>

namespace cakeants {
namespace {

using Stacks = std::vector<AntStackEdit>;

// The third argument is the group; boxes here are not secret.
AntBoxEdit Box(const std::string& color, int count, int group = 0) {
  return {color, count, false, group};
}

TEST(ComposerChecksTest, AnEmptyGridAndAShortageStopBeforeAnySearch) {
  EXPECT_EQ(RunAutoTest({{"", "WATER"}}, {{Box("a", 3)}, {}}).Message, "NOT COMPLETABLE\nGrid is empty!");
  // "a" lacks one ant and "b" has none at all. The message ends after the counts, with no
  // simulation text and no path.
  const AutoTestResult shortage = RunAutoTest({{"a", "a", "b"}}, {{Box("a", 1)}, {}});
  EXPECT_FALSE(shortage.Success);
  EXPECT_EQ(shortage.Message,
            "NOT COMPLETABLE\nTotal: 3 cubes, 1 ants\nNot enough ants!\n\n"
            "a: 2 cubes, 1 ants (SHORT 1)\nb: 1 cubes, 0 ants (SHORT 1)");
  EXPECT_TRUE(shortage.AutoPlayPath.empty());
}

TEST(ComposerChecksTest, SurplusAndUnusedColoursAndTheTotal) {
  Grid grid(1, std::vector<std::string>(12, "a"));
  // The box without a colour is left out of the total: 15 + 4 = 19 ants, not 28.
  const AutoTestResult r = RunAutoTest(grid, {{Box("a", 15), Box("z", 4)}, {Box("", 9)}});
  // Cuts the message before the simulation part, so that just the counts are compared.
  EXPECT_EQ(r.Message.substr(0, r.Message.find("\n\nSimulation")),
            "COMPLETABLE\nTotal: 12 cubes, 19 ants\n\na: 12 cubes, 15 ants (+3 extra)\nz: 0 cubes, 4 ants "
            "(UNUSED)");
}

TEST(ComposerChecksTest, AntCountsBeyondAnIntAreSummedWithoutWrapping) {
  // 2147483647 + 2147483646 ants of one colour: an int sum wraps negative and
  // reads as a shortage.
  const AutoTestResult r = RunAutoTest({{"a", "a", "a"}}, {{Box("a", 2147483647), Box("a", 2147483646)}, {}});
  // The sum is 4294967293, and minus the 3 cubes it leaves 4294967290 extra.
  EXPECT_EQ(r.Message.substr(0, r.Message.find("\n\nSimulation")),
            "COMPLETABLE\nTotal: 3 cubes, 4294967293 ants\n\na: 3 cubes, 4294967293 ants (+4294967290 extra)")
      << r.Message;
  EXPECT_TRUE(r.Success);
}

TEST(ComposerChecksTest, GroupWarnings) {
  EXPECT_EQ(CheckGroups({{Box("a", 1, 1)}, {Box("a", 1, 1)}}), std::nullopt);
  // Warnings come in the order in which groups first appear, so G3 stands before G2. The box with
  // group -1 belongs to no group and causes no warning.
  EXPECT_EQ(CheckGroups({{Box("a", 1, 3), Box("a", 1, 2), Box("a", 1, 2)}, {Box("a", 1, -1)}}),
            "Groups WARNING:\nG3: only 1 member (no effect)\nG2: multiple boxes in same column (IMPOSSIBLE)");
  const AutoTestResult r = RunAutoTest({{"a", "a"}}, {{Box("a", 1, 3), Box("a", 1)}, {}});
  EXPECT_NE(r.Message.find("\n\nGroups WARNING:\nG3: only 1 member (no effect)"), std::string::npos)
      << r.Message;
  // The group warning is the last part of the message.
  EXPECT_EQ(r.Message.substr(r.Message.size() - std::string("(no effect)").size()), "(no effect)");
}

TEST(ComposerChecksTest, WaterFencedCubesClearInTheGreedySimulationButHaveNoWay) {
  // Water surrounds the one cube on all sides. The greedy simulation does not look for a route and
  // clears it, while the search finds no way in, and that decides the result.
  const Grid fenced{{"WATER", "WATER", "WATER"}, {"WATER", "a", "WATER"}, {"WATER", "WATER", "WATER"}};
  const Stacks stacks{{Box("a", 1)}, {}};
  EXPECT_EQ(RunSimulation(fenced, stacks),
            std::make_pair(true, std::string("Simulation: cleared in 1 passes")));
  const AutoTestResult r = RunAutoTest(fenced, stacks);
  EXPECT_FALSE(r.Success);
  EXPECT_EQ(r.Message,
            "NOT COMPLETABLE\nTotal: 1 cubes, 1 ants\n\na: 1 cubes, 1 ants (OK)\n\n"
            "Simulation: cleared in 1 passes\nPaths: 0 ways to complete");
}

TEST(ComposerChecksTest, OneAndTwoWaysWithTheirSamples) {
  const AutoTestResult one = RunAutoTest({{"k", "k"}}, {{Box("k", 2)}, {}});
  EXPECT_TRUE(one.Success);
  // The path holds zero-based stack indices, whereas the sample text counts columns from C1.
  EXPECT_EQ(one.AutoPlayPath, std::vector<int>{0});
  EXPECT_NE(one.Message.find("\nPaths: 1 way to complete\nSample: C1:k"), std::string::npos) << one.Message;

  // Either stack can go first, which makes two ways; the sample starts with the first stack.
  const AutoTestResult two = RunAutoTest({{"k", "k"}}, {{Box("k", 1)}, {Box("k", 1)}});
  EXPECT_EQ(two.AutoPlayPath, (std::vector<int>{0, 1}));
  EXPECT_NE(two.Message.find("\nPaths: 2 ways to complete\nSample: C1:k > C2:k"), std::string::npos)
      << two.Message;
}

TEST(ComposerChecksTest, ASearchOverManyOrdersStopsAtTheCap) {
  Grid grid(1, std::vector<std::string>(20, "k"));
  // Five stacks of four boxes can be played in 20! / (4!)^5 orders, about 3 * 10^11, so the search
  // has to hit its cap.
  const Stacks stacks(5, AntStackEdit(4, Box("k", 1)));
  const auto [report, sample] = RunPathSimulation(grid, stacks);
  EXPECT_NE(report.find(" (stopped at 50000 explored)\nSample: "), std::string::npos) << report;
  ASSERT_TRUE(sample);
  // A sample survives the early stop and has one step for each of the 20 boxes.
  EXPECT_EQ(sample->size(), 20u);
}

TEST(ComposerChecksTest, TheGreedySimulationReportsWhatIsStuck) {
  // A group of two boxes in one stack never releases.
  const auto [cleared, report] =
      RunSimulation({{"a", "b", "b"}}, {{Box("a", 1, 1), Box("a", 1, 1)}, {Box("b", 1)}});
  // The ants for "a" exist but sit in the deadlocked boxes, so they do not count as available. "b"
  // has two cubes and one ant, which leaves one cube.
  EXPECT_FALSE(cleared);
  EXPECT_EQ(report,
            "Simulation: 2 cubes unreachable\n2 boxes stuck (group deadlock)\na: 1 stuck (no ants left)\n"
            "b: 1 stuck (no ants left)");
  // Surplus ants do not keep the simulation from counting as cleared.
  const auto [c2, r2] = RunSimulation({{"a", "a"}}, {{Box("a", 5)}, {}});
  EXPECT_TRUE(c2);
  EXPECT_EQ(r2, "Simulation: cleared in 1 passes");
}

TEST(ComposerChecksTest, OuterColoursAndLayers) {
  const Grid grid{{"o", "o", "o", "o"}, {"o", "i", "m", "o"}, {"o", "o", "", "o"}, {"o", "o", "o", "o"}};
  // "m" touches the empty cell, but that hole is enclosed and not connected to the outside, so "m"
  // is not an outer colour.
  EXPECT_EQ(ComputeOuterColors(grid), (std::set<std::string>{"o"}));
  // The outer colour comes first, with its cube count: 4 + 2 + 3 + 4 = 13.
  EXPECT_EQ(ComputeColorLayers(grid),
            (std::vector<std::pair<std::string, int>>{{"o", 13}, {"i", 1}, {"m", 1}}));
  // Water is open for the outer colours.
  EXPECT_EQ(
      ComputeOuterColors({{"WATER", "WATER", "WATER"}, {"WATER", "x", "WATER"}, {"WATER", "WATER", "WATER"}}),
      (std::set<std::string>{"x"}));
}

}  // namespace
}  // namespace cakeants
