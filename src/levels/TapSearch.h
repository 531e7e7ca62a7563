// The tap search behind LevelAutoTester::Test and PathCounter::Count, built
// for speed: cells are bits (bottom row first, so a rising bit scan is the
// eating order), the reachable set grows from the cells that opened and is
// rolled back from a log on backtracking, positions whose subtree has been
// searched are remembered (PositionMemo) so the same position reached by
// another order of taps adds its counts instead of being searched again, and
// the search keeps its nodes on an explicit stack (no recursion; nothing is
// allocated per node, the memo grows by doubling). The occupied cells' share of a position's hash
// follows each eaten or restored cube, and every colour keeps a summary of
// the words where it may have an accessible cube, so a node costs what its
// move changes rather than the picture's size.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "levels/PositionMemo.h"
#include "model/LevelDef.h"

namespace cakeants {

class TapSearch {
 public:
  // How the reachable and accessible sets follow the eaten cubes. Small
  // pictures (padding included, at most SMALL_WORDS words) recompute both
  // word by word and save them per node; larger ones grow them cell by cell
  // and roll back logs. Auto picks by size; tests force each to compare them.
  enum class Tracking { Auto, Words, Cells };
  static constexpr std::size_t SMALL_WORDS = 4;
  // Heap the remembered positions of one run take at most by default; once
  // full, further positions are searched as usual.
  static constexpr std::size_t MEMO_BYTES = std::size_t{8} << 20;

  // Cells of `grid` beyond `cols` are ignored and missing ones read as empty.
  // Boxes with a count below 1 or an empty colour are left out.
  // memoBytes bounds the remembered positions (0: none; tests compare).
  TapSearch(const Grid& grid, int rows, int cols, const std::vector<AntStack>& stacks,
            Tracking tracking = Tracking::Auto, std::size_t memoBytes = MEMO_BYTES);

  // Searches from the start position in ascending stack order until the first
  // completing sequence (stopAtFirst) or every one of them, visiting at most
  // nodeCap nodes. May be called again; each run starts afresh. A set
  // `cancel` flag (looked at every few hundred nodes) ends the run early with
  // Cancelled() true and the other answers meaningless.
  void Run(bool stopAtFirst, int nodeCap, const std::atomic<bool>* cancel = nullptr);
  bool Cancelled() const { return cancelled; }

  int TotalCubes() const { return totalCubes; }
  bool Capped() const { return capped; }
  int PathsFound() const { return pathsFound; }
  int Explored() const { return explored; }
  // The first completing sequence of the last run, one stack index per move.
  const std::optional<std::vector<int>>& FirstPath() const { return firstPath; }
  // The moves of a tap sequence from the start position as labels: "C2:red"
  // for a box, "G3[C1:red+C4:blue]" for a group.
  std::vector<std::string> Labels(const std::vector<int>& path) const;

 private:
  struct Box {
    int color = 0;
    int count = 0;
    int group = 0;      // the level's group number, below 1 for none
    int groupIdx = -1;  // index into groups, -1 for none
  };
  struct Member {
    int stack = 0;
    int box = 0;
  };
  struct Slot {
    int color = 0;
    int antsLeft = 0;
  };
  struct Eaten {
    int cell = 0;
    int color = 0;
  };
  static constexpr int SLOTS = 5;
  struct Frame {
    int next = 0;  // next stack to try
    int cubesEaten = 0;
    int moved = -1;  // stack of the move searched below this node, -1 none
    int movedGroup = -1;
    std::uint32_t eatenMark = 0;
    std::uint32_t reachMark = 0;
    std::uint32_t accMark = 0;
    int slotCount = 0;
    Slot slots[SLOTS] = {};
    int memo = -1;  // this position's entry in the memo, -1 none
    int exploredBefore = 0;
    int pathsBefore = 0;
  };

  static bool Has(const std::vector<std::uint64_t>& bits, int cell) {
    return (bits[static_cast<std::size_t>(cell >> 6)] >> (cell & 63)) & 1u;
  }
  static void Set(std::vector<std::uint64_t>& bits, int cell) {
    bits[static_cast<std::size_t>(cell >> 6)] |= std::uint64_t{1} << (cell & 63);
  }
  static void Clear(std::vector<std::uint64_t>& bits, int cell) {
    bits[static_cast<std::size_t>(cell >> 6)] &= ~(std::uint64_t{1} << (cell & 63));
  }
  // Row 0 of the picture is the highest bit row, so rising bits run from the
  // bottom row up and left to right within a row.
  int Bit(int r, int c) const { return (rows - r) * stride + c; }
  void Reset();
  void Open(int cell);
  int EatLoop(int firstNew);
  bool CanEatAny(std::size_t from) const;
  void Dilate(const std::uint64_t* x, std::uint64_t* out) const;
  void GrowWords(std::size_t passStart, std::uint64_t* fresh);
  bool CanEatAnyWords(const std::uint64_t* fresh) const;
  void Undo(const Frame& frame);
  bool Enter(int cubesEaten);
  std::uint64_t PositionKey();
  // The occupied cells' share of the hash: one mixed value per occupied bit,
  // combined so that a bit can be added or taken out on its own.
  static std::uint64_t CellHash(int cell) {
    std::uint64_t z = static_cast<std::uint64_t>(cell) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  void Flip(int cell) { occHash ^= CellHash(cell); }
  // Marks word `w` of colour `color` as possibly holding an accessible cube.
  void MarkEatable(int color, std::size_t w) {
    eatable[static_cast<std::size_t>(color) * summaryWords + (w >> 6)] |= std::uint64_t{1} << (w & 63);
  }

  int rows = 0;
  int cols = 0;
  int cells = 0;
  int stride = 0;  // bits per row, padding included
  std::size_t words = 0;
  int totalCubes = 0;
  std::vector<std::string> colorNames;
  std::vector<std::vector<Box>> stacks;
  std::vector<std::vector<Member>> groups;  // members stack by stack, in box order

  // The start position.
  std::vector<std::uint64_t> startOcc;
  std::vector<std::uint64_t> startColorBits;  // colour c's cubes at [c * words, (c + 1) * words)
  std::vector<int> bitColor;                  // colour id of the cube a bit starts with, -1 for none
  std::vector<std::uint64_t> startReach;
  std::vector<std::uint64_t> startAcc;
  std::uint64_t startOccHash = 0;
  std::vector<std::uint64_t> startEatable;

  // Working state of a run.
  std::vector<std::uint64_t> occ;        // cube or water
  std::vector<std::uint64_t> colorBits;  // cubes not yet eaten, per colour
  std::vector<std::uint64_t> reach;      // open cells connected to the ring
  std::vector<std::uint64_t> acc;        // ring cells and neighbours of reach
  std::uint64_t occHash = 0;             // CellHash of every occupied bit, combined
  // Per colour, one bit per word of the picture: set where the word may hold
  // an accessible cube of the colour (cell tracking only; a set bit over an
  // empty word is cleared when the eat loop finds it so).
  std::size_t summaryWords = 0;
  std::vector<std::uint64_t> eatable;
  std::vector<int> stackIdx;
  int slotCount = 0;
  Slot slots[SLOTS] = {};
  // Logs of what changed along the current line of play, rolled back on
  // backtracking. A cell joins reach and acc at most once along a line, so
  // the two logs and the flood queue are sized once to the bit count and
  // written without checks.
  std::vector<Eaten> eatenLog;
  std::vector<int> reachLog;
  std::vector<int> accLog;
  std::vector<int> queue;
  std::size_t reachTop = 0;
  std::size_t accTop = 0;
  // Word-by-word tracking: reach and acc saved per frame.
  bool words4 = false;
  std::vector<std::uint64_t> saved;
  std::vector<Frame> frames;
  std::vector<int> colPath;

  // The memo: a position is the cells still occupied (occ), then the slots
  // in order and every stack's next box in tailWords words (built in `key`).
  std::size_t tailWords = 0;
  std::vector<std::uint64_t> key;
  PositionMemo positions;
  int visited = 0;  // nodes searched for real, for the cancel check

  bool stopAtFirst = true;
  int nodeCap = 0;
  bool capped = false;
  bool cancelled = false;
  const std::atomic<bool>* cancelFlag = nullptr;
  int pathsFound = 0;
  int explored = 0;
  std::optional<std::vector<int>> firstPath;
};

}  // namespace cakeants
