// Fills the frame's InputState from SDL events: the left mouse button, the
// first finger, Escape / Android back, Z, Control, Shift, Alt and Command, the wheel, typed
// text and key names. Positions become renderer pixels with a bottom-left origin.
#pragma once

#include <SDL.h>

#include "core/Input.h"

namespace cakeants {

struct SdlInputScale {
  int windowWidth = 0;  // window coordinates of mouse events
  int windowHeight = 0;
  int outputWidth = 0;  // renderer pixels
  int outputHeight = 0;
};

// Applies one event; call InputState::BeginFrame first each frame.
void ApplySdlEvent(InputState& input, const SDL_Event& event, const SdlInputScale& scale);

}  // namespace cakeants
