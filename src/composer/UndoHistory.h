// The composer's undo and redo lists of document snapshots: at most MAX_UNDO
// kept, the oldest dropped first; a new snapshot clears what could be redone.
// A snapshot is stored as changes, not as a copy: cells are indices into one
// table of the keys seen, packed one, two or four bytes wide; only the newest
// entry of each list holds every cell, an older one holds what differs from
// the entry after it (or every cell when that is smaller, or the grid's shape
// changed); palette and stacks are shared between neighbouring entries while
// they are equal. Undo and Redo return exactly the documents that were pushed.
// Owned by ComposerManager.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "composer/ComposerDocument.h"

namespace cakeants {

class UndoHistory {
 public:
  static constexpr int MAX_UNDO = 50;

  // A snapshot taken before an edit; clears the redo list.
  void Push(const Snapshot& snapshot);
  // The newest snapshot, removed; `current` (the document as it is now) goes
  // onto the redo list. None when there is nothing to undo.
  std::optional<Snapshot> Undo(const Snapshot& current);
  // What the last Undo took back, removed; `current` goes back onto the undo
  // list. None when there is nothing to redo.
  std::optional<Snapshot> Redo(const Snapshot& current);
  void Clear();

  int UndoCount() const { return static_cast<int>(undoStack.size()); }
  int RedoCount() const { return static_cast<int>(redoStack.size()); }

 private:
  // Key indices one, two or four bytes wide.
  struct PackedCells {
    int width = 1;
    std::vector<std::uint8_t> bytes;
    std::size_t Size() const { return bytes.size() / static_cast<std::size_t>(width); }
  };
  struct Entry {
    int Rows = 0;
    int Cols = 0;
    float OffsetY = 0.0f;
    float CubeSize = 0.0f;
    float Gap = 0.0f;
    std::shared_ptr<const std::vector<PaletteColor>> Palette;
    std::vector<std::shared_ptr<const AntStackEdit>> Stacks;
    std::vector<std::uint32_t> RowLengths;  // the grid's shape
    // Full: every cell, row after row. Otherwise the cells where this entry
    // differs from the one after it in its list, with their keys.
    bool Full = true;
    PackedCells Cells;
    std::vector<std::uint32_t> ChangedAt;
    PackedCells ChangedTo;
  };

  std::uint32_t Intern(const std::string& key);
  PackedCells Pack(const std::vector<std::uint32_t>& indices) const;
  static std::uint32_t At(const PackedCells& cells, std::size_t i);
  // The snapshot as an entry holding every cell; palette and stacks equal to
  // `near`'s are shared with it.
  Entry Encode(const Snapshot& snapshot, const Entry* near);
  std::vector<std::uint32_t> Indices(const Entry& full) const;
  Snapshot Decode(const Entry& full) const;
  // `older` (holding every cell) keeps only what differs from `newer` when
  // that is smaller.
  void Demote(Entry& older, const Entry& newer) const;
  // `older` holds every cell again, rebuilt from `newer` (which does).
  void Promote(Entry& older, const Entry& newer) const;
  void PushBounded(Entry entry);
  void PushOnto(std::deque<Entry>& list, Entry entry);
  std::optional<Snapshot> TakeNewest(std::deque<Entry>& list);

  std::deque<Entry> undoStack;  // newest at the back
  std::deque<Entry> redoStack;
  std::vector<std::string> keys;  // index -> key
  std::unordered_map<std::string, std::uint32_t> keyIndex;
};

}  // namespace cakeants
