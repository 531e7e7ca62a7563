#include "GeneratedLevel.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "levels/LevelJsonSerializer.h"

namespace cakeants {
namespace {

constexpr int AUTO_FILL_STACKS = 3;

std::string TimeStampedId(std::string_view prefix) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof(stamp), "%m%d_%H%M%S", &local);
  return std::string(prefix) + "_" + stamp;
}

// Each colour, in order of first appearance row by row, split into at most
// `stacks.size()` nearly equal boxes starting at stack (colour index mod S).
void AutoFill(const Grid& grid, std::vector<AntStack>& stacks) {
  std::vector<std::pair<std::string, int>> counts;
  for (const auto& row : grid)
    for (const std::string& cell : row) {
      if (!IsCubeCell(cell)) continue;
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == cell; });
      if (it == counts.end())
        counts.emplace_back(cell, 1);
      else
        ++it->second;
    }
  for (AntStack& stack : stacks) stack.clear();
  const int s = static_cast<int>(stacks.size());
  for (std::size_t n = 0; n < counts.size(); ++n) {
    const int per = (counts[n].second + s - 1) / s;
    int remaining = counts[n].second;
    for (int i = 0; i < s; ++i) {
      const int c = std::min(per, remaining);
      if (c <= 0) continue;
      stacks[(n + static_cast<std::size_t>(i)) % static_cast<std::size_t>(s)].push_back(
          AntBox{counts[n].first, c, false, 0});
      remaining -= c;
    }
  }
}

}  // namespace

LevelDef GeneratedLevel(const GeneratedPicture& generated, std::int64_t seed) {
  const Grid& picture = generated.Result.Picture;
  const int size = static_cast<int>(picture.size());
  LevelDef level;
  level.Id = seed >= 0 ? std::string(generated.Prefix) + "_s" + std::to_string(seed)
                       : TimeStampedId(generated.Prefix);
  level.OffsetY = 100.0f;
  level.CubeSize = std::clamp(std::floor(350.0f / static_cast<float>(std::max(size, 1))), 6.0f, 14.0f);
  level.Gap = 1.0f;
  level.Grid = picture;
  level.AntStacks.assign(AUTO_FILL_STACKS, AntStack{});
  AutoFill(level.Grid, level.AntStacks);
  std::unordered_set<std::string> used;
  for (const auto& row : picture)
    for (const std::string& cell : row)
      if (IsCubeCell(cell)) used.insert(cell);
  for (const PaletteColor& entry : generated.Result.Palette) {
    if (!used.count(entry.Key)) continue;
    level.Palette.Set(
        entry.Key, ColorData{LevelJsonSerializer::Hex(entry.FillHex), LevelJsonSerializer::Hex(entry.DarkHex),
                             LevelJsonSerializer::Hex(entry.LightHex)});
  }
  return level;
}

}  // namespace cakeants
