/*
 * Converts between text and floating point with std::from_chars and std::to_chars, which ignore
 * the locale.
 */
#include "core/Numbers.h"

#include <cmath>

namespace cakeants {

std::optional<double> ParseNumber(std::string_view text) {
  text = numbers_detail::NumberBody(text);
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Stopping before the end means trailing text, as in "12px". from_chars accepts "inf" and "nan",
  // hence the finite test.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string ShortestDecimal(double value) {
  char buffer[64] = {};
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

double ShortestDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[64] = {};
  // Passing the float itself picks the overload that writes just enough digits for a float.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double out = 0.0;
  if (ec != std::errc() || std::from_chars(buffer, end, out).ec != std::errc())
    return static_cast<double>(value);
  return out;
}

}  // namespace cakeants
