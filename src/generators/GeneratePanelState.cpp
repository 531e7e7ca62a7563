/*
 * Turns typed text into panel values and panel values into a picture. Text is trimmed and must
 * parse as a number to its last character; the Enter functions then clamp or reject that number
 * and write their target only on success. RunGenerator copies the state into the chosen
 * generator's configuration as it stands, so holding the values to their limits is up to whoever
 * fills the state. Nothing is remembered between calls.
 */
#include "generators/GeneratePanelState.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "generators/IslamicStarGenerator.h"
#include "generators/KaleidoscopeGenerator.h"
#include "generators/MandalaGenerator.h"
#include "generators/QuiltGenerator.h"
#include "generators/RoseWindowGenerator.h"
#include "generators/SnowflakeGenerator.h"

namespace cakeants {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// The match is exact and case-sensitive. The array index doubles as the enum value, so
// GENERATOR_PREFIXES must stay in GeneratorKind order.
std::optional<GeneratorKind> GeneratorKindFromPrefix(std::string_view prefix) {
  for (int i = 0; i < GENERATOR_KIND_COUNT; ++i)
    if (GENERATOR_PREFIXES[static_cast<std::size_t>(i)] == prefix) return static_cast<GeneratorKind>(i);
  return std::nullopt;
}

std::optional<long long> ParseWholeNumber(std::string_view text) {
  text = Trim(text);
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An overflowing number still leaves end behind its last digit, so this test can come before the
  // range check; it turns away text such as "12x" or "3.5".
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Still a number, just a very large one: the limits will take it.
    return text.front() == '-' ? std::numeric_limits<long long>::min()
                               : std::numeric_limits<long long>::max();
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<double> ParseRealNumber(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reads "nan" as a number, and std::clamp would pass it on because comparisons with
  // NaN are false. "inf" is let in and ends up at a limit in EnterFloat.
  if (end != text.data() + text.size() || std::isnan(value)) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Overflow is a huge number; underflow a tiny one.
    const bool negative = text.front() == '-';
    // Overflow and underflow share one error code, so a minus after the exponent letter tells them
    // apart: "1e-999" gives 0.0 and "-1e999" gives minus infinity.
    const bool tiny = text.find_first_of("eE") != std::string_view::npos &&
                      text.find('-', text.find_first_of("eE")) != std::string_view::npos;
    if (tiny) return 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

bool EnterInt(std::string_view text, IntLimits limits, int& value) {
  const std::optional<long long> parsed = ParseWholeNumber(text);
  if (!parsed) return false;
  // Clamped as long long before narrowing: with limits 9 to 50, "7" gives 9 and "99999999999"
  // gives 50 instead of a wrapped int.
  value = static_cast<int>(std::clamp<long long>(*parsed, limits.Min, limits.Max));
  return true;
}

bool EnterFloat(std::string_view text, FloatLimits limits, float& value) {
  const std::optional<double> parsed = ParseRealNumber(text);
  if (!parsed) return false;
  value = static_cast<float>(std::clamp<double>(*parsed, limits.Min, limits.Max));
  return true;
}

bool EnterSeed(std::string_view text, std::int64_t& value) {
  const std::optional<long long> parsed = ParseWholeNumber(text);
  // Seeds out of range are refused, not clamped, and that includes the long long extremes
  // ParseWholeNumber returns for overflowing text.
  if (!parsed || *parsed < std::numeric_limits<std::int32_t>::min() ||
      *parsed > std::numeric_limits<std::int32_t>::max())
    return false;
  value = *parsed;
  return true;
}

bool IsChoice(std::span<const int> choices, int value) {
  return std::find(choices.begin(), choices.end(), value) != choices.end();
}

std::string FormatOneDecimal(float value) {
  // Room for the longest finite float: sign, 39 digits, point, one decimal and terminator take 43
  // characters.
  char buffer[64] = {};
  std::snprintf(buffer, sizeof(buffer), "%.1f", static_cast<double>(value));
  return buffer;
}

namespace {

// The four values every generator takes from the panel.
template <class Config>
Config WithPanelBasics(const GeneratePanelState& state) {
  // Fields beyond these four keep the defaults of Config until the caller sets them.
  Config config;
  config.GridSize = state.gridSize;
  config.ColorCount = state.colorCount;
  config.FillDensity = state.fillDensity;
  config.Seed = state.seed;
  return config;
}

}  // namespace

GeneratedPicture RunGenerator(const GeneratePanelState& state) {
  GeneratedPicture out;
  // The prefix is a view of a constant string, so it stays valid after the state is gone. The kind
  // serves as an index and must be one of the six enumerators.
  out.Prefix = GENERATOR_PREFIXES[static_cast<std::size_t>(state.generatorType)];
  switch (state.generatorType) {
    case GeneratorKind::Mandala: {
      auto config = WithPanelBasics<MandalaConfig>(state);
      config.SymmetryOrder = state.symmetryOrder;
      config.RingCount = state.ringCount;
      out.Result = MandalaGenerator::Generate(config);
      break;
    }
    case GeneratorKind::Kaleid: {
      auto config = WithPanelBasics<KaleidoConfig>(state);
      config.MirrorCount = state.mirrorCount;
      out.Result = KaleidoscopeGenerator::Generate(config);
      break;
    }
    case GeneratorKind::Snow: {
      auto config = WithPanelBasics<SnowflakeConfig>(state);
      config.BranchDepth = state.branchDepth;
      config.ArmWidth = state.armWidth;
      out.Result = SnowflakeGenerator::Generate(config);
      break;
    }
    case GeneratorKind::Star: {
      auto config = WithPanelBasics<IslamicStarConfig>(state);
      config.StarPoints = state.starPoints;
      out.Result = IslamicStarGenerator::Generate(config);
      break;
    }
    case GeneratorKind::Rose: {
      auto config = WithPanelBasics<RoseWindowConfig>(state);
      // Takes roseRings, held to 2 to 6, and not the mandala's ringCount, which may reach 10.
      config.RingCount = state.roseRings;
      config.BasePetals = state.basePetals;
      out.Result = RoseWindowGenerator::Generate(config);
      break;
    }
    case GeneratorKind::Quilt: {
      auto config = WithPanelBasics<QuiltConfig>(state);
      config.BlockSize = state.blockSize;
      config.Variety = state.quiltVariety;
      out.Result = QuiltGenerator::Generate(config);
      break;
    }
  }
  return out;
}

}  // namespace cakeants
