// Text helpers of the publisher services.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cakeants::StringExtensions {

// A ":" before every character at an even index other than 0, so AB12CD gives
// AB:12:CD; an empty text comes back unchanged.
inline std::string AddColons(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && i % 2 == 0) out += ':';
    out += text[i];
  }
  return out;
}

// A context that is not empty and not already an object becomes {"level_name":"TEXT"}.
inline std::string WrapLevelContext(std::string_view context) {
  if (context.empty() || context.front() == '{') return std::string(context);
  return "{\"level_name\":\"" + std::string(context) + "\"}";
}

// An outside text (a promo name, a world, a place) as a JSON string, quotes
// included, so a template around it stays valid JSON.
inline std::string JsonText(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace cakeants::StringExtensions
