// The positions one tap search has searched or is searching, for TapSearch: a
// position is a key of whole words (the occupied cells, then the slots and
// stacks), found by its hash and compared word for word only when the hash
// matches. Each entry holds what the subtree below the position held. The
// heap it takes is bounded; once full, further positions are not remembered.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cakeants {

class PositionMemo {
 public:
  // What the subtree below a position held: nodes (0 while being searched)
  // and completing sequences.
  struct Entry {
    std::uint64_t hash = 0;
    int nodes = 0;
    int paths = 0;
  };

  // Keys of occWords + tailWords words; entries, keys and table together take
  // at most about maxBytes (0: nothing is remembered). Forgets every entry.
  void Configure(std::size_t occWords, std::size_t tailWords, std::size_t maxBytes);
  // Forgets every entry; the heap already taken is kept for the next run.
  void Clear();

  // The entry holding the position (occ: occWords words, tail: tailWords
  // words), or -1.
  int Find(std::uint64_t hash, const std::uint64_t* occ, const std::uint64_t* tail) const {
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = table[i];
      if (slot == 0) return -1;
      const Entry& v = entries[slot - 1];
      if (v.hash != hash) continue;
      const auto stored = keys.begin() + static_cast<std::ptrdiff_t>((slot - 1) * keyWords);
      if (std::equal(occ, occ + occWords, stored) && std::equal(tail, tail + tailWords, stored + occWords))
        return static_cast<int>(slot - 1);
    }
  }
  // Remembers the position as being searched (no nodes, no paths yet); -1
  // when the memo is full.
  int Add(std::uint64_t hash, const std::uint64_t* occ, const std::uint64_t* tail) {
    if (entries.size() >= limit) return -1;
    if ((entries.size() + 1) * 2 > table.size()) Grow();
    const std::size_t mask = table.size() - 1;
    std::size_t i = hash & mask;
    while (table[i] != 0) i = (i + 1) & mask;
    table[i] = static_cast<std::uint32_t>(entries.size() + 1);
    entries.push_back(Entry{hash, 0, 0});
    keys.insert(keys.end(), occ, occ + occWords);
    keys.insert(keys.end(), tail, tail + tailWords);
    return static_cast<int>(entries.size() - 1);
  }
  Entry& At(int entry) { return entries[static_cast<std::size_t>(entry)]; }
  const Entry& At(int entry) const { return entries[static_cast<std::size_t>(entry)]; }

 private:
  // Doubles the table, placing every entry again.
  void Grow();

  std::size_t occWords = 0;
  std::size_t tailWords = 0;
  std::size_t keyWords = 0;
  std::size_t limit = 0;            // entries at most
  std::vector<std::uint64_t> keys;  // keyWords words per entry, in entry order
  std::vector<Entry> entries;
  // Entry index + 1 (0 free) by hash, probed linearly; at most half full.
  std::vector<std::uint32_t> table = std::vector<std::uint32_t>(1024, 0);
};

}  // namespace cakeants
