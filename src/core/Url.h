// URL pieces the services build requests from: percent-encoding of query
// values, the rule for which endpoints may be used and which addresses may be
// handed to the system browser.
#pragma once

#include <string>
#include <string_view>

namespace cakeants {

// Percent-encodes everything but A-Z a-z 0-9 - . _ ~ (so " " is %20 and "&" is %26).
std::string UrlEncode(std::string_view text);

// The host of an http:// or https:// URL ("" when it has none), without port
// or brackets, lower-cased.
std::string UrlHost(std::string_view url);

// url as a log may show it: credentials written into it ("https://user:pw@host")
// become "***@". Anything else is unchanged.
std::string MaskedUrl(std::string_view url);

// True for localhost, 127.x.y.z and ::1.
bool IsLoopbackHost(std::string_view host);

// An address the services may fetch from: https:// with a host, or http://
// only to a loopback host. On false, why names the problem.
bool IsAllowedServiceUrl(std::string_view url, std::string* why = nullptr);

// An address the system browser may be asked to open: http:// or https://
// with a host and no blanks or control characters (no file:, javascript:,
// custom schemes or bare paths).
bool IsBrowserUrl(std::string_view url);

}  // namespace cakeants
