// How hard a level is, measured: many plays of each simulated player on the
// settled-play model, spread over worker threads, giving each player's win
// share with its 95 % interval and mean taps, and the one-word band of the
// colour-matcher's share. Play i of a run uses seed Seed + i whatever the
// number of threads, so a run is the same for a seed and the tap lists can
// be replayed in the game with that seed. Used by cakeants-levels, the level
// browser's batch test and the composer's live check.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/LevelDef.h"
#include "sim/SimulatedPlayer.h"

namespace cakeants {

struct PolicyEstimate {
  PlayerPolicy Policy = PlayerPolicy::Random;
  int Plays = 0;
  int Wins = 0;
  double Share = 0.0;  // Wins / Plays
  double Low = 0.0;    // 95 % interval (Wilson)
  double High = 0.0;
  double MeanTaps = 0.0;
};

struct DifficultyOptions {
  int Plays = 200;  // per policy
  std::uint64_t Seed = 1;
  int Threads = 1;
  std::vector<PlayerPolicy> Policies{std::begin(ALL_POLICIES), std::end(ALL_POLICIES)};
  // Looked at between plays and before every tap of a play; a set flag ends
  // the run with Cancelled true, counting no play it cut short.
  const std::atomic<bool>* Cancel = nullptr;
  // Plays done so far and in all; called from the worker threads, one call at a time.
  std::function<void(int done, int total)> Progress;
};

struct DifficultyResult {
  std::vector<PolicyEstimate> Policies;  // in the order asked for
  bool Cancelled = false;
  // The estimate of that policy; null when it was not asked for.
  const PolicyEstimate* Find(PlayerPolicy policy) const;
};

DifficultyResult EstimateDifficulty(const LevelDef& level, const DifficultyOptions& options);

// The band of a colour-matcher win share: "trivial" (97 % or more), "easy"
// (80 % to 97 %), "medium" (55 % to 80 %), "hard" (30 % to 55 %), "very hard".
std::string_view DifficultyBand(double share);
// The band with the share in whole percent, as the tools' screens show it:
// "easy 84 %".
std::string DifficultyBandText(double share);

// The 95 % Wilson score interval of `wins` out of `plays`.
void WilsonInterval(int wins, int plays, double& low, double& high);

}  // namespace cakeants
