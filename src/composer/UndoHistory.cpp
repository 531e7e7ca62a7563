/*
 * Moves snapshots between two stacks: undo and redo each take the newest entry from one and put
 * the caller's current state on the other, so the caller has to apply what is returned.
 */
#include "composer/UndoHistory.h"

namespace cakeants {

void UndoHistory::PushBounded(const Snapshot& snapshot) {
  while (undoStack.size() >= static_cast<std::size_t>(MAX_UNDO)) undoStack.pop_front();
  undoStack.push_back(snapshot);
}

void UndoHistory::Push(const Snapshot& snapshot) {
  PushBounded(snapshot);
  redoStack.clear();
}

std::optional<Snapshot> UndoHistory::Undo(const Snapshot& current) {
  if (undoStack.empty()) return std::nullopt;
  Snapshot restored = std::move(undoStack.back());
  undoStack.pop_back();
  redoStack.push_back(current);
  return restored;
}

std::optional<Snapshot> UndoHistory::Redo(const Snapshot& current) {
  if (redoStack.empty()) return std::nullopt;
  Snapshot restored = std::move(redoStack.back());
  redoStack.pop_back();
  // Push would clear the redo steps that are still left.
  PushBounded(current);
  return restored;
}

void UndoHistory::Clear() {
  undoStack.clear();
  redoStack.clear();
}

}  // namespace cakeants
