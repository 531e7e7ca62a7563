/*
 * Percent-encodes text byte by byte, cuts URLs apart and decides which addresses may be used.
 * UrlHost does the parsing that IsAllowedServiceUrl and IsBrowserUrl both build on: an empty host
 * from it means refusal. Both also scan the raw address for blanks and control characters before
 * they look at scheme or host. No state is kept between calls.
 */
#include "core/Url.h"

#include <algorithm>
#include <cctype>

namespace cakeants {
namespace {

// Only text is lower-cased, so prefix must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      // The high four bits give the first digit, the low four the second: '&' is 0x26 and becomes
      // %26.
      out += HEX[c >> 4];
      out += HEX[c & 0x0F];
    }
  }
  return out;
}

std::string UrlHost(std::string_view url) {
  std::size_t start = 0;
  if (StartsWithNoCase(url, "https://")) {
    start = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    start = 7;
  } else {
    return {};
  }
  std::string_view rest = url.substr(start);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // User info ends at the last '@', so "user:pw@host:80" leaves "host:80".
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  std::string_view host;
  // A bracketed IPv6 address holds colons itself, so it is cut at ']' and not at the port's colon:
  // "[::1]:8080" gives "::1".
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return {};
    host = rest.substr(1, close - 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  std::string lower;
  for (const char ch : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower;
}

std::string MaskedUrl(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const std::size_t start = scheme + 3;
  const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const std::size_t at = url.substr(start, end - start).rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, start)) + "***" + std::string(url.substr(start + at));
}

// Compares case-sensitively, which suits the lower-cased result of UrlHost.
bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1") return true;
  if (!host.starts_with("127.")) return false;
  int dots = 0;
  for (const char ch : host) {
    if (ch == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(ch))) {
      return false;
    }
  }
  return dots == 3;
}

bool IsAllowedServiceUrl(std::string_view url, std::string* why) {
  auto fail = [&](const char* reason) {
    // why may be null, and is left untouched on success.
    if (why) *why = reason;
    return false;
  };
  for (const char ch : url) {
    if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7F)
      return fail("contains a blank or a control character");
  }
  const std::string host = UrlHost(url);
  if (StartsWithNoCase(url, "https://")) {
    if (host.empty()) return fail("has no host");
    return true;
  }
  if (StartsWithNoCase(url, "http://")) {
    if (host.empty()) return fail("has no host");
    if (!IsLoopbackHost(host))
      return fail("uses plain http:// to a host that is not loopback (use https://)");
    return true;
  }
  return fail("is not an http:// or https:// address");
}

bool IsBrowserUrl(std::string_view url) {
  for (const char ch : url) {
    if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7F) return false;
  }
  if (!StartsWithNoCase(url, "https://") && !StartsWithNoCase(url, "http://")) return false;
  return !UrlHost(url).empty();
}

}  // namespace cakeants
