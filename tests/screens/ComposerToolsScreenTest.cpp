// The grid panel's tools in the application's loop: the fill bucket from its
// tool button, the eyedropper by Alt+click and by its button, and a block
// selected, copied with Ctrl+C, pasted with Ctrl+V and put down by a click,
// and the right button erasing.
// Presses go in as SDL events in a real window and through the frame's input
// headless.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "composer/screen/ComposerScene.h"
#include "levels/LevelFileStore.h"
#include "platform/App.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// Alt held from one step to another: a key event in a window, the held key
// headless.
void HoldAlt(InputState& in, bool windowed, bool down) {
  if (windowed) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_LALT;
    e.key.keysym.scancode = SDL_SCANCODE_LALT;
    SDL_PushEvent(&e);
  } else if (down) {
    PressKey(in, "Left Alt");
  } else {
    ReleaseKey(in, "Left Alt");
  }
}

// The right button down or up at a point.
void RightButton(InputState& in, bool windowed, std::pair<float, float> at, bool down) {
  if (windowed) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.first);
    e.button.y = static_cast<int>(at.second);
    SDL_PushEvent(&e);
  } else if (down) {
    PressPointer(in.mouseRight, TopLeftToScreen({at.first, at.second}, in.screenHeight));
  } else {
    ReleasePointer(in.mouseRight, TopLeftToScreen({at.first, at.second}, in.screenHeight));
  }
}

class ComposerToolsScreenTest : public test::WindowOrHeadless {};

TEST_P(ComposerToolsScreenTest, FillBucketEyedropperAndAPaste) {
  if (IsSkipped()) return;
  test::ToolScreenState globals;
  test::ScratchDir dir{"composer_tools_screen"};
  LevelStorePaths paths;
  paths.DataDir = dir.Path();
  LevelFileStore::Configure(paths);
  App app(test::ToolAppOptions({.persistentDir = dir / "persistent", .frames = 600, .window = windowed}));
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  ComposerScene* scene = nullptr;
  test::RegisterKept(app, "LevelComposer", scene);

  auto at = [&](std::function<ScreenRect()> rect) {
    return test::CentreOf([&]() -> const ComposerLayout& { return scene->Layout(); }, rect);
  };
  auto cell = [&](int row, int col) {
    return test::ScreenScript::Point([&, row, col] {
      const ComposerLayout& l = scene->Layout();
      const CellRect c = scene->Manager().GetGridEditor().CellAt(row, col);
      return std::make_pair(l.Px(l.gridPanel.x + c.x + c.size / 2), l.Px(l.gridPanel.y + c.y + c.size / 2));
    });
  };
  auto tool = [&](DrawTool t) {
    return at([&, t] { return scene->Layout().toolButtons[static_cast<std::size_t>(t)]; });
  };
  auto grid = [&]() -> Grid& { return scene->Manager().GetGrid(); };
  auto manager = [&]() -> ComposerManager& { return scene->Manager(); };

  test::ScreenScript script(windowed);
  script.Until([&] { return scene && manager().GetGridEditor().Built(); }, 6);
  // A blue wall across row 5 keeps the fill to the rows above it.
  script.Do([&](InputState&) {
    for (int c = 0; c < 21; ++c) grid()[5][c] = "blue";
    grid()[9][9] = "green";
    manager().GetGridEditor().RefreshAllCells();
  });
  script.Click(tool(DrawTool::Fill));
  script.Click(cell(2, 7));
  script.Check("the bucket filled the rows above the wall", [&] {
    return grid()[0][0] == "red" && grid()[4][20] == "red" && grid()[6][0].empty() &&
           manager().UndoCount() == 1;
  });

  script.Do([&](InputState& in) { HoldAlt(in, windowed, true); });
  script.Click(cell(9, 9));
  script.Do([&](InputState& in) { HoldAlt(in, windowed, false); });
  script.Wait(1);
  script.Check("Alt+click took green and filled nothing",
               [&] { return manager().GetSelectedColorKey() == "green" && manager().UndoCount() == 1; });
  script.Click(tool(DrawTool::Eyedropper));
  script.Click(cell(5, 3));
  script.Check("the eyedropper took blue", [&] { return manager().GetSelectedColorKey() == "blue"; });

  script.Click(tool(DrawTool::Select));
  script.Move(cell(8, 8));
  script.Down(cell(8, 8));
  script.Move(cell(9, 9));
  script.Up(cell(9, 9));
  script.Wait(2);
  script.Check("a drag selected 2 x 2", [&] {
    return manager().GetBoardTools().Selection() == GridRect{8, 8, 2, 2};
  });
  script.ControlKey(SDLK_c);
  script.Wait(1);
  script.Move(cell(15, 15));
  script.ControlKey(SDLK_v);
  script.Wait(2);
  script.Check("the paste follows the pointer", [&] {
    const auto& f = manager().GetBoardTools().FloatingBlock();
    return f && f->at == GridCellPos{14, 14} && grid()[15][15].empty();
  });
  script.Click(cell(16, 16));
  script.Check("a click put it down", [&] {
    return grid()[16][16] == "green" && grid()[15][15].empty() && grid()[9][9] == "green" &&
           !manager().GetBoardTools().FloatingBlock() && manager().UndoCount() == 2;
  });

  // A right-button drag erases along its path, whatever the tool.
  script.Move(cell(16, 15));
  script.Do([&](InputState& in) { RightButton(in, windowed, cell(16, 15)(), true); });
  script.Move(cell(16, 17));
  script.Do([&](InputState& in) { RightButton(in, windowed, cell(16, 17)(), false); });
  script.Wait(2);
  script.Check("the right button erased the pasted cells", [&] {
    return grid()[16][16].empty() && grid()[16][15].empty() && manager().UndoCount() == 3 &&
           manager().GetBoardTools().Tool() == DrawTool::Select;
  });

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());
}

INSTANTIATE_TEST_SUITE_P(Modes, ComposerToolsScreenTest, ::testing::Values(false, true),
                         test::WindowOrHeadlessName);

}  // namespace
}  // namespace cakeants
