// A fast stand-in for the play scene, for simulated players: the slot row's
// release clocks, the nearest-cube choice, the reservations, the auto-play tap
// clock and the win/lose rules run frame by frame at 1/60 s exactly as play
// runs them, while each ant's walk is replaced by the two frames that matter,
// the one it takes its cube in and the one it is gone in, worked out from its
// route when it is released. Reachability and route lengths grow cell by cell
// as cubes go. Stands and frames where nothing can change are skipped.
// PreparedLevel is built once per level and shared (read-only) by every play;
// SettledPlay is one play and cheap to copy, so a player can look ahead.
// Used by SimulatedPlayer and, through it, the difficulty estimate.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "model/GameState.h"
#include "model/LevelDef.h"

namespace cakeants {

// The parts of a level play never changes, laid out as the play field lays
// it out (cube centres, picture edges, the hole).
struct PreparedLevel {
  struct Box {
    int Color = 0;  // index into Colors
    int Count = 0;
    bool Secret = false;
    int Group = 0;  // below 1: none
  };

  // Builds the layout with the play field's own code. Boxes without ants are
  // left out as play leaves them out.
  explicit PreparedLevel(const LevelDef& level);

  int Rows = 0;
  int Cols = 0;
  std::vector<std::string> Colors;
  // Per grid cell (row-major): colour index of its cube, -1 empty, -2 water.
  std::vector<int> CellColor;
  // Per grid cell: centre of its cube (meaningful for cube cells).
  std::vector<float> CellX;
  std::vector<float> CellY;
  // Cube cells of each colour in the order play creates the cubes.
  std::vector<std::vector<int>> CubesOfColor;
  std::vector<std::vector<Box>> Stacks;  // top box first
  int TotalCubes = 0;
  float CellSize = 0.0f;
  float CubeSize = 0.0f;
  float StartX = 0.0f;
  float OffsetY = 0.0f;
  float CakeLine = 0.0f;  // the walking line below the picture
  float HoleX = 0.0f;
  float HoleY = 0.0f;
};

class SettledPlay {
 public:
  static constexpr int SLOTS = 5;

  // A play from the level's start; `seed` draws the ants' small timing jitter.
  SettledPlay(std::shared_ptr<const PreparedLevel> level, std::uint64_t seed);

  // Runs frames until auto-play would next tap (no ant out, no box jumping,
  // no column sliding) or the level is decided.
  void AdvanceToTap();
  // Whether a tap on the column moves its top box (or its group) now.
  bool CanTap(int column) const;
  std::vector<int> TappableColumns() const;
  // Taps the column as auto-play does; false (and nothing changes) when the
  // tap would not move anything.
  bool Tap(int column);

  GameState State() const { return state; }
  const PreparedLevel& Level() const { return *level; }
  int Frame() const { return frame; }
  int CubesLeft() const { return remainingCubes; }
  int FreeSlots() const;
  int Columns() const { return static_cast<int>(tops.size()); }
  // The column's top box; null when the column is empty.
  const PreparedLevel::Box* TopBox(int column) const;
  // The box under the top box; null when there is none.
  const PreparedLevel::Box* SecondBox(int column) const;
  // Cubes of the colour an ant could walk to now (taken ones not counted).
  int ReachableCubes(int color) const { return reachableOfColor[static_cast<std::size_t>(color)]; }

 private:
  struct SlotState {
    int Color = 0;
    int Count = 0;
    int Since = 0;     // frame of the tap that filled it
    int Releases = 0;  // release attempts made since
    bool Active = false;
  };
  struct AntTrip {
    int Cell = 0;
    int TakeFrame = 0;
    int GoneFrame = 0;
  };

  void StepToNextEvent();
  static int NextRelease(const SlotState& slot);
  void TryRelease(int i);
  void Release(int i, int cell);
  void TakeCube(int cell);
  void OpenCell(int cell);
  void CheckWinLose();
  bool AnyBoxTappable() const;
  bool GroupCanMove(int group) const;
  bool Settled() const;
  int AreaIndexOfCell(int cell) const;
  // Whether an ant can walk cell (r, c) of the search area: the ring around
  // the picture, an empty cell or one whose cube is taken.
  bool OpenAt(int r, int c) const;
  // Where an ant of slot `slot` starts from, before its jitter.
  static float SlotCentreX(int slot);
  int NearestAvailable(int color, float fromX, float fromY) const;
  void MakeAvailable(int cell);
  void MakeUnavailable(int cell);
  // Frames of a straight walk of `length` units at `speed` units a second.
  static int WalkFrames(float length, float speed);

  std::shared_ptr<const PreparedLevel> level;
  Random random;
  GameState state = GameState::Playing;
  int frame = 0;
  std::size_t tapIndex = 0;  // auto-play's next tap attempt
  int remainingCubes = 0;
  std::array<SlotState, SLOTS> slots{};
  std::vector<int> tops;          // per column: index of its top box
  std::vector<int> slideEnd;      // per column: first frame at rest again
  std::vector<int> groupMembers;  // per group number: boxes not yet moved
  std::vector<char> eaten;        // per grid cell
  std::vector<char> reserved;     // per grid cell
  std::vector<char> accessible;   // per grid cell holding a cube
  std::vector<int> reachableOfColor;
  // Per colour: the cubes in reach, neither reserved nor taken (any order),
  // and per cell its place in that list (-1: none).
  std::vector<std::vector<int>> availableCells;
  std::vector<int> availableAt;
  // Search area: the grid and its one-cell ring. Steps from outside the
  // picture (below or beside it) and the outside x of that route.
  std::vector<int> dist;
  std::vector<float> entryX;
  std::vector<float> entryY;
  std::vector<AntTrip> ants;
  int nextAntFrame = 0;    // the next frame some ant takes its cube or is gone
  std::vector<int> queue;  // scratch
};

}  // namespace cakeants
