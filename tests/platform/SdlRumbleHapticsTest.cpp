#include <gtest/gtest.h>

#include "platform/SdlRumbleHaptics.h"

namespace cakeants {
namespace {

// The machines that run the tests have no game controller: the impulse must
// then be a quiet no-op, also when made again and again.
TEST(SdlRumbleHapticsTest, WithoutAControllerTheImpulseDoesNothing) {
  SdlRumbleHaptics haptics;
  if (haptics.HasController()) GTEST_SKIP() << "a game controller is connected";
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(haptics.LightImpulse());
}

}  // namespace
}  // namespace cakeants
