// Text helpers of the publisher services.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace cakeants::StringExtensions
