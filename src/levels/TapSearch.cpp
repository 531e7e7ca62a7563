#include "levels/TapSearch.h"

#include <algorithm>
#include <bit>
#include <map>
#include <unordered_map>

#include "levels/Reachability.h"

namespace cakeants {
namespace {

const std::string& CellAt(const Grid& grid, int r, int c) {
  static const std::string empty;
  const auto& row = grid[static_cast<std::size_t>(r)];
  return static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : empty;
}

}  // namespace

TapSearch::TapSearch(const Grid& grid, int rowCount, int colCount, const std::vector<AntStack>& levelStacks,
                     Tracking tracking, std::size_t memoBytes)
    : rows(rowCount > 0 && colCount > 0 ? rowCount : 0), cols(rows > 0 ? colCount : 0) {
  cells = rows * cols;
  // A padding column to the right of every row and a padding row below and
  // above the picture: they are always occupied, so the flood fill needs no
  // bounds checks (a left step from column 0 lands in the padding column).
  stride = cols + 1;
  words = (static_cast<std::size_t>((rows + 2) * stride) + 63) / 64;
  words4 = tracking == Tracking::Words || (tracking == Tracking::Auto && words <= SMALL_WORDS);
  if (words4 && words > SMALL_WORDS) words4 = false;  // too large to be tracked by words
  if (words4) words = SMALL_WORDS;

  // Colours get ids in order of first appearance, the grid's before the boxes'.
  std::unordered_map<std::string, int> ids;
  const auto idOf = [&](const std::string& key) {
    auto [it, added] = ids.try_emplace(key, static_cast<int>(colorNames.size()));
    if (added) colorNames.push_back(key);
    return it->second;
  };
  std::vector<int> cellColor(static_cast<std::size_t>(cells), -1);
  std::vector<char> blocked(static_cast<std::size_t>(cells), 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::string& key = CellAt(grid, r, c);
      if (key.empty()) continue;
      blocked[static_cast<std::size_t>(r * cols + c)] = 1;
      if (IsWaterCell(key)) continue;
      cellColor[static_cast<std::size_t>(r * cols + c)] = idOf(key);
      ++totalCubes;
    }

  std::map<int, int> groupIdx;
  for (const AntStack& stack : levelStacks) {
    std::vector<Box>& boxes = stacks.emplace_back();
    for (const AntBox& box : stack) {
      if (box.Count < 1 || box.Color.empty()) continue;
      boxes.push_back(Box{idOf(box.Color), box.Count, box.Group, -1});
    }
  }
  for (std::size_t s = 0; s < stacks.size(); ++s)
    for (std::size_t b = 0; b < stacks[s].size(); ++b) {
      Box& box = stacks[s][b];
      if (box.group < 1) continue;
      auto [it, added] = groupIdx.try_emplace(box.group, static_cast<int>(groups.size()));
      if (added) groups.emplace_back();
      box.groupIdx = it->second;
      groups[static_cast<std::size_t>(it->second)].push_back(
          Member{static_cast<int>(s), static_cast<int>(b)});
    }

  startOcc.assign(words, ~std::uint64_t{0});
  startColorBits.assign(words * colorNames.size(), 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int bit = Bit(r, c);
      Clear(startOcc, bit);
      if (blocked[static_cast<std::size_t>(r * cols + c)] != 0) Set(startOcc, bit);
      const int color = cellColor[static_cast<std::size_t>(r * cols + c)];
      if (color >= 0)
        startColorBits[static_cast<std::size_t>(color) * words + static_cast<std::size_t>(bit >> 6)] |=
            std::uint64_t{1} << (bit & 63);
    }

  // The start's reachable set and accessible cells; every run begins there.
  std::vector<char> reached;
  Reachability::FastReachable(blocked, rows, cols, reached, queue);
  startReach.assign(words, 0);
  startAcc.assign(words, 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int bit = Bit(r, c);
      if (reached[static_cast<std::size_t>(r * cols + c)] != 0) Set(startReach, bit);
      if (Reachability::FastAccessible(r, c, rows, cols, reached)) Set(startAcc, bit);
    }

  std::size_t boxCount = 0;
  for (const std::vector<Box>& stack : stacks) boxCount += stack.size();
  bitColor.assign(words * 64, -1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      bitColor[static_cast<std::size_t>(Bit(r, c))] = cellColor[static_cast<std::size_t>(r * cols + c)];
  reachLog.assign(words * 64, 0);
  accLog.assign(words * 64, 0);
  queue.assign(words * 64, 0);
  eatenLog.reserve(static_cast<std::size_t>(totalCubes));
  // A box leaves its slot only once its ants have eaten, so a line of play
  // holds at most one move per cube plus the five boxes still waiting.
  frames.reserve(std::min(boxCount, static_cast<std::size_t>(totalCubes) + SLOTS) + 1);

  for (std::size_t w = 0; w < words; ++w)
    for (std::uint64_t m = startOcc[w]; m != 0; m &= m - 1)
      startOccHash ^= CellHash(static_cast<int>(w * 64) + std::countr_zero(m));
  if (!words4) {
    summaryWords = (words + 63) / 64;
    startEatable.assign(summaryWords * colorNames.size(), 0);
    for (std::size_t color = 0; color < colorNames.size(); ++color)
      for (std::size_t w = 0; w < words; ++w)
        if ((startColorBits[color * words + w] & startAcc[w]) != 0)
          startEatable[color * summaryWords + (w >> 6)] |= std::uint64_t{1} << (w & 63);
  }

  // Occupied cells, then the slot count, each slot's colour and ants and each
  // stack's next box as 32-bit values, two to a word.
  tailWords = (1 + 2 * SLOTS + stacks.size() + 1) / 2;
  key.assign(tailWords, 0);
  positions.Configure(words, tailWords, memoBytes);
}

void TapSearch::Reset() {
  occ = startOcc;
  colorBits = startColorBits;
  reach = startReach;
  acc = startAcc;
  occHash = startOccHash;
  eatable = startEatable;
  reachTop = 0;
  accTop = 0;
  eatenLog.clear();
  frames.clear();
  colPath.clear();
  stackIdx.assign(stacks.size(), 0);
  slotCount = 0;
  capped = false;
  cancelled = false;
  pathsFound = 0;
  explored = 0;
  visited = 0;
  firstPath.reset();
  positions.Clear();
}

// Fills `key` with the slots and stacks of the current position and returns
// the position's hash.
std::uint64_t TapSearch::PositionKey() {
  std::uint64_t* k = key.data();
  std::size_t at = 0;
  std::uint64_t half = 0;
  bool high = false;
  const auto put = [&](int value) {
    const std::uint64_t v = static_cast<std::uint32_t>(value);
    if (high) {
      k[at++] = half | v << 32;
    } else {
      half = v;
    }
    high = !high;
  };
  put(slotCount);
  for (int s = 0; s < SLOTS; ++s) {
    put(s < slotCount ? slots[s].color : 0);
    put(s < slotCount ? slots[s].antsLeft : 0);
  }
  for (const int next : stackIdx) put(next);
  if (high) k[at++] = half;
  std::uint64_t h = occHash;
  for (std::size_t w = 0; w < tailWords; ++w) {
    h = (h ^ k[w]) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return h;
}

// A cell has just opened next to the reachable set (or on the ring): it and
// every open cell connected to it join the set, and their neighbours become
// accessible.
void TapSearch::Open(int cell) {
  std::uint64_t* const o = occ.data();
  std::uint64_t* const r = reach.data();
  std::uint64_t* const a = acc.data();
  int* const q = queue.data();
  int* const rl = reachLog.data();
  int* const al = accLog.data();
  const auto bit = [](int k) { return std::uint64_t{1} << (k & 63); };
  const auto word = [](int k) { return static_cast<std::size_t>(k >> 6); };
  if (r[word(cell)] & bit(cell)) return;
  std::size_t rt = reachTop;
  std::size_t at = accTop;
  r[word(cell)] |= bit(cell);
  rl[rt++] = cell;
  std::size_t tail = 0;
  q[tail++] = cell;
  for (std::size_t head = 0; head < tail; ++head) {
    const int k = q[head];
    const int next[4] = {k + 1, k - 1, k - stride, k + stride};
    for (const int nb : next) {
      const std::size_t w = word(nb);
      const std::uint64_t m = bit(nb);
      if (!(a[w] & m)) {
        a[w] |= m;
        al[at++] = nb;
        const int color = bitColor[static_cast<std::size_t>(nb)];
        if (color >= 0 && (o[w] & m)) MarkEatable(color, w);
      }
      if ((o[w] | r[w]) & m) continue;
      r[w] |= m;
      rl[rt++] = nb;
      q[tail++] = nb;
    }
  }
  reachTop = rt;
  accTop = at;
}

// Slots from firstNew on came with the move. Every older slot that still has
// ants found no accessible cube of its colour at the end of the last eat
// loop, and a slot left with ants after a pass has eaten every accessible cube
// of its colour: so the first pass needs only the new slots, and a further
// pass can eat only where a cube became accessible, which is checked first.
int TapSearch::EatLoop(int firstNew) {
  const std::size_t start = eatenLog.size();
  for (int from = firstNew;; from = 0) {
    // Every take of a pass is judged by the reachable set at its start.
    const std::size_t passStart = eatenLog.size();
    for (int s = from; s < slotCount; ++s) {
      Slot& slot = slots[s];
      const int n = slot.antsLeft;
      if (n <= 0) continue;
      int taken = 0;
      std::uint64_t* bits = colorBits.data() + static_cast<std::size_t>(slot.color) * words;
      const auto take = [&](std::size_t w) {
        std::uint64_t m = bits[w] & acc[w];
        while (m != 0 && taken < n) {
          const int bit = std::countr_zero(m);
          m &= m - 1;
          const std::uint64_t mask = ~(std::uint64_t{1} << bit);
          bits[w] &= mask;
          occ[w] &= mask;
          const int cell = static_cast<int>(w) * 64 + bit;
          Flip(cell);
          eatenLog.push_back(Eaten{cell, slot.color});
          ++taken;
        }
        return m;
      };
      if (words4) {
        for (std::size_t w = 0; w < words && taken < n; ++w) take(w);
      } else {
        // Only the words the colour's summary marks, lowest first; a marked
        // word found empty (or emptied) loses its mark.
        std::uint64_t* summary = eatable.data() + static_cast<std::size_t>(slot.color) * summaryWords;
        for (std::size_t sw = 0; sw < summaryWords && taken < n; ++sw)
          for (std::uint64_t marks = summary[sw]; marks != 0 && taken < n; marks &= marks - 1) {
            const std::size_t w = sw * 64 + static_cast<std::size_t>(std::countr_zero(marks));
            if (take(w) == 0 && (bits[w] & acc[w]) == 0) summary[sw] &= ~(std::uint64_t{1} << (w & 63));
          }
      }
      slot.antsLeft = n - taken;
    }
    if (eatenLog.size() == passStart) break;
    if (words4) {
      std::uint64_t fresh[SMALL_WORDS];
      GrowWords(passStart, fresh);
      if (!CanEatAnyWords(fresh)) break;
      continue;
    }
    const std::size_t accBefore = accTop;
    for (std::size_t i = passStart; i < eatenLog.size(); ++i) Open(eatenLog[i].cell);
    if (!CanEatAny(accBefore)) break;
  }
  int kept = 0;
  for (int s = 0; s < slotCount; ++s)
    if (slots[s].antsLeft > 0) slots[kept++] = slots[s];
  slotCount = kept;
  return static_cast<int>(eatenLog.size() - start);
}

// Whether a cell that became accessible since accLog[from] holds a cube of
// the colour of a slot with ants left.
bool TapSearch::CanEatAny(std::size_t from) const {
  std::uint64_t wanted = 0;
  for (int s = 0; s < slotCount; ++s) {
    if (slots[s].antsLeft <= 0) continue;
    if (slots[s].color >= 64) return true;  // beyond the mask: just try
    wanted |= std::uint64_t{1} << slots[s].color;
  }
  if (wanted == 0) return false;
  for (std::size_t i = from; i < accTop; ++i) {
    const int cell = accLog[i];
    if (!Has(occ, cell)) continue;
    const int color = bitColor[static_cast<std::size_t>(cell)];
    if (color >= 0 && ((wanted >> color) & 1u) != 0) return true;
  }
  return false;
}

// x dilated by one step right, left, down and up (bits past either end read 0).
void TapSearch::Dilate(const std::uint64_t* x, std::uint64_t* out) const {
  constexpr int W = static_cast<int>(SMALL_WORDS);
  const int q = stride >> 6;
  const int r = stride & 63;
  const auto at = [&](int w) { return w >= 0 && w < W ? x[w] : std::uint64_t{0}; };
  for (int w = 0; w < W; ++w) {
    // Bit k gets bit k - 1 (its left neighbour) and bit k + 1 (its right one).
    std::uint64_t d = x[w] << 1 | at(w - 1) >> 63;
    d |= x[w] >> 1 | at(w + 1) << 63;
    // Bit k gets bit k - stride (one row down) and bit k + stride (one row up).
    std::uint64_t up = at(w - q) << r;
    std::uint64_t down = at(w + q) >> r;
    if (r != 0) {
      up |= at(w - q - 1) >> (64 - r);
      down |= at(w + q + 1) << (64 - r);
    }
    out[w] = d | up | down;
  }
}

// The cells eaten in this pass join the reachable set, which then floods
// through open cells; the neighbours of the reachable set are accessible.
// `fresh` receives the cubes and water cells that became accessible.
void TapSearch::GrowWords(std::size_t passStart, std::uint64_t* fresh) {
  std::uint64_t* const o = occ.data();
  std::uint64_t* const re = reach.data();
  for (std::size_t i = passStart; i < eatenLog.size(); ++i) {
    const int cell = eatenLog[i].cell;
    re[cell >> 6] |= std::uint64_t{1} << (cell & 63);
  }
  std::uint64_t d[SMALL_WORDS];
  for (;;) {
    Dilate(re, d);
    std::uint64_t grown = 0;
    for (std::size_t w = 0; w < SMALL_WORDS; ++w) {
      const std::uint64_t g = d[w] & ~o[w] & ~re[w];
      re[w] |= g;
      grown |= g;
    }
    if (grown == 0) break;
  }
  for (std::size_t w = 0; w < SMALL_WORDS; ++w) {
    fresh[w] = d[w] & ~acc[w] & o[w];
    acc[w] |= d[w];
  }
}

bool TapSearch::CanEatAnyWords(const std::uint64_t* fresh) const {
  std::uint64_t any = 0;
  for (std::size_t w = 0; w < SMALL_WORDS; ++w) any |= fresh[w];
  if (any == 0) return false;
  for (int s = 0; s < slotCount; ++s) {
    if (slots[s].antsLeft <= 0) continue;
    const std::uint64_t* bits = colorBits.data() + static_cast<std::size_t>(slots[s].color) * SMALL_WORDS;
    std::uint64_t hit = 0;
    for (std::size_t w = 0; w < SMALL_WORDS; ++w) hit |= bits[w] & fresh[w];
    if (hit != 0) return true;
  }
  return false;
}

void TapSearch::Undo(const Frame& frame) {
  if (words4) {
    const std::uint64_t* from = saved.data() + (frames.size() - 1) * 2 * SMALL_WORDS;
    for (std::size_t w = 0; w < SMALL_WORDS; ++w) {
      reach[w] = from[w];
      acc[w] = from[SMALL_WORDS + w];
    }
  }
  while (reachTop > frame.reachMark) Clear(reach, reachLog[--reachTop]);
  while (accTop > frame.accMark) Clear(acc, accLog[--accTop]);
  // The cubes come back after acc is what it was before the move, so a
  // restored cube that is accessible there marks its word.
  while (eatenLog.size() > frame.eatenMark) {
    const Eaten& e = eatenLog.back();
    Set(occ, e.cell);
    Flip(e.cell);
    const std::size_t w = static_cast<std::size_t>(e.cell >> 6);
    colorBits[static_cast<std::size_t>(e.color) * words + w] |= std::uint64_t{1} << (e.cell & 63);
    if (!words4 && Has(acc, e.cell)) MarkEatable(e.color, w);
    eatenLog.pop_back();
  }
  slotCount = frame.slotCount;
  for (int s = 0; s < slotCount; ++s) slots[s] = frame.slots[s];
  if (frame.movedGroup >= 0) {
    for (const Member& m : groups[static_cast<std::size_t>(frame.movedGroup)])
      --stackIdx[static_cast<std::size_t>(m.stack)];
  } else {
    --stackIdx[static_cast<std::size_t>(frame.moved)];
  }
  colPath.pop_back();
}

// One search node; pushes a frame when the node has moves to try.
bool TapSearch::Enter(int cubesEaten) {
  if (capped || (stopAtFirst && pathsFound > 0)) return false;
  // A position searched before below another order of taps: its subtree is
  // the same, so its counts are added, unless the cap falls inside it (then
  // it is searched again to stop at the same node).
  int memo = -1;
  if (cubesEaten != totalCubes) {
    const std::uint64_t hash = PositionKey();
    const int found = positions.Find(hash, occ.data(), key.data());
    if (found < 0) {
      memo = positions.Add(hash, occ.data(), key.data());
    } else {
      const PositionMemo::Entry& v = positions.At(found);
      if (v.nodes > 0 && v.nodes <= nodeCap - explored) {
        explored += v.nodes;
        pathsFound += v.paths;
        return false;
      }
    }
  }
  if (++explored > nodeCap) {
    capped = true;
    return false;
  }
  if (cancelFlag && (++visited & 255) == 0 && cancelFlag->load(std::memory_order_relaxed)) {
    cancelled = true;
    capped = true;  // ends the run like the cap does
    return false;
  }
  if (cubesEaten == totalCubes) {
    ++pathsFound;
    if (!firstPath) firstPath = colPath;
    return false;
  }
  Frame& f = frames.emplace_back();
  f.cubesEaten = cubesEaten;
  f.eatenMark = static_cast<std::uint32_t>(eatenLog.size());
  f.reachMark = static_cast<std::uint32_t>(reachTop);
  f.accMark = static_cast<std::uint32_t>(accTop);
  f.slotCount = slotCount;
  for (int s = 0; s < slotCount; ++s) f.slots[s] = slots[s];
  f.memo = memo;
  f.exploredBefore = explored - 1;
  f.pathsBefore = pathsFound;
  if (words4) {
    const std::size_t at = (frames.size() - 1) * 2 * SMALL_WORDS;
    if (saved.size() < at + 2 * SMALL_WORDS) saved.resize(at + 2 * SMALL_WORDS);
    std::uint64_t* to = saved.data() + at;
    for (std::size_t w = 0; w < SMALL_WORDS; ++w) {
      to[w] = reach[w];
      to[SMALL_WORDS + w] = acc[w];
    }
  }
  return true;
}

void TapSearch::Run(bool stopAtFirstPath, int cap, const std::atomic<bool>* cancel) {
  stopAtFirst = stopAtFirstPath;
  nodeCap = cap;
  cancelFlag = cancel;
  Reset();
  const int stackCount = static_cast<int>(stacks.size());
  Enter(0);
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.moved >= 0) {
      Undo(f);
      f.moved = -1;
      f.movedGroup = -1;
    }
    if (capped || (stopAtFirst && pathsFound > 0)) {
      frames.pop_back();
      continue;
    }
    int i = f.next;
    for (; i < stackCount; ++i) {
      const std::vector<Box>& stack = stacks[static_cast<std::size_t>(i)];
      const int next = stackIdx[static_cast<std::size_t>(i)];
      if (next >= static_cast<int>(stack.size())) continue;
      const Box& box = stack[static_cast<std::size_t>(next)];
      if (box.groupIdx < 0) {
        if (slotCount >= SLOTS) continue;
        ++stackIdx[static_cast<std::size_t>(i)];
        slots[slotCount++] = Slot{box.color, box.count};
        break;
      }
      // A group is tried once per node, at the stack of its first member:
      // when that member is not on top the group cannot move anyway.
      const std::vector<Member>& members = groups[static_cast<std::size_t>(box.groupIdx)];
      if (members.front().stack != i) continue;
      bool allOnTop = true;
      for (const Member& m : members)
        if (stackIdx[static_cast<std::size_t>(m.stack)] != m.box) allOnTop = false;
      if (!allOnTop || static_cast<int>(members.size()) + slotCount > SLOTS) continue;
      for (const Member& m : members) {
        ++stackIdx[static_cast<std::size_t>(m.stack)];
        const Box& member = stacks[static_cast<std::size_t>(m.stack)][static_cast<std::size_t>(m.box)];
        slots[slotCount++] = Slot{member.color, member.count};
      }
      f.movedGroup = box.groupIdx;
      break;
    }
    if (i >= stackCount) {
      // Every move searched without reaching the cap or a stop.
      if (f.memo >= 0) {
        PositionMemo::Entry& v = positions.At(f.memo);
        v.nodes = explored - f.exploredBefore;
        v.paths = pathsFound - f.pathsBefore;
      }
      frames.pop_back();
      continue;
    }
    f.next = i + 1;
    f.moved = i;
    const int cubesEaten = f.cubesEaten + EatLoop(f.slotCount);
    colPath.push_back(i);
    Enter(cubesEaten);  // may move the frames
  }
}

std::vector<std::string> TapSearch::Labels(const std::vector<int>& path) const {
  std::vector<std::string> labels;
  std::vector<int> at(stacks.size(), 0);
  const auto boxLabel = [&](int s, const Box& box) {
    return "C" + std::to_string(s + 1) + ":" + colorNames[static_cast<std::size_t>(box.color)];
  };
  for (int s : path) {
    if (s < 0 || s >= static_cast<int>(stacks.size())) break;
    const std::vector<Box>& stack = stacks[static_cast<std::size_t>(s)];
    const int next = at[static_cast<std::size_t>(s)];
    if (next >= static_cast<int>(stack.size())) break;
    const Box& box = stack[static_cast<std::size_t>(next)];
    if (box.groupIdx < 0) {
      labels.push_back(boxLabel(s, box));
      ++at[static_cast<std::size_t>(s)];
      continue;
    }
    std::string label = "G" + std::to_string(box.group) + "[";
    bool first = true;
    for (const Member& m : groups[static_cast<std::size_t>(box.groupIdx)]) {
      if (!first) label += "+";
      first = false;
      label += boxLabel(m.stack, stacks[static_cast<std::size_t>(m.stack)][static_cast<std::size_t>(m.box)]);
      ++at[static_cast<std::size_t>(m.stack)];
    }
    labels.push_back(label + "]");
  }
  return labels;
}

}  // namespace cakeants
