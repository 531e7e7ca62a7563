// The simulated players against the game itself: tap lists the settled-play
// model plays on the shipped levels, replayed by `cakeants --headless
// --no-render --taps ... --seed S`, must end the same way (won or lost) in
// at least 98 % of the plays. A sample of plays per level keeps it short.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ProcessRun.h"
#include "core/Strings.h"
#include "game/RemoteGameConfig.h"
#include "levels/LevelFileStore.h"
#include "sim/SimulatedPlayer.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// One simulated play and what the game made of it. The main thread fills the first four fields;
// the worker that draws the play sets only gameWon and error.
struct Play {
  std::string id;
  PlayerPolicy policy = PlayerPolicy::Random;
  int seed = 0;
  PlayRecord record;
  bool gameWon = false;
  std::string error;
};

// Joins the columns in tap order for --taps: 3, 0, 5 becomes "3,0,5", and no taps give an empty
// string.
std::string TapList(const std::vector<int>& taps) {
  std::string list;
  for (int column : taps) list += (list.empty() ? "" : ",") + std::to_string(column);
  return list;
}

// Runs in three steps: simulate all plays on this thread, replay them in four threads that each
// start game processes, then compare after the join.
TEST(SimulatedPlayAgreementTest, TheGameEndsTheSimulatedPlaysOfTheShippedLevelsTheSameWay) {
  constexpr int PLAYS_PER_POLICY = 2;
  const fs::path levels = fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels";
  std::vector<Play> plays;
  for (const std::string& id : Split(RemoteGameConfig::DEFAULT_LEVEL_SEQUENCE, ',')) {
    std::string error;
    const std::optional<LevelDef> level =
        LevelFileStore::LoadFromPath((levels / (id + ".json")).string(), &error);
    // A level that can't be loaded ends the test here, before any process is started.
    ASSERT_TRUE(level.has_value()) << error;
    // Prepared once and shared as const by all plays of the level.
    const auto prepared = std::make_shared<const PreparedLevel>(*level);
    for (PlayerPolicy policy : ALL_POLICIES)
      for (int i = 0; i < PLAYS_PER_POLICY; ++i) {
        // Seeds 1 and 2. The same number goes to the simulation and to the game's --seed, without
        // which the two would not be playing the same game.
        const int seed = 1 + i;
        plays.push_back({id, policy, seed, PlayOnce(prepared, policy, static_cast<std::uint64_t>(seed))});
      }
  }

  const test::ScratchDir scratch("cakeants_agreement");
  // Hands each index to exactly one worker. The vector no longer grows from here on, so the
  // references the workers hold stay valid without a lock.
  std::atomic<std::size_t> next{0};
  const auto work = [&](int worker) {
    // Each worker has its own persistent folder and stderr file, so games running side by side
    // don't write over each other's.
    const fs::path persistent = scratch / ("persistent" + std::to_string(worker));
    for (std::size_t i = next++; i < plays.size(); i = next++) {
      Play& play = plays[i];
      const testing::ProcessResult run = testing::RunProcess(
          fs::path(CAKEANTS_BIN_DIR) / "cakeants",
          {"--headless", "--no-render", "--level-file", (levels / (play.id + ".json")).string(), "--taps",
           TapList(play.record.Taps), "--seed", std::to_string(play.seed), "--summary", "--max-seconds",
           "7200", "--persistent-dir", persistent.string()},
          scratch / ("stderr" + std::to_string(worker) + ".txt"));
      // The summary is the last line printed. No output gives a null value and broken JSON a
      // discarded one; neither is an object, so both fall to the check below.
      const nlohmann::json summary =
          run.lines.empty() ? nlohmann::json() : nlohmann::json::parse(run.lines.back(), nullptr, false);
      // Exit status 0 or 3 with a readable summary is a finished play; anything else keeps the
      // process's error text.
      if ((run.status != 0 && run.status != 3) || !summary.is_object()) play.error = run.err;
      // Status 3 counts as not won, whatever the summary says.
      play.gameWon = run.status == 0 && summary.is_object() && summary.value("state", "") == "Won";
    }
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) workers.emplace_back(work, w);
  // The results may be read only after all the workers have ended.
  for (std::thread& worker : workers) worker.join();

  int agreed = 0;
  int simulatedWins = 0;
  for (const Play& play : plays) {
    EXPECT_TRUE(play.error.empty()) << play.id << ": " << play.error;
    simulatedWins += play.record.Won ? 1 : 0;
    if (play.gameWon == play.record.Won) {
      ++agreed;
    } else {
      std::printf("differs: %s, %s, seed %d: simulated %s, the game %s (--taps %s)\n", play.id.c_str(),
                  std::string(PolicyName(play.policy)).c_str(), play.seed, play.record.Won ? "won" : "lost",
                  play.gameWon ? "won" : "did not win", TapList(play.record.Taps).c_str());
    }
  }
  // With 100 plays, two may differ; the third, at 0.97, fails the test.
  const double share = static_cast<double>(agreed) / static_cast<double>(plays.size());
  std::printf("agreement: %d of %zu plays (%.1f %%)\n", agreed, plays.size(), 100.0 * share);
  EXPECT_GE(share, 0.98);
  // Plays of both outcomes, or the comparison shows little.
  EXPECT_GT(simulatedWins, 0);
  EXPECT_LT(simulatedWins, static_cast<int>(plays.size()));
}

}  // namespace
}  // namespace cakeants
