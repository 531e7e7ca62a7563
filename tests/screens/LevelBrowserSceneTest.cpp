// The level browser in the application's loop, in a real window (when there
// is a display) and headless: a sequence row dragged down and saved rewrites
// the sequence file, a card's Edit opens the composer with that level, and
// the composer's Back returns to the browser with the new order.
#include "browser/LevelBrowserManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "composer/ComposerLayout.h"
#include "composer/screen/ComposerScene.h"
#include "core/DrawBackend.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelSequenceFile.h"
#include "model/ComposerBridge.h"
#include "platform/App.h"
#include "process/GameSettings.h"
#include "process/VarnetConfig.h"
#include "services/Varnet.h"
#include "services/VarnetStandIn.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "wiring/ProcessPlay.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using Point = test::ScreenScript::Point;

class LevelBrowserSceneTest : public test::WindowOrHeadless {
 protected:
  void SetUp() override {
    WindowOrHeadless::SetUp();
    if (IsSkipped()) return;
    const fs::path shipped = fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels";
    fs::create_directories(dir / "Resources" / "Levels");
    for (const char* name : {"heart", "castle", "pizza"})
      fs::copy_file(shipped / (std::string(name) + ".json"),
                    dir / "Resources" / "Levels" / (std::string(name) + ".json"));
    sequenceFile = LevelSequenceFile::PathIn(dir.Path().string());
    test::WriteText(sequenceFile, "levelSequence = \"heart,castle\"\n");
    LevelStorePaths paths;
    paths.DataDir = dir.Path();
    LevelFileStore::Configure(paths);
    VarnetConfig::remoteConfig.levelSequence = *LevelSequenceFile::Read(sequenceFile);
  }
  void TearDown() override { VarnetConfig::remoteConfig.levelSequence = savedSequence; }

  test::ToolScreenState globals;
  test::ScratchDir dir{"browser_screen"};
  std::string sequenceFile;
  std::string savedSequence = VarnetConfig::remoteConfig.levelSequence;
};

TEST_P(LevelBrowserSceneTest, DragSaveEditAndBack) {
  App app(test::ToolAppOptions({.persistentDir = dir / "persistent", .frames = 300, .window = windowed}));
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  app.Context().play = &ProcessPlayContext();
  GameSettings::Bind(app.Context().prefs);
  Varnet::SetBackend(std::make_unique<VarnetStandIn>("test"));
  app.Scenes().Register(LevelBrowserManager::SCENE_NAME, [](AppContext& c) {
    return std::make_unique<LevelBrowserManager>(c, LevelBrowserManager::Options{});
  });
  app.Scenes().Register("LevelComposer", [](AppContext& c) { return std::make_unique<ComposerScene>(c); });

  auto browser = [&] { return test::ActiveAs<LevelBrowserManager>(app, LevelBrowserManager::SCENE_NAME); };
  auto composer = [&] { return test::ActiveAs<ComposerScene>(app, "LevelComposer"); };
  // Reference units of the browser's canvas to top-left pixels.
  auto px = [&](float x, float y) {
    const float s = ToolCanvasScale(static_cast<float>(app.Context().draw->ScreenWidth()),
                                    static_cast<float>(app.Context().draw->ScreenHeight()));
    return std::make_pair(x * s, y * s);
  };
  auto canvasW = [&] {
    const float sw = static_cast<float>(app.Context().draw->ScreenWidth());
    return sw / ToolCanvasScale(sw, static_cast<float>(app.Context().draw->ScreenHeight()));
  };
  auto canvasH = [&] {
    const float sh = static_cast<float>(app.Context().draw->ScreenHeight());
    return sh / ToolCanvasScale(static_cast<float>(app.Context().draw->ScreenWidth()), sh);
  };

  test::ScreenScript script(windowed);
  // The first sequence row, "heart", dragged 40 units down: into the second slot.
  auto seqRow = [&](float dy) {
    return Point([&, dy] { return px(canvasW() - SEQ_PANEL_W + 60, TOP_BAR_H + 28 + 13 + dy); });
  };
  script.Wait(4);
  script.Check("the browser is open", [&] { return browser() && browser()->Cards().size() == 3; });
  script.Move(seqRow(0));
  script.Down(seqRow(0));
  for (int dy = 10; dy <= 40; dy += 10) script.Move(seqRow(static_cast<float>(dy)));
  script.Up(seqRow(40));
  script.Wait(2);
  script.Check("the row moved", [&] {
    return browser() && browser()->Model().sequence == std::vector<std::string>{"castle", "heart"};
  });
  script.Check("the cards follow", [&] { return browser() && browser()->Cards()[0].title == "1. castle"; });
  script.Click([&] { return px(canvasW() - SEQ_PANEL_W / 2, canvasH() - 4 - 14); });
  script.Check("Save wrote the file",
               [&] { return test::ReadText(sequenceFile) == "levelSequence = \"castle,heart\"\n"; });
  script.Check("and the running sequence",
               [&] { return VarnetConfig::remoteConfig.levelSequence == "castle,heart"; });
  script.Check("the button flashes", [&] { return browser() && browser()->SaveLabel() == "Saved!"; });

  // Card 0 is castle now; its second button is Edit.
  script.Click([&] {
    const LevelBrowserModel& m = browser()->Model();
    const CanvasRect card = m.CardRect(0);
    const CardButton edit = m.CardButtons("castle", m.CardW(), m.CardH())[1];
    return px(card.x + edit.rect.x + edit.rect.w / 2, TOP_BAR_H + card.y + edit.rect.y + edit.rect.h / 2);
  });
  script.Wait(4);
  script.Check("the composer has castle",
               [&] { return composer() && composer()->Manager().LevelId() == "castle"; });
  script.Click([&] {
    const ComposerLayout& l = composer()->Layout();
    return std::make_pair(l.Px(l.back.CenterX()), l.Px(l.back.CenterY()));
  });
  script.Wait(4);
  script.Check("back in the browser with the saved order", [&] {
    return browser() && !browser()->Cards().empty() && browser()->Cards()[0].title == "1. castle";
  });

  script.Attach(app);
  EXPECT_EQ(app.Run(LevelBrowserManager::SCENE_NAME), 0);
  EXPECT_TRUE(script.Finished());
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelBrowserSceneTest, ::testing::Values(false, true),
                         test::WindowOrHeadlessName);

}  // namespace
}  // namespace cakeants
