// The composer screen in the application's loop: a level file opened for
// editing, painted by a drag, undone and redone with the keyboard, resized
// with a size button, saved and played with the top-bar buttons, and the same
// document back from play. Presses go in as SDL events in a real window (when
// there is a display) and through the frame's input headless.
#include "composer/screen/ComposerScene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Image.h"
#include "frontend/GameplayScene.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

// The composer and the play scene it hands over to, with what play needs of
// the settings and the services.
void RegisterComposerAndPlay(test::ToolApp& app) {
  app.BindPlayServices();
  app.RegisterComposer();
  app.RegisterPlay();
}

class ComposerSceneTest : public test::WindowOrHeadless {
 protected:
  void SetUp() override {
    WindowOrHeadless::SetUp();
    if (IsSkipped()) return;
    fs::create_directories(dir / "Levels");
    levelFile = dir / "Levels" / "heart.json";
    fs::copy_file(fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / "heart.json", levelFile);
    LevelFileStore::Configure({.PackagedRoot = CAKEANTS_PACKAGED_DIR, .DataDir = dir.Path()});
  }

  test::ToolScreenState globals;
  test::ScratchDir dir{"composer_screen"};
  fs::path levelFile;
};

TEST_P(ComposerSceneTest, EditUndoRedoResizeSavePlayAndBack) {
  // Opened for editing as `cakeants --scene LevelComposer --level-file` does.
  const std::string original = ReadText(levelFile);
  std::string error;
  const std::optional<LevelDef> level = test::OpenInComposer(levelFile, error);
  ASSERT_TRUE(level) << error;

  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 400, .seed = 5, .window = windowed});
  ASSERT_TRUE(app.Start());
  RegisterComposerAndPlay(app);
  auto composer = [&] { return app.Composer(); };

  test::ScreenScript script(windowed);
  // The bottom row of the heart is empty but for columns 4 and 5.
  const Grid before = level->Grid;
  script.Wait(6);
  script.Check("the level is open", [&] { return composer() && composer()->Manager().GetGrid() == before; });
  script.Move(app.Cell(8, 0));
  script.Down(app.Cell(8, 0));
  for (int c = 1; c <= 3; ++c) script.Move(app.Cell(8, c));
  script.Up(app.Cell(8, 3));
  script.Wait(2);
  Grid painted = before;
  for (int c = 0; c <= 3; ++c) painted[8][c] = level->Palette.Entries()[0].first;
  script.Check("the drag painted four cells", [&] { return composer()->Manager().GetGrid() == painted; });
  script.Check("one snapshot for the stroke", [&] { return composer()->Manager().UndoCount() == 1; });
  script.Check("the title shows unsaved changes",
               [&] { return composer()->Manager().TitleId() == "heart *"; });

  script.ControlKey(SDLK_z);
  script.Wait(2);
  script.Check("Ctrl+Z undid the stroke", [&] { return composer()->Manager().GetGrid() == before; });
  script.ControlKey(SDLK_y);
  script.Wait(2);
  script.Check("Ctrl+Y redid it", [&] { return composer()->Manager().GetGrid() == painted; });
  script.Key(SDLK_z);
  script.Wait(2);
  script.Check("Z alone does nothing", [&] { return composer()->Manager().GetGrid() == painted; });

  script.Click(app.At([&] { return composer()->Layout().sizeButtons[0]; }));  // 20x20
  script.Check("the size button resized", [&] {
    const ComposerManager& m = composer()->Manager();
    return m.GetGridRows() == 20 && m.GetGridCols() == 20 && m.rowsField == "20" &&
           m.Document().Grid[8][0] == painted[8][0];
  });

  script.Click(app.At([&] { return composer()->Layout().save; }));
  script.Check("Save wrote the file", [&] { return ReadText(levelFile) != original; });
  script.Check("Saved: shows",
               [&] { return composer()->Manager().NotificationText() == "Saved: Levels/heart.json"; });

  ComposerDocument beforePlay;
  int undoBeforePlay = 0;
  script.Do([&](InputState&) {
    beforePlay = composer()->Manager().Document();
    undoBeforePlay = composer()->Manager().UndoCount();
  });
  script.Click(app.At([&] { return composer()->Layout().play; }));
  script.Wait(10);
  script.Check("Play loaded the play scene", [&] { return app.Scenes().ActiveSceneName() == "Gameplay"; });
  script.Key(SDLK_ESCAPE);
  script.Wait(6);
  script.Check("back in the composer", [&] { return composer() != nullptr; });
  script.Check("with the same document",
               [&] { return composer() && composer()->Manager().Document() == beforePlay; });
  script.Check("and the same history", [&] {
    return composer() && composer()->Manager().UndoCount() == undoBeforePlay && undoBeforePlay == 2;
  });

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());
  std::optional<LevelDef> saved = LevelFileStore::LoadFromPath(levelFile, &error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->Rows(), 20);
  EXPECT_EQ(saved->Grid[8][0], painted[8][0]);
}

// Back and the window's close button with a stroke not saved: the question
// holds the screen until it is answered; Cancel stays, Discard leaves for the
// browser, Save writes the level and lets the window close.
TEST_P(ComposerSceneTest, UnsavedChangesAskBeforeBackAndBeforeTheWindowCloses) {
  std::string error;
  const std::optional<LevelDef> level = LevelFileStore::LoadFromPath(levelFile, &error);
  ASSERT_TRUE(level) << error;
  const std::string original = ReadText(levelFile);
  auto openLevel = [&] {
    ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(*level);
    ComposerBridge().SourceFilePath = levelFile.string();
  };
  openLevel();
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 600, .window = windowed});
  ASSERT_TRUE(app.Start());
  RegisterComposerAndPlay(app);
  int browsers = 0;
  app.Scenes().Register("LevelComposerLevels", [&](AppContext& c) {
    ++browsers;
    // The browser's Edit would hand the level over again.
    openLevel();
    c.scenes->LoadScene("LevelComposer");
    return std::make_unique<Scene>(c);
  });
  auto composer = [&] { return app.Composer(); };
  auto answer = [&](UnsavedAnswer a) {
    return app.At([&, a] {
      const ComposerLayout& l = composer()->Layout();
      return ComputeUnsavedQuestionLayout(l.width, l.height).buttons[static_cast<std::size_t>(a)];
    });
  };
  auto paint = [&](test::ScreenScript& script) { script.Click(app.Cell(8, 0)); };
  auto asking = [&] { return composer() && composer()->Manager().Question().has_value(); };

  test::ScreenScript script(windowed);
  script.Until([&] { return composer() && composer()->Manager().GetGridEditor().Built(); }, 6);
  paint(script);
  script.Click(app.At([&] { return composer()->Layout().back; }));
  script.Check("Back asks", asking);
  script.Click(answer(UnsavedAnswer::Cancel));
  script.Check("Cancel stays with the stroke",
               [&] { return composer() && !asking() && composer()->Manager().IsDirty() && browsers == 0; });
  script.Click(app.At([&] { return composer()->Layout().back; }));
  script.Click(answer(UnsavedAnswer::Discard));
  script.Until([&] { return browsers == 1 && composer() && composer()->Manager().GetGridEditor().Built(); },
               2);
  script.Check("Discard left without saving", [&] { return ReadText(levelFile) == original; });

  paint(script);
  script.Do([](InputState&) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  script.Wait(3);
  script.Check("closing the window asks and waits", [&] { return asking() && !app.Context().quitRequested; });
  // The window closes as the answer is taken, well before the script ends.
  script.Click(answer(UnsavedAnswer::Save));
  const std::size_t closeAnswered = script.StepCount();
  script.Wait(30);

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.ChecksHeld());
  EXPECT_LE(script.StepsRun(), closeAnswered) << "the application ended on the answer";
  EXPECT_GE(script.StepsRun(), closeAnswered - 4) << "and not before it";
  EXPECT_NE(ReadText(levelFile), original) << "Save wrote the level before the window closed";
  std::optional<LevelDef> saved = LevelFileStore::LoadFromPath(levelFile, &error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->Grid[8][0], level->Palette.Entries()[0].first);
}

INSTANTIATE_TEST_SUITE_P(Modes, ComposerSceneTest, ::testing::Values(false, true),
                         test::WindowOrHeadlessName);

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// The tabs drawn headless from a shipped level: the Stacks tab at start, the
// Colors tab's entries, and the Water tab after "River (Random)". With
// CAKEANTS_DOCS_DIR set the three frames are written there as the screenshots
// of the documentation.
TEST(ComposerScreenshotsTest, StacksColorsAndWaterTabsDrawFromTheDocument) {
  test::ToolScreenState globals;
  std::string error;
  const std::optional<LevelDef> level = test::OpenInComposer(test::ShippedLevelFile("kw5_castle"), error);
  ASSERT_TRUE(level) << error;
  test::ScratchDir dir{"composer_shots"};
  const fs::path out = test::ShotFolder(dir / "shots");

  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 200});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };

  test::ScreenScript script;
  std::vector<Image> frames;
  auto shoot = [&](std::string name) {
    script.Do([&, name](InputState&) {
      frames.emplace_back();
      test::CaptureThisFrame(app.Context(), out / name, frames.back());
    });
    script.Wait(1);
  };
  frames.reserve(4);
  script.Wait(8);
  shoot("composer.png");
  script.Tap(app.At([&] { return scene()->Layout().autoTest; }));
  // The check runs on a worker; the popup shows its answer once it is in.
  script.Until([&] { return scene()->Manager().Popup().has_value(); });
  shoot("composer_autotest.png");
  script.Tap(app.At([&] { return ComputePopupLayout(scene()->Layout(), true).ok; }));
  script.Tap(app.At([&] { return scene()->Layout().tabs[1]; }));
  shoot("composer_colors.png");
  script.Tap(app.At([&] { return scene()->Layout().tabs[3]; }));
  script.Tap(
      app.At([&] { return app.InScroll(ComputeWaterTabLayout(scene()->Layout().scrollArea.w).presets[3]); }));
  shoot("composer_water.png");
  // What the screen was built from, read while the scene is alive.
  std::string riverTop;
  CellRect riverCell;
  const int middle = level->Cols() / 2;
  script.Do([&](InputState&) {
    riverTop = scene()->Manager().GetGrid()[0][middle];
    riverCell = scene()->Manager().GetGridEditor().CellAt(0, middle);
  });

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());
  ASSERT_EQ(frames.size(), 4u);
  for (const char* name :
       {"composer.png", "composer_autotest.png", "composer_colors.png", "composer_water.png"})
    EXPECT_TRUE(fs::exists(out / name)) << name;

  const ComposerLayout layout = ComputeComposerLayout(1280, 720);
  auto pixel = [&](const Image& image, float ux, float uy) {
    const std::uint8_t* p = image.Pixel(static_cast<int>(layout.Px(ux)), static_cast<int>(layout.Px(uy)));
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  };
  auto near = [](Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
  };
  // The Auto Test popup of the shipped level has the green header of a
  // completable level and the Auto Play button.
  const PopupLayout popupLayout = ComputePopupLayout(layout, true);
  EXPECT_TRUE(near(pixel(frames[1], popupLayout.header.x + 3, popupLayout.header.CenterY()),
                   Color{0.2f, 0.55f, 0.25f, 1}));
  EXPECT_TRUE(near(pixel(frames[1], popupLayout.autoPlay.x + 2, popupLayout.autoPlay.y + 2),
                   Color{0.2f, 0.55f, 0.25f, 1}));
  // The Colors tab shows the first entry's swatch in its fill colour.
  const PaletteEntryLayout first = ComputePaletteTabLayout(layout.scrollArea.w).Entry(0);
  const Color swatch = pixel(frames[2], layout.scrollArea.x + first.swatch.CenterX(),
                             layout.scrollArea.y + first.swatch.CenterY());
  EXPECT_TRUE(near(swatch, level->Palette.Entries()[0].second.Fill))
      << swatch.r << " " << swatch.g << " " << swatch.b;
  // The river's first cell is water, drawn in the water colour.
  EXPECT_EQ(riverTop, "WATER");
  const Color water = pixel(frames[3], layout.gridPanel.x + riverCell.x + riverCell.size / 2,
                            layout.gridPanel.y + riverCell.y + riverCell.size / 2);
  EXPECT_TRUE(near(water, ComposerManager::WATER_COLOR)) << water.r << " " << water.g << " " << water.b;
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// Auto Test finds the taps, Auto Play hands them to the play scene through
// the hand-off record, play wins the level by itself, and its back key brings
// the same document back to the composer.
TEST(ComposerAutoPlayTest, AutoPlayWinsInPlayAndComesBack) {
  test::ToolScreenState globals;
  LevelDef level;
  level.Id = "tiny";
  level.OffsetY = 100;
  level.CubeSize = 14;
  level.Gap = 1;
  level.Grid = {{"k", "k"}, {"k", ""}};
  level.Palette.Set("k", ColorData{{0.9f, 0.3f, 0.3f, 1}, {0.5f, 0.1f, 0.1f, 1}, {1, 0.6f, 0.6f, 1}});
  level.AntStacks = {{}, {{"k", 3, false, 0}}};
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(level);

  test::ScratchDir dir{"composer_autoplay"};
  test::ToolApp app(
      {.persistentDir = dir / "persistent", .frames = 3000, .seed = 9, .width = 640, .height = 360});
  ASSERT_TRUE(app.Start());
  RegisterComposerAndPlay(app);
  auto composer = [&] { return app.Composer(); };
  auto play = [&] { return app.Play(); };

  test::ScreenScript script;
  // Each wait holds the script until it is done, from its sixth frame on.
  auto waitFor = [&](std::function<bool()> done) { script.Until(std::move(done), 6); };
  ComposerDocument before;
  std::vector<int> handedOver;
  waitFor([&] { return composer() && composer()->Manager().GetGridEditor().Built(); });
  script.Do([&](InputState&) { before = composer()->Manager().Document(); });
  script.Tap(app.At([&] { return composer()->Layout().autoTest; }), 0);
  waitFor([&] { return composer()->Manager().Popup().has_value(); });
  script.Tap(app.At([&] { return ComputePopupLayout(composer()->Layout(), true).autoPlay; }), 0);
  waitFor([&] {
    if (handedOver.empty() && play()) handedOver = {1};
    return play() && play()->Manager().State() == GameState::Won;
  });
  script.Do([](InputState& in) { in.escapePressed = true; });
  waitFor([&] { return composer() && composer()->Manager().GetGridEditor().Built(); });

  ComposerDocument after;
  script.Attach(app, [&] { after = composer()->Manager().Document(); });
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());
  EXPECT_FALSE(handedOver.empty()) << "the play scene ran";
  EXPECT_EQ(after, before);
  EXPECT_TRUE(ComposerBridge().AutoPlayPath.empty()) << "play took the taps";
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// The tabs' controls answer presses at the rectangles the layout gives them.
TEST(ComposerTabsTest, ControlsAnswerAtTheirLayoutRectangles) {
  test::ToolScreenState globals;
  test::ScratchDir dir{"composer_tabs"};
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 400, .seed = 4});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };

  test::ScreenScript script;
  // A press and release on a layout rectangle, then a frame.
  auto click = [&](std::function<ScreenRect()> rect) { script.Tap(app.At(rect), 1); };
  auto stacksTab = [&] { return ComputeStacksTabLayout(scene()->Layout().scrollArea.w, 3); };

  script.Wait(6);
  ComposerManager* m = nullptr;
  script.Do([&](InputState&) {
    m = &scene()->Manager();
    for (int c = 0; c < 5; ++c) m->GetGrid()[0][c] = "blue";
  });
  click([&] { return app.InScroll(stacksTab().autoFill); });
  script.Check("Auto-fill filled the stacks", [&] {
    return m->GetStacks()[0] == AntStackEdit{{"blue", 2, false, 0}} && m->UndoCount() == 1;
  });
  click([&] { return app.InScroll(stacksTab().addStack); });
  script.Check("+ added a stack", [&] { return m->GetStacks().size() == 4; });
  click([&] {
    return app.InScroll(ComputeStacksTabLayout(scene()->Layout().scrollArea.w, 4).BoxRow(0, 0).secret);
  });
  script.Check("S marked the box secret", [&] { return m->GetStacks()[0][0].Secret; });
  click([&] { return app.InScroll(ComputeStacksTabLayout(scene()->Layout().scrollArea.w, 4).AddBox(3, 0)); });
  script.Check("+ Box added a box", [&] {
    return m->GetStacks()[3] == AntStackEdit{{"blue", 10, false, 0}};
  });

  click([&] { return scene()->Layout().tabs[1]; });
  script.Check("the Colors tab", [&] { return m->ActiveTab() == TAB_COLORS; });
  click([&] { return app.InScroll(ComputePaletteTabLayout(scene()->Layout().scrollArea.w).addColor); });
  script.Check("+ Add Color appended color2 and selected it", [&] {
    return m->GetPaletteColors().size() == 2 && m->GetPaletteColors()[1].Key == "color2" &&
           m->GetSelectedColorKey() == "color2";
  });
  click(
      [&] { return app.InScroll(ComputePaletteTabLayout(scene()->Layout().scrollArea.w).Entry(0).swatch); });
  script.Check("a click on an entry selects it", [&] { return m->GetSelectedColorKey() == "blue"; });
  click(
      [&] { return app.InScroll(ComputePaletteTabLayout(scene()->Layout().scrollArea.w).Entry(1).remove); });
  script.Check("X removed the entry", [&] { return m->GetPaletteColors().size() == 1; });

  click([&] { return scene()->Layout().tabs[3]; });
  click([&] { return app.InScroll(ComputeWaterTabLayout(scene()->Layout().scrollArea.w).plus); });
  click([&] { return app.InScroll(ComputeWaterTabLayout(scene()->Layout().scrollArea.w).eraser); });
  script.Check("size + and the eraser", [&] { return m->WaterBrushSize == 5 && !m->WaterBrushActive; });
  click([&] { return app.InScroll(ComputeWaterTabLayout(scene()->Layout().scrollArea.w).presets[1]); });
  script.Check("H-Line (Middle)",
               [&] { return m->GetGrid()[10][0] == "WATER" && m->GetGrid()[10][20] == "WATER"; });
  click([&] { return scene()->Layout().undo; });
  script.Check("the Undo button", [&] { return m->GetGrid()[10][0].empty(); });
  click([&] { return scene()->Layout().redo; });
  script.Check("the Redo button", [&] { return m->GetGrid()[10][0] == "WATER"; });

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());
}

}  // namespace
}  // namespace cakeants
