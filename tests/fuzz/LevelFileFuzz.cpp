// Fuzz entry point for level files: the text goes through the reader the
// game and the tools use, then everything that takes a level read from a
// file: the tester, the browser preview, the play-field layout and a few
// hundred frames of play with taps. Built into a libFuzzer target by
// `make fuzz` and into a plain replay program for `make test`.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "core/Random.h"
#include "levels/LevelAutoTester.h"
#include "levels/LevelJsonSerializer.h"
#include "levels/LevelPreview.h"
#include "sim/AntBoxSystem.h"
#include "sim/AntManager.h"
#include "sim/CakeSystem.h"
#include "sim/HoleSystem.h"
#include "sim/LevelManager.h"

namespace {

using namespace cakeants;

constexpr int PLAY_FRAMES = 300;
constexpr int FRAMES_PER_TAP = 12;

// Stops the run at the first broken promise, so the fuzzer keeps the input.
void Require(bool holds) {
  if (!holds) std::abort();
}

void Play(const LevelDef& level, const std::vector<int>& taps) {
  Random random(1);
  CakeSystem cake(random);
  HoleSystem hole;
  AntManager ants(cake, hole, random);
  AntBoxSystem boxes(cake);
  LevelManager manager(
      cake, boxes, ants, hole, "fuzzed",
      LevelManagerHooks{[&level](const std::string&) { return std::optional<LevelDef>(level); }, nullptr,
                        nullptr, nullptr, nullptr});
  boxes.OnRelease.Subscribe(
      [&ants](const std::string& color, int, float x, float y, Cube* cube, const std::vector<Vec2>& path) {
        ants.SpawnAnt(color, x, y, 0, cube, path);
      });
  if (!manager.LoadLevel(0)) return;
  const int columns = static_cast<int>(level.AntStacks.size());
  std::size_t nextTap = 0;
  for (int frame = 0; frame < PLAY_FRAMES && manager.State == GameState::Playing; ++frame) {
    if (frame % FRAMES_PER_TAP == 0 && columns > 0) {
      // The tester's path first, then every column in turn.
      const int col = nextTap < taps.size() ? taps[nextTap] : static_cast<int>(nextTap % columns);
      ++nextTap;
      const Vec2 p = boxes.GetBoxPosition(col, 0);
      boxes.HandleTap(p.x + AntBoxSystem::BOX_WIDTH / 2, p.y + AntBoxSystem::BOX_HEIGHT / 2);
    }
    const float dt = 1.0f / 60.0f;
    cake.Update(dt);
    boxes.Update(dt);
    ants.Update(dt);
    manager.CheckWinLose();
    Require(boxes.TotalAntsRemaining() >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    Log::SetStderrEnabled(false);
    return true;
  }();
  (void)quiet;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<LevelDef> level = LevelJsonSerializer::TryDeserialize(text, &error);
  if (!level) {
    Require(!error.empty());  // every refusal says why
    return 0;
  }
  // What the reader accepts, the writer writes back to text that reads to
  // the same level.
  const std::string written = LevelJsonSerializer::Serialize(*level);
  const std::optional<LevelDef> again = LevelJsonSerializer::TryDeserialize(written, &error);
  Require(again.has_value());
  Require(LevelJsonSerializer::Serialize(*again) == written);

  const LevelAutoTester::Result result = LevelAutoTester::Test(*level);
  Require(result.Solvable == result.SolutionPath.has_value());
  RenderPreview(*level);
  if (!LevelManager::HasGrid(*level)) return 0;
  Play(*level, result.SolutionPath.value_or(std::vector<int>{}));
  return 0;
}
