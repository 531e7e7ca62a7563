// Key events of one frame turned into the frame's input: every key press
// keeps the modifiers held when it went down, also when they come up again
// before the frame ends (a quick Ctrl+Z within one slow frame).
#include "platform/SdlInput.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cakeants {
namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  return e;
}

TEST(SdlInputTest, AKeyPressKeepsTheModifiersHeldWhenItWentDown) {
  const Uint32 D = SDL_KEYDOWN, U = SDL_KEYUP;
  struct Case {
    const char* name;
    std::vector<std::pair<Uint32, SDL_Keycode>> events;  // in one frame
    bool control, shift, command;                        // on the Z press
    bool controlAtEnd;
  };
  const Case cases[] = {
      {"Ctrl+Z pressed and released",
       {{D, SDLK_LCTRL}, {D, SDLK_z}, {U, SDLK_z}, {U, SDLK_LCTRL}},
       true,
       false,
       false,
       false},
      {"Ctrl held on", {{D, SDLK_RCTRL}, {D, SDLK_z}, {U, SDLK_z}}, true, false, false, true},
      {"Ctrl+Shift+Z",
       {{D, SDLK_LCTRL}, {D, SDLK_LSHIFT}, {D, SDLK_z}, {U, SDLK_LSHIFT}, {U, SDLK_LCTRL}},
       true,
       true,
       false,
       false},
      {"Cmd+Z", {{D, SDLK_LGUI}, {D, SDLK_z}, {U, SDLK_LGUI}, {U, SDLK_z}}, false, false, true, false},
      {"Ctrl let go before Z", {{D, SDLK_LCTRL}, {U, SDLK_LCTRL}, {D, SDLK_z}}, false, false, false, false},
      {"Ctrl pressed after Z", {{D, SDLK_z}, {D, SDLK_LCTRL}}, false, false, false, true},
  };
  const SdlInputScale scale{100, 100, 100, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputState in;
    in.BeginFrame();
    for (const auto& [type, key] : c.events) ApplySdlEvent(in, KeyEvent(type, key), scale);
    const KeyPress* z = in.FindKeyPress("Z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->modifiers.control, c.control);
    EXPECT_EQ(z->modifiers.shift, c.shift);
    EXPECT_EQ(z->modifiers.command, c.command);
    EXPECT_TRUE(in.zPressed);
    EXPECT_EQ(in.HeldModifiers().control, c.controlAtEnd);
  }
}

TEST(SdlInputTest, TheEventsOwnModifierStateCountsToo) {
  // SDL stamps each key event with the modifiers of its moment.
  InputState in;
  in.BeginFrame();
  ApplySdlEvent(in, KeyEvent(SDL_KEYDOWN, SDLK_y, KMOD_LCTRL), {});
  ASSERT_NE(in.FindKeyPress("Y"), nullptr);
  EXPECT_TRUE(in.FindKeyPress("Y")->modifiers.control);
  in.BeginFrame();
  EXPECT_EQ(in.FindKeyPress("Y"), nullptr);
}

}  // namespace
}  // namespace cakeants
