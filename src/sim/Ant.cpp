/*
 * Runs each ant as a state machine stepped by Update. The Build methods lay out a list of
 * waypoints for a leg of the trip, FollowWaypoints walks it, and the end of the route moves the
 * state on. A cube is reserved before the ant heads for it, either at release or in SearchOnce,
 * and leaves the grid only in TakeTargetCube. TargetCube is the cube being approached and
 * CarriedCube the one taken; both are plain pointers to cubes the ant does not own.
 */
#include "sim/Ant.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace cakeants {

Ant::Ant(int id, std::string color, float x, float y, float idleDelay, Cube* cube, std::vector<Vec2> path,
         std::string specialName, Random& random)
    : Id(id),
      Color(std::move(color)),
      X(x),
      Y(y),
      SpecialName(std::move(specialName)),
      assignedCube(cube),
      assignedPath(std::move(path)) {
  WalkTime = random.Range(0.0f, WALK_TIME_RANGE);
  // The random part spreads the departures: with no extra delay an ant waits from 0.2 up to 0.3
  // seconds.
  idleDuration = idleDelay + IDLE_TIME + random.Value() * IDLE_JITTER;
}

void Ant::Update(float dt, CakeSystem& cake, const HoleSystem& hole, Event<>* cubeTaken) {
  WalkTime += dt;
  const float cakeLine = cake.GetBottomY() + CAKE_MARGIN;
  switch (State) {
    case AntState::Idle:
      timer += dt;
      if (timer >= idleDuration) {
        State = AntState::MoveToCake;
        timer = 0.0f;
        FacingAngle = 0.0f;
        BuildMoveToCakeWaypoints(cakeLine, hole);
      }
      break;

    case AntState::MoveToCake:
      if (!FollowWaypoints(dt, ANT_SPEED)) break;
      // The cube and path chosen at release serve once. Clearing them hands the claim over to
      // TargetCube; an ant released without them searches for itself.
      if (assignedCube != nullptr && !assignedPath.empty()) {
        TargetCube = assignedCube;
        BuildApproachWaypoints(assignedPath, cakeLine);
        assignedCube = nullptr;
        assignedPath.clear();
        State = AntState::MoveToCube;
      } else {
        State = AntState::FindMatchingCube;
      }
      break;

    case AntState::FindMatchingCube:
      // On success SearchOnce has already set the next state, so only failure is handled here. The
      // anchor fixes the middle of the sway while waiting.
      if (!SearchOnce(cake)) {
        State = AntState::Waiting;
        timer = 0.0f;
        waitAnchorX = X;
      }
      break;

    case AntState::Waiting:
      // X is computed from the anchor rather than added to, so the sway stays within 20 units on
      // either side and cannot drift.
      X = waitAnchorX + WAIT_WANDER_RANGE * std::sin(WAIT_SWAY_FREQUENCY * WalkTime);
      timer += dt;
      if (timer >= WAIT_RETRY_INTERVAL) {
        timer = 0.0f;
        // With no uneaten cube of its colour left, waiting longer is pointless and the ant goes
        // home empty; otherwise it retries every half second.
        if (!cake.HasUneatenColor(Color)) {
          State = AntState::ReturnToHole;
          BuildSimpleReturnWaypoints(cakeLine, hole);
        } else {
          SearchOnce(cake);
        }
      }
      break;

    case AntState::MoveToCube:
      if (FollowWaypoints(dt, ANT_SPEED)) {
        State = AntState::TakeCube;
        timer = 0.0f;
      }
      break;

    case AntState::TakeCube:
      if (TargetCube == nullptr) {
        // Nothing to take: go home empty.
        State = AntState::ReturnToHole;
        BuildSimpleReturnWaypoints(cakeLine, hole);
        break;
      }
      UpdateFacingAngle(TargetCube->WorldX - X, TargetCube->WorldY - Y, dt);
      TargetCube->TakeTimer += dt;
      timer += dt;
      // The order of the conditions matters: the cube is taken even when no event was given, and
      // the event fires only for a cube really taken.
      if (timer >= TAKE_TIME && TakeTargetCube(cake, hole) && cubeTaken) cubeTaken->Invoke();
      break;

    case AntState::ReturnToHole:
      if (FollowWaypoints(dt, CarriedCube != nullptr ? ANT_RETURN_SPEED : ANT_SPEED))
        State = AntState::Despawn;
      break;

    // Alive drops one step after the ant reaches the hole, so the Despawn state is visible between
    // the two updates.
    case AntState::Despawn: Alive = false; break;
  }
}

bool Ant::TakeTargetCube(CakeSystem& cake, const HoleSystem& hole) {
  Cube* cube = TargetCube;
  // Cleared before the eaten check so that both outcomes head for the hole without a target.
  TargetCube = nullptr;
  State = AntState::ReturnToHole;
  if (cube->Eaten) {
    // Someone else got it first; there is nothing to carry and nothing to announce.
    BuildSimpleReturnWaypoints(cake.GetBottomY() + CAKE_MARGIN, hole);
    return false;
  }
  const int row = cube->Row;
  const int col = cube->Col;
  cake.RemoveCube(cube->Id);
  CarriedCube = cube;
  // Built after RemoveCube, so the way out is searched on the grid as it stands without this cube.
  BuildGridReturnWaypoints(row, col, cake, hole);
  return true;
}

// Tries only the nearest available cube. If that one has no path the search fails, even if a
// farther cube could be reached, and nothing has been reserved or changed.
bool Ant::SearchOnce(CakeSystem& cake) {
  Cube* cube = cake.FindNearestAvailable(Color, X, Y);
  if (cube == nullptr) return false;
  const std::optional<std::vector<Vec2>> path = cake.FindPathToCube(*cube);
  if (!path) return false;
  cake.ReserveCube(cube->Id, Id);
  TargetCube = cube;
  BuildApproachWaypoints(*path, cake.GetBottomY() + CAKE_MARGIN);
  State = AntState::MoveToCube;
  return true;
}

bool Ant::FollowWaypoints(float dt, float speed) {
  // An empty or finished route counts as arrived at once.
  if (waypointIndex >= waypoints.size()) return true;
  const Vec2 target = waypoints[waypointIndex];
  const float dx = target.x - X;
  const float dy = target.y - Y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  if (dist < ARRIVAL_THRESHOLD) {
    // Arriving ends this step's movement.
    X = target.x;
    Y = target.y;
    ++waypointIndex;
    return waypointIndex >= waypoints.size();
  }
  UpdateFacingAngle(dx, dy, dt);
  // The sway comes on top of the step below and is small beside it: at 60 steps a second it adds
  // at most 18 / 60 = 0.3 units, against 2 units of walking at ANT_SPEED.
  if (std::fabs(dx) <= std::fabs(dy))
    X += WALK_SWAY_AMPLITUDE * std::sin(WALK_SWAY_FREQUENCY * WalkTime) * dt;
  // Never step past the waypoint: with large steps (sped-up simulation) an
  // overshoot can exceed the arrival distance on both sides and the ant would
  // swing around the waypoint for ever.
  const float step = std::min(speed * dt, dist);
  // dist is at least ARRIVAL_THRESHOLD here, so the division never meets zero.
  X += dx / dist * step;
  Y += dy / dist * step;
  return false;
}

void Ant::UpdateFacingAngle(float dx, float dy, float dt) {
  // Too short a direction gives no useful angle, so the ant keeps its heading.
  if (std::fabs(dx) < 0.01f && std::fabs(dy) < 0.01f) return;
  constexpr float pi = std::numbers::pi_v<float>;
  // y grows downwards, hence the minus: a direction of (0, -1) gives 0 and (1, 0) gives pi/2.
  const float wanted = std::atan2(dx, -dy);
  // Wrapping the difference makes the ant turn the short way: from 3.0 to -3.0 it is -6.0, which
  // becomes about 0.28.
  float diff = wanted - FacingAngle;
  while (diff > pi) diff -= 2.0f * pi;
  while (diff < -pi) diff += 2.0f * pi;
  // The cap at 1 stops a step longer than 1/12 second from turning past the wanted angle.
  FacingAngle += std::min(1.0f, TURN_RATE * dt) * diff;
}

// Every route builder ends with this; a stale index would skip the first points of the new route.
void Ant::SetRoute() {
  waypointIndex = 0;
}

void Ant::BuildMoveToCakeWaypoints(float cakeLine, const HoleSystem& hole) {
  waypoints.clear();
  const float hx = hole.X;
  const float hy = hole.Y;
  // The detour passes on the side of the hole nearer the ant and returns to its own column. With
  // the ant at x 200 and the hole at x 210, it walks round at x 165.
  if (std::fabs(X - hx) < HOLE_AVOID_RADIUS && hy < Y) {
    // The hole lies between the ant and the picture: go round it.
    const float sx = hx >= X ? hx - HOLE_AVOID_RADIUS : hx + HOLE_AVOID_RADIUS;
    waypoints.push_back({X, hy + HOLE_AVOID_RADIUS});
    waypoints.push_back({sx, hy + HOLE_AVOID_RADIUS});
    waypoints.push_back({sx, hy - HOLE_AVOID_RADIUS});
    waypoints.push_back({X, hy - HOLE_AVOID_RADIUS});
  }
  waypoints.push_back({X, cakeLine});
  SetRoute();
}

void Ant::BuildApproachWaypoints(const std::vector<Vec2>& path, float cakeLine) {
  waypoints.clear();
  // An ant above the walking line first goes straight down to it, then along it to the column
  // where the path begins, so its sideways walk stays below the picture.
  if (Y < cakeLine) waypoints.push_back({X, cakeLine});
  if (!path.empty()) waypoints.push_back({path.front().x, cakeLine});
  waypoints.insert(waypoints.end(), path.begin(), path.end());
  SetRoute();
}

void Ant::BuildGridReturnWaypoints(int row, int col, CakeSystem& cake, const HoleSystem& hole) {
  waypoints = cake.FindPathFromCube(row, col);
  const float cakeLine = cake.GetBottomY() + CAKE_MARGIN;
  // Without a path out, the route starts from where the ant stands.
  const Vec2 last = waypoints.empty() ? Vec2{X, Y} : waypoints.back();
  if (last.y < cakeLine) waypoints.push_back({last.x, cakeLine});
  waypoints.push_back(hole.GetPosition());
  SetRoute();
}

void Ant::BuildSimpleReturnWaypoints(float cakeLine, const HoleSystem& hole) {
  waypoints.clear();
  if (Y < cakeLine) waypoints.push_back({X, cakeLine});
  waypoints.push_back(hole.GetPosition());
  SetRoute();
}

}  // namespace cakeants
