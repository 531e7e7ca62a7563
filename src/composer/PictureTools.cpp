#include "composer/PictureTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "composer/AntStackEditor.h"
#include "composer/ColorHex.h"
#include "core/Numbers.h"
#include "generators/MandalaGenerator.h"
#include "generators/PatternFillGenerator.h"
#include "generators/TribalGenerator.h"

namespace cakeants {
namespace {

std::string& CellOf(ComposerDocument& doc, int r, int c) {
  return doc.Grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

// The grid as Rows x Cols cells even if a row came in short.
void SquareUp(ComposerDocument& doc) {
  // Negative sizes count as 0, surplus rows and cells are cut off, and added cells are empty
  // strings. After this CellOf may index any row and column inside the document's size.
  doc.Grid.resize(static_cast<std::size_t>(std::max(doc.Rows, 0)));
  for (auto& row : doc.Grid) row.resize(static_cast<std::size_t>(std::max(doc.Cols, 0)));
}

}  // namespace

bool CenterObject(ComposerDocument& doc) {
  SquareUp(doc);
  // The bounds start inside out, so the first drawn cell sets all four. If r1 is still -1 after
  // the scan, nothing is drawn.
  int r0 = doc.Rows, r1 = -1, c0 = doc.Cols, c1 = -1;
  for (int r = 0; r < doc.Rows; ++r)
    for (int c = 0; c < doc.Cols; ++c)
      if (!CellOf(doc, r, c).empty()) {
        r0 = std::min(r0, r);
        r1 = std::max(r1, r);
        c0 = std::min(c0, c);
        c1 = std::max(c1, c);
      }
  if (r1 < 0) return false;
  const int h = r1 - r0 + 1;
  const int w = c1 - c0 + 1;
  int rows = std::max(doc.Rows, h);
  if ((rows - h) % 2 != 0) ++rows;  // an even picture needs an even grid to sit exactly in the middle
  int cols = std::max(doc.Cols, w);
  if ((cols - w) % 2 != 0) ++cols;
  // A picture 3 rows high in a grid of 10 leaves 7, which is odd, so rows becomes 11 and top is 4,
  // with 4 blank rows above and below.
  const int top = (rows - h) / 2;
  const int left = (cols - w) / 2;
  if (rows == doc.Rows && cols == doc.Cols && r0 == top && c0 == left) return false;

  // The picture is copied into a fresh grid because its old and new places may overlap.
  Grid grid(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (!CellOf(doc, r, c).empty())
        grid[static_cast<std::size_t>(r - r0 + top)][static_cast<std::size_t>(c - c0 + left)] =
            CellOf(doc, r, c);
  doc.Grid = std::move(grid);
  doc.Rows = rows;
  doc.Cols = cols;
  doc.CubeSize = AutoCubeSize(rows, cols);
  return true;
}

void FillBackground(ComposerDocument& doc, const std::string& key) {
  SquareUp(doc);
  for (auto& row : doc.Grid)
    for (std::string& cell : row)
      if (cell.empty()) cell = key;
}

bool AddOutlineToObject(ComposerDocument& doc, const std::string& key) {
  SquareUp(doc);
  // Hits are gathered first and coloured after the scan. Colouring during it would make a new
  // outline cell count as drawn for the cells right of and below it, and the colour would run on
  // across the grid.
  std::vector<std::pair<int, int>> outline;
  for (int r = 0; r < doc.Rows; ++r)
    for (int c = 0; c < doc.Cols; ++c) {
      if (!CellOf(doc, r, c).empty()) continue;
      bool touches = false;
      for (int dr = -1; dr <= 1 && !touches; ++dr)
        for (int dc = -1; dc <= 1 && !touches; ++dc) {
          const int nr = r + dr;
          const int nc = c + dc;
          if ((dr != 0 || dc != 0) && nr >= 0 && nc >= 0 && nr < doc.Rows && nc < doc.Cols)
            touches = !CellOf(doc, nr, nc).empty();
        }
      if (touches) outline.emplace_back(r, c);
    }
  // Cells coloured here make no further outline.
  for (const auto& [r, c] : outline) CellOf(doc, r, c) = key;
  return !outline.empty();
}

void AddFrame(ComposerDocument& doc, int width, const std::string& key) {
  SquareUp(doc);
  // A width of 0 or less colours nothing. In a grid of 4 rows, width 2 takes rows 0 and 1 by the
  // first test and 2 and 3 by the second, so the whole grid is covered.
  for (int r = 0; r < doc.Rows; ++r)
    for (int c = 0; c < doc.Cols; ++c)
      if (r < width || r >= doc.Rows - width || c < width || c >= doc.Cols - width) CellOf(doc, r, c) = key;
}

int FrameWidthFromText(std::string_view text) {
  const std::optional<int> value = ParseInteger<int>(text);
  return value && *value > 0 ? *value : DEFAULT_FRAME_WIDTH;
}

// Entries are taken in palette order. An entry merges into the first earlier
// entry still in the palette whose fill lies within MERGE_DISTANCE of its own;
// that is the one the pairwise fold reaches first. Entries still in the
// palette lie MERGE_DISTANCE or more apart, so a box of colour space that
// wide holds only a few of them: each entry looks only at the 27 boxes round
// its own, and the fold costs about the palette's length.
int MergeSimilarColors(ComposerDocument& doc) {
  std::vector<PaletteColor>& palette = doc.Palette;
  const auto distance = [](const Color& a, const Color& b) {
    return std::sqrt(std::pow(static_cast<double>(a.r) - b.r, 2) +
                     std::pow(static_cast<double>(a.g) - b.g, 2) +
                     std::pow(static_cast<double>(a.b) - b.b, 2));
  };
  const auto boxOf = [](float v) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(v) / MERGE_DISTANCE));
  };
  const auto boxKey = [](std::int64_t x, std::int64_t y, std::int64_t z) {
    return (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
           (static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full) ^
           (static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull);
  };
  struct Kept {
    std::int64_t x, y, z;
    std::size_t index;
    Color fill;
  };
  std::unordered_map<std::uint64_t, std::vector<Kept>> boxes;
  std::vector<char> gone(palette.size(), 0);
  std::vector<std::pair<std::size_t, std::size_t>> merges;  // (from entry, into entry)
  for (std::size_t j = 0; j < palette.size(); ++j) {
    const std::optional<Color> fill = ParseHtmlColor(palette[j].FillHex);
    if (!fill) continue;  // merges with nothing, in either role
    const std::int64_t x = boxOf(fill->r), y = boxOf(fill->g), z = boxOf(fill->b);
    std::size_t into = palette.size();
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          const auto it = boxes.find(boxKey(x + dx, y + dy, z + dz));
          if (it == boxes.end()) continue;
          for (const Kept& k : it->second)
            if (k.x == x + dx && k.y == y + dy && k.z == z + dz && k.index < into &&
                distance(k.fill, *fill) < MERGE_DISTANCE)
              into = k.index;
        }
    if (into < palette.size()) {
      gone[j] = 1;
      merges.emplace_back(j, into);
    } else {
      boxes[boxKey(x, y, z)].push_back(Kept{x, y, z, j, *fill});
    }
  }
  if (merges.empty()) return 0;
  // The fold merged entry by entry of the kept one, then in palette order.
  std::sort(merges.begin(), merges.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  // The fold replaced every cell (and box) of the merged key by the kept key
  // at once; later substitutions apply to what earlier ones left. Each key
  // seen so far maps to its current key; members lists the keys that map to
  // a current key.
  std::unordered_map<std::string, std::string> current;
  std::unordered_map<std::string, std::vector<std::string>> members;
  const auto membersOf = [&](const std::string& key) -> std::vector<std::string>& {
    auto [it, added] = members.try_emplace(key);
    if (added && !current.contains(key)) {
      it->second.push_back(key);
      current[key] = key;
    }
    return it->second;
  };
  for (const auto& [from, into] : merges) {
    const std::string& fromKey = palette[from].Key;
    const std::string& intoKey = palette[into].Key;
    if (fromKey == intoKey) continue;
    std::vector<std::string> moved = std::move(membersOf(fromKey));
    members.erase(fromKey);
    std::vector<std::string>& target = membersOf(intoKey);
    for (std::string& key : moved) {
      current[key] = intoKey;
      target.push_back(std::move(key));
    }
  }
  const auto remap = [&](std::string& key) {
    const auto it = current.find(key);
    if (it != current.end() && it->second != key) key = it->second;
  };
  for (auto& row : doc.Grid)
    for (std::string& cell : row) remap(cell);
  for (AntStackEdit& stack : doc.Stacks)
    for (AntBoxEdit& box : stack) remap(box.Color);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < palette.size(); ++i)
    if (!gone[i]) {
      if (kept != i) palette[kept] = std::move(palette[i]);
      ++kept;
    }
  palette.resize(kept);
  return static_cast<int>(merges.size());
}

bool RemoveUnusedColors(ComposerDocument& doc) {
  // With no cube cell in the grid this set stays empty and the whole palette is removed.
  std::unordered_set<std::string> used;
  for (const auto& row : doc.Grid)
    for (const std::string& cell : row)
      if (IsCubeCell(cell)) used.insert(cell);
  return std::erase_if(doc.Palette, [&](const PaletteColor& pc) { return !used.contains(pc.Key); }) > 0;
}

void FillEmptyCells(ComposerDocument& doc, int symmetryOrder) {
  MandalaGenerator::FillSpace(doc.Grid, doc.Rows, symmetryOrder, doc.Palette);
}

void FillEmptyCellsGeo(ComposerDocument& doc, GeoPattern pattern, std::int64_t seed) {
  GeometricGenerator::FillSpace(doc.Grid, doc.Rows, doc.Cols, pattern, doc.Palette, seed);
}

void FillEmptyCellsTribal(ComposerDocument& doc, std::int64_t seed) {
  TribalGenerator::FillSpace(doc.Grid, doc.Rows, doc.Cols, doc.Palette, seed);
}

bool FillEmptyCellsPattern(ComposerDocument& doc, std::string_view type, std::int64_t seed) {
  // An unknown name gives an empty filler, which is caught before the grid is touched.
  const PatternFillGenerator::Filler filler = PatternFillGenerator::ByName(type);
  if (!filler) return false;
  filler(doc.Grid, doc.Rows, doc.Cols, doc.Palette, seed);
  return true;
}

}  // namespace cakeants
