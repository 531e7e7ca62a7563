/*
 * Turns many simulated plays of one level into win shares. EstimateDifficulty prepares the level
 * once, then the calling thread and its workers draw job numbers from one atomic counter and write
 * each play into that job's own place. Only after all threads have joined are the finished plays
 * added up per policy and passed to WilsonInterval, so the summing needs no lock.
 */
#include "sim/DifficultyEstimate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

namespace cakeants {

const PolicyEstimate* DifficultyResult::Find(PlayerPolicy policy) const {
  for (const PolicyEstimate& estimate : Policies)
    if (estimate.Policy == policy) return &estimate;
  return nullptr;
}

std::string_view DifficultyBand(double share) {
  if (share >= 0.97) return "trivial";
  if (share >= 0.80) return "easy";
  if (share >= 0.55) return "medium";
  if (share >= 0.30) return "hard";
  return "very hard";
}

std::string DifficultyBandText(double share) {
  // The band comes from the unrounded share: 0.796 reads "medium 80 %", though 80 % shown for
  // 0.801 is "easy".
  return std::string(DifficultyBand(share)) + " " + std::to_string(std::lround(100.0 * share)) + " %";
}

void WilsonInterval(int wins, int plays, double& low, double& high) {
  // With no plays nothing is known, so the interval is the whole range from 0 to 1.
  if (plays <= 0) {
    low = 0.0;
    high = 1.0;
    return;
  }
  constexpr double z = 1.959963984540054;
  const double n = plays;
  const double p = wins / n;
  const double denominator = 1.0 + z * z / n;
  // The centre is pulled towards one half, which keeps a width even at p = 0: 0 wins of 10 give
  // about 0 to 0.28.
  const double centre = (p + z * z / (2.0 * n)) / denominator;
  const double half = z * std::sqrt(p * (1.0 - p) / n + z * z / (4.0 * n * n)) / denominator;
  low = std::max(0.0, centre - half);
  high = std::min(1.0, centre + half);
}

DifficultyResult EstimateDifficulty(const LevelDef& level, const DifficultyOptions& options) {
  const auto prepared = std::make_shared<const PreparedLevel>(level);
  const int perPolicy = std::max(0, options.Plays);
  const int policies = static_cast<int>(options.Policies.size());
  const int total = perPolicy * policies;
  std::vector<PlayRecord> records(static_cast<std::size_t>(total));
  // One char per job, since neighbouring entries are written by different threads at once and the
  // packed bits of a vector<bool> would share bytes.
  std::vector<char> played(static_cast<std::size_t>(total), 0);
  std::atomic<int> next{0};
  std::atomic<bool> stopped{false};
  int done = 0;
  std::mutex progressMutex;

  const auto work = [&] {
    for (;;) {
      if (options.Cancel != nullptr && options.Cancel->load()) {
        stopped = true;
        return;
      }
      const int job = next.fetch_add(1);
      if (job >= total) return;
      // Jobs run policy by policy: with 200 plays each, job 450 is play 50 of the third policy.
      // With no plays total is 0, so the return above comes before this division.
      const PlayerPolicy policy = options.Policies[static_cast<std::size_t>(job / perPolicy)];
      const std::uint64_t seed = options.Seed + static_cast<std::uint64_t>(job % perPolicy);
      records[static_cast<std::size_t>(job)] = PlayOnce(prepared, policy, seed, options.Cancel);
      if (options.Cancel != nullptr && options.Cancel->load()) {
        stopped = true;  // the play may have been cut short: it does not count
        return;
      }
      played[static_cast<std::size_t>(job)] = 1;
      if (options.Progress) {
        const std::lock_guard<std::mutex> lock(progressMutex);
        options.Progress(++done, total);
      }
    }
  };
  // The calling thread works too, so 8 threads asked for 3 jobs means two workers beside it.
  const int threads = std::clamp(options.Threads, 1, std::max(1, total));
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();

  DifficultyResult result;
  result.Cancelled = stopped.load();
  for (int p = 0; p < policies; ++p) {
    PolicyEstimate estimate;
    estimate.Policy = options.Policies[static_cast<std::size_t>(p)];
    double taps = 0.0;
    for (int i = 0; i < perPolicy; ++i) {
      const std::size_t job = static_cast<std::size_t>(p * perPolicy + i);
      if (played[job] == 0) continue;
      ++estimate.Plays;
      estimate.Wins += records[job].Won ? 1 : 0;
      taps += static_cast<double>(records[job].Taps.size());
    }
    if (estimate.Plays > 0) {
      estimate.Share = static_cast<double>(estimate.Wins) / estimate.Plays;
      estimate.MeanTaps = taps / estimate.Plays;
    }
    WilsonInterval(estimate.Wins, estimate.Plays, estimate.Low, estimate.High);
    result.Policies.push_back(estimate);
  }
  return result;
}

}  // namespace cakeants
