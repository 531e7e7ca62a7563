// A level's palette: colour key -> ColorData, keeping the order in which keys
// were first added (the level file writer relies on that order). Keys compare
// exactly. Shared read-only between the cake grid and the box system in play.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/ColorData.h"

namespace cakeants {

// The reserved key of water cells; it never names a palette colour.
inline constexpr std::string_view WATER_KEY = "WATER";

class Palette {
 public:
  using Entry = std::pair<std::string, ColorData>;

  // Adds the key at the end, or replaces its colours in place when it exists.
  void Set(std::string_view key, const ColorData& colors);
  bool Erase(std::string_view key);

  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  const ColorData* Find(std::string_view key) const;
  ColorData* Find(std::string_view key);

  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries.end(); }
  const std::vector<Entry>& Entries() const { return entries; }

  friend bool operator==(const Palette& a, const Palette& b) { return a.entries == b.entries; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<Entry> entries;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> indexByKey;
};

// The palette as play shares it: one immutable copy per applied level.
using PaletteRef = std::shared_ptr<const Palette>;

}  // namespace cakeants
