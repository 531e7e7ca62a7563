/*
 * Turns a Retry-After value into a wait in seconds, trying plain digits first and an HTTP date
 * second.
 */
#include "core/HttpClient.h"

#include <time.h>

#include <algorithm>
#include <cctype>

namespace cakeants {

double RetryAfterSeconds(std::string_view value, std::time_t now) {
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
  if (value.empty()) return -1.0;
  if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    double seconds = 0.0;
    // The cap applies after each digit, so a very long run of digits stays finite; "120" goes 1,
    // 12, 120.
    for (const char c : value) seconds = std::min(seconds * 10.0 + (c - '0'), 1e12);
    return seconds;
  }
  // IMF-fixdate, the form HTTP/1.1 servers send.
  std::tm when{};
  const std::string text(value);
  const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &when);
  if (!end || *end != '\0') return -1.0;
  // timegm takes the fields as UTC, as the GMT in the format demands; mktime would apply the local
  // zone.
  const std::time_t at = ::timegm(&when);
  return std::max(0.0, static_cast<double>(at - now));
}

}  // namespace cakeants
