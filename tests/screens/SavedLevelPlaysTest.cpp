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
#include "core/DrawBackend.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelSequenceFile.h"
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

class SavedLevelPlaysTest : public test::WindowOrHeadless {
 protected:
  void SetUp() override {
    WindowOrHeadless::SetUp();
    if (IsSkipped()) return;
    const fs::path shipped = fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels";
    fs::create_directories(data / "Resources" / "Levels");
    for (const char* name : {"heart", "castle"})
      fs::copy_file(shipped / (std::string(name) + ".json"),
                    data / "Resources" / "Levels" / (std::string(name) + ".json"));
    sequenceFile = LevelSequenceFile::PathIn(data.string());
    test::WriteText(sequenceFile, "levelSequence = \"heart,castle\"\n");
    // The tools write the data folder itself; no packaged copy to fall back on.
    LevelStorePaths paths;
    paths.DataDir = data;
    LevelFileStore::Configure(paths);
    VarnetConfig::remoteConfig.levelSequence = *LevelSequenceFile::Read(sequenceFile);
  }
  void TearDown() override { VarnetConfig::remoteConfig.levelSequence = savedSequence; }

  test::ToolScreenState globals;
  test::ScratchDir dir{"saved_level_plays"};
  fs::path data = dir / "data";
  std::string sequenceFile;
  std::string savedSequence = VarnetConfig::remoteConfig.levelSequence;
};

TEST_P(SavedLevelPlaysTest, ANewLevelSavedMovedAndSequencedPlaysInTheNextRun) {
  App app(test::ToolAppOptions({.persistentDir = dir / "persistent", .frames = 600, .window = windowed}));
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
  auto at = [&](std::function<ScreenRect()> rect) {
    return test::CentreOf([&]() -> const ComposerLayout& { return composer()->Layout(); }, rect);
  };
  auto cellCentre = [&](int row, int col) {
    return Point([&, row, col] {
      const ComposerLayout& l = composer()->Layout();
      const CellRect c = composer()->Manager().GetGridEditor().CellAt(row, col);
      return std::make_pair(l.Px(l.gridPanel.x + c.x + c.size / 2), l.Px(l.gridPanel.y + c.y + c.size / 2));
    });
  };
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
  // The folder tabs of the browser's top bar, 100 wide from these left edges.
  auto tab = [&](float left) { return Point([&, left] { return px(left + 50, 8 + 12); }); };
  std::string id;  // the new level's id, known once the composer is up
  auto cardButton = [&](CardAction action) {
    return Point([&, action] {
      const LevelBrowserModel& m = browser()->Model();
      const std::vector<BrowserCard>& cards = browser()->Cards();
      const auto card =
          std::find_if(cards.begin(), cards.end(), [&](const BrowserCard& c) { return c.name == id; });
      const CanvasRect r = m.CardRect(static_cast<int>(card - cards.begin()));
      for (const CardButton& b : m.CardButtons(id, m.CardW(), m.CardH()))
        if (b.action == action)
          return px(r.x + b.rect.x + b.rect.w / 2, TOP_BAR_H + r.y + b.rect.y + b.rect.h / 2);
      return std::make_pair(-1.0f, -1.0f);
    });
  };
  auto hasCard = [&] {
    if (!browser()) return false;
    for (const BrowserCard& c : browser()->Cards())
      if (c.name == id) return true;
    return false;
  };

  test::ScreenScript script(windowed);
  script.Wait(6);
  script.Check("a new level in the composer", [&] { return composer() != nullptr; });
  script.Do([&](InputState&) { id = composer()->Manager().LevelId(); });
  // One row of eleven cubes in the first colour, then the stacks filled from the grid.
  script.Move(cellCentre(10, 5));
  script.Down(cellCentre(10, 5));
  for (int c = 6; c <= 15; ++c) script.Move(cellCentre(10, c));
  script.Up(cellCentre(10, 15));
  script.Wait(2);
  script.Click(at([&] {
    ScreenRect r = ComputeStacksTabLayout(composer()->Layout().scrollArea.w,
                                          static_cast<int>(composer()->Manager().GetStacks().size()))
                       .autoFill;
    r.x += composer()->Layout().scrollArea.x;
    r.y += composer()->Layout().scrollArea.y;
    return r;
  }));
  script.Click(at([&] { return composer()->Layout().save; }));
  script.Check("Save wrote Generated/<id>.json",
               [&] { return fs::exists(data / "Resources" / "Generated" / (id + ".json")); });
  script.Check("and says so", [&] {
    return composer()->Manager().NotificationText() == "Saved: Generated/" + id + ".json";
  });

  script.Click(at([&] { return composer()->Layout().back; }));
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
    return browser() && browser()->Model().sequence == std::vector<std::string>{"heart", "castle", id};
  });
  script.Click([&] { return px(canvasW() - SEQ_PANEL_W / 2, canvasH() - 4 - 14); });  // Save Sequence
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
