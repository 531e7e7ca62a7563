// The composer's undo and redo lists of document snapshots: at most MAX_UNDO
// kept, the oldest dropped first; a new snapshot clears what could be redone.
// Owned by ComposerManager.
#pragma once

#include <deque>
#include <optional>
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
  void PushBounded(const Snapshot& snapshot);
  std::deque<Snapshot> undoStack;  // newest at the back
  std::vector<Snapshot> redoStack;
};

}  // namespace cakeants
