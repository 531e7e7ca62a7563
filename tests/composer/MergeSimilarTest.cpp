// Merging similar colours against the pairwise fold it replaces: the same
// palette, cells and boxes afterwards, on palettes with near and far fills,
// chains of near fills, repeated keys and fills that do not parse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "composer/AntStackEditor.h"
#include "composer/ColorHex.h"
#include "composer/PictureTools.h"

namespace cakeants {
namespace {

// The yardstick: every later entry against every earlier one, the grid
// rewritten on each merge.
int PairwiseMerge(ComposerDocument& doc) {
  int merged = 0;
  std::vector<PaletteColor>& palette = doc.Palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::optional<Color> a = ParseHtmlColor(palette[i].FillHex);
    if (!a) continue;
    for (std::size_t j = i + 1; j < palette.size();) {
      const std::optional<Color> b = ParseHtmlColor(palette[j].FillHex);
      const double distance = b ? std::sqrt(std::pow(static_cast<double>(a->r) - b->r, 2) +
                                            std::pow(static_cast<double>(a->g) - b->g, 2) +
                                            std::pow(static_cast<double>(a->b) - b->b, 2))
                                : MERGE_DISTANCE;
      if (distance >= MERGE_DISTANCE) {
        ++j;
        continue;
      }
      const std::string from = palette[j].Key;
      const std::string into = palette[i].Key;
      for (auto& row : doc.Grid)
        for (std::string& cell : row)
          if (cell == from) cell = into;
      ReplaceColor(doc.Stacks, from, into);
      palette.erase(palette.begin() + static_cast<std::ptrdiff_t>(j));
      ++merged;  // the entry that moved up into j is looked at next
    }
  }
  return merged;
}

ComposerDocument RandomDocument(std::mt19937& rng, int entries, int spread) {
  const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ComposerDocument doc;
  InitGrid(doc, 12, 12);
  // Fills cluster round a few centres so that many lie within the distance
  // and some chain from one centre to the next.
  const int centres = between(1, 6);
  std::vector<int> centre;
  for (int i = 0; i < centres * 3; ++i) centre.push_back(between(0, 255));
  for (int i = 0; i < entries; ++i) {
    PaletteColor pc;
    pc.Key = between(0, 9) == 0 && i > 0 ? doc.Palette[static_cast<std::size_t>(between(0, i - 1))].Key
                                         : "k" + std::to_string(i);
    const int c = between(0, centres - 1);
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X",
                  std::clamp(centre[c * 3] + between(-spread, spread), 0, 255),
                  std::clamp(centre[c * 3 + 1] + between(-spread, spread), 0, 255),
                  std::clamp(centre[c * 3 + 2] + between(-spread, spread), 0, 255));
    pc.FillHex = between(0, 19) == 0 ? std::string("not a colour") : std::string(hex);
    doc.Palette.push_back(pc);
  }
  for (auto& row : doc.Grid)
    for (std::string& cell : row)
      cell = between(0, 4) == 0 ? std::string()
                                : doc.Palette[static_cast<std::size_t>(between(0, entries - 1))].Key;
  doc.Stacks.assign(3, {});
  for (int i = 0; i < 10; ++i)
    doc.Stacks[static_cast<std::size_t>(between(0, 2))].push_back(
        {doc.Palette[static_cast<std::size_t>(between(0, entries - 1))].Key, between(1, 5), false, 0});
  return doc;
}

TEST(MergeSimilarTest, SameDocumentAsThePairwiseFold) {
  std::mt19937 rng(31337);
  int merges = 0;
  for (int round = 0; round < 300; ++round) {
    const ComposerDocument start = RandomDocument(rng, 2 + round % 40, round % 3 == 0 ? 60 : 20);
    ComposerDocument expected = start;
    ComposerDocument actual = start;
    SCOPED_TRACE("round " + std::to_string(round));
    const int n = PairwiseMerge(expected);
    EXPECT_EQ(MergeSimilarColors(actual), n);
    EXPECT_EQ(actual, expected);
    merges += n;
  }
  EXPECT_GT(merges, 300);
}

}  // namespace
}  // namespace cakeants
