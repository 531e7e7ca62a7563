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
#include "process/VarnetConfig.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using Point = test::ScreenScript::Point;

class LevelBrowserSceneTest : public test::WindowOrHeadless {
 protected:
  void SetUp() override {
    WindowOrHeadless::SetUp();
    if (IsSkipped()) return;
    sequenceFile = test::MakeToolDataFolder(dir.Path(), {"heart", "castle", "pizza"}, "heart,castle");
  }
  void TearDown() override { VarnetConfig::remoteConfig.levelSequence = savedSequence; }

  test::ToolScreenState globals;
  test::ScratchDir dir{"browser_screen"};
  std::string sequenceFile;
  // Initialised when the fixture is constructed, before SetUp puts the test's sequence in its
  // place.
  std::string savedSequence = VarnetConfig::remoteConfig.levelSequence;
};

TEST_P(LevelBrowserSceneTest, DragSaveEditAndBack) {
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 300, .window = windowed});
  ASSERT_TRUE(app.Start());
  app.BindPlayServices();
  app.RegisterBrowser();
  app.RegisterComposer();

  test::ScreenScript script(windowed);
  // The first sequence row, "heart", dragged 40 units down: into the second slot.
  auto seqRow = [&](float dy) {
    return Point([&, dy] { return app.Px(app.CanvasW() - SEQ_PANEL_W + 60, TOP_BAR_H + 28 + 13 + dy); });
  };
  script.Wait(4);
  script.Check("the browser is open", [&] { return app.Browser() && app.Browser()->Cards().size() == 3; });
  script.Move(seqRow(0));
  script.Down(seqRow(0));
  for (int dy = 10; dy <= 40; dy += 10) script.Move(seqRow(static_cast<float>(dy)));
  script.Up(seqRow(40));
  script.Wait(2);
  script.Check("the row moved", [&] {
    return app.Browser() && app.Browser()->Model().sequence == std::vector<std::string>{"castle", "heart"};
  });
  script.Check("the cards follow",
               [&] { return app.Browser() && app.Browser()->Cards()[0].title == "1. castle"; });
  script.Click([&] { return app.Px(app.CanvasW() - SEQ_PANEL_W / 2, app.CanvasH() - 4 - 14); });
  script.Check("Save wrote the file",
               [&] { return test::ReadText(sequenceFile) == "levelSequence = \"castle,heart\"\n"; });
  script.Check("and the running sequence",
               [&] { return VarnetConfig::remoteConfig.levelSequence == "castle,heart"; });
  script.Check("the button flashes", [&] { return app.Browser() && app.Browser()->SaveLabel() == "Saved!"; });

  // Card 0 is castle now; its second button is Edit.
  script.Click([&] {
    const LevelBrowserModel& m = app.Browser()->Model();
    const CanvasRect card = m.CardRect(0);
    const CardButton edit = m.CardButtons("castle", m.CardW(), m.CardH())[1];
    return app.Px(card.x + edit.rect.x + edit.rect.w / 2, TOP_BAR_H + card.y + edit.rect.y + edit.rect.h / 2);
  });
  script.Wait(4);
  script.Check("the composer has castle",
               [&] { return app.Composer() && app.Composer()->Manager().LevelId() == "castle"; });
  script.Click([&] {
    const ComposerLayout& l = app.Composer()->Layout();
    return std::make_pair(l.Px(l.back.CenterX()), l.Px(l.back.CenterY()));
  });
  script.Wait(4);
  script.Check("back in the browser with the saved order", [&] {
    return app.Browser() && !app.Browser()->Cards().empty() && app.Browser()->Cards()[0].title == "1. castle";
  });

  script.Attach(app);
  EXPECT_EQ(app.Run(LevelBrowserManager::SCENE_NAME), 0);
  EXPECT_TRUE(script.Finished());
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelBrowserSceneTest, ::testing::Values(false, true),
                         test::WindowOrHeadlessName);

}  // namespace
}  // namespace cakeants
