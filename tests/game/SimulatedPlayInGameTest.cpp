// The simulated players' tap lists replayed by the play controller's own
// auto-play, frame by frame: the game must end each play the way the
// settled-play model said it would, on fixtures of every mechanic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ComposerBridge.h"
#include "sim/SimulatedPlayer.h"
#include "support/LevelText.h"
#include "support/PlayHarness.h"

namespace cakeants {
namespace {

using test::Box;

AntBox Secret(const std::string& color, int count) {
  return AntBox{color, count, true, 0};
}

struct Fixture {
  const char* name;
  LevelDef level;
};

// In the first three fixtures the box counts add up to the cells of each colour. In "walled in",
// 16 A cells surround 5 B cells, matched by one box of 16 and five boxes of 1, so the B boxes have
// nothing in reach until the wall is opened.
std::vector<Fixture> Fixtures() {
  return {
      {"walled in",
       test::MakeLevel(
           {"AAAAAAA", "ABBBBBA", "AAAAAAA"},
           {{Box("A", 16)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}},
           "AB")},
      {"one in reach",
       test::MakeLevel(
           {"ACDEFBB", "BBBBBBB", "BACDEFB", "BBBBBBB"},
           {{Box("A", 2)}, {Box("C", 2)}, {Box("D", 2)}, {Box("E", 2)}, {Box("F", 2)}, {Box("B", 18)}},
           "ABCDEF")},
      {"water",
       test::MakeLevel({"AB~BA", "AB~BA", "CCCCC", "~~.~~", "AABAA"},
                       {{Box("A", 4), Box("B", 2)}, {Box("C", 5), Box("A", 4)}, {Box("B", 3)}}, "ABC")},
      {"groups", test::MakeLevel({"ABCABC", "CBACBA", "ABCABC"},
                                 {{Box("A", 3), Box("B", 3, 1)},
                                  {Box("C", 3), Box("C", 3, 1)},
                                  {Box("B", 3), Box("A", 3, 2)},
                                  {Box("A", 3, 2), Box("B", 3)},
                                  {Box("C", 3)}},
                                 "ABC")},
      {"secret boxes", test::MakeLevel({"AAAA", "BBBB", "CCCC", "AAAA"},
                                       {{Box("A", 4), Secret("C", 4)},
                                        {Box("B", 2), Secret("A", 4)},
                                        {Secret("B", 2), Box("C", 0)},
                                        {Box("B", 1), Box("B", 1)}},
                                       "ABC")},
  };
}

class SimulatedPlayInGameTest : public ::testing::Test, public test::PlayHarness {
 protected:
  // Plays the taps with the controller's auto-play until the level is decided.
  GameState Replay(const LevelDef& level, const std::vector<int>& taps, int seed) {
    // Uses the same seed number as the simulated play being replayed.
    random.Seed(static_cast<std::uint64_t>(seed));
    // Starts from an empty hand-off so that nothing left by an earlier play or test mixes with
    // this one.
    ComposerBridge() = ComposerBridgeState{};
    ComposerBridge().CustomLevel = level;
    ComposerBridge().CameFromComposer = true;
    // Has to be in place before `Make`, which takes the hand-off as play starts.
    ComposerBridge().AutoPlayPath = taps;
    GameManager& game = Make();
    // Gives up after 36000 frames, ten minutes at 60 frames per second. A play still undecided
    // then returns `Playing`, which matches neither expected outcome and fails the comparison.
    for (int frame = 0; frame < 60 * 600 && game.State() == GameState::Playing; ++frame) Frame();
    // The hand-off is process-wide, so it is emptied again for whatever runs next.
    ComposerBridge() = ComposerBridgeState{};
    return game.State();
  }
};

TEST_F(SimulatedPlayInGameTest, TheGameEndsEveryPlayTheWayTheModelDid) {
  int won = 0;
  int lost = 0;
  for (const Fixture& fixture : Fixtures()) {
    // Prepared once per fixture and shared as const, so no play can alter the level for the next
    // policy or seed.
    const auto prepared = std::make_shared<const PreparedLevel>(fixture.level);
    for (PlayerPolicy policy : ALL_POLICIES) {
      for (int seed = 1; seed <= 30; ++seed) {
        const PlayRecord record = PlayOnce(prepared, policy, static_cast<std::uint64_t>(seed));
        // An empty list would leave the replay without a tap to make, so the whole test stops
        // here.
        ASSERT_FALSE(record.Taps.empty()) << fixture.name;
        const GameState state = Replay(fixture.level, record.Taps, seed);
        // The model knows only won or not won; not won has to show up in the game as a definite
        // loss.
        EXPECT_EQ(state, record.Won ? GameState::Won : GameState::Lost)
            << fixture.name << ", " << PolicyName(policy) << ", seed " << seed;
        (record.Won ? won : lost) += 1;
      }
    }
  }
  // The fixtures are worth replaying only when both outcomes occur.
  EXPECT_GT(won, 100);
  // Each policy adds 150 plays, 5 fixtures by 30 seeds, so a handful of losses is a low bar that
  // still rules out a comparison of wins alone.
  EXPECT_GT(lost, 5);
}

}  // namespace
}  // namespace cakeants
