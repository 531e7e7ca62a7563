#include "composer/LiveCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cakeants {
namespace {

// Each character is one cell: '.' is empty, '~' is "WATER", anything else a one-letter colour key.
// The column count comes from rows[0], so rows must not be empty and its strings should be equally
// long. Grid is cleared first because emplace_back appends to whatever a fresh document holds.
ComposerDocument Document(const std::vector<std::string>& rows, std::vector<AntStackEdit> stacks) {
  ComposerDocument doc;
  doc.Rows = static_cast<int>(rows.size());
  doc.Cols = static_cast<int>(rows[0].size());
  doc.Grid.clear();
  for (const std::string& row : rows) {
    std::vector<std::string>& cells = doc.Grid.emplace_back();
    for (char ch : row) cells.push_back(ch == '.' ? "" : ch == '~' ? "WATER" : std::string(1, ch));
  }
  doc.Stacks = std::move(stacks);
  return doc;
}

AntBoxEdit Box(const std::string& color, int count, int group = 0) {
  return AntBoxEdit{color, count, false, group};
}

// Two groups that wait for each other: each has a box on top of one stack and
// a box under the other group's top box.
std::vector<AntStackEdit> WithGroupDeadlock(std::vector<AntStackEdit> stacks) {
  stacks.push_back({Box("x", 2, 1), Box("y", 2, 2)});
  stacks.push_back({Box("y", 1, 2), Box("x", 1, 1)});
  return stacks;
}

TEST(LiveCheckTest, VerdictTexts) {
  struct Case {
    LevelAutoTester::Result result;
    std::string text;
  };
  const Case cases[] = {
      {{true, "OK", std::vector<int>{0, 1, 1}, 4, 9}, "Solvable: 3 moves"},
      {{false, "No solution", std::nullopt, 17, 9}, "No solution"},
      {{false, "No solution (capped at 50000)", std::nullopt, 50001, 9}, "Capped"},
      {{false, "red short 3 ants", std::nullopt, 0, 0}, "Short: red"},
      {{false, "Grid empty", std::nullopt, 0, 0}, "Grid empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(LiveCheck::VerdictText(c.result), c.text);
  // A proof from the simulation beats what the search could not decide, never a solution.
  const std::optional<std::string> proof = "group deadlock";
  EXPECT_EQ(LiveCheck::VerdictText(cases[2].result, proof), "Not completable: group deadlock");
  EXPECT_EQ(LiveCheck::VerdictText(cases[1].result, proof), "Not completable: group deadlock");
  EXPECT_EQ(LiveCheck::VerdictText(cases[0].result, proof), "Solvable: 3 moves");
}

TEST(LiveCheckTest, TheSimulationProvesWhatCannotBeCompleted) {
  struct Case {
    const char* name;
    ComposerDocument doc;
    std::optional<std::string> proof;
  };
  const Case cases[] = {
      {"groups waiting for each other", Document({"xxx", "yyy"}, WithGroupDeadlock({})), "group deadlock"},
      {"a deadlock of spare boxes only", Document({"aa"}, WithGroupDeadlock({{Box("a", 2)}})), std::nullopt},
      {"solvable", Document({"aa", "bb"}, {{Box("a", 2)}, {Box("b", 2)}}), std::nullopt},
      {"a cube walled in by water (water is open here)", Document({"~~~", "~a~", "~~~"}, {{Box("a", 1)}}),
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LiveCheck::ProofOfNoCompletion(c.doc), c.proof) << c.name;
}

TEST(LiveCheckTest, ChecksOnceTheDocumentHasSettled) {
  LiveCheck check;
  EXPECT_EQ(check.Verdict(), "");
  const ComposerDocument solvable = Document({"aa", "bb"}, {{Box("a", 2)}, {Box("b", 2)}});
  check.Update(solvable, 0.0f);
  EXPECT_EQ(check.Verdict(), "Checking...");
  check.Update(solvable, 0.1f);  // not settled yet: nothing is handed to the worker
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "Checking...");
  // The same document has now been seen for 0.2, which is long enough to start a run; 0.1 was not.
  check.Update(solvable, 0.2f);
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "Solvable: 2 moves");

  // An edit: the old verdict gives way until the new one is in.
  ComposerDocument fenced = Document({"~~~", "~a~", "~~~"}, {{Box("a", 1)}});
  check.Update(fenced, 1.0f);
  EXPECT_EQ(check.Verdict(), "Checking...");
  check.Update(fenced, 1.2f);
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "No solution");

  // Without boxes nothing can cover the single "a" cell, so the verdict names that colour as
  // short.
  fenced.Stacks = {};
  check.Update(fenced, 2.0f);
  check.Update(fenced, 2.2f);
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "Short: a");
}

TEST(LiveCheckTest, TheColourMatchersBandFollowsTheVerdictOfALevelThatCanBeWon) {
  LiveCheck check;
  // A wall the colour-matcher always opens first, five walled-in boxes random play may park first.
  const ComposerDocument walled =
      Document({"AAAAAAA", "ABBBBBA", "AAAAAAA"},
               {{Box("A", 16)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}});
  check.Update(walled, 0.0f);
  EXPECT_EQ(check.Band(), "");
  check.Update(walled, 0.2f);
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "Solvable: 6 moves");
  EXPECT_EQ(check.Band(), "trivial 100 %");

  // An edit hides the band until the new one is in; a level without a way through has none.
  ComposerDocument fenced = Document({"~~~", "~a~", "~~~"}, {{Box("a", 1)}});
  check.Update(fenced, 1.0f);
  EXPECT_EQ(check.Band(), "");
  check.Update(fenced, 1.2f);
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "No solution");
  EXPECT_EQ(check.Band(), "");
}

TEST(LiveCheckTest, ANewerEditWinsOverARunStillGoing) {
  // Twenty interchangeable boxes and a cube walled in by water: a long run to
  // the node cap, overtaken by an edit that makes the level small.
  std::vector<AntStackEdit> stacks(10, AntStackEdit{Box("a", 1), Box("a", 1)});
  stacks.push_back({Box("z", 1)});
  const ComposerDocument capped =
      Document({std::string(20, 'a') + "~~~", std::string(20, '~') + "~z~", std::string(23, '~')}, stacks);
  const ComposerDocument small = Document({"a"}, {{Box("a", 1)}});
  LiveCheck check;
  for (int round = 0; round < 3; ++round) {
    const float t = 10.0f * static_cast<float>(round);
    check.Update(capped, t);
    check.Update(capped, t + 0.2f);  // the long run starts
    check.Update(small, t + 0.21f);
    check.Update(small, t + 0.4f);
    check.WaitIdle();
    EXPECT_EQ(check.Verdict(), "Solvable: 1 moves") << round;
  }
  check.Update(capped, 100.0f);
  check.Update(capped, 100.2f);
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "Capped");
  EXPECT_EQ(check.ShortKey(), "");
}

TEST(LiveCheckTest, AGroupDeadlockTheSearchGivesUpOnIsNotCompletable) {
  // The search runs into its node cap over twenty interchangeable boxes while
  // the x and y cubes wait for two groups that wait for each other.
  const ComposerDocument deadlocked =
      Document({std::string(20, 'a'), "xxxyyy"},
               WithGroupDeadlock(std::vector<AntStackEdit>(10, {Box("a", 1), Box("a", 1)})));
  const LevelAutoTester::Result searched = LevelAutoTester::Test(BuildLevelDef(deadlocked, "d"));
  ASSERT_EQ(LiveCheck::VerdictText(searched), "Capped");
  LiveCheck check;
  check.Update(deadlocked, 0.0f);
  check.Update(deadlocked, 0.2f);
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "Not completable: group deadlock");

  ComposerDocument shortOfAnts = Document({"ab"}, {{Box("a", 1)}});
  check.Update(shortOfAnts, 1.0f);
  check.Update(shortOfAnts, 1.2f);
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "Short: b");
  EXPECT_EQ(check.ShortKey(), "b");
}

}  // namespace
}  // namespace cakeants
