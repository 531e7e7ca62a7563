/*
 * Sizes, empties and grows the hash table through which a PositionMemo finds its entries.
 */
#include "levels/PositionMemo.h"

namespace cakeants {

void PositionMemo::Configure(std::size_t occ, std::size_t tail, std::size_t maxBytes) {
  occWords = occ;
  tailWords = tail;
  keyWords = occ + tail;
  // Two table slots are charged per entry because the table is kept at most half full.
  limit = maxBytes / (keyWords * sizeof(std::uint64_t) + sizeof(Entry) + 2 * sizeof(std::uint32_t));
  Clear();
}

void PositionMemo::Clear() {
  keys.clear();
  entries.clear();
  table.assign(1024, 0);
}

void PositionMemo::Grow() {
  table.assign(table.size() * 2, 0);
  // The size stays a power of two, so masking works as modulo.
  const std::size_t mask = table.size() - 1;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    std::size_t i = entries[e].hash & mask;
    while (table[i] != 0) i = (i + 1) & mask;
    table[i] = static_cast<std::uint32_t>(e + 1);
  }
}

}  // namespace cakeants
