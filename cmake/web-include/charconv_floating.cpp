// The floating-point std::from_chars / std::to_chars of the web build (see
// <charconv> beside this file), with the standard's results: from_chars reads
// the longest prefix of the plain decimal grammar (an optional '-', digits
// with an optional '.', an optional exponent; "inf", "infinity", "nan") and
// reports values out of range without changing the output; to_chars writes the
// shortest text that reads back to the same value, fixed or scientific,
// whichever is shorter (fixed on a tie).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  const std::size_t n = std::strlen(word);
  if (static_cast<std::size_t>(last - p) < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = p[i] >= 'A' && p[i] <= 'Z' ? static_cast<char>(p[i] - 'A' + 'a') : p[i];
    if (c != word[i]) return false;
  }
  return true;
}

template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  const char* end = nullptr;
  if (StartsWithNoCase(p, last, "infinity")) {
    end = p + 8;
  } else if (StartsWithNoCase(p, last, "inf") || StartsWithNoCase(p, last, "nan")) {
    end = p + 3;
  } else {
    const char* digitsStart = p;
    while (p < last && IsDigit(*p)) ++p;
    std::size_t digits = static_cast<std::size_t>(p - digitsStart);
    if (p < last && *p == '.') {
      const char* fraction = ++p;
      while (p < last && IsDigit(*p)) ++p;
      digits += static_cast<std::size_t>(p - fraction);
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
      const char* q = p + 1;
      if (q < last && (*q == '+' || *q == '-')) ++q;
      if (q < last && IsDigit(*q)) {
        while (q < last && IsDigit(*q)) ++q;
        p = q;
      }
    }
    end = p;
  }
  const std::string text(first, end);
  errno = 0;
  const double parsed = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE || (std::isfinite(parsed) && !std::isfinite(static_cast<T>(parsed))))
    return {end, std::errc::result_out_of_range};
  value = static_cast<T>(parsed);
  return {end, std::errc()};
}

std::to_chars_result Copy(char* first, char* last, const std::string& text) {
  if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <typename T>
bool ReadsBack(const char* text, T value) {
  return static_cast<T>(std::strtod(text, nullptr)) == value;
}

template <typename T>
std::to_chars_result Write(char* first, char* last, T value) {
  if (std::isnan(value)) return Copy(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return Copy(first, last, value < 0 ? "-inf" : "inf");
  const double v = static_cast<double>(value);
  char scientific[64];
  int precision = 1;
  for (; precision <= 17; ++precision) {
    std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, v);
    if (ReadsBack(scientific, value)) break;
  }
  // The same digits in fixed notation.
  const char* e = std::strchr(scientific, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  const int decimals = precision - 1 - exponent > 0 ? precision - 1 - exponent : 0;
  char fixed[400];
  std::snprintf(fixed, sizeof fixed, "%.*f", decimals, v);
  if (!ReadsBack(fixed, value)) return Copy(first, last, scientific);
  return Copy(first, last, std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific);
}

}  // namespace

namespace std {

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
  return Parse(first, last, value);
}
from_chars_result from_chars(const char* first, const char* last, float& value, chars_format) {
  return Parse(first, last, value);
}
to_chars_result to_chars(char* first, char* last, double value) {
  return Write(first, last, value);
}
to_chars_result to_chars(char* first, char* last, float value) {
  return Write(first, last, value);
}

}  // namespace std
