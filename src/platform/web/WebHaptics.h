// Web haptics: a short vibration through the browser's Vibration API where the
// device has one (phones with Chrome or Firefox); nothing elsewhere. Owned by
// the web application, bound through Haptics::Bind.
#pragma once

#include "core/HapticsDevice.h"

namespace cakeants {

class WebHaptics : public HapticsDevice {
 public:
  static constexpr int DURATION_MS = 25;
  void LightImpulse() override;
};

}  // namespace cakeants
