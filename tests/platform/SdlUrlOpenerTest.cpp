#include "platform/SdlUrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"

namespace cakeants {
namespace {

// Addresses that are not web pages are refused before SDL is asked (so none
// of these starts a program, even on a desktop with a browser).
TEST(SdlUrlOpenerTest, RefusesEverythingButHttpAndHttps) {
  std::vector<std::string> errors;
  const auto id = Log::AddListener([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  SdlUrlOpener opener;
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ssh://host", ""}) {
    errors.clear();
    EXPECT_FALSE(opener.OpenUrl(url)) << url;
    ASSERT_EQ(errors.size(), 1u) << url;
    EXPECT_NE(errors[0].find("only http and https"), std::string::npos) << errors[0];
  }
  Log::RemoveListener(id);
}

}  // namespace
}  // namespace cakeants
