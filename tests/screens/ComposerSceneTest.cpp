// The composer screen in the application's loop: a level file opened for
// editing, painted by a drag, undone and redone with the keyboard, resized
// with a size button, saved and played with the top-bar buttons, and the same
// document back from play. Presses go in as SDL events in a real window (when
// there is a display) and through the frame's input headless.
#include "composer/screen/ComposerScene.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid()

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Image.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Routine.h"
#include "core/ScreenCapture.h"
#include "frontend/GameplayScene.h"
#include "game/GameSettings.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"
#include "platform/App.h"
#include "services/Varnet.h"
#include "services/VarnetStandIn.h"
#include "support/ScreenPointer.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using test::InputStatePointer;
using test::Pointer;
using test::SdlEventPointer;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ComposerSceneTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    windowed = GetParam();
    if (windowed && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display for a real window";
    dir = fs::temp_directory_path() /
          ("composer-screen-" + std::to_string(::getpid()) + (windowed ? "-window" : "-headless"));
    fs::remove_all(dir);
    fs::create_directories(dir / "Levels");
    levelFile = dir / "Levels" / "heart.json";
    fs::copy_file(fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / "heart.json", levelFile);
    ComposerBridge() = ComposerBridgeState{};
    savedPaths = LevelFileStore::Paths();
    LevelStorePaths paths;
    paths.PackagedRoot = CAKEANTS_PACKAGED_DIR;
    paths.DataDir = dir;
    LevelFileStore::Configure(paths);
    Log::SetStderrLevel(LogLevel::Error);
  }
  void TearDown() override {
    Log::SetStderrLevel(LogLevel::Info);
    LevelFileStore::Configure(savedPaths);
    ComposerBridge() = ComposerBridgeState{};
    Varnet::SetBackend(nullptr);
    GameSettings::Bind(nullptr);
    fs::remove_all(dir);
  }

  bool windowed = false;
  fs::path dir;
  fs::path levelFile;
  LevelStorePaths savedPaths;
};

TEST_P(ComposerSceneTest, EditUndoRedoResizeSavePlayAndBack) {
  // Opened for editing as `cakeants --scene LevelComposer --level-file` does.
  const std::string original = ReadText(levelFile);
  std::string error;
  const std::optional<LevelDef> level = LevelFileStore::LoadFromPath(levelFile, &error);
  ASSERT_TRUE(level) << error;
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(*level);
  ComposerBridge().SourceFilePath = levelFile.string();

  AppOptions options;
  options.headless = !windowed;
  options.width = 1280;
  options.height = 720;
  options.mute = true;
  options.seed = 5;
  options.persistentDir = (dir / "persistent").string();
  options.dataDir = CAKEANTS_ASSETS_DIR;
  options.frames = 400;  // a bound; the script quits when it is done
  App app(options);
  ASSERT_TRUE(app.Init(error)) << error;
  GameSettings::Bind(app.Context().prefs);
  Varnet::SetBackend(std::make_unique<VarnetStandIn>("test"));
  app.Scenes().Register("LevelComposer", [](AppContext& c) { return std::make_unique<ComposerScene>(c); });
  app.Scenes().Register("Gameplay",
                        [](AppContext& c) { return std::make_unique<GameplayScene>(c, GameplayOptions{}); });

  auto composer = [&]() -> ComposerScene* {
    return app.Scenes().ActiveSceneName() == "LevelComposer"
               ? static_cast<ComposerScene*>(app.Scenes().ActiveScene())
               : nullptr;
  };
  // Top-left pixel centres of a layout rectangle and of a grid cell.
  auto centre = [&](const ScreenRect& r) {
    const ComposerLayout& l = composer()->Layout();
    return std::make_pair(l.Px(r.CenterX()), l.Px(r.CenterY()));
  };
  auto cellCentre = [&](int row, int col) {
    const ComposerLayout& l = composer()->Layout();
    const GridEditor& grid = composer()->Manager().GetGridEditor();
    const CellRect c = grid.CellAt(row, col);
    return std::make_pair(l.Px(l.gridPanel.x + c.x + c.size / 2), l.Px(l.gridPanel.y + c.y + c.size / 2));
  };

  SdlEventPointer sdl;
  InputStatePointer state;
  Pointer& pointer = windowed ? static_cast<Pointer&>(sdl) : state;
  std::vector<std::function<void(InputState&)>> steps;
  auto wait = [&](int frames) {
    for (int i = 0; i < frames; ++i) steps.push_back([](InputState&) {});
  };
  auto click = [&](std::function<ScreenRect()> rect) {
    steps.push_back([&, rect](InputState& in) {
      const auto [x, y] = centre(rect());
      pointer.Move(in, x, y);
    });
    steps.push_back([&, rect](InputState& in) {
      const auto [x, y] = centre(rect());
      pointer.Down(in, x, y);
    });
    steps.push_back([&, rect](InputState& in) {
      const auto [x, y] = centre(rect());
      pointer.Up(in, x, y);
    });
    wait(2);
  };
  std::vector<std::string> failures;
  auto check = [&](std::string what, std::function<bool()> ok) {
    steps.push_back([&failures, what, ok](InputState&) {
      if (!ok()) failures.push_back(what);
    });
  };

  // The bottom row of the heart is empty but for columns 4 and 5.
  const Grid before = level->Grid;
  wait(6);
  check("the level is open", [&] { return composer() && composer()->Manager().GetGrid() == before; });
  steps.push_back([&](InputState& in) {
    const auto [x, y] = cellCentre(8, 0);
    pointer.Move(in, x, y);
  });
  steps.push_back([&](InputState& in) {
    const auto [x, y] = cellCentre(8, 0);
    pointer.Down(in, x, y);
  });
  for (int c = 1; c <= 3; ++c)
    steps.push_back([&, c](InputState& in) {
      const auto [x, y] = cellCentre(8, c);
      pointer.Move(in, x, y);
    });
  steps.push_back([&](InputState& in) {
    const auto [x, y] = cellCentre(8, 3);
    pointer.Up(in, x, y);
  });
  wait(2);
  Grid painted = before;
  for (int c = 0; c <= 3; ++c) painted[8][c] = level->Palette.Entries()[0].first;
  check("the drag painted four cells", [&] { return composer()->Manager().GetGrid() == painted; });
  check("one snapshot for the stroke", [&] { return composer()->Manager().UndoCount() == 1; });
  check("the title shows unsaved changes", [&] { return composer()->Manager().TitleId() == "heart *"; });

  steps.push_back([&](InputState& in) { pointer.ControlKey(in, SDLK_z, false); });
  wait(2);
  check("Ctrl+Z undid the stroke", [&] { return composer()->Manager().GetGrid() == before; });
  steps.push_back([&](InputState& in) { pointer.ControlKey(in, SDLK_y, false); });
  wait(2);
  check("Ctrl+Y redid it", [&] { return composer()->Manager().GetGrid() == painted; });
  steps.push_back([&](InputState& in) { pointer.Key(in, SDLK_z); });
  wait(2);
  check("Z alone does nothing", [&] { return composer()->Manager().GetGrid() == painted; });

  click([&] { return composer()->Layout().sizeButtons[0]; });  // 20x20
  check("the size button resized", [&] {
    const ComposerManager& m = composer()->Manager();
    return m.GetGridRows() == 20 && m.GetGridCols() == 20 && m.rowsField == "20" &&
           m.Document().Grid[8][0] == painted[8][0];
  });

  click([&] { return composer()->Layout().save; });
  check("Save wrote the file", [&] { return ReadText(levelFile) != original; });
  check("Saved: shows",
        [&] { return composer()->Manager().NotificationText() == "Saved: Levels/heart.json"; });

  ComposerDocument beforePlay;
  steps.push_back([&](InputState&) { beforePlay = composer()->Manager().Document(); });
  click([&] { return composer()->Layout().play; });
  wait(10);
  check("Play loaded the play scene", [&] { return app.Scenes().ActiveSceneName() == "Gameplay"; });
  steps.push_back([&](InputState& in) { pointer.Key(in, SDLK_ESCAPE); });
  wait(6);
  check("back in the composer", [&] { return composer() != nullptr; });
  check("with the same document",
        [&] { return composer() && composer()->Manager().Document() == beforePlay; });
  check("and a fresh history", [&] { return composer() && composer()->Manager().UndoCount() == 0; });

  std::size_t next = 0;
  app.SetInputInjector([&](InputState& in, std::int64_t) {
    if (windowed)
      sdl.NextFrame();
    else
      state.NextFrame(in);
    if (next < steps.size())
      steps[next++](in);
    else
      app.Context().RequestQuit();
  });
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_EQ(next, steps.size()) << "the script ran to its end";
  EXPECT_TRUE(failures.empty()) << [&] {
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    return all;
  }();
  std::optional<LevelDef> saved = LevelFileStore::LoadFromPath(levelFile, &error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->Rows(), 20);
  EXPECT_EQ(saved->Grid[8][0], painted[8][0]);
}

INSTANTIATE_TEST_SUITE_P(Modes, ComposerSceneTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Window" : "Headless"; });

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

using test::InputStatePointer;

// The tabs drawn headless from a shipped level: the Stacks tab at start, the
// Colors tab's entries, and the Water tab after "River (Random)". With
// CAKEANTS_DOCS_DIR set the three frames are written there as the screenshots
// of the documentation.
TEST(ComposerScreenshotsTest, StacksColorsAndWaterTabsDrawFromTheDocument) {
  ComposerBridge() = ComposerBridgeState{};
  const fs::path shipped = fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / "kw5_castle.json";
  std::string error;
  const std::optional<LevelDef> level = LevelFileStore::LoadFromPath(shipped, &error);
  ASSERT_TRUE(level) << error;
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(*level);
  ComposerBridge().SourceFilePath = shipped.string();
  const char* docs = std::getenv("CAKEANTS_DOCS_DIR");
  const fs::path out =
      docs ? fs::path(docs) : fs::temp_directory_path() / ("composer-shots-" + std::to_string(::getpid()));
  fs::create_directories(out);

  AppOptions options;
  options.headless = true;
  options.width = 1280;
  options.height = 720;
  options.mute = true;
  options.seed = 3;
  const fs::path persistent =
      fs::temp_directory_path() / ("composer-shots-prefs-" + std::to_string(::getpid()));
  options.persistentDir = persistent.string();
  options.dataDir = CAKEANTS_ASSETS_DIR;
  options.frames = 200;
  Log::SetStderrLevel(LogLevel::Error);
  App app(options);
  ASSERT_TRUE(app.Init(error)) << error;
  ComposerScene* scene = nullptr;
  app.Scenes().Register("LevelComposer", [&](AppContext& c) {
    auto s = std::make_unique<ComposerScene>(c);
    scene = s.get();
    return s;
  });

  InputStatePointer pointer;
  std::vector<std::function<void(InputState&)>> steps;
  auto wait = [&](int frames) {
    for (int i = 0; i < frames; ++i) steps.push_back([](InputState&) {});
  };
  // A click on a rectangle given in units from the top-left of `origin`.
  auto click = [&](std::function<ScreenRect()> rect) {
    steps.push_back([&, rect](InputState& in) {
      const ComposerLayout& l = scene->Layout();
      pointer.Down(in, l.Px(rect().CenterX()), l.Px(rect().CenterY()));
    });
    steps.push_back([&, rect](InputState& in) {
      const ComposerLayout& l = scene->Layout();
      pointer.Up(in, l.Px(rect().CenterX()), l.Px(rect().CenterY()));
    });
    wait(2);
  };
  auto inScroll = [&](ScreenRect r) {
    r.x += scene->Layout().scrollArea.x;
    r.y += scene->Layout().scrollArea.y;
    return r;
  };
  std::vector<Image> frames;
  auto shoot = [&](std::string name) {
    steps.push_back([&, name](InputState&) {
      app.Context().capture->RequestCapture((out / name).string());
      frames.emplace_back();
      app.Context().appRoutines->Start([](AppContext& c, Image& image) -> Routine {
        co_await EndOfFrame{};
        c.capture->CaptureFrame(image);
      }(app.Context(), frames.back()));
    });
    wait(1);
  };
  frames.reserve(4);
  wait(8);
  shoot("composer.png");
  click([&] { return scene->Layout().autoTest; });
  shoot("composer_autotest.png");
  click([&] { return ComputePopupLayout(scene->Layout(), true).ok; });
  click([&] { return scene->Layout().tabs[1]; });
  shoot("composer_colors.png");
  click([&] { return scene->Layout().tabs[3]; });
  click([&] { return inScroll(ComputeWaterTabLayout(scene->Layout().scrollArea.w).presets[3]); });
  shoot("composer_water.png");
  // What the screen was built from, read while the scene is alive.
  std::string riverTop;
  CellRect riverCell;
  const int middle = level->Cols() / 2;
  steps.push_back([&](InputState&) {
    riverTop = scene->Manager().GetGrid()[0][middle];
    riverCell = scene->Manager().GetGridEditor().CellAt(0, middle);
  });

  std::size_t next = 0;
  app.SetInputInjector([&](InputState& in, std::int64_t) {
    if (next < steps.size())
      steps[next++](in);
    else
      app.Context().RequestQuit();
  });
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  Log::SetStderrLevel(LogLevel::Info);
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
  if (!docs) fs::remove_all(out);
  fs::remove_all(persistent);
  ComposerBridge() = ComposerBridgeState{};
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// Auto Test finds the taps, Auto Play hands them to the play scene through
// the hand-off record, play wins the level by itself, and its back key brings
// the same document back to the composer.
TEST(ComposerAutoPlayTest, AutoPlayWinsInPlayAndComesBack) {
  ComposerBridge() = ComposerBridgeState{};
  LevelDef level;
  level.Id = "tiny";
  level.OffsetY = 100;
  level.CubeSize = 14;
  level.Gap = 1;
  level.Grid = {{"k", "k"}, {"k", ""}};
  level.Palette.Set("k", ColorData{{0.9f, 0.3f, 0.3f, 1}, {0.5f, 0.1f, 0.1f, 1}, {1, 0.6f, 0.6f, 1}});
  level.AntStacks = {{}, {{"k", 3, false, 0}}};
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(level);

  const fs::path dir = fs::temp_directory_path() / ("composer-autoplay-" + std::to_string(::getpid()));
  AppOptions options;
  options.headless = true;
  options.width = 640;
  options.height = 360;
  options.mute = true;
  options.seed = 9;
  options.persistentDir = (dir / "persistent").string();
  options.dataDir = CAKEANTS_ASSETS_DIR;
  options.frames = 3000;  // a bound; the script quits when it is done
  Log::SetStderrLevel(LogLevel::Error);
  App app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  GameSettings::Bind(app.Context().prefs);
  Varnet::SetBackend(std::make_unique<VarnetStandIn>("test"));
  app.Scenes().Register("LevelComposer", [](AppContext& c) { return std::make_unique<ComposerScene>(c); });
  app.Scenes().Register("Gameplay",
                        [](AppContext& c) { return std::make_unique<GameplayScene>(c, GameplayOptions{}); });
  auto composer = [&]() -> ComposerScene* {
    return app.Scenes().ActiveSceneName() == "LevelComposer"
               ? static_cast<ComposerScene*>(app.Scenes().ActiveScene())
               : nullptr;
  };
  auto play = [&]() -> GameplayScene* {
    return app.Scenes().ActiveSceneName() == "Gameplay"
               ? static_cast<GameplayScene*>(app.Scenes().ActiveScene())
               : nullptr;
  };

  InputStatePointer pointer;
  // Each step returns true when it is done; the script moves on then.
  std::vector<std::function<bool(InputState&)>> steps;
  auto click = [&](std::function<ScreenRect()> rect) {
    steps.push_back([&, rect](InputState& in) {
      const ComposerLayout& l = composer()->Layout();
      pointer.Down(in, l.Px(rect().CenterX()), l.Px(rect().CenterY()));
      return true;
    });
    steps.push_back([&, rect](InputState& in) {
      const ComposerLayout& l = composer()->Layout();
      pointer.Up(in, l.Px(rect().CenterX()), l.Px(rect().CenterY()));
      return true;
    });
  };
  int waited = 0;
  auto waitFor = [&](std::function<bool()> done) {
    steps.push_back([&, done](InputState&) { return ++waited > 5 && done(); });
  };
  ComposerDocument before;
  std::vector<int> handedOver;
  waitFor([&] { return composer() && composer()->Manager().GetGridEditor().Built(); });
  steps.push_back([&](InputState&) {
    before = composer()->Manager().Document();
    return true;
  });
  click([&] { return composer()->Layout().autoTest; });
  waitFor([&] { return composer()->Manager().Popup().has_value(); });
  click([&] { return ComputePopupLayout(composer()->Layout(), true).autoPlay; });
  waitFor([&] {
    if (handedOver.empty() && play()) handedOver = {1};
    return play() && play()->Manager().State() == GameState::Won;
  });
  steps.push_back([&](InputState& in) {
    in.escapePressed = true;
    return true;
  });
  waitFor([&] { return composer() && composer()->Manager().GetGridEditor().Built(); });

  std::size_t next = 0;
  ComposerDocument after;
  app.SetInputInjector([&](InputState& in, std::int64_t) {
    if (next < steps.size()) {
      if (steps[next](in)) {
        ++next;
        waited = 0;
      }
    } else {
      after = composer()->Manager().Document();
      app.Context().RequestQuit();
    }
  });
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  Log::SetStderrLevel(LogLevel::Info);
  Varnet::SetBackend(nullptr);
  GameSettings::Bind(nullptr);
  EXPECT_EQ(next, steps.size()) << "stopped at step " << next;
  EXPECT_FALSE(handedOver.empty()) << "the play scene ran";
  EXPECT_EQ(after, before);
  EXPECT_TRUE(ComposerBridge().AutoPlayPath.empty()) << "play took the taps";
  ComposerBridge() = ComposerBridgeState{};
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// The tabs' controls answer presses at the rectangles the layout gives them.
TEST(ComposerTabsTest, ControlsAnswerAtTheirLayoutRectangles) {
  ComposerBridge() = ComposerBridgeState{};
  const fs::path dir = fs::temp_directory_path() / ("composer-tabs-" + std::to_string(::getpid()));
  AppOptions options;
  options.headless = true;
  options.width = 1280;
  options.height = 720;
  options.mute = true;
  options.seed = 4;
  options.persistentDir = (dir / "persistent").string();
  options.dataDir = CAKEANTS_ASSETS_DIR;
  options.frames = 400;
  Log::SetStderrLevel(LogLevel::Error);
  App app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  ComposerScene* scene = nullptr;
  app.Scenes().Register("LevelComposer", [&](AppContext& c) {
    auto s = std::make_unique<ComposerScene>(c);
    scene = s.get();
    return s;
  });

  InputStatePointer pointer;
  std::vector<std::function<void(InputState&)>> steps;
  auto wait = [&](int frames) {
    for (int i = 0; i < frames; ++i) steps.push_back([](InputState&) {});
  };
  auto inScroll = [&](ScreenRect r) {
    r.x += scene->Layout().scrollArea.x;
    r.y += scene->Layout().scrollArea.y;
    return r;
  };
  auto click = [&](std::function<ScreenRect()> rect) {
    steps.push_back([&, rect](InputState& in) {
      const ComposerLayout& l = scene->Layout();
      pointer.Down(in, l.Px(rect().CenterX()), l.Px(rect().CenterY()));
    });
    steps.push_back([&, rect](InputState& in) {
      const ComposerLayout& l = scene->Layout();
      pointer.Up(in, l.Px(rect().CenterX()), l.Px(rect().CenterY()));
    });
    wait(1);
  };
  std::vector<std::string> failures;
  auto check = [&](std::string what, std::function<bool()> ok) {
    steps.push_back([&failures, what, ok](InputState&) {
      if (!ok()) failures.push_back(what);
    });
  };
  auto stacksTab = [&] { return ComputeStacksTabLayout(scene->Layout().scrollArea.w, 3); };

  wait(6);
  ComposerManager* m = nullptr;
  steps.push_back([&](InputState&) {
    m = &scene->Manager();
    for (int c = 0; c < 5; ++c) m->GetGrid()[0][c] = "blue";
  });
  click([&] { return inScroll(stacksTab().autoFill); });
  check("Auto-fill filled the stacks", [&] {
    return m->GetStacks()[0] == AntStackEdit{{"blue", 2, false, 0}} && m->UndoCount() == 1;
  });
  click([&] { return inScroll(stacksTab().addStack); });
  check("+ added a stack", [&] { return m->GetStacks().size() == 4; });
  click(
      [&] { return inScroll(ComputeStacksTabLayout(scene->Layout().scrollArea.w, 4).BoxRow(0, 0).secret); });
  check("S marked the box secret", [&] { return m->GetStacks()[0][0].Secret; });
  click([&] { return inScroll(ComputeStacksTabLayout(scene->Layout().scrollArea.w, 4).AddBox(3, 0)); });
  check("+ Box added a box", [&] { return m->GetStacks()[3] == AntStackEdit{{"blue", 10, false, 0}}; });

  click([&] { return scene->Layout().tabs[1]; });
  check("the Colors tab", [&] { return m->ActiveTab() == TAB_COLORS; });
  click([&] { return inScroll(ComputePaletteTabLayout(scene->Layout().scrollArea.w).addColor); });
  check("+ Add Color appended color2 and selected it", [&] {
    return m->GetPaletteColors().size() == 2 && m->GetPaletteColors()[1].Key == "color2" &&
           m->GetSelectedColorKey() == "color2";
  });
  click([&] { return inScroll(ComputePaletteTabLayout(scene->Layout().scrollArea.w).Entry(0).swatch); });
  check("a click on an entry selects it", [&] { return m->GetSelectedColorKey() == "blue"; });
  click([&] { return inScroll(ComputePaletteTabLayout(scene->Layout().scrollArea.w).Entry(1).remove); });
  check("X removed the entry", [&] { return m->GetPaletteColors().size() == 1; });

  click([&] { return scene->Layout().tabs[3]; });
  click([&] { return inScroll(ComputeWaterTabLayout(scene->Layout().scrollArea.w).plus); });
  click([&] { return inScroll(ComputeWaterTabLayout(scene->Layout().scrollArea.w).eraser); });
  check("size + and the eraser", [&] { return m->WaterBrushSize == 5 && !m->WaterBrushActive; });
  click([&] { return inScroll(ComputeWaterTabLayout(scene->Layout().scrollArea.w).presets[1]); });
  check("H-Line (Middle)", [&] { return m->GetGrid()[10][0] == "WATER" && m->GetGrid()[10][20] == "WATER"; });
  click([&] { return scene->Layout().undo; });
  check("the Undo button", [&] { return m->GetGrid()[10][0].empty(); });
  click([&] { return scene->Layout().redo; });
  check("the Redo button", [&] { return m->GetGrid()[10][0] == "WATER"; });

  std::size_t next = 0;
  app.SetInputInjector([&](InputState& in, std::int64_t) {
    if (next < steps.size())
      steps[next++](in);
    else
      app.Context().RequestQuit();
  });
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  Log::SetStderrLevel(LogLevel::Info);
  EXPECT_EQ(next, steps.size());
  EXPECT_TRUE(failures.empty()) << [&] {
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    return all;
  }();
  ComposerBridge() = ComposerBridgeState{};
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cakeants
