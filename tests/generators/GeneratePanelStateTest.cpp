/*
 * Checks the way from typed text to a finished picture. Text is parsed and clamped into panel
 * values, RunGenerator hands those values to the chosen generator, and the result carries a prefix
 * that leads back to the kind. The picture tests fix the seed first, since two runs can only be
 * compared when both draw the same numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "generators/GeneratePanelState.h"
#include "generators/MandalaGenerator.h"

namespace cakeants {
namespace {

// A number outside the limits still counts as read and is clamped: 80 becomes 50, and so does a
// number too long for an int. Text that is not a whole number returns false and must leave the old
// value standing.
TEST(GeneratePanelStateTest, TypedIntegersAreHeldToTheirLimits) {
  struct Case {
    const char* text;
    IntLimits limits;
    int before, after;
    bool read;
  };
  const Case cases[] = {
      {"5", GRID_SIZE_LIMITS, 23, 9, true},     {"80", GRID_SIZE_LIMITS, 23, 50, true},
      {"abc", GRID_SIZE_LIMITS, 23, 23, false}, {" 30 ", GRID_SIZE_LIMITS, 23, 30, true},
      {"-4", GRID_SIZE_LIMITS, 23, 9, true},    {"12.5", GRID_SIZE_LIMITS, 23, 23, false},
      {"", GRID_SIZE_LIMITS, 23, 23, false},    {"99999999999999999999999", GRID_SIZE_LIMITS, 23, 50, true},
      {"1", COLOR_COUNT_LIMITS, 10, 2, true},   {"7", COLOR_COUNT_LIMITS, 10, 7, true},
      {"0", BRANCH_DEPTH_LIMITS, 3, 1, true},   {"9", QUILT_VARIETY_LIMITS, 3, 6, true},
  };
  for (const Case& c : cases) {
    int value = c.before;
    EXPECT_EQ(EnterInt(c.text, c.limits, value), c.read) << c.text;
    EXPECT_EQ(value, c.after) << c.text;
  }
}

TEST(GeneratePanelStateTest, TypedRealsAndSeeds) {
  struct Case {
    const char* text;
    float after;
  };
  // 1e400 overflows a double, yet it is clamped to 1.0 like other large input, while nan has no
  // place in the range and keeps 0.8.
  for (const Case c : {Case{"0.1", 0.3f}, Case{"2", 1.0f}, Case{"0.55", 0.55f}, Case{"x", 0.8f},
                       Case{"nan", 0.8f}, Case{"1e400", 1.0f}, Case{"-1e400", 0.3f}}) {
    float value = 0.8f;
    EnterFloat(c.text, FILL_DENSITY_LIMITS, value);
    EXPECT_FLOAT_EQ(value, c.after) << c.text;
  }
  float arm = 1.5f;
  EnterFloat("7", ARM_WIDTH_LIMITS, arm);
  EXPECT_FLOAT_EQ(arm, 3.0f);

  std::int64_t seed = -1;
  EXPECT_TRUE(EnterSeed("42", seed));
  EXPECT_EQ(seed, 42);
  EXPECT_FALSE(EnterSeed("abc", seed));
  // Unlike the integers above, a seed that is too large is refused, not clamped, so 42 stays.
  EXPECT_FALSE(EnterSeed("99999999999", seed));
  EXPECT_EQ(seed, 42);
  EXPECT_TRUE(EnterSeed("-7", seed));
  EXPECT_EQ(seed, -7);

  EXPECT_EQ(FormatOneDecimal(0.8f), "0.8");
  EXPECT_EQ(FormatOneDecimal(1.0f), "1.0");
}

TEST(GeneratePanelStateTest, RunsTheChosenGeneratorWithThePanelValues) {
  GeneratePanelState state;
  state.seed = 42;
  // The cast and the prefix lookup need the kinds to count up from 0 in the order of
  // GENERATOR_PREFIXES.
  for (int kind = 0; kind < GENERATOR_KIND_COUNT; ++kind) {
    state.generatorType = static_cast<GeneratorKind>(kind);
    const GeneratedPicture a = RunGenerator(state);
    const GeneratedPicture b = RunGenerator(state);
    EXPECT_EQ(a.Prefix, GENERATOR_PREFIXES[static_cast<std::size_t>(kind)]);
    EXPECT_EQ(GeneratorKindFromPrefix(a.Prefix), state.generatorType);
    EXPECT_EQ(a.Result.Picture, b.Result.Picture) << a.Prefix;
    ASSERT_EQ(a.Result.Palette.size(), 10u) << a.Prefix;
    std::set<std::string> keys;
    for (const PaletteColor& entry : a.Result.Palette) keys.insert(entry.Key);
    EXPECT_EQ(keys.size(), 10u);
    for (const auto& row : a.Result.Picture)
      for (const std::string& cell : row)
        EXPECT_TRUE(cell.empty() || keys.count(cell)) << a.Prefix << " " << cell;
    // A copy, because the mandala comparison after the loop still needs seed 42 in state.
    GeneratePanelState other = state;
    other.seed = 43;
    EXPECT_NE(RunGenerator(other).Result.Picture, a.Result.Picture) << a.Prefix;
  }
  EXPECT_FALSE(GeneratorKindFromPrefix("spiral").has_value());

  state.generatorType = GeneratorKind::Mandala;
  state.symmetryOrder = 6;
  state.ringCount = 3;
  // GridSize, ColorCount and FillDensity were not set on state, so equal pictures also depend on
  // the panel's defaults being 23, 10 and 0.8.
  MandalaConfig config;
  config.GridSize = 23;
  config.ColorCount = 10;
  config.FillDensity = 0.8f;
  config.Seed = 42;
  config.SymmetryOrder = 6;
  config.RingCount = 3;
  EXPECT_EQ(RunGenerator(state).Result.Picture, MandalaGenerator::Generate(config).Picture);
}

TEST(GeneratePanelStateTest, QuiltHandsOverWholeBlocks) {
  GeneratePanelState state;
  state.generatorType = GeneratorKind::Quilt;
  state.gridSize = 23;
  state.blockSize = 6;
  state.seed = 1;
  // 23 / 6 leaves 3 whole blocks, hence a side of 18.
  const GeneratedPicture quilt = RunGenerator(state);
  EXPECT_EQ(quilt.Result.Picture.size(), 18u);
  EXPECT_EQ(quilt.Result.Picture[0].size(), 18u);
}

}  // namespace
}  // namespace cakeants
