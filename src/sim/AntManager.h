// The live ants of the level being played: spawns them (reserving the cube a
// released ant was sent for), advances them and drops those that have
// finished. Owned by the play scene controller; read by the level manager and
// the drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/Random.h"
#include "core/Vec2.h"
#include "sim/Ant.h"
#include "sim/CakeSystem.h"
#include "sim/HoleSystem.h"

namespace cakeants {

class AntManager {
 public:
  // Keeps references to the cake grid, the hole and the generator for new
  // ants; all three must outlive this object.
  AntManager(CakeSystem& cake, HoleSystem& hole, Random& random);

  // Creates an ant at (x, y); reserves `cube` for it when given. The
  // reference stays valid while the ant is alive.
  Ant& SpawnAnt(std::string color, float x, float y, float idleDelay, Cube* cube, std::vector<Vec2> path,
                std::string specialName = {});
  // Advances every ant by dt seconds, from the last to the first, removing
  // each one that has finished right after its update.
  void Update(float dt);
  // Drops every ant and restarts the ant ids at 0.
  void Reset();

  // Fired each time one of the ants takes a cube (sound and haptics).
  Event<> OnCubeTaken;

  int ActiveAnts() const { return static_cast<int>(ants.size()); }
  // Some ant is not waiting.
  bool HasWorkingAnts() const;
  // There is an ant and every ant is waiting.
  bool AllWaiting() const;

  // Live ants in creation order.
  const std::vector<std::unique_ptr<Ant>>& Ants() const { return ants; }

 private:
  CakeSystem& cake;
  HoleSystem& hole;
  Random* random = nullptr;
  std::vector<std::unique_ptr<Ant>> ants;
  int nextAntId = 0;
};

}  // namespace cakeants
