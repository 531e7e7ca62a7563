// The composer's shortcuts in a slow frame, headless: Ctrl+Z pressed and
// released within one frame (all four key events arrive before the frame
// reads them) undoes the stroke before it, and Ctrl+Shift+Z redoes it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "composer/ComposerLayout.h"
#include "composer/screen/ComposerScene.h"
#include "levels/LevelFileStore.h"
#include "platform/SdlInput.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// The key events of one frame, as the platform applies them.
void ApplyKeys(InputState& in, const std::vector<std::pair<Uint32, SDL_Keycode>>& events) {
  // Events go into the one input state in list order, with no frame between them, so the order of
  // the list is what each case tests.
  for (const auto& [type, key] : events) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // The scancode is looked up from the keycode, so both fields of the event name the same key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ApplySdlEvent(in, e, {1280, 720, 1280, 720});
  }
}

TEST(ComposerQuickShortcutTest, CtrlZPressedAndReleasedInOneFrameUndoes) {
  test::ToolScreenState globals;
  test::ScratchDir dir{"composer_quick_shortcut"};
  LevelFileStore::Configure({.DataDir = dir.Path()});
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 200});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };

  const Uint32 D = SDL_KEYDOWN, U = SDL_KEYUP;
  test::ScreenScript script;
  // Filled by a step while the application runs, as is the painted grid below; the checks capture
  // both by reference and compare against them later.
  Grid empty;
  script.Wait(6);
  script.Do([&](InputState&) { empty = scene()->Manager().GetGrid(); });
  script.Move(app.Cell(2, 2));
  script.Down(app.Cell(2, 2));
  script.Up(app.Cell(2, 2));
  script.Wait(2);
  // Without this check the undo check below would also pass if the press had painted nothing,
  // since the grid would still equal the empty one.
  script.Check("the press painted", [&] { return scene()->Manager().GetGrid() != empty; });
  Grid painted;
  script.Do([&](InputState& in) {
    painted = scene()->Manager().GetGrid();
    // Once these four events are applied neither key is down any more, so the shortcut can't be
    // found from the keys held at the end of the frame.
    ApplyKeys(in, {{D, SDLK_LCTRL}, {D, SDLK_z}, {U, SDLK_z}, {U, SDLK_LCTRL}});
  });
  script.Wait(2);
  script.Check("Ctrl+Z undid the stroke", [&] { return scene()->Manager().GetGrid() == empty; });
  script.Do([&](InputState& in) {
    ApplyKeys(
        in, {{D, SDLK_LCTRL}, {D, SDLK_LSHIFT}, {D, SDLK_z}, {U, SDLK_z}, {U, SDLK_LSHIFT}, {U, SDLK_LCTRL}});
  });
  script.Wait(2);
  script.Check("Ctrl+Shift+Z redid it", [&] { return scene()->Manager().GetGrid() == painted; });
  script.Do([&](InputState& in) {
    // The same four events as the undo, but Ctrl goes up before Z goes down. Matching on Ctrl and
    // Z both pressed in this frame would undo here and leave the empty grid.
    ApplyKeys(in, {{D, SDLK_LCTRL}, {U, SDLK_LCTRL}, {D, SDLK_z}, {U, SDLK_z}});
  });
  script.Wait(2);
  script.Check("Z after Ctrl was let go does nothing",
               [&] { return scene()->Manager().GetGrid() == painted; });

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());
}

}  // namespace
}  // namespace cakeants
