/*
 * Simulates whole plays of a level by jumping from one event frame to the next instead of running
 * every frame. PreparedLevel reads the layout once into plain arrays that plays share unchanged,
 * while each SettledPlay keeps its own slots, columns, ants and eaten cells. AdvanceToTap steps
 * until the play is over or a tap is possible; the caller then calls Tap and advances again.
 * Within a step slots release ants first, then ants take cubes or leave, then the verdict falls.
 * Taking a cube opens its cell, which may shorten routes and bring more cubes into reach for later
 * releases.
 */
#include "sim/SettledPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "sim/Ant.h"
#include "sim/AntBoxSystem.h"
#include "sim/CakeSystem.h"
#include "sim/LevelManager.h"

namespace cakeants {

namespace {

// Play's frame as the fixed-step clock hands it over.
const float FRAME_DT = static_cast<float>(1.0 / 60.0);
// The largest int, so any real distance compares as shorter. It must not be added to: one more
// would overflow.
constexpr int UNREACHED = std::numeric_limits<int>::max();
constexpr float TAP_INTERVAL = 0.3f;  // auto-play's tap clock
constexpr float SPAWN_JITTER = 10.0f;
// Play gives up on a level no sooner than this; a play that runs longer is
// taken as lost (nothing in the rules lets a level run that long).
constexpr int FRAME_LIMIT = 60 * 60 * 60 * 4;

// Frames a timer that gains one frame a step needs to reach `seconds`.
int FramesToReach(float seconds) {
  // The time is summed in float step by step, not divided, so rounding falls as it does in a timer
  // advanced each frame. The loop body runs before the test, so even 0 seconds takes one frame.
  float t = 0.0f;
  int n = 0;
  do {
    t += FRAME_DT;
    ++n;
  } while (t < seconds);
  return n;
}

// Play's clocks as frame numbers. Every one starts from the same value
// whenever it starts, so the frames at which it fires are the same counted
// from its start: a slot's release clock from the tap that filled it, its
// jump, a column's slide, and auto-play's tap clock from the first frame.
struct Clocks {
  std::vector<int> release;  // frames after the tap at which a slot tries to release an ant
  int jump = 0;              // frames after the tap the box lands in its slot
  int slide = 0;             // frames after the tap its column is at rest again
  std::vector<int> tapAt;    // frames at which auto-play tries a tap

  Clocks() {
    float timer = 0.0f;
    // The bound is on the number of releases, not on frames: the table gets FRAME_LIMIT / 10 =
    // 86400 entries, and NextRelease handles a slot that runs past them.
    for (int k = 1; static_cast<int>(release.size()) < FRAME_LIMIT / 10; ++k) {
      timer += FRAME_DT;
      if (timer >= AntBoxSystem::RELEASE_INTERVAL) {
        // The remainder is carried into the next interval, so gaps between releases can differ by
        // a frame while the average rate holds.
        timer -= AntBoxSystem::RELEASE_INTERVAL;
        release.push_back(k);
      }
    }
    for (float t = AntBoxSystem::JUMP_DURATION; t > 0.0f; ++jump) t = std::max(0.0f, t - FRAME_DT);
    for (float offset = AntBoxSystem::ROW_PITCH; offset > 0.0f; ++slide)
      offset = std::max(0.0f, offset - AntBoxSystem::SCROLL_SPEED * FRAME_DT);
    float autoTimer = 0.0f;
    // The timer starts at 0, so the first try is in frame 1. Unlike the release clock it is set
    // back to the full interval with no remainder kept. The extra 60 frames leave tap frames
    // beyond FRAME_LIMIT, so AdvanceToTap still has an event at which to end an overlong play.
    for (int f = 1; f <= FRAME_LIMIT + 60; ++f) {
      autoTimer -= FRAME_DT;
      if (autoTimer <= 0.0f) {
        autoTimer = TAP_INTERVAL;
        tapAt.push_back(f);
      }
    }
  }
};

const Clocks& PlayClocks() {
  // Built on first use and constant afterwards. Plays run on several threads, and the language
  // makes the others wait until this initialisation is complete.
  static const Clocks clocks;
  return clocks;
}

}  // namespace

// Lays the level out with a real CakeSystem and copies the result, so positions match the ones
// that system computes. The system itself is dropped at the end; plays read only the copied
// arrays.
PreparedLevel::PreparedLevel(const LevelDef& level) {
  Random scratch(1);
  CakeSystem cake(scratch);
  cake.Init(level.Grid, std::make_shared<const Palette>(level.Palette));
  Rows = cake.GridRows();
  Cols = cake.GridCols();
  const std::size_t cells =
      static_cast<std::size_t>(std::max(Rows, 0)) * static_cast<std::size_t>(std::max(Cols, 0));
  // A cell holds a colour index from 0 up for a cube, -1 for nothing and -2 for water. The two
  // negatives must stay distinct: OpenAt lets ants through -1 but not through -2.
  CellColor.assign(cells, -1);
  CellX.assign(cells, 0.0f);
  CellY.assign(cells, 0.0f);
  std::map<std::string, int, std::less<>> index;
  // Colours are numbered as they are first met, cubes before boxes. A box colour that no cube has
  // still gets a number and an empty cube list, so every box colour can index the per-colour
  // arrays.
  const auto colorIndex = [&](const std::string& key) {
    const auto [it, added] = index.emplace(key, static_cast<int>(Colors.size()));
    if (added) {
      Colors.push_back(key);
      CubesOfColor.emplace_back();
    }
    return it->second;
  };
  for (const WaterCell& water : cake.WaterPositions())
    CellColor[static_cast<std::size_t>(water.Row * Cols + water.Col)] = -2;
  for (const Cube& cube : cake.Cubes()) {
    const int cell = cube.Row * Cols + cube.Col;
    const int color = colorIndex(cube.Color);
    CellColor[static_cast<std::size_t>(cell)] = color;
    CellX[static_cast<std::size_t>(cell)] = cube.WorldX;
    CellY[static_cast<std::size_t>(cell)] = cube.WorldY;
    CubesOfColor[static_cast<std::size_t>(color)].push_back(cell);
  }
  TotalCubes = static_cast<int>(cake.Cubes().size());
  for (const AntStack& stack : level.AntStacks) {
    // The stack is added before its boxes are filtered: one left with no boxes still keeps its
    // place, and column numbers stay those of the level.
    std::vector<Box>& boxes = Stacks.emplace_back();
    for (const AntBox& box : stack)
      if (box.Count > 0) boxes.push_back({colorIndex(box.Color), box.Count, box.Secret, box.Group});
  }
  CellSize = cake.CellSize();
  CubeSize = cake.CubeSize();
  StartX = cake.StartX();
  OffsetY = cake.OffsetY();
  CakeLine = cake.GetBottomY() + Ant::CAKE_MARGIN;
  // The hole is placed by the same constant and rounding as in LevelManager::ApplyLevel, so
  // walking lengths are measured to the same point.
  HoleX = HOLE_X;
  HoleY = HoleYForPicture(cake.GetBottomY());
}

// Sets up the per-play state and finds which cubes can be walked to before anything is eaten:
// first a flood from outside the picture, then a look at the sides of each cube.
SettledPlay::SettledPlay(std::shared_ptr<const PreparedLevel> prepared, std::uint64_t seed)
    : level(std::move(prepared)), random(seed) {
  const PreparedLevel& lv = *level;
  const int rows = lv.Rows;
  const int cols = lv.Cols;
  const std::size_t cells = lv.CellColor.size();
  remainingCubes = lv.TotalCubes;
  tops.assign(lv.Stacks.size(), 0);
  slideEnd.assign(lv.Stacks.size(), 0);
  int maxGroup = 0;
  for (const auto& stack : lv.Stacks)
    for (const PreparedLevel::Box& box : stack) maxGroup = std::max(maxGroup, box.Group);
  // Sized by the highest group number so a group indexes its own count; entry 0 stays unused
  // because boxes with group 0 move alone.
  groupMembers.assign(static_cast<std::size_t>(maxGroup) + 1, 0);
  for (const auto& stack : lv.Stacks)
    for (const PreparedLevel::Box& box : stack)
      if (box.Group > 0) ++groupMembers[static_cast<std::size_t>(box.Group)];
  eaten.assign(cells, 0);
  reserved.assign(cells, 0);
  accessible.assign(cells, 0);
  reachableOfColor.assign(lv.Colors.size(), 0);
  availableCells.assign(lv.Colors.size(), {});
  availableAt.assign(cells, -1);

  // Routes in start below the picture or beside it; the ring row above it is
  // walked only from its corners.
  const int areaCols = cols + 2;
  // The search area is the grid with a ring of one cell around it. Cell (r, c) lies at (r + 1) *
  // (cols + 2) + (c + 1), so row and column -1 have valid indices.
  const std::size_t area = static_cast<std::size_t>(rows + 2) * static_cast<std::size_t>(areaCols);
  dist.assign(area, UNREACHED);
  entryX.assign(area, 0.0f);
  entryY.assign(area, 0.0f);
  queue.clear();
  const auto seedAt = [&](int r, int c) {
    const std::size_t a = static_cast<std::size_t>((r + 1) * areaCols + (c + 1));
    // A seeded cell is its own entry point. Cells reached from it inherit that point, which later
    // tells Release where an ant walks in.
    dist[a] = 0;
    entryX[a] = lv.StartX + static_cast<float>(c) * lv.CellSize + lv.CubeSize / 2.0f;
    entryY[a] = lv.OffsetY + static_cast<float>(r) * lv.CellSize + lv.CubeSize / 2.0f;
    queue.push_back(static_cast<int>(a));
  };
  for (int c = -1; c <= cols; ++c) seedAt(rows, c);
  for (int r = 0; r < rows; ++r) {
    seedAt(r, -1);
    seedAt(r, cols);
  }
  // Breadth-first with steps of equal length, so the first visit to a cell is along a shortest
  // route and no cell is visited twice. The vector serves as the queue: head moves on while new
  // cells are appended.
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int a = queue[head];
    const int r = a / areaCols - 1;
    const int c = a % areaCols - 1;
    for (int d = 0; d < 4; ++d) {
      const int nr = r + Reachability::DIR_R[d];
      const int nc = c + Reachability::DIR_C[d];
      if (nr < -1 || nr > rows || nc < -1 || nc > cols) continue;
      const int b = (nr + 1) * areaCols + (nc + 1);
      if (dist[static_cast<std::size_t>(b)] != UNREACHED || !OpenAt(nr, nc)) continue;
      dist[static_cast<std::size_t>(b)] = dist[static_cast<std::size_t>(a)] + 1;
      entryX[static_cast<std::size_t>(b)] = entryX[static_cast<std::size_t>(a)];
      entryY[static_cast<std::size_t>(b)] = entryY[static_cast<std::size_t>(a)];
      queue.push_back(b);
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int cell = r * cols + c;
      const int color = lv.CellColor[static_cast<std::size_t>(cell)];
      if (color < 0) continue;
      // A cube on the edge of the grid touches the ring and is reachable at once. The neighbour
      // lookup below therefore runs only for inner cubes, whose four neighbours all lie inside the
      // grid.
      bool open = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
      for (int d = 0; d < 4 && !open; ++d) {
        const int n = (r + Reachability::DIR_R[d]) * cols + (c + Reachability::DIR_C[d]);
        open = lv.CellColor[static_cast<std::size_t>(n)] == -1 &&
               dist[static_cast<std::size_t>(AreaIndexOfCell(n))] != UNREACHED;
      }
      if (!open) continue;
      // Accessible means an ant could walk to the cube; available also means that no ant has been
      // sent for it. reachableOfColor counts the accessible ones, reserved cubes included, until
      // they are taken.
      accessible[static_cast<std::size_t>(cell)] = 1;
      ++reachableOfColor[static_cast<std::size_t>(color)];
      MakeAvailable(cell);
    }
  }
}

// Shifts a grid index into the ringed area: with 4 columns, cell 5 is row 1, column 1 and becomes
// 2 * 6 + 2 = 14.
int SettledPlay::AreaIndexOfCell(int cell) const {
  const int cols = level->Cols;
  return (cell / cols + 1) * (cols + 2) + (cell % cols + 1);
}

// Whether an ant can stand there: the ring around the grid, a cell that was empty from the start
// or one whose cube is eaten. Anything beyond the ring is closed, which also keeps the searches
// inside the dist array.
bool SettledPlay::OpenAt(int r, int c) const {
  const PreparedLevel& lv = *level;
  if (r < 0 || r >= lv.Rows || c < 0 || c >= lv.Cols)
    return r >= -1 && r <= lv.Rows && c >= -1 && c <= lv.Cols;
  const auto n = static_cast<std::size_t>(r * lv.Cols + c);
  return lv.CellColor[n] == -1 || eaten[n] != 0;
}

float SettledPlay::SlotCentreX(int slot) {
  return AntBoxSystem::BASE_SLOT_START_X + AntBoxSystem::COL_PITCH * static_cast<float>(slot) +
         AntBoxSystem::BOX_WIDTH / 2.0f;
}

int SettledPlay::FreeSlots() const {
  int free = 0;
  for (const SlotState& slot : slots) free += slot.Active ? 0 : 1;
  return free;
}

// tops counts the boxes a column has already given up, so it is also the index of the box now on
// top. Null once the column is used up.
const PreparedLevel::Box* SettledPlay::TopBox(int column) const {
  const auto& stack = level->Stacks[static_cast<std::size_t>(column)];
  const int top = tops[static_cast<std::size_t>(column)];
  return top < static_cast<int>(stack.size()) ? &stack[static_cast<std::size_t>(top)] : nullptr;
}

const PreparedLevel::Box* SettledPlay::SecondBox(int column) const {
  const auto& stack = level->Stacks[static_cast<std::size_t>(column)];
  const int next = tops[static_cast<std::size_t>(column)] + 1;
  return next < static_cast<int>(stack.size()) ? &stack[static_cast<std::size_t>(next)] : nullptr;
}

// A group moves only as a whole: each of its boxes must be on top of a column at rest, and there
// must be a free slot for each. Three linked boxes with two on top stay put, as do three on top
// with two free slots.
bool SettledPlay::GroupCanMove(int group) const {
  int onTop = 0;
  for (int c = 0; c < Columns(); ++c) {
    const PreparedLevel::Box* top = TopBox(c);
    if (top != nullptr && top->Group == group && frame >= slideEnd[static_cast<std::size_t>(c)]) ++onTop;
  }
  const int members = groupMembers[static_cast<std::size_t>(group)];
  return onTop == members && FreeSlots() >= members;
}

bool SettledPlay::CanTap(int column) const {
  if (state != GameState::Playing || column < 0 || column >= Columns()) return false;
  const PreparedLevel::Box* top = TopBox(column);
  // A column takes no tap while it slides up; the frame equal to slideEnd is the first at which it
  // does.
  if (top == nullptr || frame < slideEnd[static_cast<std::size_t>(column)]) return false;
  if (top->Group > 0) return GroupCanMove(top->Group);
  return FreeSlots() > 0;
}

std::vector<int> SettledPlay::TappableColumns() const {
  std::vector<int> columns;
  for (int c = 0; c < Columns(); ++c)
    if (CanTap(c)) columns.push_back(c);
  return columns;
}

bool SettledPlay::AnyBoxTappable() const {
  for (int c = 0; c < Columns(); ++c)
    if (CanTap(c)) return true;
  return false;
}

// Moves the tapped box, or its whole group, into free slots within the current frame. A refused
// tap changes nothing and returns false.
bool SettledPlay::Tap(int column) {
  if (!CanTap(column)) return false;
  // The columns are collected before any box moves, because raising tops changes what TopBox
  // returns for the group test.
  std::vector<int> moved;
  const PreparedLevel::Box* top = TopBox(column);
  if (top->Group > 0) {
    for (int c = 0; c < Columns(); ++c)
      if (const PreparedLevel::Box* box = TopBox(c); box != nullptr && box->Group == top->Group)
        moved.push_back(c);
    groupMembers[static_cast<std::size_t>(top->Group)] = 0;
  } else {
    moved.push_back(column);
  }
  for (int c : moved) {
    const PreparedLevel::Box& box = *TopBox(c);
    // Takes the lowest free slot. CanTap has already made sure there is one for each moved box, so
    // the search cannot come up empty.
    for (SlotState& slot : slots) {
      if (slot.Active) continue;
      slot.Color = box.Color;
      slot.Count = box.Count;
      // Both the jump and the release clock count from this frame. Releases goes back to 0 so that
      // a reused slot starts its release table from the beginning.
      slot.Since = frame;
      slot.Releases = 0;
      slot.Active = true;
      break;
    }
    ++tops[static_cast<std::size_t>(c)];
    // The column slides up by one row pitch.
    slideEnd[static_cast<std::size_t>(c)] = frame + PlayClocks().slide;
  }
  return true;
}

// Adds the cell at the end of its colour's list and notes the position, so that it can be taken
// out again without a search.
void SettledPlay::MakeAvailable(int cell) {
  std::vector<int>& list =
      availableCells[static_cast<std::size_t>(level->CellColor[static_cast<std::size_t>(cell)])];
  availableAt[static_cast<std::size_t>(cell)] = static_cast<int>(list.size());
  list.push_back(cell);
}

void SettledPlay::MakeUnavailable(int cell) {
  std::vector<int>& list =
      availableCells[static_cast<std::size_t>(level->CellColor[static_cast<std::size_t>(cell)])];
  const int at = availableAt[static_cast<std::size_t>(cell)];
  if (at < 0) return;
  // The last entry fills the gap: removing 7 from {7, 9, 12} leaves {12, 9}, with 12 now noted at
  // position 0.
  list[static_cast<std::size_t>(at)] = list.back();
  availableAt[static_cast<std::size_t>(list.back())] = at;
  list.pop_back();
  // Must come last: when the cell is itself the last entry, the line that moves the back entry has
  // just written its old position again.
  availableAt[static_cast<std::size_t>(cell)] = -1;
}

int SettledPlay::NearestAvailable(int color, float fromX, float fromY) const {
  // Play walks every cube of the colour in creation order and keeps a strictly
  // nearer one; among the cubes in reach that is the nearest, ties going to
  // the lowest cell (cubes are created row by row).
  int best = -1;
  float bestDistance = 0.0f;
  for (int cell : availableCells[static_cast<std::size_t>(color)]) {
    const auto k = static_cast<std::size_t>(cell);
    const float dx = level->CellX[k] - fromX;
    const float dy = level->CellY[k] - fromY;
    const float distance = dx * dx + dy * dy;
    // Removals leave the list out of cell order, so a tie is settled by comparing cell numbers,
    // not by which came first. Squared distances are enough for the comparison.
    if (best >= 0 && (distance > bestDistance || (distance == bestDistance && cell > best))) continue;
    best = cell;
    bestDistance = distance;
  }
  return best;
}

int SettledPlay::WalkFrames(float length, float speed) {
  // Each step moves speed * dt; an ant within the arrival distance of a
  // waypoint spends one more step arriving on it.
  const float step = speed * FRAME_DT;
  const float far = length - Ant::ARRIVAL_THRESHOLD;
  // With far = 10 and a step of 4 an ant needs 3 steps to get within the threshold and 1 to
  // arrive, 4 in all. A length already under the threshold costs just the arriving step.
  return (far >= 0.0f ? static_cast<int>(std::floor(far / step)) + 1 : 0) + 1;
}

// Sends an ant from slot i to the cube and works out its whole trip at once: the frame it takes
// the cube and the frame it is gone. The route is the one open now; cells opened while it walks do
// not change its times.
void SettledPlay::Release(int i, int cell) {
  const PreparedLevel& lv = *level;
  const auto k = static_cast<std::size_t>(cell);
  // Reserved and taken off the list straight away, so that no other slot sends an ant for the same
  // cube.
  reserved[k] = 1;
  MakeUnavailable(cell);

  // The sideways offset is drawn before the idle time. Swapping the two draws would change every
  // play of a given seed.
  const float x = SlotCentreX(i) + (random.Value() - 0.5f) * SPAWN_JITTER;
  const float y = AntBoxSystem::SLOT_ROW_Y;
  const float idle = Ant::IDLE_TIME + random.Value() * Ant::IDLE_JITTER;
  // The ant is first moved in the frame it leaves the slot.
  int at = frame + FramesToReach(idle) - 1;

  // Up to the walking line below the picture, round the hole when it is in the way.
  if (std::fabs(x - lv.HoleX) < Ant::HOLE_AVOID_RADIUS && lv.HoleY < y) {
    const float r = Ant::HOLE_AVOID_RADIUS;
    // y grows downwards. The five legs go up to the hole's lower edge, left to its side, up past
    // it, back to the starting x and on to the walking line. With r = 20, an ant 5 right of the
    // hole walks 25 out, 40 up and 25 back.
    at += WalkFrames(y - (lv.HoleY + r), Ant::ANT_SPEED) +
          WalkFrames(std::fabs(x - (lv.HoleX - r)), Ant::ANT_SPEED) + WalkFrames(2.0f * r, Ant::ANT_SPEED) +
          WalkFrames(std::fabs(x - (lv.HoleX - r)), Ant::ANT_SPEED) +
          WalkFrames(std::fabs(lv.HoleY - r - lv.CakeLine), Ant::ANT_SPEED);
  } else {
    at += WalkFrames(y - lv.CakeLine, Ant::ANT_SPEED);
  }

  // In along the shortest route to an open side of the cube.
  const int cols = lv.Cols;
  const int r0 = cell / cols;
  const int c0 = cell % cols;
  int bestArea = -1;
  for (int d = 0; d < 4; ++d) {
    const int nr = r0 + Reachability::DIR_R[d];
    const int nc = c0 + Reachability::DIR_C[d];
    const int a = (nr + 1) * (cols + 2) + (nc + 1);
    if (!OpenAt(nr, nc)) continue;
    if (dist[static_cast<std::size_t>(a)] == UNREACHED) continue;
    // The strict comparison keeps the first direction among sides equally far from the outside.
    if (bestArea < 0 || dist[static_cast<std::size_t>(a)] < dist[static_cast<std::size_t>(bestArea)])
      bestArea = a;
  }
  int steps = 0;
  // Used when no open side with a known route is found: the ant is then taken to come from one
  // cell straight below the cube.
  float ex = lv.CellX[k];
  float ey = lv.CellY[k] + lv.CellSize;
  if (bestArea >= 0) {
    steps = dist[static_cast<std::size_t>(bestArea)];
    ex = entryX[static_cast<std::size_t>(bestArea)];
    ey = entryY[static_cast<std::size_t>(bestArea)];
  }
  // The path runs from the entry cell to the last open cell, then half a cell to the cube's side,
  // less the standoff. Three steps with cells of 10 and a standoff of 6 give 30 + 5 - 6 = 29.
  const float inside =
      std::max(0.0f, static_cast<float>(steps) * lv.CellSize + (steps == 0 ? 0.0f : lv.CellSize * 0.5f) -
                         CakeSystem::APPROACH_STANDOFF * lv.CubeSize);
  // Each straight leg is rounded to whole frames by itself, because the ant spends an arriving
  // step at every waypoint.
  at +=
      WalkFrames(std::fabs(x - ex), Ant::ANT_SPEED) + WalkFrames(std::fabs(lv.CakeLine - ey), Ant::ANT_SPEED);
  if (steps > 0)
    at += WalkFrames(inside, Ant::ANT_SPEED) + (steps > 1 ? 1 : 0);
  else
    at += WalkFrames(CakeSystem::APPROACH_STANDOFF * lv.CubeSize, Ant::ANT_SPEED);
  const int take = at + FramesToReach(Ant::TAKE_TIME);

  // Out the same way and down to the hole, slower with the cube.
  const float outside = static_cast<float>(steps) * lv.CellSize + std::fabs(lv.CakeLine - ey);
  const float toHole = std::hypot(ex - lv.HoleX, lv.CakeLine - lv.HoleY);
  const int gone =
      take + WalkFrames(outside, Ant::ANT_RETURN_SPEED) + WalkFrames(toHole, Ant::ANT_RETURN_SPEED) + 1;
  ants.push_back({cell, take, gone});
  // Keeps nextAntFrame at the earliest ant event. StepToNextEvent jumps to it, so a later value
  // would skip this ant's take.
  nextAntFrame = std::min(nextAntFrame, take);
}

// The frame of the slot's next try. Past the end of the table it is the largest int, which never
// wins the minimum in StepToNextEvent.
int SettledPlay::NextRelease(const SlotState& slot) {
  const std::vector<int>& release = PlayClocks().release;
  const std::size_t n = static_cast<std::size_t>(slot.Releases);
  return n < release.size() ? slot.Since + release[n] : std::numeric_limits<int>::max();
}

void SettledPlay::TryRelease(int i) {
  SlotState& slot = slots[static_cast<std::size_t>(i)];
  // The interval is spent whether or not an ant can leave.
  ++slot.Releases;
  const int cell = NearestAvailable(slot.Color, SlotCentreX(i), AntBoxSystem::SLOT_ROW_Y);
  if (cell < 0) return;
  Release(i, cell);
  // The slot becomes free in the very frame its last ant leaves, not when that ant is done. While
  // its colour has nothing in reach, the box goes on holding the slot.
  slot.Count -= 1;
  slot.Active = slot.Count > 0;
}

// Repairs the route distances after a cell has become empty, without searching the whole area
// again. Cells only ever open, so distances only shrink, and it is enough to spread improvements
// outwards from this cell.
void SettledPlay::OpenCell(int cell) {
  const PreparedLevel& lv = *level;
  const int cols = lv.Cols;
  const int areaCols = cols + 2;
  const int a = AreaIndexOfCell(cell);
  int best = UNREACHED;
  int from = -1;
  const int r0 = cell / cols;
  const int c0 = cell % cols;
  for (int d = 0; d < 4; ++d) {
    const int nr = r0 + Reachability::DIR_R[d];
    const int nc = c0 + Reachability::DIR_C[d];
    if (!OpenAt(nr, nc)) continue;
    const int b = (nr + 1) * areaCols + (nc + 1);
    if (dist[static_cast<std::size_t>(b)] < best) {
      best = dist[static_cast<std::size_t>(b)];
      from = b;
    }
  }
  // The cell stays UNREACHED but counts as open, so when a neighbour is connected later the spread
  // below runs on into the pocket.
  if (from < 0 || best == UNREACHED) return;  // an enclosed pocket for now
  dist[static_cast<std::size_t>(a)] = best + 1;
  entryX[static_cast<std::size_t>(a)] = entryX[static_cast<std::size_t>(from)];
  entryY[static_cast<std::size_t>(a)] = entryY[static_cast<std::size_t>(from)];
  queue.clear();
  queue.push_back(a);
  const auto markNeighbours = [&](int r, int c) {
    // The cubes next to a cell that has just been reached can be walked to.
    for (int d = 0; d < 4; ++d) {
      const int nr = r + Reachability::DIR_R[d];
      const int nc = c + Reachability::DIR_C[d];
      if (nr < 0 || nr >= lv.Rows || nc < 0 || nc >= cols) continue;
      const auto n = static_cast<std::size_t>(nr * cols + nc);
      const int color = lv.CellColor[n];
      // Water and empty cells are negative and fall out here. Skipping cubes already marked keeps
      // each one counted once in reachableOfColor and listed once.
      if (color < 0 || eaten[n] != 0 || accessible[n] != 0) continue;
      accessible[n] = 1;
      ++reachableOfColor[static_cast<std::size_t>(color)];
      if (reserved[n] == 0) MakeAvailable(static_cast<int>(n));
    }
  };
  markNeighbours(r0, c0);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int u = queue[head];
    const int r = u / areaCols - 1;
    const int c = u % areaCols - 1;
    for (int d = 0; d < 4; ++d) {
      const int nr = r + Reachability::DIR_R[d];
      const int nc = c + Reachability::DIR_C[d];
      if (!OpenAt(nr, nc)) continue;
      const int b = (nr + 1) * areaCols + (nc + 1);
      const int wanted = dist[static_cast<std::size_t>(u)] + 1;
      // Goes on only where the new way is shorter: beside a cell now at 4, a neighbour at 9 drops
      // to 5, while one at 5 or less stops the spread. UNREACHED always passes as longer.
      if (dist[static_cast<std::size_t>(b)] <= wanted) continue;
      const bool newlyReached = dist[static_cast<std::size_t>(b)] == UNREACHED;
      dist[static_cast<std::size_t>(b)] = wanted;
      entryX[static_cast<std::size_t>(b)] = entryX[static_cast<std::size_t>(u)];
      entryY[static_cast<std::size_t>(b)] = entryY[static_cast<std::size_t>(u)];
      queue.push_back(b);
      // Only a first visit can bring new cubes into reach. A cell that merely got a shorter route
      // had its neighbours marked when it was first reached.
      if (newlyReached && nr >= 0 && nr < lv.Rows && nc >= 0 && nc < cols) markNeighbours(nr, nc);
    }
  }
}

// The cube is already off the available list since Release, so only the counts and the cell itself
// change here.
void SettledPlay::TakeCube(int cell) {
  const auto k = static_cast<std::size_t>(cell);
  const int color = level->CellColor[k];
  reserved[k] = 0;
  // Must be set before OpenCell, because OpenAt reads it to let routes through this cell.
  eaten[k] = 1;
  --remainingCubes;
  if (accessible[k] != 0) --reachableOfColor[static_cast<std::size_t>(color)];
  OpenCell(cell);
}

// At rest means no ant out, no box in the air and no column sliding. A landed box still holding
// ants does not prevent it, so a tap can fall between two releases.
bool SettledPlay::Settled() const {
  if (!ants.empty()) return false;
  for (const SlotState& slot : slots)
    if (slot.Active && frame < slot.Since + PlayClocks().jump) return false;
  for (int end : slideEnd)
    if (frame < end) return false;
  return true;
}

void SettledPlay::CheckWinLose() {
  if (state != GameState::Playing) return;
  const bool antsAlive = !ants.empty();
  // Tested before the losses: when the last ant leaves with every cube eaten, the play is won even
  // if no ants are left in the boxes.
  if (remainingCubes == 0 && !antsAlive) {
    state = GameState::Won;
    return;
  }
  if (antsAlive) return;  // every loss rule waits for the ants out there
  bool anyOccupied = false;
  bool allOccupied = true;
  bool anyOccupiedAvailable = false;
  std::int64_t antsLeft = 0;
  for (const SlotState& slot : slots) {
    // No loss is declared while a box is still jumping; its landing is an event of its own, so the
    // question is asked again then.
    if (slot.Active && frame < slot.Since + PlayClocks().jump) return;
    if (!slot.Active) {
      allOccupied = false;
      continue;
    }
    anyOccupied = true;
    antsLeft += slot.Count;
    if (!availableCells[static_cast<std::size_t>(slot.Color)].empty()) anyOccupiedAvailable = true;
  }
  bool boxesLeft = false;
  bool sliding = false;
  for (int c = 0; c < Columns(); ++c) {
    const auto& stack = level->Stacks[static_cast<std::size_t>(c)];
    for (std::size_t b = static_cast<std::size_t>(tops[static_cast<std::size_t>(c)]); b < stack.size(); ++b) {
      antsLeft += stack[b].Count;
      boxesLeft = true;
    }
    sliding = sliding || frame < slideEnd[static_cast<std::size_t>(c)];
  }
  const bool tappable = AnyBoxTappable();
  // Cubes are left at this point. The play is lost when no ants remain in slots or columns, when
  // full slots have nothing in reach, when the slots are empty and no remaining box can move, or
  // when nothing can be released, slide or be tapped.
  if (antsLeft == 0 || (allOccupied && !anyOccupiedAvailable) || (!anyOccupied && boxesLeft && !tappable) ||
      (!anyOccupiedAvailable && !sliding && !tappable))
    state = GameState::Lost;
}

void SettledPlay::StepToNextEvent() {
  // Frames where no slot tries a release, no ant takes a cube or leaves, no
  // box lands, no column comes to rest and auto-play tries no tap change
  // nothing in play: the next frame where one of them happens is run.
  const Clocks& clocks = PlayClocks();
  int next = nextAntFrame;
  if (tapIndex < clocks.tapAt.size()) next = std::min(next, clocks.tapAt[tapIndex]);
  for (const SlotState& slot : slots) {
    if (!slot.Active) continue;
    next = std::min(next, NextRelease(slot));
    // Only a landing still to come counts; one in the past would pull the minimum behind the
    // current frame.
    if (slot.Since + clocks.jump > frame) next = std::min(next, slot.Since + clocks.jump);
  }
  for (int end : slideEnd)
    if (end > frame) next = std::min(next, end);
  // Always moves at least one frame on, so the loop in AdvanceToTap cannot stand still.
  frame = std::max(next, frame + 1);

  // Slots act in index order, so when two of them try in the same frame the lower one picks its
  // cube and draws its random numbers first.
  for (int i = 0; i < SLOTS; ++i) {
    const SlotState& slot = slots[static_cast<std::size_t>(i)];
    // Testing for equality is enough because next is never later than any active slot's release
    // frame.
    if (slot.Active && NextRelease(slot) == frame) TryRelease(i);
  }
  // Ants: cubes taken this frame open their cells for the next one.
  if (frame >= nextAntFrame) {
    // Built up afresh from the ants that stay, as the old value has just been used up.
    nextAntFrame = std::numeric_limits<int>::max();
    // Runs backwards so that erasing an ant shifts only entries already handled.
    for (std::size_t i = ants.size(); i-- > 0;) {
      if (ants[i].TakeFrame == frame) TakeCube(ants[i].Cell);
      if (ants[i].GoneFrame <= frame) {
        ants.erase(ants.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      // An ant has two events, the take and then the leaving: with 120 and 180, frame 120 takes
      // the cube and 180 becomes its next event.
      nextAntFrame =
          std::min(nextAntFrame, ants[i].TakeFrame > frame ? ants[i].TakeFrame : ants[i].GoneFrame);
    }
  }
  CheckWinLose();
}

// Returns either with the play over or, still Playing, on a tap frame where at least one column
// can be tapped. It steps before it checks, so calling it again without a tap also moves the play
// on.
void SettledPlay::AdvanceToTap() {
  const std::vector<int>& tapAt = PlayClocks().tapAt;
  while (state == GameState::Playing) {
    StepToNextEvent();
    if (state != GameState::Playing) return;
    while (tapIndex < tapAt.size() && tapAt[tapIndex] < frame) ++tapIndex;
    if (tapIndex < tapAt.size() && tapAt[tapIndex] == frame) {
      // The try is spent whether or not the play is at rest. If it is not, the next chance comes
      // one tap interval later, not at the moment things settle.
      ++tapIndex;
      if (Settled() && AnyBoxTappable()) return;
    }
    if (frame > FRAME_LIMIT) state = GameState::Lost;
  }
}

}  // namespace cakeants
