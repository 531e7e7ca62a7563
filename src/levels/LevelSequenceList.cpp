/*
 * Turns a comma list into a vector of names and back, and edits that vector in place. The three
 * edits look their name up through SequencePosition and leave the vector untouched when they
 * return false.
 */
#include "levels/LevelSequenceList.h"

#include <algorithm>

namespace cakeants {
namespace {

std::string_view Trim(std::string_view s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::string> SplitSequenceList(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t at = text.find(',', start);
    if (at == std::string_view::npos) at = text.size();
    // The last entry has no comma after it, so `at` falls back to size() and `start` ends at
    // size() + 1, which stops the loop.
    const std::string_view part = Trim(text.substr(start, at - start));
    if (!part.empty()) parts.emplace_back(part);
    start = at + 1;
  }
  return parts;
}

std::string JoinSequenceList(const std::vector<std::string>& sequence) {
  std::string text;
  for (std::size_t k = 0; k < sequence.size(); ++k) {
    if (k > 0) text += ',';
    text += sequence[k];
  }
  return text;
}

int SequencePosition(const std::vector<std::string>& sequence, std::string_view name) {
  const auto it = std::find(sequence.begin(), sequence.end(), name);
  return it == sequence.end() ? -1 : static_cast<int>(it - sequence.begin());
}

bool AppendToSequence(std::vector<std::string>& sequence, std::string_view name) {
  if (SequencePosition(sequence, name) >= 0) return false;
  sequence.emplace_back(name);
  return true;
}

bool RemoveFromSequence(std::vector<std::string>& sequence, std::string_view name) {
  const int k = SequencePosition(sequence, name);
  if (k < 0) return false;
  sequence.erase(sequence.begin() + k);
  return true;
}

bool MoveInSequence(std::vector<std::string>& sequence, std::string_view name, int to) {
  const int k = SequencePosition(sequence, name);
  if (k < 0) return false;
  // The name was found, so size() - 1 is at least 0 and the clamp's bounds are in order.
  const int t = std::clamp(to, 0, static_cast<int>(sequence.size()) - 1);
  if (t == k) return false;
  std::string moved = sequence[static_cast<std::size_t>(k)];
  sequence.erase(sequence.begin() + k);
  // `t` is the place in the finished list: moving "a" to 2 in a,b,c leaves b,c after the erase,
  // and inserting at 2 gives b,c,a.
  sequence.insert(sequence.begin() + t, std::move(moved));
  return true;
}

}  // namespace cakeants
