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
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

class ComposerToolsScreenTest : public test::WindowOrHeadless {};

TEST_P(ComposerToolsScreenTest, FillBucketEyedropperAndAPaste) {
  if (IsSkipped()) return;
  test::ToolScreenState globals;
  test::ScratchDir dir{"composer_tools_screen"};
  LevelFileStore::Configure({.DataDir = dir.Path()});
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 600, .window = windowed});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };

  auto tool = [&](DrawTool t) {
    return app.At([&, t] { return scene()->Layout().toolButtons[static_cast<std::size_t>(t)]; });
  };
  auto grid = [&]() -> Grid& { return scene()->Manager().GetGrid(); };
  auto manager = [&]() -> ComposerManager& { return scene()->Manager(); };

  test::ScreenScript script(windowed);
  script.Until([&] { return scene() && manager().GetGridEditor().Built(); }, 6);
  // A blue wall across row 5 keeps the fill to the rows above it.
  script.Do([&](InputState&) {
    for (int c = 0; c < 21; ++c) grid()[5][c] = "blue";
    grid()[9][9] = "green";
    manager().GetGridEditor().RefreshAllCells();
  });
  script.Click(tool(DrawTool::Fill));
  script.Click(app.Cell(2, 7));
  script.Check("the bucket filled the rows above the wall", [&] {
    return grid()[0][0] == "red" && grid()[4][20] == "red" && grid()[6][0].empty() &&
           manager().UndoCount() == 1;
  });

  script.KeyDown(SDLK_LALT);
  script.Click(app.Cell(9, 9));
  script.KeyUp(SDLK_LALT);
  script.Wait(1);
  script.Check("Alt+click took green and filled nothing",
               [&] { return manager().GetSelectedColorKey() == "green" && manager().UndoCount() == 1; });
  script.Click(tool(DrawTool::Eyedropper));
  script.Click(app.Cell(5, 3));
  script.Check("the eyedropper took blue", [&] { return manager().GetSelectedColorKey() == "blue"; });

  script.Click(tool(DrawTool::Select));
  script.Move(app.Cell(8, 8));
  script.Down(app.Cell(8, 8));
  script.Move(app.Cell(9, 9));
  script.Up(app.Cell(9, 9));
  script.Wait(2);
  script.Check("a drag selected 2 x 2", [&] {
    return manager().GetBoardTools().Selection() == GridRect{8, 8, 2, 2};
  });
  script.ControlKey(SDLK_c);
  script.Wait(1);
  script.Move(app.Cell(15, 15));
  script.ControlKey(SDLK_v);
  script.Wait(2);
  script.Check("the paste follows the pointer", [&] {
    const auto& f = manager().GetBoardTools().FloatingBlock();
    return f && f->at == GridCellPos{14, 14} && grid()[15][15].empty();
  });
  script.Click(app.Cell(16, 16));
  script.Check("a click put it down", [&] {
    return grid()[16][16] == "green" && grid()[15][15].empty() && grid()[9][9] == "green" &&
           !manager().GetBoardTools().FloatingBlock() && manager().UndoCount() == 2;
  });

  // A right-button drag erases along its path, whatever the tool.
  script.Move(app.Cell(16, 15));
  script.ButtonDown(SDL_BUTTON_RIGHT, app.Cell(16, 15));
  script.Move(app.Cell(16, 17));
  script.ButtonUp(SDL_BUTTON_RIGHT, app.Cell(16, 17));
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
