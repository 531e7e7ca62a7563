// JSON parsing with a bound on nesting: every document that comes from the
// network or from the publisher services' own files goes through here, so no
// later copy, comparison or dump() recurses deeper than MAX_DEPTH levels.
// Used by the services, the game's remote settings, the devserver and the
// fuzz replay programs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cakeants::BoundedJson {

// Arrays and objects nested deeper than this make a text "not valid JSON".
inline constexpr int MAX_DEPTH = 64;

// True when no array or object in text lies deeper than limit levels (a
// top-level [] is one level). Scans the bytes once and stops at the first
// level too many; strings and their escapes are skipped.
bool DepthWithin(std::string_view text, int limit = MAX_DEPTH);

// The parsed text, or nullopt with the reason in error: nlohmann's message,
// or "nested deeper than 64 levels" (a smaller limit names its own). Never throws.
std::optional<nlohmann::json> Parse(std::string_view text, std::string* error, int limit = MAX_DEPTH);
std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string* error,
                                                   int limit = MAX_DEPTH);

// A value as a log shows it: its type and the first characters of its compact
// text ("object {"a":[1,2,3],"b":..."), made without ever writing more than
// about maxChars characters or following more than a few levels.
std::string Brief(const nlohmann::json& value, std::size_t maxChars = 40);
std::string Brief(const nlohmann::ordered_json& value, std::size_t maxChars = 40);

}  // namespace cakeants::BoundedJson
