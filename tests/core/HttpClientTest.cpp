#include "core/HttpClient.h"

#include <gtest/gtest.h>

namespace cakeants {
namespace {

TEST(HttpClientTest, RetryAfterInSecondsOrAsAnHttpDate) {
  const std::time_t now = 1792567680;  // Wed, 21 Oct 2026 07:28:00 GMT
  const std::pair<const char*, double> cases[] = {
      {"120", 120.0},
      {" 7\r\n", 7.0},
      {"0", 0.0},
      {"99999999999999999999", 1e12},
      {"Wed, 21 Oct 2026 07:30:00 GMT", 120.0},
      {"Wed, 21 Oct 2026 07:00:00 GMT", 0.0},  // already past
      {"-5", -1.0},
      {"1.5", -1.0},
      {"soon", -1.0},
      {"Wed, 21 Oct 2026 07:30:00 GMT trailing", -1.0},
      {"", -1.0},
  };
  for (const auto& [value, seconds] : cases) EXPECT_EQ(RetryAfterSeconds(value, now), seconds) << value;
}

}  // namespace
}  // namespace cakeants
