// The values of the composer's generate panel (which generator, its
// parameters, the seed), the limits typed values are held to, and the run of
// the chosen generator. Plain data: the ImGui panel and `cakeants-levels
// generate` both read and change it through these functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "generators/GeneratorResult.h"

namespace cakeants {

enum class GeneratorKind { Mandala = 0, Kaleid = 1, Snow = 2, Star = 3, Rose = 4, Quilt = 5 };

inline constexpr int GENERATOR_KIND_COUNT = 6;
// Button labels, in GeneratorKind order.
inline constexpr std::array<std::string_view, GENERATOR_KIND_COUNT> GENERATOR_NAMES{
    "Mandala", "Kaleid", "Snow", "Star", "Rose", "Quilt"};
// Level id prefixes handed to the composer, in GeneratorKind order.
inline constexpr std::array<std::string_view, GENERATOR_KIND_COUNT> GENERATOR_PREFIXES{
    "mandala", "kaleid", "snow", "star", "rose", "quilt"};

// The kind whose prefix is the text ("mandala" ... "quilt"), if any.
std::optional<GeneratorKind> GeneratorKindFromPrefix(std::string_view prefix);

// Typed values are held to these ranges; the choice lists are the values the
// panel offers as buttons.
struct IntLimits {
  int Min;
  int Max;
};
struct FloatLimits {
  float Min;
  float Max;
};
inline constexpr IntLimits GRID_SIZE_LIMITS{9, 50};
inline constexpr IntLimits COLOR_COUNT_LIMITS{2, 10};
inline constexpr IntLimits RING_COUNT_LIMITS{2, 10};
inline constexpr IntLimits BRANCH_DEPTH_LIMITS{1, 4};
inline constexpr IntLimits ROSE_RINGS_LIMITS{2, 6};
inline constexpr IntLimits QUILT_VARIETY_LIMITS{1, 6};
inline constexpr FloatLimits FILL_DENSITY_LIMITS{0.3f, 1.0f};
inline constexpr FloatLimits ARM_WIDTH_LIMITS{1.0f, 3.0f};
inline constexpr std::array<int, 3> SYMMETRY_CHOICES{4, 6, 8};
inline constexpr std::array<int, 3> MIRROR_CHOICES{2, 3, 4};
inline constexpr std::array<int, 4> STAR_POINT_CHOICES{6, 8, 10, 12};
inline constexpr std::array<int, 3> PETAL_CHOICES{3, 4, 6};
inline constexpr std::array<int, 3> BLOCK_CHOICES{4, 6, 8};

// The largest seed "Randomize" picks is one below this.
inline constexpr int RANDOMIZE_SEED_LIMIT = 99999;

struct GeneratePanelState {
  GeneratorKind generatorType = GeneratorKind::Mandala;
  int gridSize = 23;
  int colorCount = 10;
  std::int64_t seed = -1;  // negative: a new picture on every press
  int symmetryOrder = 8;
  int ringCount = 5;
  float fillDensity = 0.8f;  // shared by every generator
  int mirrorCount = 3;
  int branchDepth = 3;
  float armWidth = 1.5f;
  int starPoints = 8;
  int roseRings = 4;
  int basePetals = 4;
  int blockSize = 6;
  int quiltVariety = 3;
};

// Reading a typed field when its editing ends: text that is not a number
// leaves the value as it was (false); a number outside the limits becomes the
// nearest limit. Integer fields take whole numbers only; surrounding blanks
// are allowed.
bool EnterInt(std::string_view text, IntLimits limits, int& value);
bool EnterFloat(std::string_view text, FloatLimits limits, float& value);
// The seed field: any whole number that fits 32 bits.
bool EnterSeed(std::string_view text, std::int64_t& value);
// A parsed number without limits, for callers that report bad text themselves.
std::optional<long long> ParseWholeNumber(std::string_view text);
std::optional<double> ParseRealNumber(std::string_view text);

bool IsChoice(std::span<const int> choices, int value);

// "0.0": one decimal, as the real-valued fields show their value.
std::string FormatOneDecimal(float value);

// A generated picture with the prefix its level id starts with.
struct GeneratedPicture {
  GeneratorResult Result;
  std::string_view Prefix;
};

// Builds the chosen generator's configuration from the panel's values and
// runs it (the generate button).
GeneratedPicture RunGenerator(const GeneratePanelState& state);

}  // namespace cakeants
