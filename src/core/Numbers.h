// Numbers as text, the same everywhere and without the locale: a whole text
// read as a number, and the shortest decimal that reads back exactly. Used by
// the command lines, the preference store, the level files and the play
// controller.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace cakeants {

namespace numbers_detail {
// The text without surrounding spaces and tabs and without one leading '+';
// "" when the '+' is followed by another sign ("+-5" is no number).
inline std::string_view NumberBody(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return {};
  }
  return text;
}
}  // namespace numbers_detail

// The whole text as a number: surrounding spaces, one leading sign, decimals
// and exponents allowed ("  +2.5e3 "); none for anything else, for empty text
// and for values that are not finite ("1e400", "nan", "inf").
std::optional<double> ParseNumber(std::string_view text);

// The whole text as an integer of T's range, with the same spaces and sign;
// none for fractions, exponents and values out of T's range.
template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
  text = numbers_detail::NumberBody(text);
  if (text.empty()) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The shortest decimal that reads back to the same double ("0.1", "1e+21",
// "-3"); "inf", "-inf" or "nan" for values that are not finite.
std::string ShortestDecimal(double value);

// The double nearest to a float's shortest decimal, for writers that take a
// double (JSON): 0.1f gives 0.1, not 0.10000000149011612, and still reads
// back as 0.1f. Values that are not finite stay as they are.
double ShortestDouble(float value);

}  // namespace cakeants
