#include "sim/SimulatedPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "sim/DifficultyEstimate.h"
#include "support/LevelText.h"

namespace cakeants {
namespace {

using test::Box;

std::shared_ptr<const PreparedLevel> Prepare(const LevelDef& level) {
  return std::make_shared<const PreparedLevel>(level);
}

int Wins(const std::shared_ptr<const PreparedLevel>& level, PlayerPolicy policy, int plays) {
  int wins = 0;
  for (int i = 0; i < plays; ++i) wins += PlayOnce(level, policy, 100 + i).Won ? 1 : 0;
  return wins;
}

// Five boxes of a colour walled in behind the other colour: tapped before the
// wall's box, they fill the slot row with nothing to fetch.
LevelDef WalledIn() {
  return test::MakeLevel(
      {"AAAAAAA", "ABBBBBA", "AAAAAAA"},
      {{Box("A", 16)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}}, "AB");
}

// Five colours with one cube in reach and one walled in each, and the wall's
// box: every top box matches a reachable cube, but only the wall's box
// leaves its slot free again.
LevelDef OneInReach() {
  return test::MakeLevel(
      {"ACDEFBB", "BBBBBBB", "BACDEFB", "BBBBBBB"},
      {{Box("A", 2)}, {Box("C", 2)}, {Box("D", 2)}, {Box("E", 2)}, {Box("F", 2)}, {Box("B", 18)}}, "ABCDEF");
}

TEST(SimulatedPlayerTest, EachPolicyWinsOrLosesTheFixturesItShould) {
  struct Case {
    const char* name;
    LevelDef level;
    PlayerPolicy policy;
    bool alwaysWins;  // else: loses some of the plays but not all
  };
  const std::vector<Case> cases = {
      {"walled-in, random", WalledIn(), PlayerPolicy::Random, false},
      {"walled-in, colour-matcher", WalledIn(), PlayerPolicy::ColourMatcher, true},
      {"walled-in, careful", WalledIn(), PlayerPolicy::Careful, true},
      {"one in reach, colour-matcher", OneInReach(), PlayerPolicy::ColourMatcher, false},
      {"one in reach, careful", OneInReach(), PlayerPolicy::Careful, true},
  };
  constexpr int PLAYS = 60;
  for (const Case& c : cases) {
    const int wins = Wins(Prepare(c.level), c.policy, PLAYS);
    if (c.alwaysWins) {
      EXPECT_EQ(wins, PLAYS) << c.name;
    } else {
      EXPECT_LT(wins, PLAYS) << c.name;
      EXPECT_GT(wins, PLAYS / 2) << c.name;
    }
  }
}

TEST(SimulatedPlayerTest, ALostPlayEndsWithTheSlotRowFullOfBoxesWithNothingToFetch) {
  const auto level = Prepare(WalledIn());
  for (int seed = 1; seed < 200; ++seed) {
    const PlayRecord record = PlayOnce(level, PlayerPolicy::Random, seed);
    if (record.Won) continue;
    // The wall's box never went: five taps, all on the walled-in colour.
    EXPECT_EQ(record.Taps.size(), 5u);
    for (int column : record.Taps) EXPECT_NE(column, 0);
    EXPECT_EQ(record.CubesLeft, 21);
    return;
  }
  FAIL() << "random play never lost the walled-in level";
}

TEST(SimulatedPlayerTest, ACancelledPlayStopsBeforeItsNextTapAndIsNotCounted) {
  // Closing the composer or an edit sets the flag while a long play runs: the
  // play must stop at once, not play on to its outcome.
  const LevelDef level = WalledIn();
  const std::atomic<bool> cancel{true};
  for (PlayerPolicy policy : ALL_POLICIES) {
    const PlayRecord record = PlayOnce(Prepare(level), policy, 7, &cancel);
    EXPECT_TRUE(record.Taps.empty()) << PolicyName(policy);
    EXPECT_FALSE(record.Won) << PolicyName(policy);
  }
  DifficultyOptions options;
  options.Plays = 20;
  options.Cancel = &cancel;
  const DifficultyResult cut = EstimateDifficulty(level, options);
  EXPECT_TRUE(cut.Cancelled);
  for (const PolicyEstimate& estimate : cut.Policies) EXPECT_EQ(estimate.Plays, 0);
}

TEST(SimulatedPlayerTest, APlayIsTheSameForTheSameSeedAndTheEstimateForAnyNumberOfThreads) {
  const LevelDef level = OneInReach();
  const auto prepared = Prepare(level);
  for (PlayerPolicy policy : ALL_POLICIES) {
    const PlayRecord a = PlayOnce(prepared, policy, 42);
    const PlayRecord b = PlayOnce(prepared, policy, 42);
    EXPECT_EQ(a.Taps, b.Taps) << PolicyName(policy);
    EXPECT_EQ(a.Frames, b.Frames) << PolicyName(policy);
  }
  DifficultyOptions options;
  options.Plays = 40;
  options.Seed = 9;
  const DifficultyResult one = EstimateDifficulty(level, options);
  options.Threads = 4;
  const DifficultyResult four = EstimateDifficulty(level, options);
  ASSERT_EQ(one.Policies.size(), 3u);
  for (std::size_t p = 0; p < one.Policies.size(); ++p) {
    EXPECT_EQ(one.Policies[p].Wins, four.Policies[p].Wins);
    EXPECT_EQ(one.Policies[p].MeanTaps, four.Policies[p].MeanTaps);
  }
}

TEST(SimulatedPlayerTest, AGroupMovesOnlyWithEveryMemberOnTopAndTakesASlotEach) {
  const LevelDef level = test::MakeLevel(
      {"AAAB"}, {{Box("A", 1)}, {Box("B", 1, 1)}, {Box("A", 1), Box("A", 1, 1)}, {Box("A", 0)}}, "AB");
  SettledPlay play(Prepare(level), 1);
  play.AdvanceToTap();
  EXPECT_FALSE(play.CanTap(1)) << "its partner is under another box";
  EXPECT_FALSE(play.CanTap(3)) << "a box without ants is left out";
  ASSERT_TRUE(play.Tap(2));
  play.AdvanceToTap();
  ASSERT_TRUE(play.CanTap(1));
  ASSERT_TRUE(play.Tap(2));
  EXPECT_EQ(play.FreeSlots(), 3) << "the group took two slots";
  EXPECT_EQ(play.TopBox(1), nullptr);
  play.AdvanceToTap();
  ASSERT_TRUE(play.Tap(0));
  play.AdvanceToTap();
  EXPECT_EQ(play.State(), GameState::Won);
}

TEST(SimulatedPlayerTest, WaterBlocksTheWayThatEmptyCellsLeaveOpen) {
  // The B cube is walled in by water on three sides and opens only once the A
  // below it is gone; with empty cells instead of water it is in reach at once.
  const struct {
    std::vector<std::string> rows;
    int reachableAtStart;
  } cases[] = {{{"~~~", "~B~", "~A~"}, 0}, {{"...", ".B.", ".A."}, 1}};
  for (const auto& c : cases) {
    const LevelDef level = test::MakeLevel(c.rows, {{Box("B", 1)}, {Box("A", 1)}}, "AB");
    SettledPlay play(Prepare(level), 3);
    play.AdvanceToTap();
    EXPECT_EQ(play.ReachableCubes(0), c.reachableAtStart) << c.rows[0];
    Random random(1);
    if (c.reachableAtStart == 0) {
      EXPECT_EQ(ChooseTap(play, PlayerPolicy::ColourMatcher, random), 1);
    }
    ASSERT_TRUE(play.Tap(1));
    play.AdvanceToTap();
    EXPECT_EQ(play.ReachableCubes(0), 1) << "the B opened once the A below it went";
    ASSERT_TRUE(play.Tap(0));
    play.AdvanceToTap();
    EXPECT_EQ(play.State(), GameState::Won);
  }
}

TEST(SimulatedPlayerTest, BandsAndIntervals) {
  const struct {
    double share;
    const char* band;
  } bands[] = {{1.0, "trivial"},     {0.97, "trivial"}, {0.969, "easy"}, {0.80, "easy"},
               {0.79, "medium"},     {0.55, "medium"},  {0.549, "hard"}, {0.30, "hard"},
               {0.299, "very hard"}, {0.0, "very hard"}};
  for (const auto& b : bands) EXPECT_EQ(DifficultyBand(b.share), b.band) << b.share;
  double low = 0;
  double high = 0;
  WilsonInterval(50, 100, low, high);
  EXPECT_NEAR(low, 0.4038, 1e-3);
  EXPECT_NEAR(high, 0.5962, 1e-3);
  WilsonInterval(200, 200, low, high);
  EXPECT_NEAR(low, 0.9812, 1e-3);
  EXPECT_DOUBLE_EQ(high, 1.0);
  WilsonInterval(0, 0, low, high);
  EXPECT_EQ(low, 0.0);
  EXPECT_EQ(high, 1.0);
}

TEST(SimulatedPlayerTest, PolicyNamesReadBack) {
  for (PlayerPolicy policy : ALL_POLICIES) EXPECT_EQ(PolicyFromName(PolicyName(policy)), policy);
  EXPECT_FALSE(PolicyFromName("greedy").has_value());
}

}  // namespace
}  // namespace cakeants
