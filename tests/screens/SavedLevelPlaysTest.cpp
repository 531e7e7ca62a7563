// A level maker's whole loop, through the tool screens in the application's
// loop (a real window when there is a display, and headless): a new level
// painted and saved in the composer, moved to "Levels" in the browser, added
// to the sequence and the sequence saved; then a fresh game run on that data
// folder plays the new level in its place of the sequence.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/ProcessRun.h"
#include "browser/LevelBrowserManager.h"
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

class SavedLevelPlaysTest : public test::WindowOrHeadless {
 protected:
  void SetUp() override {
    WindowOrHeadless::SetUp();
    if (IsSkipped()) return;
    sequenceFile = test::MakeToolDataFolder(data, {"heart", "castle"}, "heart,castle");
  }
  void TearDown() override { VarnetConfig::remoteConfig.levelSequence = savedSequence; }

  test::ToolScreenState globals;
  test::ScratchDir dir{"saved_level_plays"};
  fs::path data = dir / "data";
  std::string sequenceFile;
  std::string savedSequence = VarnetConfig::remoteConfig.levelSequence;
};

TEST_P(SavedLevelPlaysTest, ANewLevelSavedMovedAndSequencedPlaysInTheNextRun) {
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 600, .window = windowed});
  ASSERT_TRUE(app.Start());
  app.BindPlayServices();
  app.RegisterBrowser();
  app.RegisterComposer();
  // The folder tabs of the browser's top bar, 100 wide from these left edges.
  auto tab = [&](float left) { return Point([&, left] { return app.Px(left + 50, 8 + 12); }); };
  std::string id;  // the new level's id, known once the composer is up
  auto cardButton = [&](CardAction action) {
    return Point([&, action] {
      const LevelBrowserModel& m = app.Browser()->Model();
      const std::vector<BrowserCard>& cards = app.Browser()->Cards();
      const auto card =
          std::find_if(cards.begin(), cards.end(), [&](const BrowserCard& c) { return c.name == id; });
      const CanvasRect r = m.CardRect(static_cast<int>(card - cards.begin()));
      for (const CardButton& b : m.CardButtons(id, m.CardW(), m.CardH()))
        if (b.action == action)
          return app.Px(r.x + b.rect.x + b.rect.w / 2, TOP_BAR_H + r.y + b.rect.y + b.rect.h / 2);
      return std::make_pair(-1.0f, -1.0f);
    });
  };
  auto hasCard = [&] {
    if (!app.Browser()) return false;
    for (const BrowserCard& c : app.Browser()->Cards())
      if (c.name == id) return true;
    return false;
  };

  test::ScreenScript script(windowed);
  script.Wait(6);
  script.Check("a new level in the composer", [&] { return app.Composer() != nullptr; });
  script.Do([&](InputState&) { id = app.Composer()->Manager().LevelId(); });
  // One row of eleven cubes in the first colour, then the stacks filled from the grid.
  script.Move(app.Cell(10, 5));
  script.Down(app.Cell(10, 5));
  for (int c = 6; c <= 15; ++c) script.Move(app.Cell(10, c));
  script.Up(app.Cell(10, 15));
  script.Wait(2);
  script.Click(app.At([&] {
    return app.InScroll(ComputeStacksTabLayout(app.Composer()->Layout().scrollArea.w,
                                               static_cast<int>(app.Composer()->Manager().GetStacks().size()))
                            .autoFill);
  }));
  script.Click(app.At([&] { return app.Composer()->Layout().save; }));
  script.Check("Save wrote Generated/<id>.json",
               [&] { return fs::exists(data / "Resources" / "Generated" / (id + ".json")); });
  script.Check("and says so", [&] {
    return app.Composer()->Manager().NotificationText() == "Saved: Generated/" + id + ".json";
  });

  script.Click(app.At([&] { return app.Composer()->Layout().back; }));
  script.Wait(4);
  script.Click(tab(590));  // Generated
  script.Wait(2);
  script.Check("the Generated tab shows the new level", hasCard);
  script.Click(cardButton(CardAction::ToLevels));
  script.Check("To Levels moved the file", [&] {
    return fs::exists(data / "Resources" / "Levels" / (id + ".json")) &&
           !fs::exists(data / "Resources" / "Generated" / (id + ".json"));
  });
  script.Click(tab(486));  // Levels
  script.Wait(2);
  script.Check("the Levels tab shows it", hasCard);
  script.Click(cardButton(CardAction::AddToSequence));
  script.Check("+Seq appended it", [&] {
    return app.Browser() &&
           app.Browser()->Model().sequence == std::vector<std::string>{"heart", "castle", id};
  });
  script.Click(
      [&] { return app.Px(app.CanvasW() - SEQ_PANEL_W / 2, app.CanvasH() - 4 - 14); });  // Save Sequence
  script.Check("Save Sequence wrote the file", [&] {
    return test::ReadText(sequenceFile) == "levelSequence = \"heart,castle," + id + "\"\n";
  });

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  ASSERT_TRUE(script.Finished());

  // A fresh run whose player is at the third level, with the data folder given
  // through the environment and through the flag.
  struct Case {
    const char* how;
    std::vector<std::string> before;  // words before the program
    std::vector<std::string> after;   // words after the common flags
  };
  const Case cases[] = {
      {"CAKEANTS_DATA_DIR", {"CAKEANTS_DATA_DIR=" + data.string()}, {}},
      {"--data-dir", {}, {"--data-dir", data.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const fs::path persistent = dir / (std::string("run_") + (c.before.empty() ? "flag" : "env"));
    test::WriteText(persistent / "prefs.json", "{\"CurrentLevel\": 2}");
    std::vector<std::string> words = c.before;
    words.push_back((fs::path(CAKEANTS_BIN_DIR) / "cakeants").string());
    for (const char* flag :
         {"--headless", "--no-render", "--mute", "--autoplay", "--summary", "--max-seconds", "600"})
      words.emplace_back(flag);
    words.insert(words.end(), {"--persistent-dir", persistent.string()});
    words.insert(words.end(), c.after.begin(), c.after.end());
    const testing::ProcessResult run = testing::RunProcess("/usr/bin/env", words, dir / "err.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.lines.empty()) << run.err;
    EXPECT_NE(run.lines.back().find("\"level\": \"" + id + "\", \"state\": \"Won\""), std::string::npos)
        << run.lines.back();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SavedLevelPlaysTest, ::testing::Values(false, true),
                         test::WindowOrHeadlessName);

}  // namespace
}  // namespace cakeants
