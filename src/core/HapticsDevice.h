// The device's vibration as the game sees it: one light impulse. The platform
// backs it with a game controller's rumble on desktop; tests use a recorder.
#pragma once

namespace cakeants {

class HapticsDevice {
 public:
  virtual ~HapticsDevice() = default;

  // A short, light impulse (a key-tap feel). Does nothing when the device has
  // no way to vibrate.
  virtual void LightImpulse() = 0;
};

}  // namespace cakeants
