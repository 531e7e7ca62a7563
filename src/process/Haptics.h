// The light vibration given when an ant takes a cube. Follows the player's
// "HapticOn" choice; the device is bound by the application (none: no vibration).
#pragma once

#include "core/HapticsDevice.h"

namespace cakeants {

class Haptics {
 public:
  Haptics() = delete;

  // Not owned; nullptr unbinds.
  static void Bind(HapticsDevice* device);
  // A light impulse when haptics are on; a failing device is ignored.
  static void LightImpact();
};

}  // namespace cakeants
