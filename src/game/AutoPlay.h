// Auto-play of the play scene: a queue of column taps (a solution found by the
// auto-tester, a level maker's --taps, the composer's Auto Play) played one at
// a time whenever the field is at rest and the column can be tapped. Owned by
// GameManager, which steps it every frame and hands it the tap.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/GameState.h"

namespace cakeants {

class AntBoxSystem;
class AntManager;
class CakeSystem;

class AutoPlay {
 public:
  // Seconds of play between two taps (debug simulation speed included).
  static constexpr float AUTO_SIM_INTERVAL = 0.3f;

  // Plays `path` (columns from 0, front first); an empty path changes nothing.
  void Start(const std::vector<int>& path);
  // Stops and forgets the taps left (every level load does this).
  void Clear();
  void Stop() { Simulating = false; }

  // One frame: `frameTime` in seconds, sped up by the debug `simSpeed`;
  // nothing while `paused` (the debug overlay is open). Stops once the level
  // is no longer being played. `tap` taps a column and says whether boxes moved.
  void Step(float frameTime, int simSpeed, bool paused, GameState state, const AntBoxSystem& boxes,
            const AntManager& ants, const std::function<bool(int)>& tap);

  const std::vector<int>& Path() const { return path; }

  // Fast-forward: while auto-playing, each drawn frame runs `speed` normal
  // steps of the frame's length one after another, never one longer step, so
  // the level ends as it does at 1. Only 1, 2, 4 and 8 are taken. Separate
  // from the player's speed boost and the debug simulation speed; kept
  // across levels.
  void SetSpeed(int newSpeed) {
    if (newSpeed == 1 || newSpeed == 2 || newSpeed == 4 || newSpeed == 8) speed = newSpeed;
  }
  int Speed() const { return speed; }
  // The in-play control: 1, 2, 4, 8, then 1 again.
  void NextSpeed() { speed = speed >= 8 ? 1 : speed * 2; }

  bool Simulating = false;

 private:
  void TapNext(const AntBoxSystem& boxes, const AntManager& ants, const std::function<bool(int)>& tap);

  float timer = 0.0f;
  std::vector<int> path;  // front is the next column
  int speed = 1;
};

// A solution for the field as it stands now (cubes left, water, boxes in the
// columns), or none with the auto-tester's reason in *info.
std::optional<std::vector<int>> SolveFromHere(const CakeSystem& cake, const AntBoxSystem& boxes,
                                              std::string* info);

}  // namespace cakeants
