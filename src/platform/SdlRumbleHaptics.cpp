/*
 * Finds a game controller on demand and plays a short rumble on it. The constructor settles
 * whether the controller subsystem can be used; later calls go through FindController, which keeps
 * an opened controller until it is unplugged and then searches again.
 */
#include "platform/SdlRumbleHaptics.h"

#include <SDL.h>

namespace cakeants {

SdlRumbleHaptics::SdlRumbleHaptics() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
    available = true;
  } else if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    available = true;
    ownsSubsystem = true;
  }
}

SdlRumbleHaptics::~SdlRumbleHaptics() {
  // The controller is closed while its subsystem is still running.
  if (controller != nullptr) SDL_GameControllerClose(controller);
  if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

_SDL_GameController* SdlRumbleHaptics::FindController() {
  if (!available) return nullptr;
  // The handle stays non-null after unplugging, so it is cleared to let the search below run.
  if (controller != nullptr && SDL_GameControllerGetAttached(controller) == SDL_FALSE) {
    SDL_GameControllerClose(controller);
    controller = nullptr;
  }
  if (controller != nullptr) return controller;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count && controller == nullptr; ++i) {
    if (SDL_IsGameController(i) == SDL_TRUE) controller = SDL_GameControllerOpen(i);
  }
  return controller;
}

bool SdlRumbleHaptics::HasController() {
  return FindController() != nullptr;
}

void SdlRumbleHaptics::LightImpulse() {
  SDL_GameController* pad = FindController();
  // A controller without rumble answers -1; there is nothing else to try.
  if (pad != nullptr)
    SDL_GameControllerRumble(pad, LOW_FREQUENCY_STRENGTH, HIGH_FREQUENCY_STRENGTH, DURATION_MS);
}

}  // namespace cakeants
