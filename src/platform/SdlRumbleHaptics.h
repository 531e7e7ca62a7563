// Desktop haptics: a short, light rumble of the first connected game controller;
// nothing when none is connected. Opens the controller subsystem itself if the
// application has not. Owned by the application, bound through Haptics::Bind.
#pragma once

#include "core/HapticsDevice.h"

struct _SDL_GameController;

namespace cakeants {

class SdlRumbleHaptics : public HapticsDevice {
 public:
  static constexpr unsigned short LOW_FREQUENCY_STRENGTH = 0x2800;
  static constexpr unsigned short HIGH_FREQUENCY_STRENGTH = 0x4800;
  static constexpr unsigned int DURATION_MS = 25;

  SdlRumbleHaptics();
  ~SdlRumbleHaptics() override;
  SdlRumbleHaptics(const SdlRumbleHaptics&) = delete;
  SdlRumbleHaptics& operator=(const SdlRumbleHaptics&) = delete;

  void LightImpulse() override;
  bool HasController();

 private:
  _SDL_GameController* FindController();

  _SDL_GameController* controller = nullptr;
  bool available = false;
  bool ownsSubsystem = false;
};

}  // namespace cakeants
