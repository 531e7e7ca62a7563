#include "core/Url.h"

#include <gtest/gtest.h>

namespace cakeants {
namespace {

TEST(UrlTest, EncodeLeavesOnlyUnreservedCharacters) {
  // Encoding works on bytes, so ü, two bytes in UTF-8, becomes two escapes. A space becomes %20
  // and not a plus.
  const std::pair<const char*, const char*> cases[] = {
      {"abc-XYZ_0.9~", "abc-XYZ_0.9~"}, {"a b&c=d", "a%20b%26c%3Dd"}, {"ü/?#", "%C3%BC%2F%3F%23"}, {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(UrlEncode(in), out) << in;
}

TEST(UrlTest, HostAndLoopback) {
  // The host comes back in lower case, without user name, port or the brackets of an IPv6 address.
  const std::pair<const char*, const char*> hosts[] = {{"https://Example.COM:8443/x?y", "example.com"},
                                                       {"http://user@127.0.0.1:9/", "127.0.0.1"},
                                                       {"http://[::1]:80", "::1"},
                                                       {"file:///etc/passwd", ""}};
  for (const auto& [url, host] : hosts) EXPECT_EQ(UrlHost(url), host) << url;
  EXPECT_TRUE(IsLoopbackHost("127.1.2.3"));
  EXPECT_TRUE(IsLoopbackHost("localhost"));
  // Beginning with a loopback address is not enough; the whole host must be one.
  EXPECT_FALSE(IsLoopbackHost("127.0.0.1.evil.com"));
  EXPECT_FALSE(IsLoopbackHost("10.0.0.1"));
}

TEST(UrlTest, MaskedHidesCredentialsOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://user:secret@config.example.com/x", "https://***@config.example.com/x"},
      {"https://token@host:8443", "https://***@host:8443"},
      {"https://a:b@c@host/p?q=@", "https://***@host/p?q=@"},
      {"https://host/path@not-credentials", "https://host/path@not-credentials"},
      {"https://host?mail=a@b", "https://host?mail=a@b"},
      {"http://127.0.0.1:9", "http://127.0.0.1:9"},
      {"", ""},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(MaskedUrl(url), shown) << url;
}

// Only web pages reach the system browser.
TEST(UrlTest, BrowserAddresses) {
  // The scheme may be in either case, but a host must follow it, and a blank or control character
  // anywhere rejects the address.
  const std::pair<const char*, bool> cases[] = {
      {"https://varnet.example/terms", true},
      {"HTTP://varnet.example", true},
      {"http://127.0.0.1:8080/privacy?x=1", true},
      {"https://", false},
      {"https:///path", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@varnet.example", false},
      {"market://details?id=x", false},
      {"/usr/bin/xterm", false},
      {"https://varnet.example/a b", false},
      {"https://varnet.example/a\nb", false},
      {"https://varnet.example/\x01", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(IsBrowserUrl(url), allowed) << url;
}

}  // namespace
}  // namespace cakeants
