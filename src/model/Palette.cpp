/*
 * Keeps a vector of entries in order of adding and a map from key to index in step; lookups go
 * through the map.
 */
#include "model/Palette.h"

namespace cakeants {

void Palette::Set(std::string_view key, const ColorData& colors) {
  auto it = indexByKey.find(key);
  if (it != indexByKey.end()) {
    entries[it->second].second = colors;
    return;
  }
  indexByKey.emplace(std::string(key), entries.size());
  entries.emplace_back(std::string(key), colors);
}

bool Palette::Erase(std::string_view key) {
  auto it = indexByKey.find(key);
  if (it == indexByKey.end()) return false;
  const std::size_t index = it->second;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
  indexByKey.erase(it);
  // Entries behind the erased one moved down: without the first of a, b, c, the index of c falls
  // from 2 to 1.
  for (auto& [k, i] : indexByKey)
    if (i > index) --i;
  return true;
}

const ColorData* Palette::Find(std::string_view key) const {
  auto it = indexByKey.find(key);
  return it == indexByKey.end() ? nullptr : &entries[it->second].second;
}

ColorData* Palette::Find(std::string_view key) {
  auto it = indexByKey.find(key);
  return it == indexByKey.end() ? nullptr : &entries[it->second].second;
}

}  // namespace cakeants
