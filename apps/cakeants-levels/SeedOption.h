// `--seed N` of `generate` and `edit`: one range, 0 ... 4294967295 (a level's
// id and the fillers take it as it is), one message for anything else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Numbers.h"

namespace cakeants {

inline constexpr std::uint64_t MAX_SEED = 4294967295u;

// The seed, or none with the message in *problem.
inline std::optional<std::uint32_t> ParseSeedOption(const std::string& value, std::string* problem) {
  const std::optional<long long> n = ParseInteger<long long>(value);
  if (n && *n >= 0 && static_cast<std::uint64_t>(*n) <= MAX_SEED) return static_cast<std::uint32_t>(*n);
  if (problem)
    *problem =
        "--seed needs a whole number from 0 to " + std::to_string(MAX_SEED) + ", not \"" + value + "\"";
  return std::nullopt;
}

}  // namespace cakeants
