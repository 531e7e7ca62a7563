/*
 * Checks a batch run that goes through a list of levels one step at a time while difficulty bands
 * are worked out apart from the steps. MakeRun supplies names, numbered labels and a counting
 * loader, so a test sees both what a row shows and when a level was really loaded. The first step
 * only marks a row as being tested; each later one finishes that row and marks the next, until
 * Step returns false. Bands may still be pending then, so tests that read them wait first, and
 * some put in an estimator they can hold back to control the timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <map>
#include <string>
#include <vector>

#include "browser/BatchTest.h"
#include "support/LevelText.h"

namespace cakeants {
namespace {

// One cube of colour a and one ant for it: solvable in one move.
LevelDef Solvable() {
  return test::OneCubeLevel("ok");
}

// Labels count from 1, so {"good", "broken"} gives "1. good" and "2. broken". The loader raises
// *loads on each call, failed ones too, and keeps the pointer, so the counter must outlive the
// run.
BatchTest MakeRun(std::vector<std::string> names, int* loads) {
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < names.size(); ++i) labels.push_back(std::to_string(i + 1) + ". " + names[i]);
  return BatchTest(names, labels, [loads](const std::string& name) -> std::optional<LevelDef> {
    ++*loads;
    // The one name that has no level, for the "No grid" outcome.
    if (name == "broken") return std::nullopt;
    return Solvable();
  });
}

TEST(BatchTestTest, TestsOneLevelPerFrameAndReportsEachOutcome) {
  int loads = 0;
  BatchTest run = MakeRun({"good", "broken"}, &loads);
  EXPECT_EQ(run.Title(), "AUTO TEST ALL \xE2\x80\x94 0/2");

  EXPECT_TRUE(run.Step());
  EXPECT_EQ(run.Rows()[0].status, "Testing...");
  // The first step shows "Testing..." without loading, so that the text can be drawn before the
  // work begins.
  EXPECT_EQ(loads, 0);

  // Finishes the first row and marks the second in the same step.
  EXPECT_TRUE(run.Step());
  EXPECT_EQ(run.Rows()[0].status, "OK  1 cubes  1 moves");
  EXPECT_EQ(run.Rows()[1].status, "Testing...");
  EXPECT_EQ(run.Title(), "AUTO TEST ALL \xE2\x80\x94 1/2  |  1 OK  0 FAIL");

  // The last level is finished in the very step that returns false, so a loop on Step leaves none
  // untested.
  EXPECT_FALSE(run.Step());
  EXPECT_EQ(run.Rows()[1].status, "No grid");
  EXPECT_EQ(run.Rows()[1].statusColor, (Color{0.9f, 0.3f, 0.3f, 1}));
  EXPECT_EQ(run.Title(), "AUTO TEST ALL \xE2\x80\x94 2/2  |  1 OK  1 FAIL");
  EXPECT_EQ(run.TitleColor(), (Color{0.9f, 0.5f, 0.3f, 1}));
  EXPECT_EQ(run.CloseLabel(), "Done");
  EXPECT_EQ(loads, 2);
}

TEST(BatchTestTest, ACompletableLevelGetsTheColourMatchersBand) {
  int loads = 0;
  BatchTest run = MakeRun({"good", "broken"}, &loads);
  while (run.Step()) {
  }
  // Stepping to the end doesn't mean that the bands are there.
  run.WaitForBands();
  EXPECT_EQ(run.Rows()[0].band, "trivial 100 %");
  EXPECT_EQ(run.Rows()[1].band, "");
  EXPECT_EQ(run.Names(), (std::vector<std::string>{"good", "broken"}));
}

TEST(BatchTestTest, TheFrameGoesOnWhileABandIsWorkedOut) {
  int loads = 0;
  BatchTest run = MakeRun({"a", "b"}, &loads);
  std::atomic<bool> release{false};
  std::atomic<int> started{0};
  // Put in before the first step, so both levels use it. It spins until released, and also ends on
  // cancel, so that a closed run is not held up by it.
  run.SetEstimator([&](const LevelDef&, const std::atomic<bool>& cancel) -> std::optional<double> {
    ++started;
    while (!release.load() && !cancel.load()) std::this_thread::yield();
    if (cancel.load()) return std::nullopt;
    return 0.84;
  });
  while (run.Step()) {
  }
  // Both levels tested while the first band is still held back by the estimator.
  EXPECT_EQ(run.Tested(), 2);
  // An empty band means not known yet, the same as for a level that failed.
  EXPECT_EQ(run.Rows()[0].band, "");
  EXPECT_EQ(run.Rows()[1].band, "");
  EXPECT_TRUE(run.BandsPending());
  release = true;
  run.WaitForBands();
  EXPECT_FALSE(run.BandsPending());
  EXPECT_EQ(started.load(), 2);
  // The share 0.84 is shown as a rounded percentage behind its band name.
  EXPECT_EQ(run.Rows()[0].band, "easy 84 %");
  EXPECT_EQ(run.Rows()[1].band, "easy 84 %");
}

TEST(BatchTestTest, ClosingDropsTheBandsStillBeingWorkedOut) {
  int loads = 0;
  BatchTest run = MakeRun({"a", "b"}, &loads);
  run.SetEstimator([](const LevelDef&, const std::atomic<bool>& cancel) -> std::optional<double> {
    while (!cancel.load()) std::this_thread::yield();
    return std::nullopt;
  });
  while (run.Step()) {
  }
  run.Close();  // without the cancel the estimator never returns
  // Returns because the cancelled estimator gives no value, which leaves the band empty.
  run.WaitForBands();
  EXPECT_FALSE(run.BandsPending());
  EXPECT_EQ(run.Rows()[0].band, "");
}

TEST(BatchTestTest, ClosingStopsBeforeTheLevelUnderTest) {
  int loads = 0;
  BatchTest run = MakeRun({"a", "b", "c"}, &loads);
  run.Step();
  run.Step();  // a tested, b shows "Testing..."
  run.Close();
  EXPECT_FALSE(run.Step());
  // Only a was loaded: b had been announced but not yet tested, and c still shows its initial
  // "...".
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(run.Rows()[2].status, "...");
  EXPECT_EQ(run.CloseLabel(), "Close");
}

TEST(BatchTestTest, AllPassingTurnsTheTitleGreenAndNoLevelsEndsAtOnce) {
  int loads = 0;
  BatchTest run = MakeRun({"a"}, &loads);
  while (run.Step()) {
  }
  EXPECT_EQ(run.TitleColor(), (Color{0.3f, 0.85f, 0.3f, 1}));
  BatchTest empty = MakeRun({}, &loads);
  // A run without levels is over from the start, with no step needed.
  EXPECT_FALSE(empty.Running());
  EXPECT_FALSE(empty.Step());
}

}  // namespace
}  // namespace cakeants
