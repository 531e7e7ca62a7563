// URL pieces the services build requests from: percent-encoding of query
// values and the rule for which endpoints may be used.
#pragma once

#include <string>
#include <string_view>

namespace cakeants {

// Percent-encodes everything but A-Z a-z 0-9 - . _ ~ (so " " is %20 and "&" is %26).
std::string UrlEncode(std::string_view text);

// The host of an http:// or https:// URL ("" when it has none), without port
// or brackets, lower-cased.
std::string UrlHost(std::string_view url);

// True for localhost, 127.x.y.z and ::1.
bool IsLoopbackHost(std::string_view host);

// An address the services may fetch from: https:// with a host, or http://
// only to a loopback host. On false, why names the problem.
bool IsAllowedServiceUrl(std::string_view url, std::string* why = nullptr);

}  // namespace cakeants
