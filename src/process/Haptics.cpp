#include "process/Haptics.h"

#include "process/GameSettings.h"

namespace cakeants {
namespace {

HapticsDevice* boundDevice = nullptr;

}  // namespace

void Haptics::Bind(HapticsDevice* device) {
  boundDevice = device;
}

void Haptics::LightImpact() {
  if (!GameSettings::HapticEnabled() || boundDevice == nullptr) return;
  try {
    boundDevice->LightImpulse();
  } catch (...) {
    // Vibration is a nicety; a device without it must not disturb the frame.
  }
}

}  // namespace cakeants
