// How a test's presses reach the application in a screen test: pushed SDL
// events (a real window under Xvfb) or the frame's input state (headless).
// Positions are top-left pixels. Used by the tool screens' tests.
#pragma once

#include <SDL.h>

#include <string>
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
  // Wheel steps (+ away from the user) with the pointer at a point.
  virtual void Wheel(InputState& in, float x, float y, float steps) = 0;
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
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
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
  void Wheel(InputState& in, float x, float y, float steps) override {
    in.mouse.position = At(in, x, y);
    in.wheelY += steps;
  }
  // Modifiers held by the previous step come up at the next frame.
  void NextFrame(InputState& in) {
    if (!release) return;
    in.controlHeld = false;
    std::erase(in.keysHeld, std::string("Left Shift"));
    release = false;
  }

 private:
  static Vec2 At(const InputState& in, float x, float y) { return TopLeftToScreen({x, y}, in.screenHeight); }
  bool release = false;
};

}  // namespace cakeants::test
