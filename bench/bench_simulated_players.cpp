// Simulated players on the largest shipped level (40 x 40): plays a second on
// one core for each policy on the settled-play model, against playing the
// same tap list through the play controller frame by frame as a headless run
// does. "ratio" is how many model plays take the time of one headless play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "game/GameManager.h"
#include "levels/LevelFileStore.h"
#include "model/ComposerBridge.h"
#include "sim/SimulatedPlayer.h"

namespace {

using namespace cakeants;

const LevelDef& BigLevel() {
  static const LevelDef level = [] {
    std::string error;
    std::optional<LevelDef> loaded = LevelFileStore::LoadFromPath(
        std::string(CAKEANTS_ASSETS_DIR) + "/Resources/Levels/kw6_space_planet.json", &error);
    return loaded ? *loaded : LevelDef{};
  }();
  return level;
}

// One play of the tap list through the play controller, frame by frame.
bool PlayHeadless(const LevelDef& level, const std::vector<int>& taps, std::uint64_t seed) {
  Random random(seed);
  ComposerBridgeState handOff;
  handOff.CustomLevel = level;
  handOff.CameFromComposer = true;
  handOff.AutoPlayPath = taps;
  GameManager::Services services;
  services.random = &random;
  services.handOff = &handOff;
  GameManager game(std::move(services), GameManager::Hooks{});
  game.Start();
  for (int frame = 0; frame < 60 * 3600 && game.State() == GameState::Playing; ++frame) game.Update();
  return game.State() == GameState::Won;
}

double SecondsOf(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SimulatedPlays(benchmark::State& state) {
  const PlayerPolicy policy = static_cast<PlayerPolicy>(state.range(0));
  const int plays = static_cast<int>(state.range(1));
  const auto prepared = std::make_shared<const PreparedLevel>(BigLevel());
  if (prepared->TotalCubes == 0) {
    state.SkipWithError("the 40 x 40 shipped level could not be read");
    return;
  }
  int wins = 0;
  for (auto _ : state) {
    for (int i = 0; i < plays; ++i) wins += PlayOnce(prepared, policy, static_cast<std::uint64_t>(1 + i)).Won;
  }
  state.SetLabel(std::string(PolicyName(policy)));
  state.counters["plays/s"] =
      benchmark::Counter(static_cast<double>(plays), benchmark::Counter::kIsIterationInvariantRate);
  // One headless play of the first tap list, timed once, for the ratio.
  const PlayRecord first = PlayOnce(prepared, policy, 1);
  const double headless = SecondsOf([&] { PlayHeadless(BigLevel(), first.Taps, 1); });
  const double model = SecondsOf([&] { PlayOnce(prepared, policy, 1); });
  state.counters["ratio"] = model > 0.0 ? headless / model : 0.0;
  state.counters["won"] = static_cast<double>(wins) / static_cast<double>(plays * state.iterations());
}
BENCHMARK(BM_SimulatedPlays)
    ->Args({static_cast<int>(PlayerPolicy::Random), 200})
    ->Args({static_cast<int>(PlayerPolicy::ColourMatcher), 200})
    ->Args({static_cast<int>(PlayerPolicy::Careful), 20})
    ->Unit(benchmark::kMillisecond);

void BM_HeadlessPlay(benchmark::State& state) {
  const auto prepared = std::make_shared<const PreparedLevel>(BigLevel());
  const PlayRecord record = PlayOnce(prepared, PlayerPolicy::ColourMatcher, 1);
  for (auto _ : state) benchmark::DoNotOptimize(PlayHeadless(BigLevel(), record.Taps, 1));
  state.counters["plays/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessPlay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
