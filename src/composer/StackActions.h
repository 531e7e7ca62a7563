// The Stacks tab's buttons over the composer's document: the auto-fills,
// split, merge, secret and connected boxes, reorder, the stack count and each
// box's buttons and fields. Each button is one undo step, taken through
// ComposerManager only when it can act, and runs the stack operations of
// AntStackEditor.h with the tab's typed values. Owned by ComposerManager; the
// composer screen, `cakeants-levels edit` and the tests press the buttons here.
#pragma once

#include <string>

#include "composer/ComposerDocument.h"

namespace cakeants {

class ComposerManager;

class StackActions {
 public:
  // The buttons act on the owner's document; set before any other call.
  void Init(ComposerManager* owner) { composer = owner; }

  // "Auto-fill from grid" and its capped form; both then drop the palette
  // colours no cell uses.
  void AutoFill();
  void AutoFillCapped();
  void Split();
  void Merge();
  void Secret();
  void Groups();
  void ClearGroups();
  void Reorder();
  // "+" and "-": nothing at five or at two stacks.
  void AddStack();
  void RemoveStack();

  // A box's buttons: nothing (and no undo step) when the box, or the
  // neighbour it would swap with, does not exist.
  void BoxUp(int stack, int box);
  void BoxDown(int stack, int box);
  void BoxSecret(int stack, int box);
  void BoxGroup(int stack, int box);
  void BoxDelete(int stack, int box);
  void BoxAdd(int stack);
  // The typed colour and count of a box; no snapshot.
  void SetBoxColor(int stack, int box, const std::string& key);
  void SetBoxCount(int stack, int box, int count);

 private:
  // One whole-tab button: the snapshot, the operation, the split fields reset.
  template <typename Operation>
  void Run(Operation operation);
  // One box button: the snapshot only when the operation changed something.
  template <typename Operation>
  void RunOnBox(Operation operation);
  AntBoxEdit* FindBox(int stack, int box);  // null when out of range

  ComposerManager* composer = nullptr;
};

}  // namespace cakeants
