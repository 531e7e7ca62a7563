/*
 * Edits the ant stacks in place, each stack being a list of boxes with index 0 on top. The
 * auto-fills empty the stacks and rebuild them from CountCubes, while the other operations rework
 * the boxes already there. Filling and splitting make boxes that are neither secret nor grouped,
 * so flags and groups have to be set after those steps. Random draws come from the generator
 * passed in, so a changed order of draws changes the outcome. The setters at the end keep typed
 * values within their limits.
 */
#include "composer/AntStackEditor.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "composer/ColorHex.h"
#include "core/Random.h"

namespace cakeants {
namespace {

bool ValidBox(const std::vector<AntStackEdit>& stacks, int stack, int box) {
  return stack >= 0 && stack < static_cast<int>(stacks.size()) && box >= 0 &&
         box < static_cast<int>(stacks[static_cast<std::size_t>(stack)].size());
}

void ClearStacks(std::vector<AntStackEdit>& stacks) {
  for (AntStackEdit& s : stacks) s.clear();
}

// Fisher-Yates over [first, first + length).
template <typename T>
void ShuffleRange(std::vector<T>& items, std::size_t first, std::size_t length, Random& random) {
  // Item k - 1 swaps with one at or before it, then stays fixed. Range leaves out its upper bound,
  // so j stays inside the part not yet fixed.
  for (std::size_t k = length; k >= 2; --k) {
    const std::size_t j = static_cast<std::size_t>(random.Range(0, static_cast<int>(k)));
    std::swap(items[first + k - 1], items[first + j]);
  }
}

}  // namespace

std::vector<std::pair<std::string, int>> CountCubes(const Grid& grid) {
  std::vector<std::pair<std::string, int>> counts;
  std::unordered_map<std::string, std::size_t> index;
  for (const auto& row : grid)
    for (const std::string& cell : row) {
      if (!IsCubeCell(cell)) continue;
      // The size is read before the new entry is appended, so it is that entry's index. The map
      // only finds entries; the vector keeps the order of first appearance.
      const auto [it, added] = index.try_emplace(cell, counts.size());
      if (added) counts.emplace_back(cell, 0);
      ++counts[it->second].second;
    }
  return counts;
}

void AutoFillFromGrid(std::vector<AntStackEdit>& stacks, const Grid& grid) {
  ClearStacks(stacks);
  const int s = static_cast<int>(stacks.size());
  // Without stacks the division below would be by zero.
  if (s == 0) return;
  const auto counts = CountCubes(grid);
  for (std::size_t n = 0; n < counts.size(); ++n) {
    const auto& [key, cubes] = counts[n];
    // Rounded up, so s boxes hold every cube: 10 cubes over 4 stacks give 3, 3, 3 and 1. With 5
    // cubes they are 2, 2 and 1, and the fourth stack gets none.
    const int per = (cubes + s - 1) / s;
    int remaining = cubes;
    for (int i = 0; i < s; ++i) {
      const int c = std::min(per, remaining);
      if (c <= 0) continue;
      stacks[(n + static_cast<std::size_t>(i)) % static_cast<std::size_t>(s)].push_back({key, c, false, 0});
      remaining -= c;
    }
  }
}

void AutoFillFromGridCapped(std::vector<AntStackEdit>& stacks, const Grid& grid, int maxPerBox) {
  ClearStacks(stacks);
  if (stacks.empty()) return;
  // A limit of 0 would take no cubes per round and the inner loop would never end.
  maxPerBox = std::max(maxPerBox, 1);
  // Runs on across colours, so a colour starts where the last one stopped. With 2 stacks and a
  // limit of 10, 25 cubes go to stacks 0, 1, 0 as 10, 10, 5, and the next colour starts at stack
  // 1.
  std::size_t k = 0;
  for (const auto& [key, cubes] : CountCubes(grid))
    for (int remaining = cubes; remaining > 0;) {
      const int c = std::min(remaining, maxPerBox);
      stacks[k++ % stacks.size()].push_back({key, c, false, 0});
      remaining -= c;
    }
}

void SplitBoxes(std::vector<AntStackEdit>& stacks, const std::string& colorFilter, int percent) {
  for (AntStackEdit& stack : stacks) {
    // Built apart from the source, so fresh halves are not split again. Boxes passed over keep
    // their secret flag and group.
    AntStackEdit out;
    for (const AntBoxEdit& box : stack) {
      if (box.Count < 2 || (!colorFilter.empty() && box.Color != colorFilter)) {
        out.push_back(box);
        continue;
      }
      // At 50 percent, 5 ants split into 2 and 3, and 3 ants into 2 and 1. At 99 percent, 2 ants
      // give 1.98, rounded to 2, so no second box follows.
      const float share = static_cast<float>(percent) / 100.0f * static_cast<float>(box.Count);
      // Halves go to the even neighbour: 2.5 gives 2, 1.5 gives 2.
      const int d = std::max(1, static_cast<int>(std::nearbyint(share)));
      out.push_back({box.Color, d, false, 0});
      if (box.Count - d > 0) out.push_back({box.Color, box.Count - d, false, 0});
    }
    stack = std::move(out);
  }
}

void MergeBoxes(std::vector<AntStackEdit>& stacks, const std::string& colorFilter) {
  for (AntStackEdit& stack : stacks) {
    std::size_t i = 0;
    while (i + 1 < stack.size()) {
      AntBoxEdit& box = stack[i];
      // After a join i stays put, so a whole run collapses: 3, 4, 5 of one colour become 7, 5 and
      // then 12. The upper box keeps its own secret flag and group; those of the lower one go.
      if (box.Color == stack[i + 1].Color && (colorFilter.empty() || box.Color == colorFilter)) {
        box.Count += stack[i + 1].Count;
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i + 1));
      } else {
        ++i;
      }
    }
  }
}

void RandomizeSecret(std::vector<AntStackEdit>& stacks, int secretPercent, Random& random) {
  const float chance = static_cast<float>(secretPercent) / 100.0f;
  // Old flags are overwritten. The test of i comes first, so a top box uses up no random draw.
  for (AntStackEdit& stack : stacks)
    for (std::size_t i = 0; i < stack.size(); ++i) stack[i].Secret = i > 0 && random.Value() < chance;
}

void ClearGroups(std::vector<AntStackEdit>& stacks) {
  for (AntStackEdit& stack : stacks)
    for (AntBoxEdit& box : stack) box.Group = 0;
}

void RandomizeGroups(std::vector<AntStackEdit>& stacks, const GroupSettings& settings, Random& random) {
  ClearGroups(stacks);
  struct Position {
    int stack;
    int index;
  };
  std::vector<Position> positions;
  for (std::size_t s = 0; s < stacks.size(); ++s)
    for (std::size_t i = 0; i < stacks[s].size(); ++i)
      positions.push_back({static_cast<int>(s), static_cast<int>(i)});
  // The shuffled order decides both which boxes may start a group and which partners are found
  // first.
  ShuffleRange(positions, 0, positions.size(), random);

  const float chance = static_cast<float>(settings.percent) / 100.0f;
  std::vector<char> used(positions.size(), 0);  // by shuffled position
  int g = 1;
  for (std::size_t a = 0; a < positions.size() && g <= MAX_GROUPS; ++a) {
    // Boxes already in a group are skipped without a draw.
    if (used[a] || random.Value() > chance) continue;
    const int size = random.Range(settings.minSize, settings.maxSize + 1);
    std::vector<std::size_t> members{a};
    std::vector<char> taken(stacks.size(), 0);
    taken[static_cast<std::size_t>(positions[a].stack)] = 1;
    // Starts at 0 rather than after a, since earlier boxes that failed their draw are still free
    // to join.
    for (std::size_t c = 0; c < positions.size() && static_cast<int>(members.size()) < size; ++c) {
      const Position& p = positions[c];
      if (used[c] || taken[static_cast<std::size_t>(p.stack)]) continue;
      // Depth is measured from the box that started the group: with rowDiff 2 and a start at depth
      // 3, depths 1 to 5 qualify.
      if (std::abs(p.index - positions[a].index) > settings.rowDiff) continue;
      members.push_back(c);
      taken[static_cast<std::size_t>(p.stack)] = 1;
    }
    // Nothing has been written yet, so a group that is too small leaves its boxes free and its
    // number unused.
    if (static_cast<int>(members.size()) < settings.minSize) continue;
    for (std::size_t m : members) {
      const Position& p = positions[m];
      stacks[static_cast<std::size_t>(p.stack)][static_cast<std::size_t>(p.index)].Group = g;
      used[m] = 1;
    }
    ++g;
  }
}

void ShuffleStacks(std::vector<AntStackEdit>& stacks, int chunk, const std::set<std::string>& outerColors,
                   Random& random) {
  // A length of 0 would never advance the loop below. With chunk 5, a stack of 12 is shuffled as
  // 5, 5 and 2 boxes, so a box stays within its chunk.
  const std::size_t len = static_cast<std::size_t>(std::max(chunk, 2));
  for (AntStackEdit& stack : stacks)
    for (std::size_t first = 0; first < stack.size(); first += len)
      ShuffleRange(stack, first, std::min(len, stack.size() - first), random);

  if (outerColors.empty()) return;
  // One matching top box in any stack is enough; the swap below is for when there is none.
  for (const AntStackEdit& stack : stacks)
    if (!stack.empty() && outerColors.contains(stack[0].Color)) return;
  for (AntStackEdit& stack : stacks)
    for (std::size_t i = 1; i < stack.size(); ++i)
      if (outerColors.contains(stack[i].Color)) {
        std::swap(stack[0], stack[i]);
        return;
      }
}

void ReplaceColor(std::vector<AntStackEdit>& stacks, const std::string& oldKey, const std::string& newKey) {
  for (AntStackEdit& stack : stacks)
    for (AntBoxEdit& box : stack)
      if (box.Color == oldKey) box.Color = newKey;
}

bool AddStack(std::vector<AntStackEdit>& stacks) {
  if (static_cast<int>(stacks.size()) >= MAX_STACKS) return false;
  stacks.emplace_back();
  return true;
}

bool RemoveStack(std::vector<AntStackEdit>& stacks) {
  if (static_cast<int>(stacks.size()) <= MIN_STACKS) return false;
  // The last stack goes together with its boxes.
  stacks.pop_back();
  return true;
}

void EnsureMinimumStacks(std::vector<AntStackEdit>& stacks) {
  while (static_cast<int>(stacks.size()) < MIN_STACKS) stacks.emplace_back();
}

bool MoveBoxUp(std::vector<AntStackEdit>& stacks, int stack, int box) {
  if (!ValidBox(stacks, stack, box) || box == 0) return false;
  AntStackEdit& s = stacks[static_cast<std::size_t>(stack)];
  std::swap(s[static_cast<std::size_t>(box)], s[static_cast<std::size_t>(box - 1)]);
  return true;
}

bool MoveBoxDown(std::vector<AntStackEdit>& stacks, int stack, int box) {
  if (!ValidBox(stacks, stack, box + 1)) return false;
  AntStackEdit& s = stacks[static_cast<std::size_t>(stack)];
  std::swap(s[static_cast<std::size_t>(box)], s[static_cast<std::size_t>(box + 1)]);
  return true;
}

bool ToggleSecret(std::vector<AntStackEdit>& stacks, int stack, int box) {
  if (!ValidBox(stacks, stack, box)) return false;
  AntBoxEdit& b = stacks[static_cast<std::size_t>(stack)][static_cast<std::size_t>(box)];
  b.Secret = !b.Secret;
  return true;
}

bool NextGroup(std::vector<AntStackEdit>& stacks, int stack, int box) {
  if (!ValidBox(stacks, stack, box)) return false;
  const AntStackEdit& s = stacks[static_cast<std::size_t>(stack)];
  // Only this stack is searched: the same number in another stack is what connects the boxes.
  auto usedByOther = [&](int g) {
    for (std::size_t i = 0; i < s.size(); ++i)
      if (static_cast<int>(i) != box && s[i].Group == g) return true;
    return false;
  };
  int candidate = s[static_cast<std::size_t>(box)].Group;
  int result = 0;
  for (int attempt = 0; attempt < MAX_GROUPS; ++attempt) {
    // The second modulo brings a negative group back into 0 to 9. From group 7, with 8 and 9 taken
    // in this stack, the steps are 8, 9 and 0, which ends the search with no group.
    candidate = ((candidate + 1) % 10 + 10) % 10;
    if (candidate == 0) break;
    if (!usedByOther(candidate)) {
      result = candidate;
      break;
    }
  }
  stacks[static_cast<std::size_t>(stack)][static_cast<std::size_t>(box)].Group = result;
  return true;
}

bool DeleteBox(std::vector<AntStackEdit>& stacks, int stack, int box) {
  if (!ValidBox(stacks, stack, box)) return false;
  AntStackEdit& s = stacks[static_cast<std::size_t>(stack)];
  s.erase(s.begin() + box);
  return true;
}

bool AddBox(std::vector<AntStackEdit>& stacks, int stack, const std::string& firstPaletteKey) {
  if (stack < 0 || stack >= static_cast<int>(stacks.size())) return false;
  // Appended, so the new box lies at the bottom.
  stacks[static_cast<std::size_t>(stack)].push_back(
      {firstPaletteKey.empty() ? std::string("color1") : firstPaletteKey, 10, false, 0});
  return true;
}

Color GroupButtonColor(int group) {
  if (group <= 0) return {0.25f, 0.25f, 0.28f, 1};
  // Group 4 gets hue 0.3; fmod wraps numbers above 10 back into the colour circle.
  const float hue = std::fmod(static_cast<float>(group - 1) * 0.1f, 1.0f);
  return HsvToRgb(hue, 0.6f, 0.65f);
}

void AntStackEditor::SetAutoFillMax(int v) {
  autoFillMaxPerColor = std::max(v, 1);
}
void AntStackEditor::SetReorderChunk(int v) {
  // The same floor as in ShuffleStacks, so the stored value is the one used.
  reorderChunk = std::max(v, 2);
}
void AntStackEditor::SetSecretPercent(int v) {
  secretPercent = std::clamp(v, 1, 100);
}
void AntStackEditor::SetSplitPercent(int v) {
  splitPercent = std::clamp(v, 1, 99);
}
void AntStackEditor::SetGroupPercent(int v) {
  groups.percent = std::clamp(v, 1, 100);
}
void AntStackEditor::SetGroupMin(int v) {
  groups.minSize = std::clamp(v, 2, 3);
}
void AntStackEditor::SetGroupMax(int v) {
  groups.maxSize = std::clamp(v, 2, 3);
}
void AntStackEditor::SetGroupRowDiff(int v) {
  // At 0 a group joins only boxes of equal depth.
  groups.rowDiff = std::clamp(v, 0, 20);
}
void AntStackEditor::ResetSplitFields() {
  // An empty filter makes split and merge act on every colour.
  splitMergeColorFilter.clear();
  splitPercent = 50;
}

}  // namespace cakeants
