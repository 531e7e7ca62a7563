// The composer's "Auto Test": cubes against ants per colour, the group
// warnings, a quick greedy simulation and the tester's count of completing
// tap sequences, put together as the popup's message. Also the outer colours
// the stack editor's reorder brings to the top. Pure functions over a grid
// and the stack editor's stacks; `cakeants-levels check` prints the same text.
#pragma once

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "composer/ComposerDocument.h"

namespace cakeants {

// Colours with at least one cube an ant can reach, water counted as open.
std::set<std::string> ComputeOuterColors(const Grid& grid);
// The picture peeled layer by layer: each pass lists the colours with an
// accessible cube (with all their cubes) and removes those cubes.
std::vector<std::pair<std::string, int>> ComputeColorLayers(const Grid& grid);

// "Groups WARNING:\n..." or none when every group is sound.
std::optional<std::string> CheckGroups(const std::vector<AntStackEdit>& stacks);
// A greedy pass simulation without a slot limit: (cleared, report).
std::pair<bool, std::string> RunSimulation(const Grid& grid, const std::vector<AntStackEdit>& stacks);

// The same simulation with its counts. Play with five slots can do no more
// than this pass (every box that can come out does, every cube an ant of its
// colour can reach is eaten), so cubes left here prove the level cannot be
// completed.
struct SimulationOutcome {
  bool Cleared = false;
  int CubesLeft = 0;
  int BoxesLeft = 0;  // boxes that never came out: a group deadlock
  std::string Report;
};
SimulationOutcome SimulateWithoutSlotLimit(const Grid& grid, const std::vector<AntStackEdit>& stacks);
// Every completing tap sequence counted up to the tester's node cap: the
// report and the first sequence found (stack indices), none when there is none.
// A set `cancel` (looked at every few hundred search nodes) ends the count
// early; the answer is then meaningless.
std::pair<std::string, std::optional<std::vector<int>>> RunPathSimulation(
    const Grid& grid, const std::vector<AntStackEdit>& stacks, const std::atomic<bool>* cancel = nullptr);

struct AutoTestResult {
  // "COMPLETABLE\n..." or "NOT COMPLETABLE\n...": the popup's whole text.
  std::string Message;
  bool Success = false;
  std::vector<int> AutoPlayPath;  // the sample when completable
};
AutoTestResult RunAutoTest(const Grid& grid, const std::vector<AntStackEdit>& stacks,
                           const std::atomic<bool>* cancel = nullptr);

}  // namespace cakeants
