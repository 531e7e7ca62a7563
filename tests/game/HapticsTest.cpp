/*
 * Checks that a light impact reaches the bound device when the haptic setting is on, and that a
 * throwing or absent device does not disturb the caller. The device is bound statically, so the
 * fixture binds it after the base set-up and unbinds it before the base teardown.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "core/HapticsDevice.h"
#include "process/Haptics.h"
#include "support/GameTestFixture.h"

namespace cakeants {
namespace {

class RecordingHaptics : public HapticsDevice {
 public:
  void LightImpulse() override {
    // Counted before the throw, so a test can tell a call that failed from one that was never
    // made.
    ++impulses;
    if (fail) throw std::runtime_error("no vibrator");
  }
  int impulses = 0;
  bool fail = false;
};

class HapticsTest : public GameTestFixture {
 protected:
  void SetUp() override {
    GameTestFixture::SetUp();
    Haptics::Bind(&device);
  }
  void TearDown() override {
    // The device is a member of the fixture and is destroyed after this, so the static binding
    // must let go of it here.
    Haptics::Bind(nullptr);
    GameTestFixture::TearDown();
  }
  RecordingHaptics device;
};

TEST_F(HapticsTest, LightImpactFollowsTheSetting) {
  struct Case {
    std::optional<int> stored;  // "HapticOn", or absent
    int remoteDefault;
    int impulses;
  };
  // The last two rows set store and default against each other: stored 1 over default 0 gives one
  // impulse, stored 0 over default 1 gives none.
  const Case cases[] = {{std::nullopt, 1, 1}, {std::nullopt, 0, 0}, {1, 0, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    store.DeleteAll();
    if (c.stored) store.SetInt("HapticOn", *c.stored);
    VarnetConfig::remoteConfig.defaultHapticEnabled = c.remoteDefault;
    device.impulses = 0;
    Haptics::LightImpact();
    EXPECT_EQ(device.impulses, c.impulses) << (c.stored ? *c.stored : -1) << " / " << c.remoteDefault;
  }
}

TEST_F(HapticsTest, FailingOrMissingDeviceIsIgnored) {
  device.fail = true;
  EXPECT_NO_THROW(Haptics::LightImpact());
  // Shows that the exception was really raised and swallowed, not avoided by skipping the device.
  EXPECT_EQ(device.impulses, 1);
  Haptics::Bind(nullptr);
  EXPECT_NO_THROW(Haptics::LightImpact());
}

}  // namespace
}  // namespace cakeants
