/*
 * Feeds hand-made documents and timestamps to a LiveCheck and compares its verdict text after each
 * step. The time is passed into Update, so no test has to sleep for a document to settle. The
 * check itself runs on a worker, so WaitIdle comes before any verdict that depends on a finished
 * run.
 */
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

AntBoxEdit Box(const std::string& color, int count) {
  return AntBoxEdit{color, count, false, 0};
}

TEST(LiveCheckTest, VerdictTexts) {
  struct Case {
    LevelAutoTester::Result result;
    std::string text;
  };
  // The move count is the length of the solution list: {0, 1, 1} has three entries, hence "3
  // moves".
  const Case cases[] = {
      {{true, "OK", std::vector<int>{0, 1, 1}, 4, 9}, "Solvable: 3 moves"},
      {{false, "No solution", std::nullopt, 17, 9}, "No solution"},
      {{false, "No solution (capped at 50000)", std::nullopt, 50001, 9}, "Capped"},
      {{false, "red short 3 ants", std::nullopt, 0, 0}, "Short: red"},
      {{false, "Grid empty", std::nullopt, 0, 0}, "Grid empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(LiveCheck::VerdictText(c.result), c.text);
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

TEST(LiveCheckTest, ANewerEditWinsOverARunStillGoing) {
  // Twenty interchangeable boxes and a cube walled in by water: a long run to
  // the node cap, overtaken by an edit that makes the level small.
  std::vector<AntStackEdit> stacks(10, AntStackEdit{Box("a", 1), Box("a", 1)});
  stacks.push_back({Box("z", 1)});
  const ComposerDocument capped =
      Document({std::string(20, 'a') + "~~~", std::string(20, '~') + "~z~", std::string(23, '~')}, stacks);
  const ComposerDocument small = Document({"a"}, {{Box("a", 1)}});
  LiveCheck check;
  // Each round starts 10 later, so time keeps growing. The small document is first seen at t +
  // 0.21 and again 0.19 later, which is enough for it to settle.
  for (int round = 0; round < 3; ++round) {
    const float t = 10.0f * static_cast<float>(round);
    check.Update(capped, t);
    check.Update(capped, t + 0.2f);  // the long run starts
    check.Update(small, t + 0.21f);
    check.Update(small, t + 0.4f);
    check.WaitIdle();
    EXPECT_EQ(check.Verdict(), "Solvable: 1 moves") << round;
  }
  // Left alone, the long level does reach the cap, which shows that the rounds above overtook a
  // real long run.
  check.Update(capped, 100.0f);
  check.Update(capped, 100.2f);
  check.WaitIdle();
  EXPECT_EQ(check.Verdict(), "Capped");
}

}  // namespace
}  // namespace cakeants
