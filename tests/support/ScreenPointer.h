// How a test's presses reach the application in a screen test: pushed SDL
// events (a real window under Xvfb) or the frame's input state (headless).
// Positions are top-left pixels; keys carry any modifiers or stay held, text
// goes in as typed, and the middle and right buttons press too. Used by ScreenScript, the scene harness of
// the tests.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/Input.h"

namespace cakeants::test {

class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual void Move(InputState& in, float x, float y) = 0;
  virtual void Down(InputState& in, float x, float y) = 0;
  virtual void Up(InputState& in, float x, float y) = 0;
  // A key with Control held: goes down and up again.
  virtual void ControlKey(InputState& in, SDL_Keycode key, bool shift) = 0;
  virtual void Key(InputState& in, SDL_Keycode key) = 0;
  // A key with any modifiers held: it and they go down in this frame and
  // come up in the next.
  virtual void KeyWith(InputState& in, SDL_Keycode key, KeyModifiers mods) = 0;
  // Text typed (UTF-8), as a keyboard's text events give it.
  virtual void Type(InputState& in, const std::string& text) = 0;
  // Wheel steps (+ away from the user) with the pointer at a point.
  virtual void Wheel(InputState& in, float x, float y, float steps) = 0;
  // A key held down from one step to another, or let go.
  virtual void HoldKey(InputState& in, SDL_Keycode key, bool down) = 0;
  // The middle or the right button down or up at a point, the pointer left
  // where it is.
  virtual void OtherButton(InputState& in, Uint8 button, float x, float y, bool down) = 0;
};

class SdlEventPointer : public Pointer {
 public:
  void Move(InputState&, float x, float y) override { Motion(x, y); }
  void Down(InputState& in, float x, float y) override { Button(in, SDL_MOUSEBUTTONDOWN, x, y); }
  void Up(InputState& in, float x, float y) override { Button(in, SDL_MOUSEBUTTONUP, x, y); }
  // The keys go down in this frame and come up in the next, as a person's do.
  void ControlKey(InputState&, SDL_Keycode key, bool shift) override {
    KeyEvent(SDL_KEYDOWN, SDLK_LCTRL);
    if (shift) KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
    KeyEvent(SDL_KEYDOWN, key);
    pendingUp = {key, shift ? SDLK_LSHIFT : SDLK_UNKNOWN, SDLK_LCTRL};
  }
  void KeyWith(InputState&, SDL_Keycode key, KeyModifiers mods) override {
    const std::pair<bool, SDL_Keycode> modifierKeys[] = {{mods.control, SDLK_LCTRL},
                                                         {mods.shift, SDLK_LSHIFT},
                                                         {mods.alt, SDLK_LALT},
                                                         {mods.command, SDLK_LGUI}};
    std::vector<SDL_Keycode> up{key};
    for (const auto& [held, k] : modifierKeys) {
      if (!held) continue;
      KeyEvent(SDL_KEYDOWN, k);
      up.push_back(k);
    }
    KeyEvent(SDL_KEYDOWN, key);
    pendingUp.insert(pendingUp.end(), up.begin(), up.end());
  }
  void Type(InputState&, const std::string& text) override {
    // One event holds up to 31 bytes; longer text goes as several, split
    // between whole UTF-8 sequences.
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t to = std::min(text.size(), from + sizeof(SDL_TextInputEvent::text) - 1);
      while (to < text.size() && to > from && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) --to;
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      text.copy(e.text.text, to - from, from);
      SDL_PushEvent(&e);
      from = to;
    }
  }
  void NextFrame() {
    for (SDL_Keycode k : pendingUp)
      if (k != SDLK_UNKNOWN) KeyEvent(SDL_KEYUP, k);
    pendingUp.clear();
  }
  void Key(InputState&, SDL_Keycode key) override {
    KeyEvent(SDL_KEYDOWN, key);
    KeyEvent(SDL_KEYUP, key);
  }
  void Wheel(InputState&, float x, float y, float steps) override {
    Motion(x, y);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(steps);
    e.wheel.preciseY = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
  }
  void HoldKey(InputState&, SDL_Keycode key, bool down) override {
    KeyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, key);
  }
  void OtherButton(InputState&, Uint8 button, float x, float y, bool down) override {
    ButtonEvent(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, button, x, y);
  }

 private:
  static void Motion(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(x);
    e.motion.y = static_cast<int>(y);
    SDL_PushEvent(&e);
  }
  static void Button(InputState&, Uint32 type, float x, float y) {
    Motion(x, y);
    ButtonEvent(type, SDL_BUTTON_LEFT, x, y);
  }
  static void ButtonEvent(Uint32 type, Uint8 button, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    SDL_PushEvent(&e);
  }
  std::vector<SDL_Keycode> pendingUp;
  static void KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }
};

class InputStatePointer : public Pointer {
 public:
  void Move(InputState& in, float x, float y) override { in.mouse.position = At(in, x, y); }
  void Down(InputState& in, float x, float y) override { PressPointer(in.mouse, At(in, x, y)); }
  void Up(InputState& in, float x, float y) override { ReleasePointer(in.mouse, At(in, x, y)); }
  void ControlKey(InputState& in, SDL_Keycode key, bool shift) override {
    in.controlHeld = true;
    if (shift) in.keysHeld.push_back("Left Shift");
    PressKeyWith(in, SDL_GetKeyName(key), in.HeldModifiers());
    if (key == SDLK_z) in.zPressed = true;
    release = true;
  }
  void Key(InputState& in, SDL_Keycode key) override {
    PressKeyWith(in, SDL_GetKeyName(key), in.HeldModifiers());
    if (key == SDLK_ESCAPE) in.escapePressed = true;
  }
  void KeyWith(InputState& in, SDL_Keycode key, KeyModifiers mods) override {
    SetMods(in, mods);
    PressKey(in, SDL_GetKeyName(key));
    heldKeys.emplace_back(SDL_GetKeyName(key));
    releaseMods = true;
  }
  void Type(InputState& in, const std::string& text) override { in.typedText += text; }
  void Wheel(InputState& in, float x, float y, float steps) override {
    in.mouse.position = At(in, x, y);
    in.wheelY += steps;
  }
  void HoldKey(InputState& in, SDL_Keycode key, bool down) override {
    if (down)
      PressKey(in, SDL_GetKeyName(key));
    else
      ReleaseKey(in, SDL_GetKeyName(key));
  }
  void OtherButton(InputState& in, Uint8 button, float x, float y, bool down) override {
    PointerState& held = button == SDL_BUTTON_MIDDLE ? in.mouseMiddle : in.mouseRight;
    if (down)
      PressPointer(held, At(in, x, y));
    else
      ReleasePointer(held, At(in, x, y));
  }
  // Keys and modifiers held by the previous step come up at the next frame.
  void NextFrame(InputState& in) {
    for (const std::string& name : heldKeys) ReleaseKey(in, name);
    heldKeys.clear();
    if (releaseMods) SetMods(in, KeyModifiers{});
    releaseMods = false;
    if (!release) return;
    in.controlHeld = false;
    std::erase(in.keysHeld, std::string("Left Shift"));
    release = false;
  }

 private:
  static Vec2 At(const InputState& in, float x, float y) { return TopLeftToScreen({x, y}, in.screenHeight); }
  static void SetMods(InputState& in, KeyModifiers mods) {
    in.controlHeld = mods.control;
    in.shiftHeld = mods.shift;
    in.altHeld = mods.alt;
    in.commandHeld = mods.command;
  }
  bool release = false;
  bool releaseMods = false;
  std::vector<std::string> heldKeys;
};

}  // namespace cakeants::test
