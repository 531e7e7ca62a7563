/*
 * Pins the random stream and the palettes drawn from it, which together decide what a seed
 * produces. GeneratorRandom is checked for exact outputs, ranges and seeding; GeneratePalette then
 * shuffles COLOR_POOL with such a stream and takes entries from the front. The tests build a new
 * generator for each comparison, because a draw advances its state.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "generators/ColorPool.h"
#include "generators/GeneratorRandom.h"

namespace cakeants {
namespace {

TEST(GeneratorRandomTest, SeedNamesTheSameNumbersEverywhere) {
  // SplitMix64's published outputs for seed 0; a port or compiler change that
  // alters them would change every seeded picture.
  GeneratorRandom rng(0);
  EXPECT_EQ(rng.NextU64(), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(rng.NextU64(), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(rng.NextU64(), 0x06C45D188009454Full);
}

TEST(GeneratorRandomTest, DrawsStayInTheirRanges) {
  GeneratorRandom rng(7);
  std::set<int> seen;
  // Both kinds of draw take turns on one stream. The seed is fixed, so whether 2000 rounds reach
  // all six values does not vary between runs.
  for (int i = 0; i < 2000; ++i) {
    const int k = rng.NextInt(6);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 6);
    seen.insert(k);
    const double u = rng.NextDouble();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(rng.NextInt(1), 0);
  // No number lies in 0 ... n - 1 when n is 0 or negative; the answer is then held to 0.
  EXPECT_EQ(rng.NextInt(0), 0);
  EXPECT_EQ(rng.NextInt(-4), 0);
}

TEST(GeneratorRandomTest, NegativeSeedsDifferFromCallToCall) {
  GeneratorRandom first = GeneratorRandom::FromSeed(-1);
  GeneratorRandom second = GeneratorRandom::FromSeed(-1);
  EXPECT_NE(first.NextU64(), second.NextU64());
  // A seed that is not negative must give the same stream as the plain constructor.
  GeneratorRandom fixed = GeneratorRandom::FromSeed(42);
  GeneratorRandom same(42);
  EXPECT_EQ(fixed.NextU64(), same.NextU64());
}

TEST(ColorPoolTest, PoolHoldsThirtyDistinctWellFormedColours) {
  std::set<std::string_view> keys;
  // Accepts '#' and six digits, with upper case letters only. The length test comes first, so
  // text[0] and substr(1) stay within the text.
  const auto isHex = [](std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (char ch : text.substr(1))
      if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'))) return false;
    return true;
  };
  for (const PoolColor& color : COLOR_POOL) {
    EXPECT_EQ(color.Key.size(), 2u);
    EXPECT_TRUE(isHex(color.Fill) && isHex(color.Dark) && isHex(color.Light)) << color.Key;
    keys.insert(color.Key);
  }
  EXPECT_EQ(keys.size(), 30u);
  // The order of the pool matters as well as its content: the shuffle starts from it, so moving an
  // entry would change seeded palettes.
  EXPECT_EQ(COLOR_POOL.front().Key, "rd");
  EXPECT_EQ(COLOR_POOL.back().Key, "sg");
  EXPECT_EQ(COLOR_POOL[13].Fill, "#87CEEB");
}

TEST(ColorPoolTest, PaletteDrawsDistinctPoolEntries) {
  struct Case {
    int asked;
    std::size_t got;
  };
  // The count is held to 0 ... 30: asking for 40 gives the whole pool and asking for -3 gives
  // nothing.
  for (const Case c : {Case{5, 5}, Case{1, 1}, Case{30, 30}, Case{40, 30}, Case{0, 0}, Case{-3, 0}}) {
    GeneratorRandom rng(11);
    const std::vector<PaletteColor> palette = GeneratePalette(c.asked, rng);
    ASSERT_EQ(palette.size(), c.got) << c.asked;
    std::set<std::string> keys;
    for (const PaletteColor& entry : palette) {
      keys.insert(entry.Key);
      bool inPool = false;
      // Key and all three shades have to match within one pool entry; shades mixed from two
      // entries do not count.
      for (const PoolColor& pool : COLOR_POOL)
        inPool = inPool || (pool.Key == entry.Key && pool.Fill == entry.FillHex &&
                            pool.Dark == entry.DarkHex && pool.Light == entry.LightHex);
      EXPECT_TRUE(inPool) << entry.Key;
    }
    EXPECT_EQ(keys.size(), c.got);
  }
}

TEST(ColorPoolTest, PaletteIsAPrefixOfTheSameShuffle) {
  // The shuffle does not depend on the count: five colours are the first five of thirty.
  GeneratorRandom a(5);
  GeneratorRandom b(5);
  const auto five = GeneratePalette(5, a);
  const auto all = GeneratePalette(30, b);
  for (std::size_t i = 0; i < five.size(); ++i) EXPECT_EQ(five[i], all[i]);
  // Both made the same 29 draws.
  EXPECT_EQ(a.NextU64(), b.NextU64());
  GeneratorRandom other(6);
  EXPECT_NE(GeneratePalette(30, other), all);
}

}  // namespace
}  // namespace cakeants
