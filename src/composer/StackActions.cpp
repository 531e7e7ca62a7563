/*
 * Applies the stack editor's actions to the stacks of the composer's document and records undo
 * steps for them. Actions on the stacks as a whole go through Run, which takes its snapshot before
 * the operation, whatever comes of it. Actions on a single box go through RunOnBox, which records
 * a step only when the operation reports a change. Both hand the operation the live stacks and
 * reset the editor's split fields at the end.
 */
#include "composer/StackActions.h"

#include <utility>
#include <vector>

#include "composer/AntStackEditor.h"
#include "composer/ComposerChecks.h"
#include "composer/ComposerManager.h"

namespace cakeants {

// The operation gets the editor as well, to read the typed settings. The fields are reset last,
// because an earlier reset could wipe a value before the operation has used it.
template <typename Operation>
void StackActions::Run(Operation operation) {
  composer->PushUndo();
  operation(composer->Document().Stacks, composer->GetStackEditor());
  composer->GetStackEditor().ResetSplitFields();
}

// Only the stacks are copied beforehand; the snapshot is taken with them
// swapped back in, so it holds the document as it was.
template <typename Operation>
void StackActions::RunOnBox(Operation operation) {
  ComposerDocument& doc = composer->Document();
  std::vector<AntStackEdit> before = doc.Stacks;
  // An operation that returns false must have left the stacks as they were, since nothing is
  // recorded for it. After the second swap the document holds the edited stacks again.
  if (operation(doc.Stacks)) {
    std::swap(doc.Stacks, before);
    composer->PushUndo();
    std::swap(doc.Stacks, before);
  }
  composer->GetStackEditor().ResetSplitFields();
}

void StackActions::AutoFill() {
  Run([&](std::vector<AntStackEdit>& stacks, const AntStackEditor&) {
    AutoFillFromGrid(stacks, composer->GetGrid());
    // Runs after Run's snapshot, which therefore still has the old palette along with the old
    // stacks.
    composer->RemoveUnusedColors();
  });
}

void StackActions::AutoFillCapped() {
  Run([&](std::vector<AntStackEdit>& stacks, const AntStackEditor& typed) {
    AutoFillFromGridCapped(stacks, composer->GetGrid(), typed.autoFillMaxPerColor);
    composer->RemoveUnusedColors();
  });
}

void StackActions::Split() {
  Run([](std::vector<AntStackEdit>& stacks, const AntStackEditor& typed) {
    SplitBoxes(stacks, typed.splitMergeColorFilter, typed.splitPercent);
  });
}

void StackActions::Merge() {
  Run([](std::vector<AntStackEdit>& stacks, const AntStackEditor& typed) {
    MergeBoxes(stacks, typed.splitMergeColorFilter);
  });
}

void StackActions::Secret() {
  Run([&](std::vector<AntStackEdit>& stacks, const AntStackEditor& typed) {
    RandomizeSecret(stacks, typed.secretPercent, composer->Rng());
  });
}

void StackActions::Groups() {
  Run([&](std::vector<AntStackEdit>& stacks, const AntStackEditor& typed) {
    RandomizeGroups(stacks, typed.groups, composer->Rng());
  });
}

void StackActions::ClearGroups() {
  // The cakeants:: prefix is needed because the member of the same name hides the free function;
  // the same holds for AddStack and RemoveStack below.
  Run([](std::vector<AntStackEdit>& stacks, const AntStackEditor&) { cakeants::ClearGroups(stacks); });
}

void StackActions::Reorder() {
  Run([&](std::vector<AntStackEdit>& stacks, const AntStackEditor& typed) {
    // The outer colours are worked out anew from the grid on each call, so they follow the picture
    // as it is now.
    ShuffleStacks(stacks, typed.reorderChunk, ComputeOuterColors(composer->GetGrid()), composer->Rng());
  });
}

void StackActions::AddStack() {
  // Tested before Run, so an attempt at the limit leaves no undo step and does not reset the split
  // fields.
  if (static_cast<int>(composer->GetStacks().size()) >= MAX_STACKS) return;
  Run([](std::vector<AntStackEdit>& stacks, const AntStackEditor&) { cakeants::AddStack(stacks); });
}

void StackActions::RemoveStack() {
  if (static_cast<int>(composer->GetStacks().size()) <= MIN_STACKS) return;
  Run([](std::vector<AntStackEdit>& stacks, const AntStackEditor&) { cakeants::RemoveStack(stacks); });
}

void StackActions::BoxUp(int stack, int box) {
  // The result of MoveBoxUp decides whether RunOnBox records a step; the other box actions below
  // pass on their results the same way.
  RunOnBox([&](auto& s) { return MoveBoxUp(s, stack, box); });
}
void StackActions::BoxDown(int stack, int box) {
  RunOnBox([&](auto& s) { return MoveBoxDown(s, stack, box); });
}
void StackActions::BoxSecret(int stack, int box) {
  RunOnBox([&](auto& s) { return ToggleSecret(s, stack, box); });
}
void StackActions::BoxGroup(int stack, int box) {
  RunOnBox([&](auto& s) { return NextGroup(s, stack, box); });
}
void StackActions::BoxDelete(int stack, int box) {
  RunOnBox([&](auto& s) { return DeleteBox(s, stack, box); });
}
void StackActions::BoxAdd(int stack) {
  const std::vector<PaletteColor>& palette = composer->GetPaletteColors();
  // With an empty palette the new box is given an empty key.
  const std::string first = palette.empty() ? std::string() : palette[0].Key;
  RunOnBox([&](auto& s) { return AddBox(s, stack, first); });
}

// The stack index is checked before it is used to reach the boxes. The pointer holds only until
// boxes or stacks are added, removed or replaced.
AntBoxEdit* StackActions::FindBox(int stack, int box) {
  std::vector<AntStackEdit>& stacks = composer->GetStacks();
  if (stack < 0 || box < 0 || stack >= static_cast<int>(stacks.size()) ||
      box >= static_cast<int>(stacks[static_cast<std::size_t>(stack)].size()))
    return nullptr;
  return &stacks[static_cast<std::size_t>(stack)][static_cast<std::size_t>(box)];
}

void StackActions::SetBoxColor(int stack, int box, const std::string& key) {
  // Writes straight into the box, outside Run and RunOnBox, so no snapshot is taken here and the
  // split fields keep their text; SetBoxCount does the same.
  if (AntBoxEdit* edited = FindBox(stack, box)) edited->Color = key;
}

void StackActions::SetBoxCount(int stack, int box, int count) {
  if (AntBoxEdit* edited = FindBox(stack, box)) edited->Count = count;
}

}  // namespace cakeants
