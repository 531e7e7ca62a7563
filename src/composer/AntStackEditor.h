// The Stacks tab's operations over the document's ant stacks: auto-fill from
// the grid's cube counts, split, merge, secret and connected boxes, reorder,
// the stack count and the per-box buttons, and the typed limits with their
// clamping. Free functions over the stacks, so the buttons and
// `cakeants-levels edit` run the same code; StackActions runs them as undo
// steps of the composer and AntStackEditor holds the typed values.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "composer/ComposerDocument.h"
#include "core/Color.h"

namespace cakeants {

class Random;

inline constexpr int MIN_STACKS = 2;
inline constexpr int MAX_STACKS = 5;
inline constexpr int MAX_GROUPS = 9;

// Cubes per colour key (water and empty cells left out), colours in order of
// their first appearance in a row-major scan.
std::vector<std::pair<std::string, int>> CountCubes(const Grid& grid);

// Each colour split into at most S nearly equal boxes (S = number of stacks),
// the first in stack n mod S for the n-th colour, the others in the stacks
// after it. Every stack is emptied first; the number of stacks stays.
void AutoFillFromGrid(std::vector<AntStackEdit>& stacks, const Grid& grid);
// Boxes of at most maxPerBox ants (below 1 counts as 1), colour by colour,
// dealt to the stacks in turn.
void AutoFillFromGridCapped(std::vector<AntStackEdit>& stacks, const Grid& grid, int maxPerBox);
// Boxes of 2 or more ants (of colorFilter, or of every colour when it is
// empty) become two new boxes: percent of the ants rounded half to even (at
// least 1), and the rest when there is any.
void SplitBoxes(std::vector<AntStackEdit>& stacks, const std::string& colorFilter, int percent);
// Adjacent boxes of one colour in a stack join into the upper one.
void MergeBoxes(std::vector<AntStackEdit>& stacks, const std::string& colorFilter);
// Top boxes never secret; the others secret with the given chance.
void RandomizeSecret(std::vector<AntStackEdit>& stacks, int secretPercent, Random& random);
struct GroupSettings {
  int percent = 20;  // chance that a box starts a group
  int minSize = 2;
  int maxSize = 2;
  int rowDiff = 2;  // largest depth difference inside a group
};
// Clears every group, then makes at most nine groups of boxes in different
// stacks lying at most rowDiff places apart in depth.
void RandomizeGroups(std::vector<AntStackEdit>& stacks, const GroupSettings& settings, Random& random);
void ClearGroups(std::vector<AntStackEdit>& stacks);
// Shuffles every stack within chunks of `chunk` boxes, then, when no top box
// has one of outerColors, swaps the first deeper box of such a colour (first
// stack holding one) with its stack's top box.
void ShuffleStacks(std::vector<AntStackEdit>& stacks, int chunk, const std::set<std::string>& outerColors,
                   Random& random);
// Every box of oldKey gets newKey.
void ReplaceColor(std::vector<AntStackEdit>& stacks, const std::string& oldKey, const std::string& newKey);

// The stack count buttons; false (nothing changed) at the limit.
bool AddStack(std::vector<AntStackEdit>& stacks);
bool RemoveStack(std::vector<AntStackEdit>& stacks);
// While there are fewer than two stacks, empty ones are added.
void EnsureMinimumStacks(std::vector<AntStackEdit>& stacks);

// The per-box buttons; false when the box or its neighbour does not exist.
bool MoveBoxUp(std::vector<AntStackEdit>& stacks, int stack, int box);
bool MoveBoxDown(std::vector<AntStackEdit>& stacks, int stack, int box);
bool ToggleSecret(std::vector<AntStackEdit>& stacks, int stack, int box);
// The next group number not used by another box of the same stack; after 9
// comes no group.
bool NextGroup(std::vector<AntStackEdit>& stacks, int stack, int box);
bool DeleteBox(std::vector<AntStackEdit>& stacks, int stack, int box);
// "+ Box": firstPaletteKey ("color1" when empty) with 10 ants.
bool AddBox(std::vector<AntStackEdit>& stacks, int stack, const std::string& firstPaletteKey);

// The group button's colour: grey for no group, else hue (g - 1) x 0.1.
Color GroupButtonColor(int group);

// The typed values of the Stacks tab. Each setter clamps as its field does.
struct AntStackEditor {
  std::string splitMergeColorFilter;
  int splitPercent = 50;
  int reorderChunk = 5;
  int secretPercent = 50;
  GroupSettings groups;
  int autoFillMaxPerColor = 50;

  void SetAutoFillMax(int v);    // at least 1
  void SetReorderChunk(int v);   // at least 2
  void SetSecretPercent(int v);  // 1 ... 100
  void SetSplitPercent(int v);   // 1 ... 99
  void SetGroupPercent(int v);   // 1 ... 100
  void SetGroupMin(int v);       // 2 ... 3
  void SetGroupMax(int v);       // 2 ... 3
  void SetGroupRowDiff(int v);   // 0 ... 20
  // What every rebuild of the tab does: the filter empty, the split at 50 %.
  void ResetSplitFields();
};

}  // namespace cakeants
