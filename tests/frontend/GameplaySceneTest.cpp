// The play scene's wiring: the settings popup opened from the gear takes the
// presses (also the one that closes it) before the play field sees them, and
// its restart button restarts the level; the summary line reports the run.
#include "frontend/GameplayScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/RecordingDrawBackend.h"
#include "core/SceneManager.h"
#include "levels/LevelFileStore.h"
#include "process/VarnetConfig.h"
#include "support/FrontendTest.h"
#include "wiring/ProcessPlay.h"

namespace cakeants {
namespace {

class GameplaySceneTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    LevelStorePaths paths;
    paths.PackagedRoot = CAKEANTS_PACKAGED_DIR;
    paths.DataDir = CAKEANTS_ASSETS_DIR;
    LevelFileStore::Configure(paths);
    ctx.draw = &draw;
    ctx.input = &input;
    ctx.clock = &clock;
    ctx.prefs = &prefs;
    ctx.scenes = &scenes;
    ctx.play = &ProcessPlayContext();
    input.screenHeight = draw.ScreenHeight();
  }
  void TearDown() override {
    scene.reset();
    FrontendTest::TearDown();
  }

  void StartScene(GameplayOptions options = {}) {
    scene = std::make_unique<GameplayScene>(ctx, options, &report);
    scene->Start();
  }
  // One frame with an optional press at a logical point of the canvas.
  void Frame(std::optional<Vec2> logical = std::nullopt) {
    input.BeginFrame();
    ReleasePointer(input.mouse, input.mouse.position);
    input.BeginFrame();
    if (logical) {
      // The canvas fills a 1080 x 2337 area centred on the 1080 x 2340 screen.
      const float s = 1080.0f / 390.0f;
      const float offsetY = (2340.0f - 844.0f * s) / 2.0f;
      PressPointer(input.mouse, TopLeftToScreen({logical->x * s, offsetY + logical->y * s}, 2340));
    }
    clock.Advance(1.0 / 60.0);
    scene->Update();
    scene->Routines().StepFrame();
    scene->AfterRender();
  }
  // The open-popup slot of the context the scene is handed.
  const PopupSlot& Popups() const { return *ctx.play->popupSlot; }
  static Vec2 Centre(const CanvasRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  // One frame with a press at a pixel of the screen (origin top-left).
  void FrameAtPixel(Vec2 pixel) {
    input.BeginFrame();
    ReleasePointer(input.mouse, input.mouse.position);
    input.BeginFrame();
    PressPointer(input.mouse, TopLeftToScreen(pixel, draw.ScreenHeight()));
    clock.Advance(1.0 / 60.0);
    scene->Update();
    scene->Routines().StepFrame();
    scene->AfterRender();
  }

  AppContext ctx;
  RecordingDrawBackend draw{1080, 2340};
  Clock clock;
  SceneManager scenes{ctx};
  GameplayReport report;
  std::unique_ptr<GameplayScene> scene;
};

TEST_F(GameplaySceneTest, GearOpensThePopupWhichTakesEveryPressUntilClosed) {
  StartScene();
  GameManager& gm = scene->Manager();
  Frame(Centre(GameManager::gearBtn));
  ASSERT_TRUE(Popups().AnyOpen());

  const Vec2 p = gm.Boxes().GetBoxPosition(0, 0);
  const Vec2 box{p.x + 32, p.y + 26};
  Frame(box);  // on the backdrop: closes the popup, and the box must not move
  EXPECT_FALSE(Popups().AnyOpen());
  EXPECT_EQ(gm.TapsPassed(), 0);
  Frame(box);
  EXPECT_EQ(gm.TapsPassed(), 1);
}

// The tap goes where the gear was drawn, with and without its textures, so
// moving the drawing or the hit rectangle alone fails here.
TEST_F(GameplaySceneTest, ATapOnTheDrawnGearOpensTheSettings) {
  for (const bool textured : {false, true}) {
    SCOPED_TRACE(textured ? "textured gear" : "drawn gear");
    draw.availableTextures.clear();
    if (textured) draw.availableTextures = {"SettingsBg", "SettingsIcon"};
    StartScene();
    draw.Clear();
    Frame();
    std::optional<Vec2> gear;
    if (textured) {
      const TextureId bg = draw.LoadTexture("SettingsBg");
      for (const auto& batch : draw.batches) {
        if (batch.texture != bg || batch.vertices.empty()) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vertex& v : batch.vertices) {
          x0 = std::min(x0, v.x);
          y0 = std::min(y0, v.y);
          x1 = std::max(x1, v.x);
          y1 = std::max(y1, v.y);
        }
        gear = Vec2{(x0 + x1) / 2, (y0 + y1) / 2};
      }
    } else {
      for (const auto& text : draw.texts)
        if (text.text == "O") gear = Vec2{text.cx, text.cy};  // the drawn gear's sign, centred on it
    }
    ASSERT_TRUE(gear.has_value()) << "the gear was drawn";
    ASSERT_FALSE(Popups().AnyOpen());
    FrameAtPixel(*gear);
    EXPECT_TRUE(Popups().AnyOpen());
    EXPECT_EQ(scene->Manager().TapsPassed(), 0);
    scene.reset();
  }
}

TEST_F(GameplaySceneTest, PopupRestartButtonRestartsTheLevel) {
  StartScene();
  GameManager& gm = scene->Manager();
  const Vec2 p = gm.Boxes().GetBoxPosition(0, 0);
  Frame(Vec2{p.x + 32, p.y + 26});
  ASSERT_EQ(gm.Boxes().CountEmptySlots(), 4);
  Frame(Centre(GameManager::gearBtn));
  SettingsPopup* popup = Popups().open;
  ASSERT_NE(popup, nullptr);
  UiWidget* restart = popup->Canvas().Root().Find("RestartBtn");
  ASSERT_NE(restart, nullptr);
  PressAt(input, popup->Canvas(), CenterOf(popup->Canvas(), *restart));
  clock.Advance(1.0 / 60.0);
  scene->Update();
  EXPECT_FALSE(Popups().AnyOpen());
  EXPECT_EQ(gm.Boxes().CountEmptySlots(), 5) << "the level starts again with empty slots";
  EXPECT_EQ(gm.TapsPassed(), 1);
}

TEST_F(GameplaySceneTest, ReportFollowsTheRunAndPrintsOneJsonLine) {
  GameplayOptions options;
  options.startLevelId = "icecream";
  StartScene(options);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(report.level, "icecream");
  EXPECT_EQ(report.frames, 30);
  const nlohmann::json line = nlohmann::json::parse(report.ToJson());
  EXPECT_EQ(line["state"], "Playing");
  EXPECT_EQ(line["cubesLeft"], scene->Manager().Cake().RemainingCubes());
  EXPECT_NEAR(line["simSeconds"].get<double>(), 0.5, 1e-3);
}

TEST_F(GameplaySceneTest, UnknownStartLevelFallsBackToTheStoredOne) {
  prefs.SetInt("CurrentLevel", 2);
  GameplayOptions options;
  options.startLevelId = "no_such_level";
  StartScene(options);
  EXPECT_EQ(scene->Manager().LevelManagerSystem().CurrentLevelIndex(), 2);
}

}  // namespace
}  // namespace cakeants
