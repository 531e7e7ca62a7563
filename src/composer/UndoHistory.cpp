/*
 * Keeps two lists of packed document snapshots and moves them between undo and redo. A snapshot
 * enters through Encode as a whole entry, and PushOnto then shrinks the entry before it to its
 * differences. TakeNewest goes the other way: it decodes the last entry and makes the one before
 * it whole, so the back of a non-empty list can be read without its neighbours. Both lists index
 * the same key table, which grows until Clear.
 */
#include "composer/UndoHistory.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace cakeants {

// A new key gets the table's size before the insertion as its index, so the first is 0 and
// `keys[index]` gives the key back.
std::uint32_t UndoHistory::Intern(const std::string& key) {
  const auto [it, added] = keyIndex.try_emplace(key, static_cast<std::uint32_t>(keys.size()));
  if (added) keys.push_back(key);
  return it->second;
}

// The largest index sets the width for all cells: with a top of 255 each takes one byte, with 256
// two, with 65536 four. An empty list gets width 1, which keeps Size from dividing by zero.
UndoHistory::PackedCells UndoHistory::Pack(const std::vector<std::uint32_t>& indices) const {
  std::uint32_t top = 0;
  for (const std::uint32_t i : indices) top = std::max(top, i);
  PackedCells cells;
  cells.width = top < 0x100u ? 1 : top < 0x10000u ? 2 : 4;
  cells.bytes.resize(indices.size() * static_cast<std::size_t>(cells.width));
  std::uint8_t* out = cells.bytes.data();
  for (const std::uint32_t i : indices) {
    if (cells.width == 1) {
      *out++ = static_cast<std::uint8_t>(i);
    } else if (cells.width == 2) {
      const auto v = static_cast<std::uint16_t>(i);
      std::memcpy(out, &v, 2);
      out += 2;
    } else {
      std::memcpy(out, &i, 4);
      out += 4;
    }
  }
  return cells;
}

// Goes through memcpy because the bytes carry no alignment for wider integers; `i` must be below
// Size().
std::uint32_t UndoHistory::At(const PackedCells& cells, std::size_t i) {
  const std::uint8_t* at = cells.bytes.data() + i * static_cast<std::size_t>(cells.width);
  if (cells.width == 1) return *at;
  if (cells.width == 2) {
    std::uint16_t v = 0;
    std::memcpy(&v, at, 2);
    return v;
  }
  std::uint32_t v = 0;
  std::memcpy(&v, at, 4);
  return v;
}

// `near` may be null, and is only read here. Stacks are compared by position, so inserting one in
// front stops the sharing for those behind it unless they happen to be equal.
UndoHistory::Entry UndoHistory::Encode(const Snapshot& snapshot, const Entry* near) {
  Entry e;
  e.Rows = snapshot.Rows;
  e.Cols = snapshot.Cols;
  e.OffsetY = snapshot.OffsetY;
  e.CubeSize = snapshot.CubeSize;
  e.Gap = snapshot.Gap;
  if (near && *near->Palette == snapshot.Palette)
    e.Palette = near->Palette;
  else
    e.Palette = std::make_shared<const std::vector<PaletteColor>>(snapshot.Palette);
  e.Stacks.reserve(snapshot.Stacks.size());
  for (std::size_t s = 0; s < snapshot.Stacks.size(); ++s) {
    if (near && s < near->Stacks.size() && *near->Stacks[s] == snapshot.Stacks[s])
      e.Stacks.push_back(near->Stacks[s]);
    else
      e.Stacks.push_back(std::make_shared<const AntStackEdit>(snapshot.Stacks[s]));
  }
  std::size_t cells = 0;
  e.RowLengths.reserve(snapshot.Grid.size());
  for (const auto& row : snapshot.Grid) {
    e.RowLengths.push_back(static_cast<std::uint32_t>(row.size()));
    cells += row.size();
  }
  std::vector<std::uint32_t> indices;
  indices.reserve(cells);
  // Neighbouring cells mostly hold the same key: compare with the last one
  // before looking it up.
  const std::string* last = nullptr;
  std::uint32_t lastIndex = 0;
  for (const auto& row : snapshot.Grid)
    for (const std::string& key : row) {
      if (!last || key != *last) {
        lastIndex = Intern(key);
        last = &key;
      }
      indices.push_back(lastIndex);
    }
  e.Cells = Pack(indices);
  return e;
}

// Only valid for a whole entry; a demoted one has empty Cells.
std::vector<std::uint32_t> UndoHistory::Indices(const Entry& full) const {
  std::vector<std::uint32_t> indices(full.Cells.Size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = At(full.Cells, i);
  return indices;
}

Snapshot UndoHistory::Decode(const Entry& full) const {
  Snapshot s;
  s.Rows = full.Rows;
  s.Cols = full.Cols;
  s.OffsetY = full.OffsetY;
  s.CubeSize = full.CubeSize;
  s.Gap = full.Gap;
  s.Palette = *full.Palette;
  s.Stacks.reserve(full.Stacks.size());
  for (const auto& stack : full.Stacks) s.Stacks.push_back(*stack);
  s.Grid.resize(full.RowLengths.size());
  std::size_t i = 0;
  for (std::size_t r = 0; r < full.RowLengths.size(); ++r) {
    std::vector<std::string>& row = s.Grid[r];
    row.reserve(full.RowLengths[r]);
    for (std::uint32_t c = 0; c < full.RowLengths[r]; ++c) row.push_back(keys[At(full.Cells, i++)]);
  }
  return s;
}

// Needs equal row lengths, since cell positions only correspond in grids of one shape. For 100
// one-byte cells the loop gives up at the 20th change, as 20 * 5 reaches 100.
void UndoHistory::Demote(Entry& older, const Entry& newer) const {
  if (!older.Full || !newer.Full || older.RowLengths != newer.RowLengths) return;
  std::vector<std::uint32_t> at;
  std::vector<std::uint32_t> to;
  const std::size_t n = older.Cells.Size();
  const std::size_t fullBytes = older.Cells.bytes.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t mine = At(older.Cells, i);
    if (mine == At(newer.Cells, i)) continue;
    at.push_back(static_cast<std::uint32_t>(i));
    to.push_back(mine);
    // Four bytes of position and at least one of key per change.
    if (at.size() * 5 >= fullBytes) return;
  }
  PackedCells changedTo = Pack(to);
  // The loop assumed one-byte keys; this counts the width Pack really chose.
  if (at.size() * 4 + changedTo.bytes.size() >= fullBytes) return;
  older.Full = false;
  older.Cells = PackedCells{};
  older.ChangedAt = std::move(at);
  older.ChangedTo = std::move(changedTo);
}

// Starts from the newer cells and puts the older keys back where they differed. An entry that was
// never demoted is left alone.
void UndoHistory::Promote(Entry& older, const Entry& newer) const {
  if (older.Full) return;
  std::vector<std::uint32_t> indices = Indices(newer);
  for (std::size_t j = 0; j < older.ChangedAt.size(); ++j)
    indices[older.ChangedAt[j]] = At(older.ChangedTo, j);
  older.Cells = Pack(indices);
  older.Full = true;
  older.ChangedAt = {};
  older.ChangedTo = PackedCells{};
}

void UndoHistory::PushOnto(std::deque<Entry>& list, Entry entry) {
  if (!list.empty()) Demote(list.back(), entry);
  list.push_back(std::move(entry));
}

void UndoHistory::PushBounded(Entry entry) {
  PushOnto(undoStack, std::move(entry));
  // The oldest entry holds changes against the next one, which stays whole.
  while (undoStack.size() > static_cast<std::size_t>(MAX_UNDO)) undoStack.pop_front();
}

// The order matters: Promote reads the newest entry, so that entry may only be popped afterwards.
std::optional<Snapshot> UndoHistory::TakeNewest(std::deque<Entry>& list) {
  if (list.empty()) return std::nullopt;
  Snapshot restored = Decode(list.back());
  if (list.size() >= 2) Promote(list[list.size() - 2], list.back());
  list.pop_back();
  return restored;
}

void UndoHistory::Push(const Snapshot& snapshot) {
  Entry e = Encode(snapshot, undoStack.empty() ? nullptr : &undoStack.back());
  PushBounded(std::move(e));
  redoStack.clear();
}

std::optional<Snapshot> UndoHistory::Undo(const Snapshot& current) {
  if (undoStack.empty()) return std::nullopt;
  // Encoded before TakeNewest, because `near` points into the list that is about to lose that
  // entry.
  Entry e = Encode(current, &undoStack.back());
  std::optional<Snapshot> restored = TakeNewest(undoStack);
  PushOnto(redoStack, std::move(e));
  return restored;
}

std::optional<Snapshot> UndoHistory::Redo(const Snapshot& current) {
  if (redoStack.empty()) return std::nullopt;
  Entry e = Encode(current, &redoStack.back());
  std::optional<Snapshot> restored = TakeNewest(redoStack);
  PushBounded(std::move(e));
  return restored;
}

// The key table may only be emptied together with both lists, whose entries hold indices into it.
void UndoHistory::Clear() {
  undoStack.clear();
  redoStack.clear();
  keys.clear();
  keyIndex.clear();
}

}  // namespace cakeants
