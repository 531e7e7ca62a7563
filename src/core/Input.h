// The input of one frame as a plain struct the platform fills once per frame:
// the primary mouse button, the first touch, a few keys, the wheel and typed
// text. Positions are screen pixels with the origin at the BOTTOM-LEFT, as the
// engine the game was designed for reports them; ScreenToTopLeft turns them
// into drawing coordinates. Headless runs and tests inject presses with the
// helpers below.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/Vec2.h"

namespace cakeants {

struct PointerState {
  bool pressed = false;   // went down this frame
  bool held = false;      // is down now
  bool released = false;  // came up this frame
  Vec2 position;          // pixels, origin bottom-left
};

// The modifier keys held at one moment.
struct KeyModifiers {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool command = false;  // the GUI / Super key
};

// A key that went down, with the modifiers held when it did: a shortcut
// pressed and released within one frame keeps them although they are up again
// by the end of the frame.
struct KeyPress {
  std::string name;  // as in keysPressed
  KeyModifiers modifiers;
};

struct InputState {
  PointerState mouse;  // primary (left) mouse button
  // The right and middle buttons: only their state (the position is mouse's).
  PointerState mouseRight;
  PointerState mouseMiddle;
  PointerState touch;  // first finger
  int touchCount = 0;

  bool escapePressed = false;  // went down this frame (also the Android back key)
  bool zPressed = false;
  bool controlHeld = false;
  bool shiftHeld = false;
  bool altHeld = false;
  bool commandHeld = false;  // the GUI / Super key
  float wheelX = 0.0f;       // wheel steps this frame; +y is away from the user
  float wheelY = 0.0f;

  std::string typedText;                 // text typed this frame (UTF-8)
  std::vector<std::string> keysPressed;  // key names that went down this frame ("Return", "Backspace", "A")
  std::vector<std::string> keysHeld;     // key names down now
  std::vector<KeyPress> keyPresses;      // the keys of keysPressed in order, each with its modifiers

  int screenHeight = 0;  // pixels, for converting positions

  // Clears what only lasts one frame; held buttons and keys stay.
  void BeginFrame() {
    mouse.pressed = mouse.released = false;
    mouseRight.pressed = mouseRight.released = false;
    mouseMiddle.pressed = mouseMiddle.released = false;
    touch.pressed = touch.released = false;
    escapePressed = zPressed = false;
    wheelX = wheelY = 0.0f;
    typedText.clear();
    keysPressed.clear();
    keyPresses.clear();
  }

  // The modifiers held now: the flags, or the modifier keys among keysHeld.
  KeyModifiers HeldModifiers() const {
    KeyModifiers m;
    m.control = controlHeld || KeyHeld("Left Ctrl") || KeyHeld("Right Ctrl");
    m.shift = shiftHeld || KeyHeld("Left Shift") || KeyHeld("Right Shift");
    m.alt = altHeld || KeyHeld("Left Alt") || KeyHeld("Right Alt");
    m.command = commandHeld || KeyHeld("Left GUI") || KeyHeld("Right GUI");
    return m;
  }
  // The first press of the key this frame, with its modifiers; null when it did not go down.
  const KeyPress* FindKeyPress(std::string_view name) const {
    for (const KeyPress& press : keyPresses)
      if (press.name == name) return &press;
    return nullptr;
  }

  bool KeyPressed(std::string_view name) const {
    return std::find(keysPressed.begin(), keysPressed.end(), name) != keysPressed.end();
  }
  bool KeyHeld(std::string_view name) const {
    return std::find(keysHeld.begin(), keysHeld.end(), name) != keysHeld.end();
  }
};

// Injection of keys for headless runs and tests, by the platform's key names
// ("Backspace", "Return", "Tab", "Left", "Right", "Up", "Down", "Delete",
// "Home", "End", "A" ... "Z"): the key goes down this frame and is held until
// ReleaseKey.
inline void PressKey(InputState& input, std::string_view name) {
  const KeyModifiers held = input.HeldModifiers();
  if (!input.KeyHeld(name)) input.keysHeld.emplace_back(name);
  input.keysPressed.emplace_back(name);
  input.keyPresses.push_back({std::string(name), held});
}
// A key pressed with these modifiers (which need not be held any longer).
inline void PressKeyWith(InputState& input, std::string_view name, KeyModifiers modifiers) {
  input.keysPressed.emplace_back(name);
  input.keyPresses.push_back({std::string(name), modifiers});
}
inline void ReleaseKey(InputState& input, std::string_view name) {
  std::erase(input.keysHeld, name);
}

// Converts between bottom-left input positions and top-left drawing pixels.
inline Vec2 ScreenToTopLeft(Vec2 bottomLeft, int screenHeight) {
  return {bottomLeft.x, static_cast<float>(screenHeight) - bottomLeft.y};
}
inline Vec2 TopLeftToScreen(Vec2 topLeft, int screenHeight) {
  return {topLeft.x, static_cast<float>(screenHeight) - topLeft.y};
}

// Injection for headless runs and tests: a press goes down and is held, a
// release comes up, both at the given bottom-left position.
inline void PressPointer(PointerState& p, Vec2 position) {
  p.pressed = !p.held;
  p.held = true;
  p.position = position;
}
inline void ReleasePointer(PointerState& p, Vec2 position) {
  p.released = p.held;
  p.held = false;
  p.position = position;
}

}  // namespace cakeants
