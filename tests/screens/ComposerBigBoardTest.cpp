// A 200 x 200 board in the composer's window: "Apply" fits it whole into the
// grid panel, the wheel zooms in about the pointer, a middle-button drag and
// Space with a drag pan, F fits it again, and a
// click on the last row and column paints cells that Ctrl+S saves. Headless
// with CAKEANTS_DOCS_DIR set, the fitted and the zoomed board are written as
// the documentation's screenshots.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "composer/screen/ComposerScene.h"
#include "core/Image.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

class ComposerBigBoardTest : public test::WindowOrHeadless {};

TEST_P(ComposerBigBoardTest, FitShowsTheWholeBoardAndItsLastCellsTakePaint) {
  if (IsSkipped()) return;
  test::ToolScreenState globals;
  test::ScratchDir dir{"composer_big_board"};
  LevelFileStore::Configure({.DataDir = dir.Path()});
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 600, .window = windowed});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };
  const fs::path shots = test::ShotFolder(dir / "shots");

  auto editor = [&]() -> GridEditor& { return scene()->Manager().GetGridEditor(); };
  // The whole board lies inside the board's area of the panel.
  auto wholeBoardShows = [&] {
    const ComposerLayout& l = scene()->Layout();
    const CellRect first = editor().CellAt(0, 0), last = editor().CellAt(199, 199);
    const float top = l.gridArea.y - l.gridPanel.y;
    return first.x >= -1e-3f && first.y >= top - 1e-3f && last.x + last.size <= l.gridArea.w + 1e-3f &&
           last.y + last.size <= top + l.gridArea.h + 1e-3f;
  };
  auto shoot = [&](test::ScreenScript& script, const char* name) {
    if (windowed) return;
    script.Do([&, name](InputState&) { app.Context().capture->RequestCapture((shots / name).string()); });
    script.Wait(1);
  };

  test::ScreenScript script(windowed);
  script.Until([&] { return scene() && editor().Built(); }, 6);
  script.Do([&](InputState&) {
    scene()->Manager().rowsField = "200";
    scene()->Manager().colsField = "200";
  });
  script.Click(app.At([&] { return scene()->Layout().apply; }));
  script.Check("Apply made a 200 x 200 board",
               [&] { return editor().Rows() == 200 && editor().Cols() == 200; });
  script.Check("fitted whole", wholeBoardShows);
  // Rings of the palette's colours, for a picture worth looking at.
  script.Do([&](InputState&) {
    Grid& grid = scene()->Manager().GetGrid();
    const char* keys[] = {"blue", "green", "", "blue"};
    for (int r = 0; r < 200; ++r)
      for (int c = 0; c < 200; ++c)
        grid[r][c] = keys[static_cast<int>(std::hypot(r - 99.5, c - 99.5) / 6) % 4];
    editor().RefreshAllCells();
  });
  shoot(script, "composer_200_fit.png");
  script.Wheel(app.Cell(60, 70), 4);
  script.Wait(2);
  script.Check("the wheel zoomed in about the pointer", [&] {
    return std::abs(editor().ZoomFactor() - std::pow(GridEditor::ZOOM_STEP, 4.0f)) < 1e-3f;
  });
  shoot(script, "composer_200_zoomed.png");
  // A middle-button drag, then Space with a drag, each pans the board by the
  // pointer's way and paints nothing.
  CellRect before;
  Grid picture;
  auto point = [&](float dx) {
    return std::make_pair(scene()->Layout().Px(300 + dx), scene()->Layout().Px(400));
  };
  script.Do([&](InputState& in) {
    before = editor().CellAt(0, 0);
    picture = scene()->Manager().GetGrid();
    script.Input().Move(in, point(0).first, point(0).second);
  });
  script.ButtonDown(SDL_BUTTON_MIDDLE, [&] { return point(0); });
  script.Move([&] { return point(20); });
  script.Move([&] { return point(40); });
  script.ButtonUp(SDL_BUTTON_MIDDLE, [&] { return point(40); });
  script.Wait(2);
  script.Check("the middle button panned",
               [&] { return std::abs(editor().CellAt(0, 0).x - before.x - 40) < 1.5f; });
  script.KeyDown(SDLK_SPACE);
  script.Wait(1);
  script.Down([&] { return point(40); });
  script.Move([&] { return point(10); });
  script.Up([&] { return point(10); });
  script.KeyUp(SDLK_SPACE);
  script.Wait(2);
  script.Check("Space with a drag panned back",
               [&] { return std::abs(editor().CellAt(0, 0).x - before.x - 10) < 1.5f; });
  script.Check("and painted nothing", [&] { return scene()->Manager().GetGrid() == picture; });
  script.Key(SDLK_f);
  script.Wait(2);
  script.Check("F fitted it again",
               [&] { return std::abs(editor().ZoomFactor() - 1.0f) < 1e-4f && wholeBoardShows(); });
  script.Click(app.Cell(199, 199));
  script.Click(app.Cell(199, 0));
  script.Click(app.Cell(0, 199));
  script.Check("the clicks painted the corners", [&] {
    const Grid& g = scene()->Manager().GetGrid();
    return g[199][199] == "red" && g[199][0] == "red" && g[0][199] == "red" && g[198][199] != "red";
  });
  script.ControlKey(SDLK_s);
  script.Wait(2);
  std::string savedAs;
  script.Do([&](InputState&) { savedAs = scene()->Manager().LevelId(); });

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());
  std::string error;
  const std::optional<LevelDef> saved =
      LevelFileStore::LoadFromPath(dir / "Resources" / "Generated" / (savedAs + ".json"), &error);
  ASSERT_TRUE(saved) << error;
  ASSERT_EQ(saved->Rows(), 200);
  EXPECT_EQ(saved->Grid[199][199], "red");
  EXPECT_EQ(saved->Grid[199][0], "red");
  EXPECT_EQ(saved->Grid[0][199], "red");
}

// A 600 x 600 board fitted into the panel has cells smaller than a pixel,
// drawn one per pixel: each quarter still shows its colour, up to the last
// row and column.
TEST(ComposerBigBoardTest, ABoardOfCellsSmallerThanAPixelShowsItsColoursToItsEdges) {
  test::ToolScreenState globals;
  constexpr int N = 600;
  LevelDef level;
  level.Id = "quarters";
  const char* const keys[2][2] = {{"red", "blue"}, {"green", "yellow"}};
  for (int r = 0; r < N; ++r) {
    auto& row = level.Grid.emplace_back();
    for (int c = 0; c < N; ++c) row.emplace_back(keys[r * 2 / N][c * 2 / N]);
  }
  level.Palette.Set("red", {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}});
  level.Palette.Set("blue", {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}});
  level.Palette.Set("green", {{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}});
  level.Palette.Set("yellow", {{1, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 1}});
  level.AntStacks = {{AntBox{"red", N * N / 4, false, 0}}, {AntBox{"blue", N * N / 4, false, 0}}};
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(level);
  test::ScratchDir dir{"composer_tiny_cells"};
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 40});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };
  struct Probe {
    int row, col;
    std::uint8_t r, g, b;
    int x = 0, y = 0;  // the pixel at the cell's centre
  };
  std::vector<Probe> probes = {{N / 4, N / 4, 255, 0, 0},     {N / 4, 3 * N / 4, 0, 0, 255},
                               {3 * N / 4, N / 4, 0, 255, 0}, {3 * N / 4, 3 * N / 4, 255, 255, 0},
                               {N - 1, N - 1, 255, 255, 0},   {N - 1, N / 4, 0, 255, 0},
                               {0, N - 1, 0, 0, 255}};
  float cellPixels = 0.0f;
  test::ScreenScript script;
  Image frame;
  script.Wait(10);
  script.Do([&](InputState&) {
    test::CaptureThisFrame(app.Context(), dir / "tiny.png", frame);
    // The screen goes when the run ends: where the cells are drawn is read now.
    const ComposerLayout& layout = scene()->Layout();
    const GridEditor& editor = scene()->Manager().GetGridEditor();
    cellPixels = layout.Px(editor.CellSize());
    const float half = editor.CellSize() / 2;
    for (Probe& p : probes) {
      const CellRect cell = editor.CellAt(p.row, p.col);
      p.x = static_cast<int>(layout.Px(layout.gridPanel.x + cell.x + half));
      p.y = static_cast<int>(layout.Px(layout.gridPanel.y + cell.y + half));
    }
  });
  script.Wait(2);
  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  ASSERT_TRUE(script.Finished());

  ASSERT_LT(cellPixels, 1.0f) << "the board should be fitted with cells under a pixel";
  for (const Probe& p : probes) {
    const int x = p.x;
    const int y = p.y;
    const std::uint8_t* px = frame.Pixel(x, y);
    EXPECT_TRUE(px[0] == p.r && px[1] == p.g && px[2] == p.b)
        << "cell " << p.row << ", " << p.col << " at pixel " << x << ", " << y << " is " << int(px[0]) << " "
        << int(px[1]) << " " << int(px[2]);
  }
  ComposerBridge().SavedComposerJson.clear();
}

INSTANTIATE_TEST_SUITE_P(Modes, ComposerBigBoardTest, ::testing::Values(false, true),
                         test::WindowOrHeadlessName);

}  // namespace
}  // namespace cakeants
