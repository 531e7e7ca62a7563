/*
 * Replays a list of column taps against the running game and can work out such a list from the
 * present position. Step counts down a timer and lets TapNext try the first column left, through
 * the caller's tap function. SolveFromHere copies the cake and the stacks into a level definition
 * and hands it to LevelAutoTester.
 */
#include "game/AutoPlay.h"

#include <algorithm>

#include "levels/LevelAutoTester.h"
#include "sim/AntBoxSystem.h"
#include "sim/AntManager.h"
#include "sim/CakeSystem.h"

namespace cakeants {

// An empty list is ignored and leaves a current run going. The zero timer makes the next unpaused
// Step try a tap at once.
void AutoPlay::Start(const std::vector<int>& columns) {
  if (columns.empty()) return;
  path = columns;
  Simulating = true;
  timer = 0.0f;
}

void AutoPlay::Clear() {
  Simulating = false;
  path.clear();
  timer = 0.0f;
}

void AutoPlay::Step(float frameTime, int simSpeed, bool paused, GameState state, const AntBoxSystem& boxes,
                    const AntManager& ants, const std::function<bool(int)>& tap) {
  if (!Simulating) return;
  if (!paused && state == GameState::Playing) {
    timer -= frameTime * static_cast<float>(simSpeed);
    if (timer <= 0.0f) {
      // Restarted even if TapNext only waits, so a blocked tap is tried again one interval later.
      timer = AUTO_SIM_INTERVAL;
      TapNext(boxes, ants, tap);
    }
  }
  // Also checked while paused; an end caused by the tap above is seen in the next Step, as state
  // was passed in before it.
  if (state != GameState::Playing) Simulating = false;
}

void AutoPlay::TapNext(const AntBoxSystem& boxes, const AntManager& ants,
                       const std::function<bool(int)>& tap) {
  if (path.empty()) {
    Simulating = false;
    return;
  }
  if (boxes.AnyColumnSliding() || boxes.AnySlotJumping()) return;
  for (const auto& ant : ants.Ants())
    if (ant->State != AntState::Waiting) return;

  const int c = path.front();
  // A column that does not exist or is empty can never be tapped, so the run ends instead of
  // waiting for it.
  if (c < 0 || c >= static_cast<int>(boxes.Stacks.size()) ||
      boxes.Stacks[static_cast<std::size_t>(c)].empty()) {
    Simulating = false;
    return;
  }
  // Waits while the slots cannot take the box or its group yet.
  if (!boxes.CanTapColumn(c)) return;
  // A refused tap stays at the front and is tried again.
  if (tap(c)) path.erase(path.begin());
}

std::optional<std::vector<int>> SolveFromHere(const CakeSystem& cake, const AntBoxSystem& boxes,
                                              std::string* info) {
  LevelDef definition;
  const int rows = cake.GridRows();
  const int cols = cake.GridCols();
  definition.Grid.assign(static_cast<std::size_t>(std::max(rows, 0)),
                         std::vector<std::string>(static_cast<std::size_t>(std::max(cols, 0))));
  for (const Cube& cube : cake.Cubes())
    if (!cube.Eaten)
      definition.Grid[static_cast<std::size_t>(cube.Row)][static_cast<std::size_t>(cube.Col)] = cube.Color;
  // Written after the cubes, so water wins where both share a cell.
  for (const WaterCell& water : cake.WaterPositions())
    definition.Grid[static_cast<std::size_t>(water.Row)][static_cast<std::size_t>(water.Col)] =
        std::string(WATER_KEY);
  definition.AntStacks = boxes.Stacks;
  if (boxes.Palette) definition.Palette = *boxes.Palette;

  const LevelAutoTester::Result result = LevelAutoTester::Test(definition);
  // A solvable result without any taps also counts as no solution; info is written only on this
  // failing way out.
  if (result.Solvable && result.SolutionPath && !result.SolutionPath->empty()) return *result.SolutionPath;
  if (info) *info = result.Info;
  return std::nullopt;
}

}  // namespace cakeants
