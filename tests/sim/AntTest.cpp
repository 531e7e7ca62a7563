/*
 * Steps simulated ants through their states on small hand-drawn cakes and checks positions,
 * waypoints, reservations and counts between updates. A test loads a picture, which also places
 * the hole, then spawns ants and advances them in fixed time steps. Ants come in either with a
 * reserved cube and its path, or with none, and then they search once they reach the line below
 * the cake. Y grows downwards, so ants start at a large Y and walk towards smaller ones.
 */
#include "sim/Ant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/Rounding.h"
#include "sim/AntManager.h"
#include "sim/CakeSystem.h"
#include "sim/HoleSystem.h"
#include "support/LevelText.h"

namespace cakeants {
namespace {

using test::MakeGrid;
using test::MakePalette;

constexpr float SPAWN_Y = 586.0f;  // top edge of the base slots
constexpr float PI = std::numbers::pi_v<float>;

// Members are built in the order they are declared, and cake and ants are constructed from the
// ones above them, so random must stay ahead of both and ants must come after cake and hole.
class AntTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ants.OnCubeTaken.Subscribe([this] { ++cubesTaken; });
  }

  // The cake has to be initialised before the hole, whose height is the rounded midpoint between
  // the cake's bottom and SPAWN_Y. The palette holds only a, b and r, so pictures use these
  // letters.
  void Load(const std::vector<std::string>& rows) {
    cake.Init(MakeGrid(rows), MakePalette("abr"));
    ants.Reset();
    hole.Init(195.0f, static_cast<float>(RoundToInt((cake.GetBottomY() + SPAWN_Y) / 2.0f)));
  }
  float CakeLine() const { return cake.GetBottomY() + Ant::CAKE_MARGIN; }

  // Sends an ant the way the slot row does: nearest cube, path, reservation.
  Ant& Release(const std::string& color, float x, float y) {
    Cube* cube = cake.FindNearestAvailable(color, x, y);
    EXPECT_NE(cube, nullptr);
    const auto path = cake.FindPathToCube(*cube);
    EXPECT_TRUE(path.has_value());
    // The ant has no id before the spawn, so the cube is reserved under -1. The reservation also
    // makes a following call pick another cube.
    cake.ReserveCube(cube->Id, -1);
    return ants.SpawnAnt(color, x, y, 0.0f, cube, *path);
  }

  // Steps the ants until `done` holds; false when it never does.
  bool RunUntil(const std::function<bool()>& done, float dt, int maxSteps = 5000) {
    // The condition is tested before a step is made, so nothing moves when it already holds; the
    // check after the loop covers the last step.
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      ants.Update(dt);
    }
    return done();
  }

  Random random{7};
  CakeSystem cake{random};
  HoleSystem hole;
  AntManager ants{cake, hole, random};
  int cubesTaken = 0;
};

TEST_F(AntTest, NewAntsDrawTheirClocksFromTheGenerator) {
  Load({"aaa"});
  for (int i = 0; i < 20; ++i) {
    const Ant& ant = ants.SpawnAnt("a", 100, 600, 0.5f, nullptr, {});
    EXPECT_EQ(ant.Id, i);
    EXPECT_TRUE(ant.Alive);
    EXPECT_EQ(ant.State, AntState::Idle);
    EXPECT_GE(ant.WalkTime, 0.0f);
    EXPECT_LE(ant.WalkTime, 10.0f);
    // The spawn delay of 0.5 s is added to a random 0.2 to 0.3 s, hence 0.7 to 0.8.
    EXPECT_GE(ant.IdleDuration(), 0.7f);
    EXPECT_LE(ant.IdleDuration(), 0.8f + 1e-6f);
  }
  ants.Reset();
  EXPECT_EQ(ants.ActiveAnts(), 0);
  EXPECT_EQ(ants.SpawnAnt("a", 0, 0, 0, nullptr, {}).Id, 0);
}

TEST_F(AntTest, WalkToTheCakeGoesRoundTheHoleOnlyWhenItIsInTheWay) {
  Load({"aaaaa"});
  const float hy = hole.Y;
  struct Case {
    float x, y;
    bool detour;
    float sideX;
  };
  // The hole's centre is at x 195 and the detour keeps 45 units away: 150 on the left, 240 on the
  // right. An ant exactly in line goes left; one 72 units to the side (123 or 267) needs no
  // detour.
  const Case cases[] = {
      {195.0f, SPAWN_Y, true, 150.0f},  // middle base slot: the hole is straight above
      {200.0f, SPAWN_Y, true, 240.0f},  // right of the hole's centre: round its right side
      {123.0f, SPAWN_Y, false, 0.0f},   // neighbouring slots walk straight up
      {267.0f, SPAWN_Y, false, 0.0f},  {195.0f, hy - 10.0f, false, 0.0f},  // already above the hole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    ants.Reset();
    Ant& ant = ants.SpawnAnt("a", c.x, c.y, 0.0f, nullptr, {});
    ants.Update(0.5f);  // idle time is at most 0.3 s
    ASSERT_EQ(ant.State, AntState::MoveToCake);
    EXPECT_EQ(ant.FacingAngle, 0.0f);
    std::vector<Vec2> expected;
    if (c.detour) {
      expected = {{c.x, hy + 45}, {c.sideX, hy + 45}, {c.sideX, hy - 45}, {c.x, hy - 45}};
    }
    expected.push_back({c.x, CakeLine()});
    EXPECT_EQ(ant.Waypoints(), expected);

    ASSERT_TRUE(RunUntil([&] { return ant.State == AntState::FindMatchingCube; }, 1.0f / 30.0f));
    EXPECT_FLOAT_EQ(ant.Y, CakeLine());
    EXPECT_FLOAT_EQ(ant.X, c.x);
  }
}

TEST_F(AntTest, WalkingUpSwaysSideways) {
  Load({"aaaaa"});
  Ant& ant = ants.SpawnAnt("a", 123.0f, SPAWN_Y, 0.0f, nullptr, {});
  ants.Update(0.5f);
  const float dt = 1.0f / 30.0f;
  ants.Update(dt);
  // While walking, the sway is a sideways speed scaled by dt, not an offset. The update that left
  // Idle did not move the ant, so Y is still measured from SPAWN_Y.
  EXPECT_FLOAT_EQ(ant.X, 123.0f + 18.0f * std::sin(8.0f * ant.WalkTime) * dt);
  EXPECT_FLOAT_EQ(ant.Y, SPAWN_Y - 120.0f * dt);
}

TEST_F(AntTest, ReachingAWaypointEndsThatStepsMovement) {
  Load({"aaaaa"});
  // Three units short of the first point of the detour round the hole.
  Ant& ant = ants.SpawnAnt("a", 195.0f, hole.Y + 45.0f + 3.0f, 0.0f, nullptr, {});
  ants.Update(0.5f);
  ASSERT_EQ(ant.Waypoints().size(), 5u);
  ants.Update(0.1f);  // enough for 12 units, but the waypoint stops it
  // The 9 units left over are dropped, not carried into the next leg, so the ant stands exactly on
  // the waypoint.
  EXPECT_EQ(ant.X, 195.0f);
  EXPECT_EQ(ant.Y, hole.Y + 45.0f);
  EXPECT_EQ(ant.WaypointIndex(), 1u);
  EXPECT_EQ(ant.FacingAngle, 0.0f);
  ants.Update(0.1f);  // horizontal leg: no sway
  EXPECT_FLOAT_EQ(ant.X, 183.0f);
  EXPECT_EQ(ant.Y, hole.Y + 45.0f);
}

TEST_F(AntTest, TurningCoversTwelveTimesDtOfTheDifference) {
  struct Case {
    float dt, start, expected;
  };
  // A step covers min(1, 12 * dt) of the shortest turn, so dt 0.05 gives 0.6 of a quarter turn. In
  // the last case the raw difference is -1.571 - 3.0 = -4.571; a full turn added makes it 1.712,
  // and the angle ends at 4.712 without being wrapped back.
  const Case cases[] = {
      {0.1f, 0.0f, -PI / 2},  // min(1, 1.2): the whole turn in one step
      {0.05f, 0.0f, -0.6f * PI / 2},
      // Facing almost down, the short way to the left is clockwise.
      {0.1f, 3.0f, 3.0f + (-PI / 2 - 3.0f + 2 * PI)},
  };
  Load({"aaaaa"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    ants.Reset();
    Ant& ant = ants.SpawnAnt("a", 195.0f, hole.Y + 45.0f + 3.0f, 0.0f, nullptr, {});
    ants.Update(0.5f);
    ants.Update(c.dt);  // arrives at the first detour point
    // Even dt 0.05 covers 6 units, enough for the 3 to the waypoint, so the next step is the first
    // that turns left.
    ant.FacingAngle = c.start;
    ants.Update(c.dt);  // heads left
    EXPECT_NEAR(ant.FacingAngle, c.expected, 1e-5f);
  }
}

TEST_F(AntTest, LargeStepsStillArrive) {
  Load({"aaaaa"});
  // A step of 32 units (4x debug speed, doubled) must not swing round a waypoint.
  Ant& ant = ants.SpawnAnt("a", 195.0f, hole.Y + 45.0f + 10.0f, 0.0f, nullptr, {});
  ants.Update(0.5f);
  EXPECT_TRUE(RunUntil([&] { return ant.State == AntState::FindMatchingCube; }, 8.0f / 30.0f, 100));
}

TEST_F(AntTest, ReleasedAntFetchesItsCubeAndDisappearsInTheHole) {
  Load({"bbbbb", "bbrbb", "bb.bb", "bb.bb"});
  Cube* cube = cake.GetAt(1, 2);
  const auto pathIn = cake.FindPathToCube(*cube);
  ASSERT_TRUE(pathIn.has_value());
  Ant& ant = Release("r", 123.0f, SPAWN_Y);
  // TargetCube stays null on the way to the cake, although the cube is already reserved under the
  // ant's id.
  EXPECT_EQ(ant.TargetCube, nullptr);
  EXPECT_EQ(cube->ReservedBy, ant.Id);
  const float dt = 1.0f / 30.0f;

  ASSERT_TRUE(RunUntil([&] { return ant.State != AntState::Idle && ant.State != AntState::MoveToCake; }, dt));
  ASSERT_EQ(ant.State, AntState::MoveToCube);  // never searches
  EXPECT_EQ(ant.TargetCube, cube);
  // From the cake line the ant first moves sideways until it is under the start of the path.
  std::vector<Vec2> approach = {{pathIn->front().x, CakeLine()}};
  approach.insert(approach.end(), pathIn->begin(), pathIn->end());
  EXPECT_EQ(ant.Waypoints(), approach);

  ASSERT_TRUE(RunUntil([&] { return ant.State == AntState::TakeCube; }, dt));
  EXPECT_EQ(ant.X, pathIn->back().x);
  EXPECT_EQ(ant.Y, pathIn->back().y);

  float taking = 0.0f;
  // The cube stays on the grid for the whole 0.3 s of taking; its removal, the event and the
  // change of state come together in the step that ends it.
  while (ant.State == AntState::TakeCube) {
    EXPECT_TRUE(cube->OnGrid);
    EXPECT_EQ(cubesTaken, 0);
    ants.Update(dt);
    taking += dt;
  }
  EXPECT_GE(taking, 0.3f - 1e-5f);
  EXPECT_LT(taking, 0.3f + dt);
  EXPECT_GT(cube->TakeTimer, 0.29f);
  EXPECT_EQ(ant.State, AntState::ReturnToHole);
  EXPECT_EQ(cubesTaken, 1);
  EXPECT_TRUE(cube->Eaten);
  EXPECT_FALSE(cube->OnGrid);
  EXPECT_EQ(ant.CarriedCube, cube);
  EXPECT_EQ(ant.TargetCube, nullptr);
  EXPECT_EQ(cake.RemainingCubes(), 17);
  std::vector<Vec2> out = cake.FindPathFromCube(1, 2);
  out.push_back({out.back().x, CakeLine()});
  out.push_back(hole.GetPosition());
  EXPECT_EQ(ant.Waypoints(), out);

  // Carrying slows the ant to 100 units per second (first back up to the
  // cube's cell, then down the corridor).
  const float yBefore = ant.Y;
  ants.Update(dt);
  EXPECT_NEAR(std::fabs(ant.Y - yBefore), 100.0f * dt, 0.05f);

  ASSERT_TRUE(RunUntil([&] { return ant.State == AntState::Despawn; }, dt));
  EXPECT_EQ(ant.X, hole.X);
  EXPECT_EQ(ant.Y, hole.Y);
  // Reaching the hole only sets Despawn; the following update removes the ant.
  EXPECT_EQ(ants.ActiveAnts(), 1);
  ants.Update(dt);
  EXPECT_EQ(ants.ActiveAnts(), 0);
  EXPECT_EQ(cubesTaken, 1);
}

TEST_F(AntTest, CubeTakenFiresOncePerCube) {
  Load({"r.r.r"});
  for (float x : {51.0f, 123.0f, 195.0f}) Release("r", x, SPAWN_Y);
  ASSERT_TRUE(RunUntil([&] { return ants.ActiveAnts() == 0; }, 1.0f / 30.0f));
  EXPECT_EQ(cubesTaken, 3);
  EXPECT_EQ(cake.RemainingCubes(), 0);
}

TEST_F(AntTest, WaitingAntSwaysRetriesAndGoesHomeWhenItsColourIsGone) {
  Load({"bab", "..."});
  // With both b cubes held by another id, the ant finds none to take while its colour still
  // exists, so it waits instead of going home.
  for (const Cube& cube : cake.Cubes()) {
    if (cube.Color == "b") cake.ReserveCube(cube.Id, 99);
  }
  Ant& ant = ants.SpawnAnt("b", 123.0f, SPAWN_Y, 0.0f, nullptr, {});
  const float dt = 0.125f;
  ASSERT_TRUE(RunUntil([&] { return ant.State == AntState::Waiting; }, dt));
  const float anchor = ant.WaitAnchorX();
  float lowest = anchor;
  float highest = anchor;
  // 40 steps last 5 s, longer than the sine's period of about 3.14 s, so both ends of the swing
  // are visited.
  for (int i = 0; i < 40; ++i) {
    ants.Update(dt);
    ASSERT_EQ(ant.State, AntState::Waiting);
    EXPECT_FLOAT_EQ(ant.X, anchor + 20.0f * std::sin(2.0f * ant.WalkTime));
    EXPECT_LT(ant.Timer(), 0.5f);
    lowest = std::min(lowest, ant.X);
    highest = std::max(highest, ant.X);
  }
  EXPECT_LT(lowest, anchor - 15.0f);
  EXPECT_GT(highest, anchor + 15.0f);
  EXPECT_TRUE(ants.AllWaiting());
  EXPECT_FALSE(ants.HasWorkingAnts());

  // Other ants take every cube of its colour.
  for (const Cube& cube : cake.Cubes()) {
    if (cube.Color == "b") cake.RemoveCube(cube.Id);
  }
  // Five steps are 0.625 s, enough to include the next retry, which comes after 0.5 s.
  ASSERT_TRUE(RunUntil([&] { return ant.State != AntState::Waiting; }, dt, 5));
  EXPECT_EQ(ant.State, AntState::ReturnToHole);
  EXPECT_EQ(ant.Waypoints(), std::vector<Vec2>{hole.GetPosition()});
  ASSERT_TRUE(RunUntil([&] { return ant.State == AntState::Despawn; }, dt));
  EXPECT_EQ(ant.CarriedCube, nullptr);
  EXPECT_EQ(ants.ActiveAnts(), 1);  // still counted until it is gone
  ants.Update(dt);
  EXPECT_EQ(ants.ActiveAnts(), 0);
  EXPECT_EQ(cubesTaken, 0);
}

TEST_F(AntTest, WaitingAntTakesAFreedCubeAtItsNextRetry) {
  Load({"rrr", "rbr", "rrr"});
  Ant& ant = ants.SpawnAnt("b", 195.0f, hole.Y - 20.0f, 0.0f, nullptr, {});
  // 0.125 is exact in binary, so the timer reaches 0.5 on the fourth waiting step without rounding
  // error.
  const float dt = 0.125f;
  ASSERT_TRUE(RunUntil([&] { return ant.State == AntState::Waiting; }, dt));
  ants.Update(dt);
  ants.Update(dt);
  ASSERT_FLOAT_EQ(ant.Timer(), 0.25f);
  cake.RemoveCube(cake.GetAt(1, 2)->Id);  // the b cube is now open on its right

  ants.Update(dt);
  EXPECT_EQ(ant.State, AntState::Waiting);  // 0.375 s: not yet
  ants.Update(dt);
  ASSERT_EQ(ant.State, AntState::MoveToCube);
  Cube* target = cake.GetAt(1, 1);
  EXPECT_EQ(ant.TargetCube, target);
  EXPECT_EQ(target->ReservedBy, ant.Id);
  ASSERT_TRUE(RunUntil([&] { return ants.ActiveAnts() == 0; }, 1.0f / 30.0f));
  EXPECT_EQ(cubesTaken, 1);
  EXPECT_FALSE(cake.HasUneatenColor("b"));
}

TEST_F(AntTest, LastAntInTheListSearchesFirst) {
  Load({"aaaaa"});
  const Cube& only = cake.Cubes()[2];
  for (const Cube& cube : cake.Cubes()) {
    if (&cube != &only) cake.ReserveCube(cube.Id, 99);
  }
  // Both references are used after the second spawn, so the manager must not move existing ants
  // when it adds one.
  Ant& first = ants.SpawnAnt("a", 123.0f, CakeLine() + 2.0f, 0.0f, nullptr, {});
  Ant& second = ants.SpawnAnt("a", 123.0f, CakeLine() + 2.0f, 0.0f, nullptr, {});
  ants.Update(0.5f);  // both leave Idle
  ants.Update(0.1f);  // both arrive at once
  ants.Update(0.1f);  // both search
  EXPECT_EQ(second.State, AntState::MoveToCube);
  EXPECT_EQ(first.State, AntState::Waiting);
  EXPECT_EQ(only.ReservedBy, second.Id);
  EXPECT_FALSE(ants.AllWaiting());
  EXPECT_TRUE(ants.HasWorkingAnts());
}

TEST_F(AntTest, ManagerQueriesWithoutAnts) {
  EXPECT_EQ(ants.ActiveAnts(), 0);
  // With no ants, "all waiting" must be false rather than true by default.
  EXPECT_FALSE(ants.AllWaiting());
  EXPECT_FALSE(ants.HasWorkingAnts());
}

TEST(HoleSystemTest, KeepsItsPosition) {
  HoleSystem hole;
  EXPECT_EQ(hole.GetPosition(), (Vec2{0, 0}));
  hole.Init(195.0f, 494.0f);
  EXPECT_EQ(hole.GetPosition(), (Vec2{195.0f, 494.0f}));
}

}  // namespace
}  // namespace cakeants
