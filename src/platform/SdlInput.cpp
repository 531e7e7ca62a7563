/*
 * Translates SDL events one at a time into the shared InputState. Mouse and finger positions are
 * scaled to output pixels and passed through TopLeftToScreen, while keys are recorded by SDL's key
 * names. Held keys and modifiers last from event to event, whereas wheel movement, typed text and
 * key presses pile up, and nothing here clears them. Events must be applied in the order they
 * arrived, since finger counting and modifiers build on earlier ones.
 */
#include "platform/SdlInput.h"

#include <algorithm>
#include <string>

namespace cakeants {
namespace {

// Mouse events come in window units, which differ from output pixels on a high-density display:
// with a window 800 wide and an output 1600 wide, x 100 becomes 200. A window size of zero gives a
// factor of 1 and avoids the division.
Vec2 WindowToScreen(float x, float y, const SdlInputScale& s) {
  const float sx =
      s.windowWidth > 0 ? static_cast<float>(s.outputWidth) / static_cast<float>(s.windowWidth) : 1.0f;
  const float sy =
      s.windowHeight > 0 ? static_cast<float>(s.outputHeight) / static_cast<float>(s.windowHeight) : 1.0f;
  return TopLeftToScreen({x * sx, y * sy}, s.outputHeight);
}

// The modifiers of SDL's state `mods`, or the modifier keys held by the
// events seen so far (events pushed by a program do not change SDL's state).
KeyModifiers ModifiersOf(const InputState& input, unsigned mods) {
  auto held = [&input](const char* left, const char* right) {
    return input.KeyHeld(left) || input.KeyHeld(right);
  };
  KeyModifiers m;
  m.control = (mods & KMOD_CTRL) != 0 || held("Left Ctrl", "Right Ctrl");
  m.shift = (mods & KMOD_SHIFT) != 0 || held("Left Shift", "Right Shift");
  m.alt = (mods & KMOD_ALT) != 0 || held("Left Alt", "Right Alt");
  m.command = (mods & KMOD_GUI) != 0 || held("Left GUI", "Right GUI");
  return m;
}

// The modifiers held now.
void UpdateModifiers(InputState& input) {
  // Reads keysHeld as well as SDL's state, so the list must be up to date before this is called.
  const KeyModifiers m = ModifiersOf(input, SDL_GetModState());
  input.controlHeld = m.control;
  input.shiftHeld = m.shift;
  input.altHeld = m.alt;
  input.commandHeld = m.command;
}

}  // namespace

void ApplySdlEvent(InputState& input, const SDL_Event& e, const SdlInputScale& scale) {
  input.screenHeight = scale.outputHeight;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches also arrive as synthetic mouse events; the finger events handle them.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const Vec2 at = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), scale);
      // Further buttons, such as the side ones, map to null and are ignored.
      PointerState* button = e.button.button == SDL_BUTTON_LEFT     ? &input.mouse
                             : e.button.button == SDL_BUTTON_RIGHT  ? &input.mouseRight
                             : e.button.button == SDL_BUTTON_MIDDLE ? &input.mouseMiddle
                                                                    : nullptr;
      if (!button) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        PressPointer(*button, at);
      else
        ReleasePointer(*button, at);
      // The other buttons move the pointer as the primary one does.
      input.mouse.position = at;
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.mouse.position =
          WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), scale);
      break;
    case SDL_MOUSEWHEEL:
      // Added up, so two wheel events of 0.5 and 0.25 give 0.75.
      input.wheelX += e.wheel.preciseX;
      input.wheelY += e.wheel.preciseY;
      break;
    case SDL_FINGERDOWN:
      // Several fingers act as one pointer: the first one down presses it and the last one up
      // releases it. With two fingers the count goes 1, 2, 1, 0, with the press at the first 1 and
      // the release at 0. Finger positions are fractions of the window, so they are multiplied by
      // the output size directly: 0.25 of 1600 is 400.
      ++input.touchCount;
      if (input.touchCount == 1) {
        PressPointer(input.touch, TopLeftToScreen({e.tfinger.x * static_cast<float>(scale.outputWidth),
                                                   e.tfinger.y * static_cast<float>(scale.outputHeight)},
                                                  scale.outputHeight));
      }
      break;
    case SDL_FINGERMOTION:
      if (input.touchCount >= 1) {
        input.touch.position = TopLeftToScreen({e.tfinger.x * static_cast<float>(scale.outputWidth),
                                                e.tfinger.y * static_cast<float>(scale.outputHeight)},
                                               scale.outputHeight);
      }
      break;
    case SDL_FINGERUP:
      // Kept at zero or above, so a finger that lifts without a recorded press cannot upset the
      // count for later touches.
      input.touchCount = std::max(0, input.touchCount - 1);
      if (input.touchCount == 0) {
        ReleasePointer(input.touch, TopLeftToScreen({e.tfinger.x * static_cast<float>(scale.outputWidth),
                                                     e.tfinger.y * static_cast<float>(scale.outputHeight)},
                                                    scale.outputHeight));
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      // SDL gives an empty name for a key it has no name for; such a key stays out of the lists.
      const std::string name = SDL_GetKeyName(key);
      if (!name.empty() &&
          std::find(input.keysHeld.begin(), input.keysHeld.end(), name) == input.keysHeld.end())
        input.keysHeld.push_back(name);
      // Comes after the key is added, so that a pushed Left Ctrl event already counts as control
      // held.
      UpdateModifiers(input);
      // Auto-repeat keeps a key held but is not a new press.
      if (e.key.repeat) break;
      if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) input.escapePressed = true;
      if (key == SDLK_z) input.zPressed = true;
      if (!name.empty()) {
        input.keysPressed.push_back(name);
        // Read now, not at the end of the frame: Ctrl may be up again by
        // then. The event carries SDL's state when it was queued.
        input.keyPresses.push_back({name, ModifiersOf(input, e.key.keysym.mod)});
      }
      break;
    }
    case SDL_KEYUP: {
      const std::string name = SDL_GetKeyName(e.key.keysym.sym);
      // Removed before the modifiers are worked out, or a released modifier key would still count
      // as held.
      std::erase(input.keysHeld, name);
      UpdateModifiers(input);
      break;
    }
    case SDL_TEXTINPUT: input.typedText += e.text.text; break;
    case SDL_WINDOWEVENT:
      // Keys released while the window was in the background never report.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.keysHeld.clear();
        // Cleared directly, because UpdateModifiers would take SDL's modifier state into account
        // again.
        input.controlHeld = input.shiftHeld = input.altHeld = input.commandHeld = false;
      }
      break;
    default: break;
  }
}

}  // namespace cakeants
