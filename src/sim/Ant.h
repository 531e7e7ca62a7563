// One released ant: it walks up to the picture, follows a path of open cells
// to a cube of its colour, takes it, carries it out and down to the hole and
// disappears there; without a reachable cube it waits and retries. Owned by
// AntManager; the drawing reads its position, state and clocks.
#pragma once

#include <string>
#include <vector>

#include "core/Event.h"
#include "core/Random.h"
#include "core/Vec2.h"
#include "sim/CakeSystem.h"
#include "sim/Cube.h"
#include "sim/HoleSystem.h"

namespace cakeants {

enum class AntState {
  Idle = 0,
  MoveToCake = 1,
  FindMatchingCube = 2,
  Waiting = 3,
  MoveToCube = 4,
  TakeCube = 5,
  ReturnToHole = 6,
  Despawn = 7,
};

class Ant {
 public:
  // Logical units, seconds, units per second.
  static constexpr float ANT_SPEED = 120.0f;
  static constexpr float ANT_RETURN_SPEED = 100.0f;  // while carrying a cube
  static constexpr float IDLE_TIME = 0.2f;
  static constexpr float IDLE_JITTER = 0.1f;
  static constexpr float TAKE_TIME = 0.3f;
  static constexpr float ARRIVAL_THRESHOLD = 4.0f;
  static constexpr float CAKE_MARGIN = 14.0f;  // walking line below the picture
  static constexpr float WAIT_RETRY_INTERVAL = 0.5f;
  static constexpr float WAIT_WANDER_RANGE = 20.0f;
  static constexpr float HOLE_AVOID_RADIUS = 45.0f;
  static constexpr float WALK_TIME_RANGE = 10.0f;
  // Sideways sway while walking mainly up or down.
  static constexpr float WALK_SWAY_AMPLITUDE = 18.0f;
  static constexpr float WALK_SWAY_FREQUENCY = 8.0f;
  static constexpr float WAIT_SWAY_FREQUENCY = 2.0f;
  static constexpr float TURN_RATE = 12.0f;

  // `assignedCube` and `assignedPath` are the cube and path in chosen at
  // release (null and empty when none); an empty specialName means none.
  // `id` is the ant's number in its level (AntManager counts from 0); draws
  // WalkTime and the idle jitter from `random`.
  Ant(int id, std::string color, float x, float y, float idleDelay, Cube* assignedCube,
      std::vector<Vec2> assignedPath, std::string specialName, Random& random);

  // One simulation step of dt seconds; `cubeTaken` fires when the ant takes
  // its cube (sound and haptics), when given.
  void Update(float dt, CakeSystem& cake, const HoleSystem& hole, Event<>* cubeTaken = nullptr);

  int Id = 0;
  std::string Color;
  float X = 0.0f;
  float Y = 0.0f;
  AntState State = AntState::Idle;
  Cube* TargetCube = nullptr;
  Cube* CarriedCube = nullptr;
  bool Alive = true;
  float WalkTime = 0.0f;     // running clock: sway and leg animation
  float FacingAngle = 0.0f;  // radians; 0 faces up the canvas, pi/2 faces right
  std::string SpecialName;   // empty: none

  float Timer() const { return timer; }
  float IdleDuration() const { return idleDuration; }
  const std::vector<Vec2>& Waypoints() const { return waypoints; }
  std::size_t WaypointIndex() const { return waypointIndex; }
  float WaitAnchorX() const { return waitAnchorX; }

 private:
  // Moves towards the next waypoint; true once the route is finished.
  bool FollowWaypoints(float dt, float speed);
  void UpdateFacingAngle(float dx, float dy, float dt);
  // Looks once for a free reachable cube of the ant's colour and heads for it.
  bool SearchOnce(CakeSystem& cake);
  // True when the cube was taken (not already eaten by another ant).
  bool TakeTargetCube(CakeSystem& cake, const HoleSystem& hole);

  void BuildMoveToCakeWaypoints(float cakeLine, const HoleSystem& hole);
  void BuildApproachWaypoints(const std::vector<Vec2>& path, float cakeLine);
  void BuildGridReturnWaypoints(int row, int col, CakeSystem& cake, const HoleSystem& hole);
  void BuildSimpleReturnWaypoints(float cakeLine, const HoleSystem& hole);
  void SetRoute();

  float timer = 0.0f;
  float idleDuration = 0.0f;
  std::vector<Vec2> waypoints;
  std::size_t waypointIndex = 0;
  Cube* assignedCube = nullptr;
  std::vector<Vec2> assignedPath;
  float waitAnchorX = 0.0f;
};

}  // namespace cakeants
