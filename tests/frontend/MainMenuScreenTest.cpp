#include "frontend/MainMenuScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Clock.h"
#include "core/RecordingDrawBackend.h"
#include "core/SceneManager.h"
#include "support/FrontendTest.h"
#include "wiring/ProcessPlay.h"

namespace cakeants {
namespace {

class MainMenuScreenTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    ctx.clock = &clock;
    ctx.draw = &backend;
    ctx.input = &input;
    ctx.scenes = &scenes;
    ctx.play = &ProcessPlayContext();
    scenes.Register("Gameplay", [](AppContext& c) { return std::make_unique<Scene>(c); });
  }
  void PressWidget(MainMenuScreen& menu, UiCanvas& canvas, const std::string& name) {
    canvas.Layout(backend.ScreenWidth(), backend.ScreenHeight());
    UiWidget* widget = canvas.Root().Find(name);
    ASSERT_NE(widget, nullptr) << name;
    PressAt(input, canvas, CenterOf(canvas, *widget));
    menu.Update();
  }

  Clock clock;
  RecordingDrawBackend backend{1080, 2340};
  AppContext ctx;
  // Declared after ctx, which it is constructed from; SetUp then points ctx.scenes back here.
  SceneManager scenes{ctx};
};

TEST_F(MainMenuScreenTest, ShowsTheStoredCountersAndNextLevel) {
  GameSettings::SetLives(3);
  GameSettings::SetGems(12);
  GameSettings::SetCoins(450);
  // Stored levels count from zero and the label from one, so 6 is drawn as "Level 7".
  GameSettings::SetCurrentLevel(6);
  MainMenuScreen menu(ctx);
  menu.Start();
  menu.AfterRender();
  std::vector<std::string> texts;
  for (const RecordingDrawBackend::TextCall& t : backend.texts) texts.push_back(t.text);
  for (const char* expected : {"3", "12", "450", "Level 7", "Play", "Start"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  EXPECT_EQ(services.loadTimeCalls, 1);
}

TEST_F(MainMenuScreenTest, PlayClearsTheHandOffAndLoadsGameplay) {
  ComposerBridge().CameFromComposer = true;
  ComposerBridge().CustomLevel = LevelDef{};
  MainMenuScreen menu(ctx);
  menu.Start();
  PressWidget(menu, menu.Canvas(), "PlayBtn");
  EXPECT_FALSE(ComposerBridge().CameFromComposer);
  EXPECT_FALSE(ComposerBridge().CustomLevel.has_value());
  EXPECT_TRUE(scenes.LoadPending());
}

TEST_F(MainMenuScreenTest, GearOpensSettingsWithoutRestartAndThePopupCoversTheMenu) {
  MainMenuScreen menu(ctx);
  menu.Start();
  PressWidget(menu, menu.Canvas(), "GearBtn");
  ASSERT_TRUE(menu.Settings().IsOpen());
  EXPECT_FLOAT_EQ(menu.Settings().Panel()->size.y, SettingsPopup::PANEL_HEIGHT);
  EXPECT_EQ(menu.Settings().Canvas().Root().Find("RestartBtn"), nullptr);

  // A press where the Play button is goes to the backdrop: it closes the popup
  // and starts nothing.
  PressWidget(menu, menu.Canvas(), "PlayBtn");
  EXPECT_FALSE(menu.Settings().IsOpen());
  EXPECT_FALSE(scenes.LoadPending());
}

}  // namespace
}  // namespace cakeants
