/*
 * Steps the ants through the cake and hole systems they share and hands each one the cube-taken
 * event to fire. A spawn ties the ant to its cube through the cake system, so later nearest-cube
 * searches pass that cube over until it is taken.
 */
#include "sim/AntManager.h"

#include <algorithm>
#include <utility>

namespace cakeants {

AntManager::AntManager(CakeSystem& cakeSystem, HoleSystem& holeSystem, Random& rng)
    : cake(cakeSystem), hole(holeSystem), random(&rng) {}

Ant& AntManager::SpawnAnt(std::string color, float x, float y, float idleDelay, Cube* cube,
                          std::vector<Vec2> path, std::string specialName) {
  auto ant = std::make_unique<Ant>(nextAntId++, std::move(color), x, y, idleDelay, cube, std::move(path),
                                   std::move(specialName), *random);
  // Reserve before the move below: afterwards `ant` is null and its id can no longer be read
  // through it.
  if (cube != nullptr) cake.ReserveCube(cube->Id, ant->Id);
  ants.push_back(std::move(ant));
  return *ants.back();
}

void AntManager::Update(float dt) {
  // Index-based, so an ant spawned by an event handler during the loop is
  // kept and first updated in the next step.
  for (std::size_t i = ants.size(); i-- > 0;) {
    ants[i]->Update(dt, cake, hole, &OnCubeTaken);
    if (!ants[i]->Alive) ants.erase(ants.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void AntManager::Reset() {
  ants.clear();
  nextAntId = 0;
}

bool AntManager::HasWorkingAnts() const {
  return std::any_of(ants.begin(), ants.end(),
                     [](const auto& ant) { return ant->State != AntState::Waiting; });
}

bool AntManager::AllWaiting() const {
  // all_of is true for an empty list, so emptiness is ruled out first.
  return !ants.empty() && std::all_of(ants.begin(), ants.end(),
                                      [](const auto& ant) { return ant->State == AntState::Waiting; });
}

}  // namespace cakeants
